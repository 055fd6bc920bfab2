#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "game/ui/BaseUIController.h"

namespace engine {
class RectTransform;
}

namespace game {

class ShopFrame;
class ToggleButton;
class UIAnimationAlphaGroup;
class UIAnimationBase;

/// The shop: three tabs over one horizontally scrolling content (free reward, cash packs,
/// diamond packs). The free reward pays diamonds for a rewarded ad.
class ShopUIController : public BaseUIController {
public:
    /// The content's scale at one screen shape (width / height).
    struct AspectScalation {
        float aspect = 1;
        float scale = 1;
    };

    static constexpr int kFreeRewardDiamonds = 40;
    static constexpr const char* kFreeRewardPlacement = "free_rewards_shop";
    static constexpr const char* kExitPlacement = "exit_shop";
    /// Seconds a tab takes to scroll the content.
    static constexpr float kTabScrollDuration = 0.25f;
    static constexpr const char* kPurchaseUnavailable = "Purchases are not available in this build";

    /// The scrolling content; its anchored x selects the section.
    engine::Ref<engine::RectTransform> scrollContent;
    /// The canvas, for its width.
    engine::Ref<engine::RectTransform> canvasRect;
    engine::Ref<ToggleButton> rewardToggleButton;
    engine::Ref<ToggleButton> cashToggleButton;
    engine::Ref<ToggleButton> diamondToggleButton;
    /// Ascending by aspect.
    std::vector<AspectScalation> scalations;
    std::vector<engine::Ref<ShopFrame>> shopFrames;
    std::vector<engine::Ref<UIAnimationBase>> showAnimations;
    engine::Ref<UIAnimationAlphaGroup> fadeOutAnimation;
    float frameDelay = 0.5f;     ///< seconds before the first card moves
    float frameDuration = 0.3f;  ///< seconds of one card's entrance
    float frameInterval = 0.1f;  ///< seconds per step of a card's delay
    float frameScale = 1.15f;
    engine::Ease ease = engine::Ease::OutBack;
    /// Where a card starts, from its place, in canvas units.
    glm::vec2 frameTranslation{0, -40};
    /// How far the scaled content overhangs the canvas, in canvas units (computed).
    float scrollSizeDeltaCanvasSize = 0;
    /// The content's scale (computed).
    float contentScale = 1;

    /// Content back at the start, cards animated in, the reward tab selected.
    void Show() override;
    /// Closes behind an interstitial.
    void Hide() override;
    /// The free-reward card: diamonds after a rewarded ad.
    void GetFreeRewards();
    void ClickReward();
    void ClickCash();
    void ClickDiamond();
    /// The buy buttons of the packs: this build sells nothing.
    void ShowPurchaseUnavailable();

    /// Scales the content for a screen of `aspect` (width / height) and measures its overhang.
    void ApplyAspect(float aspect);
    /// The scale the table gives a screen of `aspect`: the first entry's below the table, the
    /// last one's above it, linear between neighbours. 1 for an empty table.
    static float ScaleForAspect(const std::vector<AspectScalation>& table, float aspect);

    void Start() override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    void ClosePanel();
    void SelectTab(ToggleButton* selected, float contentX);
    std::vector<glm::vec2> cardPlaces_;
};

}  // namespace game
