// The pictures of the message windows, drawn as SVG so that they stay sharp at any screen scaling.
#pragma once

#include <QByteArray>

#include <vector>

namespace zr {

// Indexes of the message pictures, in the order of the message window's image list.
enum TDialogPicture { kPictureImportant = 0, kPictureNormal = 1, kPictureQuestion = 2, kPictureError = 3 };

// The four pictures (48 x 48 view box), indexed by TDialogPicture.
std::vector<QByteArray> DialogPictureSvgs();

}  // namespace zr
