#include "UOSError.h"

#include "UPlatformFiles.h"

#include <cstring>

namespace zr {

std::string SystemErrorText(int errorNumber) { return FromNativePath(std::strerror(errorNumber)); }

}  // namespace zr
