// The final-invoice window's warning banner (`FlatPanelWarn`): a panel floating over the window's lower
// left, first with a hint that every position should be entered, later with the host's amount mismatch.
// It slides in, hides on a click or 10 s after it was shown, and keeps its place as the window resizes.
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
    // Floats over `window`, whose size it follows.
    explicit TWarningBanner(QWidget* window);
    ~TWarningBanner() override;

    // Red, with the mismatch text (picture 0 of the banner's images is its warning sign).
    void SetMismatch(const std::string& html);
    // Shows the banner and slides it to its resting place, unless `animate` is off or there is no way to go.
    void SlideIn(bool animate);
    // Slides it in and hides it again after 10 s.
    void ShowForAWhile(bool animate);
    void Dismiss();
    // Resting place: 20 px from the window's left, twice its own height above the window's bottom.
    void Place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ExplainClick();

    THTMLabel* HTMLabel3 = nullptr;
    QTimer* Timer1 = nullptr;
    QVariantAnimation* slide_ = nullptr;
    std::unique_ptr<TImageList> images_;
};

}  // namespace zr
