// The small window of a template run that takes long: "Die Vorlage wird ausgeführt…" with "Abbrechen".
// The template runs on the GUI thread (its own dialogs are widgets); the engine's regular check calls
// Poll, which shows the window once the run has lasted `showAfter` and from then on lets the GUI handle
// its events, so the window stays responsive and "Abbrechen" can end the run.
#pragma once

#include "report/UReportRun.h"

#include <QDialog>
#include <QElapsedTimer>

#include <atomic>
#include <chrono>

class QPushButton;

namespace zr {

class TTemplateRunWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kShowAfter{2000};

    explicit TTemplateRunWindow(QWidget* owner, std::chrono::milliseconds showAfter = kShowAfter);

    // The flag the engine watches: set by "Abbrechen" (or closing the window).
    const std::atomic<bool>* CancelFlag() const { return &cancelled_; }
    bool Cancelled() const { return cancelled_.load(); }
    // Called from the engine's check, every few thousand script steps.
    void Poll();

    QPushButton* CancelButton() const { return cancelButton_; }

protected:
    void reject() override;

private:
    std::atomic<bool> cancelled_{false};
    std::chrono::milliseconds showAfter_;
    QElapsedTimer sinceStart_;
    QElapsedTimer sinceEvents_;
    QPushButton* cancelButton_ = nullptr;
};

// Runs `run` with the stop of a run window of its own over `owner`: the window appears once the run has
// lasted `showAfter`, and its "Abbrechen" ends the run. The window goes with the run.
void RunUnderRunWindow(QWidget* owner, const std::function<void(const TScriptStop& stop)>& run,
                       std::chrono::milliseconds showAfter = TTemplateRunWindow::kShowAfter);

// Lends `window` to the template runs of `host`: the templates' dialogs belong to it, and every run goes
// under a run window over it, so that a template that runs long or forever can be ended.
void AttachTemplateHost(TTemplateHost& host, QWidget* window);

}  // namespace zr
