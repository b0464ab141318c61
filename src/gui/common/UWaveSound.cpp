#include "gui/common/UWaveSound.h"

#include "gui/common/UQtText.h"
#include "platform/UPlatformFolders.h"

#include <QLibrary>

#include <utility>

namespace zr {

namespace {

using TCreate = void* (*)(const char*);
using TPlay = void (*)(void*);
using TFree = void (*)(void*);

// The module's three entry points, resolved once per process; all null when it cannot be loaded.
struct TSoundModule {
    TCreate create = nullptr;
    TPlay play = nullptr;
    TFree free = nullptr;
};

const TSoundModule& SoundModule() {
    static const TSoundModule module = [] {
        TSoundModule resolved;
        // Loaded for the rest of the process: the players it made live as long as the windows.
        static QLibrary library(SoundModulePath());
        if (!library.load()) return resolved;
        resolved.create = reinterpret_cast<TCreate>(library.resolve("zr_sound_create"));
        resolved.play = reinterpret_cast<TPlay>(library.resolve("zr_sound_play"));
        resolved.free = reinterpret_cast<TFree>(library.resolve("zr_sound_free"));
        if (!resolved.create || !resolved.play || !resolved.free) resolved = {};
        return resolved;
    }();
    return module;
}

}  // namespace

QString SoundModulePath() {
#ifdef _WIN32
    return ToQString(ExecutableFolder() + "zrsound.dll");
#else
    return ToQString(ExecutableFolder() + "../lib/zr/libzrsound.so");
#endif
}

TWaveSound::TWaveSound(QString resource) : resource_(std::move(resource)) {}

TWaveSound::~TWaveSound() {
    if (player_) SoundModule().free(player_);
}

void TWaveSound::Play() {
    ++plays_;
    if (!tried_) {
        tried_ = true;
        if (SoundModule().create) player_ = SoundModule().create(resource_.toUtf8().constData());
    }
    if (player_) SoundModule().play(player_);
}

}  // namespace zr
