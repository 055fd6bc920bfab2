#include "game/level/ui/TrackTransitionUIController.h"

#include "engine/core/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"

namespace game {

void TrackTransitionUIController::SetDurations(float fadeIn, float fadeOut, float dark) {
    fadeInDuration = fadeIn;
    fadeOutDuration = fadeOut;
    fullDarkDuration = dark;
}

void TrackTransitionUIController::PlayFade() {
    fadeInCompleted = false;
    fadeOutCompleted = false;
    // A sequence left running would drive the same alpha and set the flags just reset for the new
    // fade.
    if (sequence_.IsActive()) sequence_.Kill();
    engine::Image* image = imageFade.get();
    if (!image) {
        // Nothing to show: report both halves so a caller polling the flags goes on.
        fadeInCompleted = fadeOutCompleted = true;
        return;
    }
    image->node()->SetActive(true);
    image->color = {0, 0, 0, 0};

    engine::Ref<TrackTransitionUIController> self(this);
    engine::Ref<engine::Image> fade(image);
    sequence_ = engine::Tweens::Sequence().SetTarget(this);
    if (fadeInDuration > 0) {
        sequence_.Append(engine::DOFade(image, 1, fadeInDuration));
        sequence_.AppendCallback([self] {
            if (self) self->fadeInCompleted = true;
        });
    } else {
        image->color = {0, 0, 0, 1};
        fadeInCompleted = true;
    }
    sequence_.AppendInterval(fullDarkDuration);
    sequence_.Append(engine::DOFade(image, 0, fadeOutDuration));
    // Keeps its own Ref to the image, so the one that was faded gets hidden even if imageFade is
    // reassigned meanwhile.
    sequence_.AppendCallback([self, fade] {
        if (self) self->fadeOutCompleted = true;
        if (fade) fade->node()->SetActive(false);
    });
}

void TrackTransitionUIController::OnDestroy() {
    if (sequence_.IsActive()) sequence_.Kill();
}

void TrackTransitionUIController::DeclareRefs(engine::RefList& refs) {
    refs(imageFade);
}

}  // namespace game
