/*
 * Serves the channel whenever the listening socket, a sender socket or the deadline timer fires,
 * and after each serve Rewatch fits the notifiers and the timer to what the channel now waits for.
 * Every trigger goes through Serve, so no path serves without rewatching.
 */
#include "gui/shell/UWindowChannelWatch.h"

#ifndef _WIN32

#include <QSocketNotifier>

#include <algorithm>
#include <vector>

namespace zr {

TWindowChannelWatch::TWindowChannelWatch(TWindowChannel& channel, TWindowChannel::THandler handler, QObject* parent)
    : QObject(parent), channel_(channel), handler_(std::move(handler)) {
    // Until the first serve only the listening socket is watched; the timer is idle and there are
    // no sender notifiers.
    listening_ = std::make_unique<QSocketNotifier>(channel_.Handle(), QSocketNotifier::Read);
    connect(listening_.get(), &QSocketNotifier::activated, this, [this] { Serve(); });
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] { Serve(); });
}

TWindowChannelWatch::~TWindowChannelWatch() = default;

void TWindowChannelWatch::Serve() {
    channel_.ServePending(handler_);
    Rewatch();
}

void TWindowChannelWatch::Rewatch() {
    // While every place is taken the listening socket stays readable; watching it would only spin.
    listening_->setEnabled(channel_.Accepting());
    const std::vector<int> handles = channel_.SenderHandles();
    for (auto it = senders_.begin(); it != senders_.end();) {
        if (std::find(handles.begin(), handles.end(), it->first) != handles.end()) {
            ++it;
            continue;
        }
        // The notifier may be the one whose signal runs this: it goes once the signal has returned.
        it->second->setEnabled(false);
        it->second.release()->deleteLater();
        it = senders_.erase(it);
    }
    // Handles already watched keep their notifier, so a socket never gets two.
    for (int handle : handles) {
        if (senders_.count(handle) != 0) continue;
        auto notifier = std::make_unique<QSocketNotifier>(handle, QSocketNotifier::Read);
        connect(notifier.get(), &QSocketNotifier::activated, this, [this] { Serve(); });
        senders_.emplace(handle, std::move(notifier));
    }
    const int64_t wait = channel_.MsUntilNextDeadline();
    // Negative: no deadline pending; otherwise the single-shot timer restarts for the earliest
    // one.
    if (wait < 0) {
        deadline_.stop();
    } else {
        deadline_.start(static_cast<int>(wait));
    }
}

}  // namespace zr

#endif
