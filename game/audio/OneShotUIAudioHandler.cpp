#include "game/audio/OneShotUIAudioHandler.h"

#include "engine/core/Log.h"

namespace game {

void OneShotUIAudioHandler::Awake() {
    instance = this;
}

void OneShotUIAudioHandler::PlayOnce(const std::shared_ptr<const engine::AudioClip>& clip,
                                     const char* what) {
    engine::AudioSource* source = audioSource.get();
    // When both are missing the message names the source. The warning key holds the sound's label,
    // so the click and the popup are reported separately.
    if (!source || !clip) {
        engine::Log::WarningOnce(std::string("OneShotUIAudioHandler.") + what,
                                 "OneShotUIAudioHandler: no ", source ? "clip" : "audio source",
                                 " for the ", what, " sound");
        return;
    }
    source->PlayOneShot(clip);
}

void OneShotUIAudioHandler::PlayButtonClick() {
    PlayOnce(audioClipButtonClick, "button click");
}

void OneShotUIAudioHandler::PlayPopupShow() {
    PlayOnce(audioClipPopupShop, "popup");
}

void OneShotUIAudioHandler::DeclareRefs(engine::RefList& refs) {
    refs(audioSource);
}

}  // namespace game
