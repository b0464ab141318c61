// Keys and clicks sent to widgets as the user's input would reach them, without a real display.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace zr::test {

inline void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

inline void TypeText(QWidget* widget, const QString& text) {
    for (QChar c : text) PressKey(widget, c.unicode() < 128 ? QChar(c).toUpper().unicode() : 0, Qt::NoModifier, QString(c));
}

inline void ClickAt(QWidget* widget, const QPoint& point, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF global = widget->mapToGlobal(QPointF(point));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(point), global, button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(point), global, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Runs `work` on the modal window once it is up (its exec() has started); gives up after a few seconds
// so that a window that never opens fails the test instead of hanging it. Pending tries end with `context`,
// so a window that never came cannot reach into a later test.
template <typename Window>
void WhenModalShown(QObject* context, std::function<void(Window*)> work, int triesLeft = 300) {
    QTimer::singleShot(10, context, [context, work = std::move(work), triesLeft] {
        if (auto* window = qobject_cast<Window*>(QApplication::activeModalWidget())) {
            work(window);
        } else if (triesLeft > 0) {
            WhenModalShown<Window>(context, work, triesLeft - 1);
        }
    });
}

}  // namespace zr::test
