#include "UGuid.h"

#ifdef _WIN32
#include <objbase.h>
#endif

#include <array>
#include <cstdint>
#include <mutex>
#include <random>

namespace zr {
namespace {

#ifdef _WIN32

// The system's own GUID, in the byte order of its text form.
std::array<uint8_t, 16> GuidBytes() {
    GUID guid{};
    CoCreateGuid(&guid);
    std::array<uint8_t, 16> bytes{};
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(guid.Data1 >> (24 - 8 * i));
    bytes[4] = static_cast<uint8_t>(guid.Data2 >> 8);
    bytes[5] = static_cast<uint8_t>(guid.Data2);
    bytes[6] = static_cast<uint8_t>(guid.Data3 >> 8);
    bytes[7] = static_cast<uint8_t>(guid.Data3);
    for (int i = 0; i < 8; ++i) bytes[8 + i] = guid.Data4[i];
    return bytes;
}

#else

// A random version-4 UUID. One random_device for the process: on Linux it reads the kernel's random
// source (getrandom or /dev/urandom), so GUIDs of processes started in the same instant still differ.
std::array<uint8_t, 16> GuidBytes() {
    static std::mutex lock;
    static std::random_device device;
    std::array<uint8_t, 16> bytes{};
    std::lock_guard<std::mutex> guard(lock);
    for (size_t i = 0; i < bytes.size(); i += 4) {
        uint32_t word = device();
        for (size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return bytes;
}

#endif

}  // namespace

std::string NewGuidText() {
    std::array<uint8_t, 16> bytes = GuidBytes();
    static const char kHex[] = "0123456789ABCDEF";
    std::string text = "{";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    text += '}';
    return text;
}

}  // namespace zr
