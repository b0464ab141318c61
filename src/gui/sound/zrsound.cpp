// zrsound: the program's sound player, a module of its own that zr loads at its first sound. Qt Multimedia
// brings the whole audio stack (PulseAudio, codecs, Qt Network) along; linked into zr it would be loaded
// and relocated at every start, for a sound that many runs never play.
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

extern "C" {

// A player for the WAV at the resource path (":/sounds/..."), or null where there is no audio output.
Q_DECL_EXPORT void* zr_sound_create(const char* resource) {
    if (QMediaDevices::defaultAudioOutput().isNull()) return nullptr;
    auto* effect = new QSoundEffect;
    effect->setSource(QUrl(QStringLiteral("qrc") + QString::fromUtf8(resource)));
    return effect;
}

// Plays from the start, also when the sound is still playing: each added row is heard.
Q_DECL_EXPORT void zr_sound_play(void* player) {
    auto* effect = static_cast<QSoundEffect*>(player);
    effect->stop();
    effect->play();
}

Q_DECL_EXPORT void zr_sound_free(void* player) { delete static_cast<QSoundEffect*>(player); }
}
