#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class AlphaGroup;
class Node;
class Slider;
class Text;
}  // namespace engine
namespace vehicle {
class CarController;
class DrivingControls;
}  // namespace vehicle

namespace game {

class CarDamageRules;
class LevelIntro;
class RateGamePopup;
class TrackCompleteUIController;
class TrackFailUIController;
class TrackPauseUIController;
class TrackTransitionUIController;
class UIPulseAnimation;
class UserData;
class UnlockRampModePopup;

/// The level scene's screen controller: checkpoint notification, repair button and damage
/// warnings, the crash-mode score bar, the intro overlay and the lose popup with its ways on
/// (repair, retry, next checkpoint, skip level, home). Other parts of the level reach the
/// level-complete screen, the rating prompt and the mode-unlock popup through it.
/// `Instance` is set in Awake and cleared when the scene unloads.
class UIManager : public engine::Component {
public:
    static UIManager* Instance() { return instance.get(); }
    static inline engine::Ref<UIManager> instance;

    /// Lose titles.
    static constexpr const char* kTitleOutOfZone = "你的车超出范围了！";
    static constexpr const char* kTitleLowScore = "你的车破坏力还不够！";
    static constexpr const char* kTitleWrecked = "你的车已经爆炸了";
    static constexpr const char* kTitleStuck = "你的车卡住了！";
    /// Where the main camera pulls back to when the level is lost (its parent's frame).
    static constexpr glm::vec3 kLoseCameraPosition{0, 15, -40};
    /// The next-checkpoint button is offered from this level index on (the seventh level).
    static constexpr int kNextCheckpointMinLevel = 6;

    engine::Ref<TrackCompleteUIController> popupWin;
    /// Counts as showing while its node is itself active.
    engine::Ref<TrackFailUIController> popupLose;
    /// Overlay of the level intro, with the skip button.
    engine::Ref<engine::Node> popupIntro;
    engine::Ref<RateGamePopup> popupRate;
    engine::Ref<UnlockRampModePopup> popupUnlockNewMode;
    /// The pause screen and the black fade (opened by the HUD's buttons and the intro).
    engine::Ref<TrackPauseUIController> popupPause;
    engine::Ref<TrackTransitionUIController> popupTransition;
    engine::Ref<engine::AlphaGroup> checkPointAlphaGroup;
    engine::Tween showCheckPointTween;
    engine::Ref<engine::Text> textLoseTitle;
    /// Has a UIPulseAnimation and an image; its first child is an image.
    engine::Ref<engine::Node> buttonRepair;
    engine::Ref<engine::Node> tutRepair;
    engine::Ref<engine::Node> notiRepair;
    /// Hidden in the crash mode.
    engine::Ref<engine::Node> goRepair;
    engine::Ref<engine::Node> uiWarningExplosion;
    engine::Ref<LevelIntro> levelIntro;
    /// Crash-mode score group.
    engine::Ref<engine::Node> goScore;
    engine::Ref<engine::Text> textScore;
    /// Damage score of this run.
    int scoreDamage = 0;
    /// Required score of the crash-mode level.
    int scoreFallBreakRequire = 0;
    /// "Reach 50,000".
    engine::Ref<engine::Text> textScoreRequire;
    /// 0..1 progress to the required score.
    engine::Ref<engine::Slider> sliderScoreFallBreak;
    /// Hit message of the crash-mode hazards ("FATALITY").
    engine::Ref<engine::Text> textFatality;
    /// Child 0: marker of the free first use; child 1: marker of the rewarded-ad use.
    engine::Ref<engine::Node> buttonNextCheckpoint;
    /// The in-level HUD group (buttons, hints, score); hidden during the intro and while the
    /// level-complete screen is up.
    engine::Ref<engine::Node> goHud;
    /// The vehicle package's on-screen controls; their speedometer goes when the level is lost.
    engine::Ref<vehicle::DrivingControls> drivingControls;

    // ---- buttons ----
    void OnClickRepairCar();
    void OnClickRetry();
    void OnClickNextCP();
    void OnSkipLevel();
    void OnBackHome();
    void OnSkipIntro();
    /// The HUD's pause button: opens the pause screen.
    void OnClickPause();
    /// The HUD's restart button: a restart from inside the level (GameManager::RestartScene).
    void OnClickRestart();

    // ---- for the rest of the level ----
    /// Opens the lose popup with `loseTitle`, once per level load; ignored once the win began.
    void ShowPopupLose(const std::string& loseTitle);
    void ShowCheckPointNotification();
    /// Types the score and moves the bar; marks the crash-mode win once the score is reached.
    void UpdateTextScore();
    bool IsLosePopupShowing() const;
    /// The repair button's pulse on and off; off also puts its images back to opaque white.
    void StartRepairPulse();
    void StopRepairPulse();
    /// The finish reached: repair hints, notification, pulse and explosion warning go away.
    void HideRepairHintsForFinish();
    /// The rewarded skip's bookkeeping on `profile`: the next level (after the last crash-mode
    /// level, the Track level of the same number) selected and unlocked when it was the newest.
    static void ApplySkipLevel(UserData& profile);
    /// The next-checkpoint jump: a restart from inside the level at the next checkpoint.
    static void SetNextCheckpointFlags();
    /// "0,0" formatting of the score labels ("50,000"; at least two digits).
    static std::string FormatScore(int value);
    /// Whether the next-checkpoint button is offered on this load (before the flag is cleared).
    static bool ShouldOfferNextCheckpoint(int mode, int levelIndex, bool isIngame,
                                          bool isUseNextCheckpoint, int checkpointIndex,
                                          int checkpointCount);
    /// The damage rules on the current player car, or null.
    CarDamageRules* carRules() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void DeclareRefs(engine::RefList& refs) override;

private:
    void SetupNextCheckpointButton();
    void JumpToNextCheckpoint();
    void WatchPlayerCar();
    engine::Ref<vehicle::CarController> watchedCar_;
    bool startDone_ = false;
};

}  // namespace game
