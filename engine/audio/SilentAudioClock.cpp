#include "engine/audio/SilentAudioClock.h"

#include "engine/audio/AudioMixer.h"

namespace engine {

SilentAudioClock::SilentAudioClock() : engine_(Engine::Current()) {
    if (!engine_) return;
    // At the end of the frame, so a sound started during the frame counts from that frame on.
    hook_ = engine_->AddHook(FramePhase::EndOfFrame, [this] {
        AudioMixer::Instance().Advance(engine_->time().unscaledDeltaTime);
    });
}

SilentAudioClock::~SilentAudioClock() {
    if (engine_ && hook_) engine_->RemoveHook(hook_);
}

}  // namespace engine
