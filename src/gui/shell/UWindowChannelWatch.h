// Hears a second start on the window's socket from the event loop: the listening socket and every sender
// being read have a socket notifier, and a timer drops senders whose time is up. Nothing here blocks the
// GUI thread while a sender is slow or silent. On Windows the event loop itself dispatches the message to
// the channel's hidden window; the watch only hands it the handler.
#pragma once

#ifdef _WIN32

#include "platform/UInstanceLink.h"

#include <QObject>

namespace zr {

class TWindowChannelWatch : public QObject {
public:
    TWindowChannelWatch(TWindowChannel& channel, TWindowChannel::THandler handler, QObject* parent = nullptr)
        : QObject(parent), channel_(channel) {
        channel_.SetHandler(std::move(handler));
    }
    ~TWindowChannelWatch() override { channel_.SetHandler({}); }

private:
    TWindowChannel& channel_;
};

}  // namespace zr

#else

#include "platform/UInstanceLink.h"

#include <QObject>
#include <QTimer>

#include <map>
#include <memory>

class QSocketNotifier;

namespace zr {

class TWindowChannelWatch : public QObject {
public:
    // Serves `channel` (which must outlive this object) with `handler` for every complete message.
    TWindowChannelWatch(TWindowChannel& channel, TWindowChannel::THandler handler, QObject* parent = nullptr);
    ~TWindowChannelWatch() override;

private:
    void Serve();
    // Watches what the channel now waits for: the listening socket while there is room, each sender, and
    // the earliest deadline.
    void Rewatch();

    TWindowChannel& channel_;
    TWindowChannel::THandler handler_;
    std::unique_ptr<QSocketNotifier> listening_;
    std::map<int, std::unique_ptr<QSocketNotifier>> senders_;
    QTimer deadline_;
};

}  // namespace zr

#endif
