#include "GalleryWindows.h"

#include "gui/common/ULookAndFeel.h"

#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <algorithm>
#include <string_view>

namespace zr::gallery {

std::string SampleDatabaseFolder() {
    // The gallery runs with a private temporary folder as TMPDIR (see main), so the sample database lies there.
    const QString folder = QDir::tempPath() + "/zrgallery-db/";
    // mkpath creates the folder when it is missing; each call returns the same path ending in a
    // slash.
    QDir().mkpath(folder);
    return folder.toStdString();
}

QWidget* OwnerWindow() {
    auto* owner = new QMainWindow;
    owner->setAttribute(Qt::WA_DeleteOnClose);
    owner->setWindowTitle("Schlussrechnung");
    auto* label = new QLabel("Rechnungsliste", owner);
    label->setFont(FormFont(16, true));
    label->setAlignment(Qt::AlignCenter);
    owner->setCentralWidget(label);
    owner->resize(900, 560);
    owner->show();
    return owner;
}

QWidget* OverOwner(std::function<void(QWidget*)> modal) {
    QWidget* owner = OwnerWindow();
    // The 200 ms delay lets the owner appear first. With the owner as context, the call is dropped
    // if the owner is already gone.
    QTimer::singleShot(200, owner, [owner, modal] {
        owner->activateWindow();
        modal(owner);
    });
    return owner;
}

namespace {
std::vector<TGalleryWindow>& Registered() {
    // A function-local static is built on first use, so registrars in other files can add to it
    // during static initialisation in any order.
    static std::vector<TGalleryWindow> windows;
    return windows;
}
}  // namespace

void RegisterGalleryWindows(std::vector<TGalleryWindow> windows) {
    for (TGalleryWindow& window : windows) Registered().push_back(std::move(window));
}

std::vector<TGalleryWindow> GalleryWindows() {
    // Sorting a copy leaves the registry in registration order. string_view compares the names'
    // text, not their pointers.
    std::vector<TGalleryWindow> windows = Registered();
    std::sort(windows.begin(), windows.end(),
              [](const TGalleryWindow& a, const TGalleryWindow& b) { return std::string_view(a.name) < b.name; });
    return windows;
}

}  // namespace zr::gallery
