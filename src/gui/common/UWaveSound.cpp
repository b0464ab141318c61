#include "gui/common/UWaveSound.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <utility>

namespace zr {

TWaveSound::TWaveSound(QString resource) : resource_(std::move(resource)) {}

TWaveSound::~TWaveSound() = default;

void TWaveSound::Play() {
    ++plays_;
    if (noDevice_) return;
    if (!effect_) {
        if (QMediaDevices::defaultAudioOutput().isNull()) {
            noDevice_ = true;
            return;
        }
        effect_ = std::make_unique<QSoundEffect>();
        effect_->setSource(QUrl("qrc" + resource_));
    }
    // A sound still playing starts again: each added row is heard.
    effect_->stop();
    effect_->play();
}

}  // namespace zr
