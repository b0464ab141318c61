/*
 * Registers the template-run window, built with no parent and a zero-millisecond argument, shown
 * modeless and deleted on close.
 */
#include "GalleryWindows.h"

#include "gui/report/UTemplateRunWindow.h"

#include <QWidget>

namespace zr::gallery {
namespace {

// The report's windows.
const TGalleryRegistrar kReport({
        {"template-run", "the window of a long template run with \"Abbrechen\"",
         [] {
             auto* window = new TTemplateRunWindow(nullptr, std::chrono::milliseconds(0));
             window->setAttribute(Qt::WA_DeleteOnClose);
             window->show();
             return static_cast<QWidget*>(window);
         }},
});

}  // namespace
}  // namespace zr::gallery
