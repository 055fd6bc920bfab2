#pragma once

#include "engine/core/Engine.h"

namespace engine {

/// Moves the game's mixer on by each frame's real time while no sound device pulls it, so a
/// headless or soundless run still ends its sounds on time. An engine service
/// (`Engine::Service<SilentAudioClock>()`), made by the first AudioSource of an engine.
class SilentAudioClock {
public:
    SilentAudioClock();
    ~SilentAudioClock();
    SilentAudioClock(const SilentAudioClock&) = delete;
    SilentAudioClock& operator=(const SilentAudioClock&) = delete;

private:
    Engine* engine_;
    Engine::HookId hook_ = 0;
};

}  // namespace engine
