// A short sound built into the program, played asynchronously from memory. Silent where there is no audio
// output (a server, a remote session without sound): playing never waits and never fails.
#pragma once

#include <QString>

#include <memory>

class QSoundEffect;

namespace zr {

class TWaveSound {
public:
    // `resource`: the WAV's resource path, e.g. ":/sounds/row-added.wav". Nothing is opened yet: the audio
    // system is asked only on the first Play, so a window that never sounds never pays for it.
    explicit TWaveSound(QString resource);
    ~TWaveSound();
    TWaveSound(const TWaveSound&) = delete;
    TWaveSound& operator=(const TWaveSound&) = delete;

    void Play();
    // How often Play was asked for (also when there was no device to play on).
    int PlayCount() const { return plays_; }

private:
    QString resource_;
    std::unique_ptr<QSoundEffect> effect_;
    bool noDevice_ = false;
    int plays_ = 0;
};

}  // namespace zr
