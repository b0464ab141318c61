// Waiting for a modal window that may never open (its opening is what the test checks): the pending tries
// belong to a context object of the test and end with it, so they cannot act on a window of a later test
// or reach into variables of a test that has ended.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace zr::test {

// Runs `work` on the modal window once it is up (its exec() has started); gives up after a few seconds.
template <typename Window>
void WhenModalShownWithin(QObject* context, std::function<void(Window*)> work, int triesLeft = 300) {
    QTimer::singleShot(10, context, [context, work = std::move(work), triesLeft] {
        if (auto* window = qobject_cast<Window*>(QApplication::activeModalWidget())) {
            work(window);
        } else if (triesLeft > 0) {
            WhenModalShownWithin<Window>(context, work, triesLeft - 1);
        }
    });
}

}  // namespace zr::test
