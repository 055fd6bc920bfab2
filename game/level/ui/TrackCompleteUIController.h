#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/AnimationCurve.h"
#include "game/profile/GameMode.h"
#include "game/ui/BaseUIController.h"

namespace engine {
class AlphaGroup;
class Image;
class Node;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class UserData;

/// The level-complete screen: the level's cash and diamond reward, the crash-mode bonus count,
/// claim or triple (rewarded ad), free cash (rewarded ad), then home, replay or next level,
/// each behind an interstitial. The cash paid is the level's reward as its label (and the home
/// screen's level list) shows it, plus the bonus hits' cash once the count has shown it.
class TrackCompleteUIController : public BaseUIController {
public:
    TrackCompleteUIController() { fadeInDuration = 0.35f; }

    /// Cash paid per crash-mode bonus hit.
    static constexpr int kBonusCashPerHit = 20;
    /// Cash of the free-cash side button.
    static constexpr int kFreeCash = 2000;

    /// The reward of level index `index` in `mode` with the scene's base values.
    struct Reward {
        int cash = 0;
        int diamond = 0;
    };
    static Reward ComputeReward(GameMode mode, int index, int sceneCash, int sceneDiamond);
    /// Where "next level" goes from (mode, index): the index after it, and after the last
    /// crash-mode level the sixth Track level.
    static void AdvanceLevel(GameMode& mode, int& index);
    /// Whether going on from this win should announce the crash mode first.
    static bool ShouldShowModeUnlock(const UserData& profile, int levelUnlockFallBreak);

    engine::Ref<engine::RectTransform> cashReward;
    engine::Ref<engine::RectTransform> diamondReward;
    /// Scene value, then the computed base cash reward.
    int rewardCash = 0;
    /// Scene value, then the computed diamond reward.
    int rewardDiamond = 0;
    /// Cash from the crash-mode bonus count; 0 until the count has finished.
    int bonusCash = 0;
    engine::Ref<engine::Text> textCashReward;
    engine::Ref<engine::Text> textDiamondReward;
    /// The ×3 button's label.
    engine::Ref<engine::Text> textX3Reward;
    engine::Ref<engine::Node> buttonX3Reward;
    glm::vec2 cashRewardPosition{0};
    glm::vec2 diamondRewardPosition{0};
    /// Backdrop; its scene colour is remembered as blockerTargetColor.
    engine::Ref<engine::Image> background;
    glm::vec4 blockerTargetColor{0, 0, 0, 0.6f};
    /// Seconds of the backdrop's fade from white.
    float fadeInDuration;

    engine::Ref<engine::RectTransform> imageRect;
    engine::Ref<engine::AlphaGroup> imageAlphaGroup;
    float imageDuration = 0.5f;
    engine::Ref<engine::RectTransform> rewardRect;
    engine::Ref<engine::AlphaGroup> rewardAlphaGroup;
    float rewardDuration = 0.5f;
    engine::Ref<engine::RectTransform> claimRect;
    engine::Ref<engine::AlphaGroup> claimAlphaGroup;
    engine::Ref<engine::RectTransform> x3Rect;
    engine::Ref<engine::AlphaGroup> x3AlphaGroup;
    float x3Duration = 0.5f;
    /// The ×3 button's wobble: its easing and seconds per swing.
    engine::AnimationCurve x3HighlightCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float x3HighlightDuration = 1.0f;
    engine::Ref<engine::RectTransform> sideRewardRect;
    engine::Ref<engine::AlphaGroup> sideRewardAlphaGroup;
    /// Its parent node holds the level buttons.
    engine::Ref<engine::RectTransform> homeRect;
    engine::Ref<engine::AlphaGroup> homeAlphaGroup;
    engine::Ref<engine::RectTransform> nextCharacterRect;
    engine::Ref<engine::AlphaGroup> nextCharacterAlphaGroup;
    engine::Ref<engine::RectTransform> retryRect;
    engine::Ref<engine::AlphaGroup> retryAlphaGroup;
    engine::Ref<engine::RectTransform> nextLevelRect;
    engine::Ref<engine::AlphaGroup> nextLevelAlphaGroup;
    engine::Ref<engine::Node> goBonus;
    /// The run: "TIME 0:23.70" (crash mode: the score) and "BEST 0:22.90".
    engine::Ref<engine::Text> textRunTime;
    engine::Ref<engine::Text> textRunBest;
    engine::Ref<engine::AlphaGroup> runAlphaGroup;
    /// The medal earned this run: it drops in (scale and fade) after the title; hidden
    /// without a medal.
    engine::Ref<engine::Node> medal;
    engine::Ref<engine::AlphaGroup> medalAlphaGroup;
    engine::Ref<engine::Image> medalImage;
    engine::Ref<engine::Text> textMedal;
    /// "NEW RECORD!", shown when the run beat the record.
    engine::Ref<engine::Node> newRecord;
    engine::Ref<engine::AlphaGroup> newRecordAlphaGroup;
    /// Seconds after the screen opens that the medal drops in, and how long it takes.
    float medalDelay = 1.1f;
    float medalDuration = 0.55f;
    engine::Ref<engine::Text> textCountBonus;
    engine::Ref<engine::Text> textBonus;
    /// The profile, taken when the screen is created.
    UserData* current = nullptr;
    std::function<void()> OnNextCharacter;
    std::function<void()> OnReplay;

    /// Computes the reward and fills the labels, once per level load (Awake calls it).
    void Initialize();
    bool initialized() const { return initialized_; }
    void Show() override;
    /// Base hide, and the ×3 button's tweens stop.
    void Hide() override;
    /// Labels and layout for a reward; 0 diamonds centres the cash element.
    void SetReward(int cash, int diamond);
    void OnClickClaim();
    void X3RewardButtonClicked();
    void GetFreeRewards();
    void BackHome();
    void Replay();
    void NextLevel();
    void NextCharacter();
    /// Replay button shown when true, next-driver button when false.
    void SetLastChance(bool flag);
    /// Fades out the reward row and its buttons and brings in home, replay and next level.
    void ShowLevelButtons();
    /// The reward was claimed or tripled (the buttons are faded out, not disabled).
    bool rewardTaken() const { return rewardFactor_ != 0; }

    void Awake() override;

    void DeclareRefs(engine::RefList& refs) override;

private:
    engine::Routine BonusCount();
    /// Fills the run's row and brings the medal in, from the run's recorder.
    void ShowRun();
    void GoToNextLevel();
    bool initialized_ = false;
    /// 0 until the reward is taken, then 1 when claimed and 3 when tripled: what a bonus
    /// counted after the reward was taken is paid with.
    int rewardFactor_ = 0;
    engine::RoutineId bonusRoutine_ = 0;
    glm::vec2 x3Place_{0}, rewardPlace_{0}, claimPlace_{0}, imagePlace_{0}, sidePlace_{0};
    glm::vec2 homePlace_{0}, retryPlace_{0}, nextLevelPlace_{0};
};

}  // namespace game
