/*
 * Turns system error numbers into message text: errno values through strerror, and on Windows
 * error codes through FormatMessage, converted to Windows-1252, with "Fehler N" when no text comes
 * back.
 */
#include "UOSError.h"

#include "UPlatformFiles.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zr {

std::string SystemErrorText(int errorNumber) { return FromNativePath(std::strerror(errorNumber)); }

#ifdef _WIN32
std::string WindowsErrorText(uint32_t errorCode) {
    wchar_t* buffer = nullptr;
    // ALLOCATE_BUFFER makes the system allocate the text into buffer, so its address is passed and
    // LocalFree releases it below.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, errorCode,
        0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // A zero length leaves the text empty, so the result is "Fehler N".
    std::wstring text = length > 0 && buffer != nullptr ? std::wstring(buffer, length) : std::wstring();
    if (buffer != nullptr) LocalFree(buffer);
    // The system ends its texts with a line break.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    return text.empty() ? "Fehler " + std::to_string(errorCode) : WideToCp1252(text);
}
#endif

}  // namespace zr
