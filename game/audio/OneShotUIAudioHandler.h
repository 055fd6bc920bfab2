#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

/// Plays the interface's one-shot sounds (button click, popup) over each other on one source.
/// Screens reach it through `instance`.
class OneShotUIAudioHandler : public engine::Component {
public:
    /// The handler made last; reads as null once it is destroyed.
    static inline engine::Ref<OneShotUIAudioHandler> instance;

    /// Set in the scene, as are the two clips.
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<const engine::AudioClip> audioClipButtonClick;
    std::shared_ptr<const engine::AudioClip> audioClipPopupShop;

    void PlayButtonClick();
    void PlayPopupShow();

    void Awake() override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    void PlayOnce(const std::shared_ptr<const engine::AudioClip>& clip, const char* what);
};

}  // namespace game
