// The yardstick of the start-up benchmark: the least a Qt Widgets program does before the user sees it. It
// starts a QApplication, shows one empty window and, when that window is painted for the first time, writes
// the moment (CLOCK_MONOTONIC, nanoseconds) into the file given and quits.
//
//   startup_reference STAMPFILE
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>

namespace {

class TFirstPaintWindow : public QWidget {
public:
    explicit TFirstPaintWindow(std::string stampFile) : stampFile_(std::move(stampFile)) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        if (painted_) return;
        painted_ = true;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (FILE* out = std::fopen(stampFile_.c_str(), "w")) {
            std::fprintf(out, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fclose(out);
        }
        // Painting can come before the event loop runs; a queued quit is seen either way.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

private:
    std::string stampFile_;
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: startup_reference STAMPFILE\n";
        return 2;
    }
    QApplication app(argc, argv);
    TFirstPaintWindow window(argv[1]);
    window.resize(640, 480);
    window.show();
    return app.exec();
}
