#include "gui/dialogs/UDialogPictures.h"

namespace zr {
namespace {

// A warning sign: an orange triangle with rounded corners and a dark exclamation mark, readable on white.
constexpr const char kImportant[] = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
  <path d="M24 4.5c1.5 0 2.8.8 3.6 2.1l17.2 30.6c1.6 2.8-.4 6.3-3.6 6.3H6.8c-3.2 0-5.2-3.5-3.6-6.3L20.4 6.6c.8-1.3 2.1-2.1 3.6-2.1z"
        fill="#f0a30a" stroke="#c77c00" stroke-width="1.5" stroke-linejoin="round"/>
  <path d="M24 15.5c1.7 0 3 1.4 2.9 3.1l-.8 12.2c-.1 1.1-1 1.9-2.1 1.9s-2-.8-2.1-1.9l-.8-12.2c-.1-1.7 1.2-3.1 2.9-3.1z" fill="#2b2b2b"/>
  <circle cx="24" cy="37.2" r="2.6" fill="#2b2b2b"/>
</svg>)svg";

// Information: a blue disc with a white "i".
constexpr const char kNormal[] = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
  <circle cx="24" cy="24" r="21" fill="#2f78c4" stroke="#1f5a99" stroke-width="1.5"/>
  <circle cx="24" cy="13.5" r="3.2" fill="#ffffff"/>
  <rect x="21" y="20" width="6" height="17" rx="2" fill="#ffffff"/>
</svg>)svg";

// Question: a green disc with a white question mark.
constexpr const char kQuestion[] = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
  <circle cx="24" cy="24" r="21" fill="#3a9a4a" stroke="#2a7637" stroke-width="1.5"/>
  <path d="M17.5 18.5c0-3.8 3-6.5 6.7-6.5 3.8 0 6.8 2.6 6.8 6.1 0 2.8-1.6 4.3-3.5 5.6-1.6 1.1-2.5 1.9-2.5 3.8v1"
        fill="none" stroke="#ffffff" stroke-width="4.2" stroke-linecap="round" stroke-linejoin="round"/>
  <circle cx="25" cy="35.5" r="2.8" fill="#ffffff"/>
</svg>)svg";

// Error: a red disc with a white cross.
constexpr const char kError[] = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
  <circle cx="24" cy="24" r="21" fill="#d13438" stroke="#a4262c" stroke-width="1.5"/>
  <path d="M16.5 16.5l15 15M31.5 16.5l-15 15" stroke="#ffffff" stroke-width="4.5" stroke-linecap="round"/>
</svg>)svg";

}  // namespace

std::vector<QByteArray> DialogPictureSvgs() {
    return {QByteArray(kImportant), QByteArray(kNormal), QByteArray(kQuestion), QByteArray(kError)};
}

}  // namespace zr
