// Plays the user of modal windows in the window tests: waits for the next modal window, acts on it, and
// sends it keys as the keyboard would.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace zr::test {

// Once a modal window is open, `act` runs on it. Both waits end with what they wait for, so that nothing
// of one test reaches into the windows of a later one: a window that never opens is no longer waited for
// once the test that asked has ended (or after a while), and a window that `act` leaves open is closed after
// a while, so that a failing test cannot hang.
template <class Window = QWidget>
void WhenModalOpens(std::function<void(Window&)> act) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    const ::testing::TestInfo* asking = ::testing::UnitTest::GetInstance()->current_test_info();
    QObject::connect(poll, &QTimer::timeout, [poll, act, asking] {
        if (::testing::UnitTest::GetInstance()->current_test_info() != asking) {
            poll->stop();
            poll->deleteLater();
            return;
        }
        if (auto* window = qobject_cast<Window*>(QApplication::activeModalWidget()); window && window->isVisible()) {
            poll->stop();
            poll->deleteLater();
            QTimer::singleShot(20000, window, [window] { window->close(); });
            act(*window);
        }
    });
    poll->start();
    QTimer::singleShot(20000, poll, [poll] {
        poll->stop();
        poll->deleteLater();
    });
}

// A key press as the keyboard delivers it: to the focused control of the window, else to the window.
inline void SendKey(QWidget& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = {}) {
    QWidget* target = window.focusWidget() != nullptr ? window.focusWidget() : &window;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

}  // namespace zr::test
