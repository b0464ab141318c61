// The preview of the last rendered listing at the bottom of the final-invoice window's grid area: a
// read-only rich-text view headed by "Letzte Berechnung:" in a panel that keeps half its parent's height.
#pragma once

#include <QObject>

#include <string>

class QTextBrowser;
class QWidget;

namespace zr {

// Height of the panel before its parent gives it half of its own.
constexpr int kOutputPreviewHeight = 140;
// Point size every text of the preview is shown in.
constexpr int kOutputPreviewFontSize = 10;
inline constexpr const char* kOutputPreviewHeading = "Letzte Berechnung:";

// Loads `outputFile` (".rvf") into a read-only view filling `panel` (made if the panel has none yet) and
// returns it. A missing or unreadable file leaves the view empty. From now on the panel takes half the
// height of its parent, now and whenever the parent is resized.
QTextBrowser* ShowOutputPreview(const std::string& outputFile, QWidget* panel);

// Keeps a panel at half its parent's height (installed by ShowOutputPreview).
class TOutputPreviewSizer : public QObject {
    Q_OBJECT
public:
    explicit TOutputPreviewSizer(QWidget* panel);
    void Apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* panel_;
};

}  // namespace zr
