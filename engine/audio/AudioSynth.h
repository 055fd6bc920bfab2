#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

/// The game's sounds.
enum class SynthClip {
    EngineHum,  ///< loop; its pitch follows the source's pitch (kEngineHumHz at pitch 1)
    TyreSkid,   ///< loop
    ImpactLight,
    ImpactMedium,
    ImpactHeavy,
    Explosion,
    UIClick,
    PopupWhoosh,
    CheckpointChime,
    WinSting,
    LoseSting,
    MusicHome,   ///< loop, stereo
    MusicLevel,  ///< loop, stereo
    Count
};

/// Makes the game's sounds in code (oscillators, noise, envelopes, filters): no sound files
/// ship with the game. Every clip comes out the same on every run. Loops are built so that
/// their end runs on into their start without a click.
class AudioSynth {
public:
    /// Fundamental of the engine hum at pitch 1, Hz: pitch p sounds at p × this.
    static constexpr float kEngineHumHz = 60.0f;

    /// A fresh clip.
    static std::shared_ptr<const AudioClip> Make(SynthClip which);
    /// The process's shared clip, made on first request. Main thread only.
    static std::shared_ptr<const AudioClip> Get(SynthClip which);
    /// Makes every shared clip not made yet (at start-up, before the first scene needs one).
    static void MakeAll();
    /// Starts making every shared clip not made yet on worker threads, so start-up does not
    /// wait for them; Get then waits only for a clip still being made when it is asked for.
    static void MakeAllInBackground();
    /// Whether anyone hears the shared clips (yes until told otherwise). A run without sound
    /// says no before it asks for any: Get then gives every clip as silence of its own length
    /// and channels (AudioClip::Silence), so sounds still play and end on time, and neither Get
    /// nor MakeAllInBackground synthesizes anything. Main thread only.
    static void SetHeard(bool heard);
    /// "engine_hum", "music_home", …; "" for an unknown value.
    static const char* Name(SynthClip which);
    /// Made to be played with loop on.
    static bool IsLoop(SynthClip which);
};

}  // namespace engine
