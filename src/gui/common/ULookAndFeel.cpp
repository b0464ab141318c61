#include "gui/common/ULookAndFeel.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

#include <thread>
#ifdef ZR_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace zr {
namespace {

// Debian's fonts-wine ships a Tahoma outside fontconfig's folders, so it is registered by file. Only the
// regular face: that package's bold face draws regular strokes, only wider, so bold labels and "<b>" would
// not look bold; Qt's own emboldening of the regular face does.
constexpr const char* kTahomaFiles[] = {"/usr/share/wine/fonts/tahoma.ttf"};

// Reading the configuration (some dozens of files) takes as long as constructing the QApplication, and
// any text needs it. Fontconfig loads its configuration once, whichever thread asks first; Qt asks again
// on its own and then finds it loaded.
class TFontConfiguration {
public:
    void Start() {
#ifdef ZR_FONTCONFIG
        if (!thread_.joinable()) thread_ = std::thread([] { FcInit(); });
#endif
    }
    void Wait() {
        if (thread_.joinable()) thread_.join();
    }
    // A program that ends before InitLookAndFeel still waits for the thread.
    ~TFontConfiguration() { Wait(); }

private:
    std::thread thread_;
};

TFontConfiguration& FontConfiguration() {
    static TFontConfiguration configuration;
    return configuration;
}

QString& FormFamily() {
    static QString family;
    return family;
}

QString FindFormFamily() {
    if (QFontDatabase::hasFamily("Tahoma")) return "Tahoma";
    QString found;
    for (const char* file : kTahomaFiles) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        if (id >= 0 && found.isEmpty()) {
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty()) found = families.first();
        }
    }
    if (!found.isEmpty()) return found;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

void LoadTranslation(QApplication& app, const QString& name) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::German, QLocale::Germany), name, "_",
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    else
        delete translator;
}

}  // namespace

void StartFontConfiguration() { FontConfiguration().Start(); }

void InitLookAndFeel(QApplication& app) {
    FontConfiguration().Wait();
    FormFamily() = FindFormFamily();
    QFont font(FormFamily());
    font.setPixelSize(12);
    app.setFont(font);
    LoadTranslation(app, "qtbase");
}

void SetFormColour(QWidget* form, const QColor& colour) {
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, colour);
    form->setPalette(palette);
    form->setAutoFillBackground(true);
}

const char* FlatButtonStyle() {
    return R"css(
QPushButton {
  background: #f4f5f7; color: #1f1f1f; border: 1px solid #c9ccd1; border-radius: 3px; padding: 0 10px;
}
QPushButton:hover { background: #e6eef9; border-color: #8fb0dc; }
QPushButton:pressed { background: #d2e1f5; border-color: #2b6cc4; }
QPushButton:focus { border: 2px solid #2b6cc4; background: #eaf1fb; }
)css";
}

QFont FormFont(int pixelSize, bool bold) {
    if (FormFamily().isEmpty()) FormFamily() = FindFormFamily();
    QFont font(FormFamily());
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

}  // namespace zr
