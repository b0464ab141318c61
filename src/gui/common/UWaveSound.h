// A short sound built into the program, played asynchronously from memory. Silent where there is no audio
// output (a server, a remote session without sound) or no sound module: playing never waits and never fails.
#pragma once

#include <QString>

namespace zr {

class TWaveSound {
public:
    // `resource`: the WAV's resource path, e.g. ":/sounds/row-added.wav". Nothing is opened yet: the sound
    // module and the audio system are loaded only at the first Play, so a run that never sounds never pays.
    explicit TWaveSound(QString resource);
    ~TWaveSound();
    TWaveSound(const TWaveSound&) = delete;
    TWaveSound& operator=(const TWaveSound&) = delete;

    void Play();
    // How often Play was asked for (also when there was nothing to play on).
    int PlayCount() const { return plays_; }

private:
    QString resource_;
    void* player_ = nullptr;
    bool tried_ = false;
    int plays_ = 0;
};

// Where the sound module is looked for: "lib/zr/" beside the executable's "bin/" folder (build tree and
// installation alike), the executable's own folder on Windows.
QString SoundModulePath();

}  // namespace zr
