#include "calc/UBlobContents.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace zr {
namespace {

enum class InflateResult { Ok, NotThisFormat, TooLarge };

// windowBits selects the container: 15 zlib, 16 + 15 gzip, -15 raw deflate.
InflateResult TryInflate(std::string_view in, int windowBits, bool mustConsumeAll, size_t maxSize, std::string& out) {
    z_stream zs{};
    if (inflateInit2(&zs, windowBits) != Z_OK) return InflateResult::NotThisFormat;
    out.clear();
    // Position tables and RTF headers deflate by roughly 4 to 8; start there and grow.
    // A reused buffer starts at the size it already has.
    size_t capacity = std::min(maxSize, std::max({size_t{4096}, in.size() * 4, out.capacity()}));
    out.resize(capacity);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    size_t produced = 0;
    InflateResult result = InflateResult::NotThisFormat;
    for (;;) {
        if (produced == out.size()) {
            if (out.size() >= maxSize) {
                // Full at the limit: it is too large only if the stream still has bytes to give.
                unsigned char probe;
                zs.next_out = &probe;
                zs.avail_out = 1;
                int rc = inflate(&zs, Z_NO_FLUSH);
                if (rc == Z_STREAM_END && zs.avail_out == 1) {
                    result = (!mustConsumeAll || zs.avail_in == 0) ? InflateResult::Ok : InflateResult::NotThisFormat;
                } else if ((rc == Z_OK || rc == Z_STREAM_END) && zs.avail_out == 0) {
                    result = InflateResult::TooLarge;
                }
                break;
            }
            out.resize(std::min(maxSize, out.size() * 2));
        }
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        zs.avail_out = static_cast<uInt>(out.size() - produced);
        int rc = inflate(&zs, Z_NO_FLUSH);
        produced = out.size() - zs.avail_out;
        if (rc == Z_STREAM_END) {
            result = (!mustConsumeAll || zs.avail_in == 0) ? InflateResult::Ok : InflateResult::NotThisFormat;
            break;
        }
        if (rc == Z_BUF_ERROR && zs.avail_out != 0) break;  // input ended before the stream did
        if (rc != Z_OK && rc != Z_BUF_ERROR) break;          // Z_DATA_ERROR and the like
    }
    inflateEnd(&zs);
    if (result == InflateResult::Ok) out.resize(produced);
    return result;
}

std::string Deflate(std::string_view data, int level, int windowBits) {
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::string out(deflateBound(&zs, static_cast<uLong>(data.size())) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    size_t written = out.size() - zs.avail_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate failed");
    out.resize(written);
    return out;
}

}  // namespace

bool TryInflateBlob(std::string_view stored, std::string& out, size_t maxSize) {
    out.clear();
    if (stored.empty()) return true;
    if (stored.size() > UINT_MAX) {  // beyond zlib's counters; never compressed
        out.assign(stored);
        return true;
    }
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(stored[i]); };
    // The zlib and gzip headers are checked here first: the common uncompressed blob then costs
    // nothing but the raw deflate attempt, which usually fails within its first bytes.
    const bool zlibHeader = stored.size() >= 2 && (byte(0) & 0x0F) == Z_DEFLATED && (byte(0) >> 4) <= 7 &&
                            ((byte(0) << 8) | byte(1)) % 31 == 0;
    const bool gzipHeader = stored.size() >= 2 && byte(0) == 0x1F && byte(1) == 0x8B;
    struct Attempt {
        int windowBits;
        bool mustConsumeAll;
    };
    // zlib and gzip carry checksums, which already reject text; raw deflate has none.
    for (Attempt a : {Attempt{MAX_WBITS, false}, Attempt{16 + MAX_WBITS, false}, Attempt{-MAX_WBITS, true}}) {
        if ((a.windowBits == MAX_WBITS && !zlibHeader) || (a.windowBits == 16 + MAX_WBITS && !gzipHeader)) continue;
        switch (TryInflate(stored, a.windowBits, a.mustConsumeAll, maxSize, out)) {
            case InflateResult::Ok: return true;
            case InflateResult::TooLarge: out.clear(); return false;
            case InflateResult::NotThisFormat: break;
        }
    }
    out.assign(stored);
    return true;
}

void InflateBlob(std::string_view stored, std::string& out, size_t maxSize) { TryInflateBlob(stored, out, maxSize); }

std::string InflateBlob(std::string_view stored, size_t maxSize) {
    std::string out;
    InflateBlob(stored, out, maxSize);
    return out;
}

std::string DeflateZlib(std::string_view data, int level) { return Deflate(data, level, MAX_WBITS); }
std::string DeflateGzip(std::string_view data, int level) { return Deflate(data, level, 16 + MAX_WBITS); }
std::string DeflateRaw(std::string_view data, int level) { return Deflate(data, level, -MAX_WBITS); }

}  // namespace zr
