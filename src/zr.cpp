// zr: the final-invoice program the host starts for the job it is writing (no command-line arguments).
#include "gui/common/ULookAndFeel.h"
#include "gui/shell/UProgram.h"

#include <QApplication>

int main(int argc, char** argv) {
    zr::StartFontConfiguration();
    QApplication app(argc, argv);
    zr::InitLookAndFeel(app);
    return zr::RunFinalInvoiceProgram(app);
}
