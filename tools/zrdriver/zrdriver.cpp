// zrdriver: runs the real program (the same start-up, window and session as zr) and acts on the window once
// its job has loaded, for measurements and crash tests that need zr itself, not a copy of its steps.
//
//   zrdriver loaded [--stamp FILE]       quits as soon as job loading has ended; FILE receives the moment
//                                        (CLOCK_MONOTONIC, nanoseconds) the grid was filled
//   zrdriver transfer [--amount TEXT]    appends a typed row with that gross amount, then presses
//                                        "Übernehmen"; every message window on the way is answered "Nein"
//
// Like zr it must be started by the host (hostsim run -- zrdriver ...).
#include "data/grid/UDataGrid.h"
#include "gui/common/ULookAndFeel.h"
#include "gui/shell/UPartPayMents.h"
#include "gui/shell/UProgram.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>

namespace {

int Usage() {
    std::cerr << "usage: zrdriver loaded [--stamp FILE]\n"
                 "       zrdriver transfer [--amount TEXT]\n";
    return 2;
}

void WriteStamp(const std::string& file) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (FILE* out = std::fopen(file.c_str(), "w")) {
        std::fprintf(out, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fclose(out);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string mode = argv[1];
    std::string stamp;
    std::string amount;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--stamp") stamp = argv[i + 1];
        else if (option == "--amount") amount = argv[i + 1];
        else return Usage();
    }
    if ((argc % 2) != 0 || (mode != "loaded" && mode != "transfer")) return Usage();

    zr::StartFontConfiguration();
    QApplication app(argc, argv);
    zr::InitLookAndFeel(app);
    // A message window would wait for a user who is not there: answer it as the cautious user would.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            std::cerr << "zrdriver: answered a message window\n";
            modal->close();
        }
    });
    answer.start(50);

    return zr::RunFinalInvoiceProgram(app, [&](zr::TPartPayMentsFrm& window) {
        QObject::connect(&window, &zr::TPartPayMentsFrm::JobLoaded, &window, [&window, mode, stamp, amount] {
            if (mode == "loaded") {
                if (!stamp.empty()) WriteStamp(stamp);
                QApplication::exit(0);
                return;
            }
            zr::TDataGrid& grid = window.Session().Grid();
            if (!amount.empty()) {
                const int row = grid.AppendRow();
                grid.SetCell("Pos", row, std::to_string(row));
                grid.SetCell("Number", row, "Hand " + amount);
                grid.SetCell("Brutto", row, amount);
            }
            window.SetTypeNameChange(false);
            // A transfer that ends the job closes the window itself; one that stops leaves it open.
            if (!window.Session().Transfer()) QApplication::exit(1);
        });
    });
}
