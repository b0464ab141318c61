// The dark layer that covers a window while one of its message windows waits for the user, so that the
// user sees at once which window asks. It fades in before the dialog opens and out after it closes.
#pragma once

#include <QWidget>

#include <vector>

class QDialog;

namespace zr {

// The dark layer over a window: a child of the window covering all of it, drawn with its opacity, so that
// it dims alike with or without a compositing window manager and on Wayland. Its only content is the
// panel `HP`, whose colour it shows.
class TDimmedForm : public QWidget {
    Q_OBJECT
public:
    enum class TKind { Black, Red };  // black dims; red is the alarm kind (no message window uses it)

    explicit TDimmedForm(QWidget* owner, TKind kind = TKind::Black);
    // 0 (clear) to 255 (opaque); drawn at once, without waiting for the event loop.
    void SetOpacity(int alpha);
    int Opacity() const { return opacity_; }

    QWidget* HP = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int opacity_ = 0;
};

// Shows the dialog modally over a fading dimming layer on its owner window: the active window, else the
// main window, when it is visible, not minimised, at least 100 x 100 pixels, has a border and is no tool
// window, and the session is not remote. Otherwise the dialog is simply shown modally. Gives the dialog's
// result (Rejected for no dialog).
int ShowModalDimmed(QDialog* dialog);

// The window a dialog shown now would dim; nullptr when none qualifies or the session is remote.
QWidget* DimmingOwner();

// Every opacity applied by the last ShowModalDimmed, in order: 0, the fade-in, the fade-out. Empty when it
// did not dim.
const std::vector<int>& LastDimmingSteps();

}  // namespace zr
