#include "gui/common/UBusyCursor.h"

#include <QApplication>
#include <QCursor>

namespace zr {
namespace {
int depth = 0;  // GUI thread only, as every request to the host
}

void ShowBusyCursor() {
    if (depth++ == 0 && qApp) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void HideBusyCursor() {
    if (depth == 0) return;
    if (--depth == 0 && qApp) QApplication::restoreOverrideCursor();
}

int BusyCursorDepth() { return depth; }

}  // namespace zr
