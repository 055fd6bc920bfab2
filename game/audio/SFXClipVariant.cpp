#include "game/audio/SFXClipVariant.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"

namespace game {

int SFXClipVariant::RandomIndex() const {
    return engine::Random::Instance().Range(0, static_cast<int>(audioClips.size()));
}

engine::AudioSource* SFXClipVariant::Pick(int index) {
    if (audioClips.empty()) {
        // The scene left the list empty: stay silent rather than play something wrong.
        if (!emptyLogged_) engine::Log::Warning("SFXClipVariant ", name(), ": no clips to play");
        emptyLogged_ = true;
        return nullptr;
    }
    int n = static_cast<int>(audioClips.size());
    // The remainder of a negative number is negative in C++, so n is added before the second
    // modulo. With 3 clips, -1 gives (-1 + 3) % 3 = 2 and 4 gives 1. The empty test above keeps n
    // from being zero.
    currentClip = audioClips[((index % n) + n) % n];
    engine::AudioSource* source = audioSource.get();
    if (!source) {
        if (!sourceLogged_) engine::Log::Warning("SFXClipVariant ", name(), ": no audio source");
        sourceLogged_ = true;
        return nullptr;
    }
    source->SetClip(currentClip);
    return source;
}

void SFXClipVariant::Play() {
    if (engine::AudioSource* s = Pick(RandomIndex())) s->Play();
}

void SFXClipVariant::PlayDelayed(float duration) {
    if (engine::AudioSource* s = Pick(RandomIndex())) s->PlayDelayed(duration);
}

void SFXClipVariant::Play(int index) {
    if (engine::AudioSource* s = Pick(index)) s->Play();
}

void SFXClipVariant::DeclareRefs(engine::RefList& refs) {
    refs(audioSource);
}

}  // namespace game
