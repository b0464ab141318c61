#include "GuiTestSupport.h"

#include <QApplication>

namespace zr::test {

void EnsureWidgetsApplication() {
    if (QApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_gui";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down from a static destructor, after widgets and fonts the tests left
    // behind, crashes at exit. The process ends right after the tests anyway.
    new QApplication(argc, argv);
}

}  // namespace zr::test
