// Plays the user of modal windows in the window tests: waits for the next modal window, acts on it, and
// sends it keys as the keyboard would.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace zr::test {

// Once a modal window is open, `act` runs on it. A window still open after a while is closed, so that a
// failing test cannot hang.
template <class Window = QWidget>
void WhenModalOpens(std::function<void(Window&)> act) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* window = qobject_cast<Window*>(QApplication::activeModalWidget()); window && window->isVisible()) {
            poll->stop();
            poll->deleteLater();
            act(*window);
        }
    });
    poll->start();
    QTimer::singleShot(20000, [] {
        if (QWidget* window = QApplication::activeModalWidget()) window->close();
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
