#pragma once

#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "game/profile/Constants.h"
#include "game/ui/BaseUIController.h"

namespace engine {
class Node;
}

namespace game {

class DailyBonusFrame;
class UIAnimationAlphaGroup;
class UIAnimationBase;

/// The seven-day login reward. One more day of a fixed schedule can be claimed on each
/// calendar day the game is opened; a rewarded ad doubles the currency (never the car).
class DailyRewardPopup : public BaseUIController {
public:
    static constexpr int kDays = Constants::DAILY_REWARD_DAYS;
    static constexpr const char* kDoubleRewardPlacement = "x2_daily_reward";
    static constexpr const char* kExitPlacement = "exit_dailybonus";
    /// Garage positions of the two cars the schedule gives.
    static constexpr int kCarIndexDay4 = 9;
    static constexpr int kCarIndexDay7 = 12;
    /// Seconds before the x2 button starts to wobble, and its swing in degrees.
    static constexpr float kWobbleDelay = 0.75f;
    static constexpr float kWobbleAngle = 10;

    /// The x2 button. Child 2 shows a doubled cash amount and child 3 a doubled diamond
    /// amount, each with its text as child 0.
    engine::Ref<engine::Node> buttonOffer;
    engine::Ref<engine::Node> buttonOfferHand;
    engine::Ref<engine::Node> buttonClaim;
    /// The waiting-claim marker on the home panel's daily reward button.
    engine::Ref<engine::Node> dailyRewardButtonWarningObject;
    /// Day 1 first.
    std::vector<engine::Ref<DailyBonusFrame>> frames;
    engine::AnimationCurve buttonOfferHighlightCurve =
        engine::AnimationCurve({{0, 0}, {0.5f, 1}, {1, 0}});
    float buttonOfferHighlightDuration = 1.4f;  ///< seconds
    std::vector<engine::Ref<UIAnimationBase>> showAnimations;
    /// Fades the popup out on close.
    engine::Ref<UIAnimationAlphaGroup> fadeOutAnimation;
    float frameDelay = 0.25f;     ///< seconds before the first tile moves
    float frameDuration = 0.4f;   ///< seconds of one tile's entrance
    float frameInterval = 0.05f;  ///< seconds between two tiles
    float frameScale = 1.15f;
    engine::Ease ease = engine::Ease::OutBack;
    /// Where a tile starts, from its place, in canvas units.
    glm::vec2 frameTranslation{15, 60};
    /// Written, never read: every close asks for an interstitial.
    bool showForceAdsOnClose = true;
    /// Garage index of the last car day computed by GetRewards.
    int carIndex = 0;

    /// Opens the popup: tiles refreshed and animated in, the claim buttons when a claim waits.
    void Show() override;
    /// Updates the home marker and closes behind an interstitial.
    void Hide() override;
    /// Claims the next day: 1 at once, 2 (or more) only after a rewarded ad pays.
    void ReceiveReward(int multiplier);
    /// Ticks claimed days and marks the day that can be claimed now.
    void UpdateState();
    /// The schedule, day 1..7; other days give nothing. Stores a car day's garage index in
    /// carIndex.
    void GetRewards(int day, int& cash, int& diamond, std::string& carId);

    void DeclareRefs(engine::RefList& refs) override;

private:
    void Grant(int multiplier);
    void ClosePopup();
    void AnimateTiles();
    void ShowClaimButtons(bool show);

    // Where each tile rests, taken at the first show, so a show over a running entrance
    // cannot leave a tile off its place.
    std::vector<glm::vec2> tilePlaces_;
};

}  // namespace game
