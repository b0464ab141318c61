// The windows zrgallery can open, each with sample content.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace zr::gallery {

struct TGalleryWindow {
    const char* name;
    const char* what;
    // Opens the window. A modeless window is returned and stays open; a modal one runs here and the
    // function returns nullptr once it is closed.
    std::function<QWidget*()> open;
};

const std::vector<TGalleryWindow>& GalleryWindows();

// A private database folder for windows that keep files there; the gallery never touches a real one.
std::string SampleDatabaseFolder();

}  // namespace zr::gallery
