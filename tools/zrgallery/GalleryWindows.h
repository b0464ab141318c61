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

// Every registered window, sorted by name.
std::vector<TGalleryWindow> GalleryWindows();

// Each Gallery*.cpp registers its windows at start-up through a static TGalleryRegistrar, so that a new
// window is one new entry in its subsystem's file.
void RegisterGalleryWindows(std::vector<TGalleryWindow> windows);
struct TGalleryRegistrar {
    explicit TGalleryRegistrar(std::vector<TGalleryWindow> windows) { RegisterGalleryWindows(std::move(windows)); }
};

// A stand-in for the final-invoice window, shown: an owner for the windows that belong to one.
QWidget* OwnerWindow();
// Shows the owner and runs `modal` over it once it is on screen, as a click in the owner would; returns
// the owner.
QWidget* OverOwner(std::function<void(QWidget*)> modal);

// A private database folder for windows that keep files there; the gallery never touches a real one.
std::string SampleDatabaseFolder();

}  // namespace zr::gallery
