/*
 * Builds the window of a long template run and the stop that ties a run to it. The window is made
 * hidden with both timers started. The engine's check calls Poll repeatedly through the stop that
 * RunUnderRunWindow builds; Poll shows the window once `showAfter_` has passed and from then on
 * hands pending events to the GUI at most every 30 ms. reject sets the atomic flag the engine
 * reads. AttachTemplateHost gives a host's runs such a window and the owner for their dialogs.
 */
#include "gui/report/UTemplateRunWindow.h"

#include "gui/report/UScriptDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zr {
namespace {

// Events are handled at most this often: enough for a responsive window, little for the script's speed.
constexpr qint64 kEventsEveryMs = 30;

}  // namespace

TTemplateRunWindow::TTemplateRunWindow(QWidget* owner, std::chrono::milliseconds showAfter)
    : QDialog(owner), showAfter_(showAfter) {
    setObjectName("TemplateRunWindow");
    setWindowTitle(QString::fromUtf8("Vorlage"));
    // While it is open, only this window takes input: the events handled during the run reach nothing else.
    setWindowModality(Qt::ApplicationModal);
    setMinimumWidth(300);
    auto* label = new QLabel(QString::fromUtf8("Die Vorlage wird ausgef\xC3\xBChrt\xE2\x80\xA6"), this);
    label->setObjectName("RunLabel");
    cancelButton_ = new QPushButton(QString::fromUtf8("Abbrechen"), this);
    cancelButton_->setObjectName("RunCancel");
    cancelButton_->setAccessibleDescription("RunCancel");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(cancelButton_, 0, Qt::AlignRight);
    connect(cancelButton_, &QPushButton::clicked, this, &TTemplateRunWindow::reject);
    sinceStart_.start();
    sinceEvents_.start();
}

void TTemplateRunWindow::Poll() {
    if (!isVisible()) {
        if (sinceStart_.elapsed() < showAfter_.count()) return;
        show();
        raise();
    }
    // Both timers start in the constructor, so the first Poll after showing handles events at
    // once. For example, with a 2000 ms show delay, `sinceEvents_` is also past 30 ms by then.
    if (sinceEvents_.elapsed() < kEventsEveryMs && sinceEvents_.isValid()) return;
    sinceEvents_.restart();
    QApplication::processEvents(QEventLoop::AllEvents);
}

// Does not call QDialog::reject, so Escape, closing or "Abbrechen" leave the window open until the
// run returns. Disabling the button makes a second click do nothing.
void TTemplateRunWindow::reject() {
    cancelled_.store(true);
    cancelButton_->setEnabled(false);
}

void RunUnderRunWindow(QWidget* owner, const std::function<void(const TScriptStop& stop)>& run,
                       std::chrono::milliseconds showAfter) {
    // The window lives on this stack frame, so it goes away when `run` returns. The poll lambda
    // holds a reference to it and is only valid during `run(stop)`.
    TTemplateRunWindow window(owner, showAfter);
    TScriptStop stop;
    stop.cancel = window.CancelFlag();
    stop.poll = [&window] { window.Poll(); };
    run(stop);
}

void AttachTemplateHost(TTemplateHost& host, QWidget* window) {
    // Both lambdas keep only the `window` pointer for the host's later runs.
    host.registerClasses = [window](TScriptEngine& engine) { RegisterDialogClasses(engine, window); };
    host.watch = [window](const std::function<void(const TScriptStop&)>& run) { RunUnderRunWindow(window, run); };
}

}  // namespace zr
