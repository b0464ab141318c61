// SIGTERM and SIGINT as events of the message loop: the descriptor of platform/UTerminationRequest.h has a
// notifier, which ends the loop as a close without transfer would, and nothing half-done reaches the host;
// a request waiting for the host ends as well. One per process, while the loop runs.
#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace zr {

class TTerminationSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; a system without the socket pair keeps its default handling.
    explicit TTerminationSignals(QObject* parent = nullptr);
    // Puts the default handling back.
    ~TTerminationSignals() override;
    TTerminationSignals(const TTerminationSignals&) = delete;
    TTerminationSignals& operator=(const TTerminationSignals&) = delete;

Q_SIGNALS:
    // A signal arrived; emitted from the message loop.
    void Terminated();

private:
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace zr
