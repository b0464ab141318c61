// The small window of a template run that takes long: "Die Vorlage wird ausgeführt…" with "Abbrechen".
// The template runs on the GUI thread (its own dialogs are widgets); the engine's regular check calls
// Poll, which shows the window once the run has lasted `showAfter` and from then on lets the GUI handle
// its events, so the window stays responsive and "Abbrechen" can end the run.
#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include <atomic>
#include <chrono>

class QPushButton;

namespace zr {

class TTemplateRunWindow : public QDialog {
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

}  // namespace zr
