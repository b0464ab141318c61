// The application's main window, which windows without an owner or monitor of their own follow (message
// windows dim it, window metrics fit to its monitor). The final-invoice window registers itself.
#pragma once

class QWidget;

namespace zr {

// Held weakly: a closed window drops out by itself.
void SetMainWindow(QWidget* window);
// The registered window; without one, the first visible QMainWindow; nullptr when there is none.
QWidget* MainWindow();

}  // namespace zr
