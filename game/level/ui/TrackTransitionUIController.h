#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"

namespace engine {
class Image;
}

namespace game {

/// A full-screen black fade (in, hold, out) that hides camera cuts. Callers start it with
/// PlayFade and poll the two flags. Runs in game time.
class TrackTransitionUIController : public engine::Component {
public:
    /// Covers the screen; active only while a fade runs.
    engine::Ref<engine::Image> imageFade;
    float fadeInDuration = 0.2f;    ///< seconds to black
    float fadeOutDuration = 0.2f;   ///< seconds back to clear
    float fullDarkDuration = 0.1f;  ///< seconds held black
    /// The screen is fully black (set once per PlayFade).
    bool fadeInCompleted = false;
    /// The fade is over and the image hidden.
    bool fadeOutCompleted = false;

    void SetDurations(float fadeIn, float fadeOut, float dark);
    /// Starts the fade from transparent, replacing one that still runs. With a fade-in of 0 the
    /// screen is black and fadeInCompleted set before this returns.
    void PlayFade();

    void OnDestroy() override;

    void DeclareRefs(engine::RefList& refs) override;

private:
    engine::Sequence sequence_;
};

}  // namespace game
