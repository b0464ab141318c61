/*
 * Turns the termination-request descriptor into the Terminated signal through a read notifier.
 */
#include "gui/shell/UTerminationSignals.h"

#include "platform/UTerminationRequest.h"

#include <QSocketNotifier>

namespace zr {

TTerminationSignals::TTerminationSignals(QObject* parent) : QObject(parent) {
    const int handle = InstallTerminationRequest();
    // A negative handle leaves no notifier, so the destructor removes nothing.
    if (handle < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(handle, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Q_EMIT Terminated(); });
}

TTerminationSignals::~TTerminationSignals() {
    if (notifier_) RemoveTerminationRequest();
}

}  // namespace zr
