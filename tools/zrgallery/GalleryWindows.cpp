#include "GalleryWindows.h"

#include "gui/report/UTemplateRunWindow.h"

#include <QDir>
#include <QWidget>

namespace zr::gallery {

std::string SampleDatabaseFolder() {
    // The gallery runs with a private temporary folder as TMPDIR (see main), so the sample database lies there.
    const QString folder = QDir::tempPath() + "/zrgallery-db/";
    QDir().mkpath(folder);
    return folder.toStdString();
}

const std::vector<TGalleryWindow>& GalleryWindows() {
    static const std::vector<TGalleryWindow> windows = {
        {"template-run", "the window of a long template run with \"Abbrechen\"",
         [] {
             auto* window = new TTemplateRunWindow(nullptr, std::chrono::milliseconds(0));
             window->setAttribute(Qt::WA_DeleteOnClose);
             window->show();
             return static_cast<QWidget*>(window);
         }},
    };
    return windows;
}

}  // namespace zr::gallery
