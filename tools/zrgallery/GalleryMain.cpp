// zrgallery: opens one window of zr with sample content, so anyone can look at a window without the whole
// flow.  zrgallery                              lists the windows
//        zrgallery WINDOW                       opens it
//        zrgallery WINDOW --screenshot FILE.png renders it to a PNG and exits (also offscreen)
//        zrgallery WINDOW --screen FILE.png     the same with the whole screen (to see a dimmed owner)
#include "data/files/UFolders.h"
#include "shell/USettingsStore.h"
#include "GalleryWindows.h"

#include "gui/common/ULookAndFeel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using zr::gallery::GalleryWindows;
using zr::gallery::TGalleryWindow;

// Windows that keep files (notes, history of names, settings) must not write into the user's own folders:
// the gallery points the temporary and the data folder at a private folder, removed at the end.
class TSandbox {
public:
    TSandbox() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zrgallery-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        root_ = pattern;
        std::filesystem::create_directories(root_ / "tmp");
        std::filesystem::create_directories(root_ / "data");
        setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        std::filesystem::create_directories(root_ / "runtime");
        std::filesystem::permissions(root_ / "runtime", std::filesystem::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
        // The settings the windows read and write go into the sandbox's client root, as the program's go
        // into the user's.
        try {
            zr::SetSettingsFolder(zr::SettingsFolder());
        } catch (const std::exception&) {
        }
    }
    ~TSandbox() {
        std::error_code ignored;
        if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
    }

private:
    std::filesystem::path root_;
};

int ListWindows() {
    std::printf("usage: zrgallery WINDOW [--screenshot FILE.png | --screen FILE.png]\n\nwindows:\n");
    for (const TGalleryWindow& window : GalleryWindows()) std::printf("  %-16s %s\n", window.name, window.what);
    return 0;
}

const TGalleryWindow* FindWindow(const std::string& name) {
    for (const TGalleryWindow& window : GalleryWindows())
        if (name == window.name) return &window;
    return nullptr;
}

// The window to shoot: the modal one on top when there is one, else the one the entry returned.
QWidget* ShownWindow(QWidget* modeless) {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (modeless && modeless->isVisible()) return modeless;
    return nullptr;
}

// Waits until the window has been on screen a little (fades and the first layout done), saves it and
// ends the gallery.
void ScheduleScreenshot(QString file, bool wholeScreen, QPointer<QWidget>* modeless, int* result) {
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* window = ShownWindow(*modeless);
        if (!window) {
            if (clock->elapsed() > 10000) {
                std::fprintf(stderr, "zrgallery: no window appeared\n");
                *result = 1;
                QApplication::exit(1);
            }
            return;
        }
        if (clock->elapsed() < 600) return;
        timer->stop();
        const QPixmap picture = wholeScreen ? window->screen()->grabWindow(0) : window->grab();
        if (!picture.save(file)) {
            std::fprintf(stderr, "zrgallery: cannot write %s\n", qPrintable(file));
            *result = 1;
        }
        // Exiting ends every running event loop, also a modal window's, whose entry then returns.
        window->close();
        QApplication::exit(*result);
    });
    timer->start(100);
}

}  // namespace

int main(int argc, char** argv) {
    // Listing and refusing need no display, so the arguments are read before Qt starts.
    if (argc < 2 || argv[1][0] == '-') return ListWindows();
    const TGalleryWindow* entry = FindWindow(argv[1]);
    if (!entry) {
        std::fprintf(stderr, "zrgallery: no window named %s\n", argv[1]);
        ListWindows();
        return 2;
    }
    QString screenshot;
    bool wholeScreen = false;
    for (int i = 2; i + 1 < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--screenshot" || option == "--screen") {
            screenshot = QString::fromLocal8Bit(argv[i + 1]);
            wholeScreen = option == "--screen";
        }
    }
    TSandbox sandbox;
    QApplication app(argc, argv);
    zr::InitLookAndFeel(app);
    QPointer<QWidget> modeless;
    int result = 0;
    if (!screenshot.isEmpty()) ScheduleScreenshot(screenshot, wholeScreen, &modeless, &result);
    modeless = entry->open();
    if (!modeless) return result;  // a modal window ran and is closed
    return app.exec();
}
