// Shared pieces of the window tests.
#pragma once

namespace zr::test {

// Creates the QApplication once for the whole test program (QT_QPA_PLATFORM=offscreen, as CI has no display).
void EnsureWidgetsApplication();

}  // namespace zr::test
