// The final-invoice window's warning banner (`FlatPanelWarn`): a panel at the window's lower left, first
// with a hint that every position should be entered, later with the host's amount mismatch. While it is
// shown, the window's layout gives it a room of its own below the list, so that it never covers a row; it
// slides in, hides on a click or 10 s after it was shown, and keeps its place as the window resizes.
#pragma once

#include <QWidget>

#include <memory>
#include <string>

class QTimer;
class QVariantAnimation;

namespace zr {

class THTMLabel;
class TImageList;

// The banner's slide-in: its top after `elapsedMs` of the 300 ms from `start` to `end`, a quintic ease-out
// (fast at first, settling gently), exactly `end` from 300 ms on.
int BannerSlideTop(int start, int end, int elapsedMs);
constexpr int kBannerSlideMs = 300;

class TWarningBanner : public QWidget {
    Q_OBJECT
public:
    // Floats over `window`, whose size it follows, in `room`: a widget of the window's layout, right above
    // `below`, that is hidden while the banner is, and made as high as the banner while it shows.
    TWarningBanner(QWidget* window, QWidget* room, QWidget* below);
    ~TWarningBanner() override;

    // Red, with the mismatch text (picture 0 of the banner's images is its warning sign).
    void SetMismatch(const std::string& html);
    // Shows the banner and slides it to its resting place, unless `animate` is off or there is no way to go.
    void SlideIn(bool animate);
    // Slides it in and hides it again after 10 s.
    void ShowForAWhile(bool animate);
    void Dismiss();
    // Resting place: 20 px from the window's left, in its room.
    void Place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ExplainClick();
    // The room as high as the banner with its margins, and the window's layout settled around it.
    void OpenRoom();
    // The banner's top at rest: in its room, below the room's margin.
    int RestTop() const;

    static constexpr int kRoomMargin = 4;

    THTMLabel* HTMLabel3 = nullptr;
    QTimer* Timer1 = nullptr;
    QVariantAnimation* slide_ = nullptr;
    QWidget* room_ = nullptr;
    QWidget* below_ = nullptr;
    std::unique_ptr<TImageList> images_;
};

}  // namespace zr
