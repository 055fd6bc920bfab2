#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

/// Plays one of several variants of a sound (a pick at random, or by index) on one source:
/// the level's music, a hit that should not sound the same every time.
class SFXClipVariant : public engine::Component {
public:
    /// The variants, set in the scene.
    std::vector<std::shared_ptr<const engine::AudioClip>> audioClips;
    /// The source that plays them, set in the scene.
    engine::Ref<engine::AudioSource> audioSource;
    /// The variant picked last.
    std::shared_ptr<const engine::AudioClip> currentClip;

    /// Plays a variant picked uniformly at random.
    void Play();
    /// Picks at random, then plays after `duration` seconds.
    void PlayDelayed(float duration);
    /// Plays variant `index` modulo the number of variants (negative indices count back).
    void Play(int index);

    void DeclareRefs(engine::RefList& refs) override;

private:
    /// The variant to play, stored in currentClip; null (logged once) when there is none.
    engine::AudioSource* Pick(int index);
    int RandomIndex() const;

    bool emptyLogged_ = false;
    bool sourceLogged_ = false;
};

}  // namespace game
