#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/core/HandOff.h"
#include "game/profile/SingletonComponent.h"

namespace engine {
class Image;
class Node;
class Text;
}  // namespace engine

namespace game {

/// The loading overlay kept for the whole run, and the old names of the hand-off flags
/// (HandOff) that tell a freshly loaded level scene how it was reached. At start it switches the
/// log off, sets the frame rate and quality level and picks a hint. It also shows short toast
/// messages (ShowMessage) on its canvas.
class LoadingManager : public SingletonComponent<LoadingManager> {
public:
    // ---- hand-off flags: the names callers know for HandOff's ----
    static inline bool& isIngame = HandOff::isIngame;
    static inline int& checkpointIndex = HandOff::checkpointIndex;
    static inline bool& isUseNextCheckpoint = HandOff::isUseNextCheckpoint;
    static inline bool& isInGarageHome = HandOff::isInGarageHome;
    static inline bool& isPlayOver = HandOff::isPlayOver;
    /// All five flags back to their defaults (tests).
    static void ResetHandOff();

    // ---- overlay (set by BuildOverlay or the scene) ----
    /// Its own image and its first three children (image, image, text) make up the overlay.
    engine::Ref<engine::Node> panelLoading;
    engine::Ref<engine::Image> imageTitle;
    /// The hint line.
    engine::Ref<engine::Text> textRecommend;
    /// The toast line (ShowMessage).
    engine::Ref<engine::Text> textToast;

    /// Hint texts in pick order.
    static const char* const kHints[3];
    /// Seconds a toast stays up (a phone's short toast).
    static constexpr float kToastSeconds = 2.0f;
    /// The overlay's backdrop, a gradient from the bottom colour to the top one.
    static constexpr glm::vec4 kBackdropBottom{0.05f, 0.07f, 0.12f, 1};
    static constexpr glm::vec4 kBackdropTop{0.16f, 0.24f, 0.40f, 1};
    /// One colour for the backdrop, for a window's first frame before the overlay is drawn.
    static glm::vec4 BackdropColor() { return (kBackdropBottom + kBackdropTop) * 0.5f; }

    /// Overlay to opaque white over 0.5 s.
    void FadeIn();
    /// Overlay to transparent white over 0.5 s; it keeps its node active but stops catching
    /// touches while transparent.
    void FadeOut();
    /// Overlay opaque at once (banner hidden) and a new hint.
    void ShowLoading();
    /// Picks one of the three hints uniformly.
    void SetTextRecommend();
    /// Shows `msg` for kToastSeconds (real time) on the overlay's canvas.
    void ShowMessage(const std::string& msg);
    /// Current alpha of the overlay (its panel image); 0 when it has none.
    float overlayAlpha() const;

    /// Makes the overlay's nodes (a canvas on top of everything, kept across loads) with this
    /// component on it, unless an instance exists already; returns the instance.
    static LoadingManager* BuildOverlay();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void DeclareRefs(engine::RefList& refs) override;

private:
    void TweenOverlay(float alpha, float duration);
    void SetOverlayAlpha(float alpha);
    engine::RoutineId toastRoutine_ = 0;
};

}  // namespace game
