/*
 * Keeps the registered main window in a QPointer, which becomes null when that widget is
 * destroyed.
 */
#include "gui/common/UMainWindow.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>

namespace zr {
namespace {

QPointer<QWidget>& Registered() {
    static QPointer<QWidget> window;
    return window;
}

}  // namespace

void SetMainWindow(QWidget* window) { Registered() = window; }

QWidget* MainWindow() {
    if (Registered()) return Registered();
    // Hidden main windows are skipped; the first match in Qt's top-level order wins.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(window) != nullptr && window->isVisible()) return window;
    return nullptr;
}

}  // namespace zr
