#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/level/LevelScreen.h"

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
/// level-complete screen, the rating prompt and the mode-unlock popup through it (the level's
/// own parts through LevelScreen).
/// `Instance` is set in Awake and cleared when the scene unloads.
class UIManager : public LevelScreen {
public:
    static UIManager* Instance() { return instance.get(); }
    static inline engine::Ref<UIManager> instance;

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
    /// The split at a checkpoint ("-1.23" ahead, "+0.45" behind the best run), shown for
    /// kSplitSeconds of game time.
    engine::Ref<engine::Text> textSplit;
    engine::Tween showSplitTween;
    static constexpr float kSplitSeconds = 2.0f;
    static constexpr glm::vec4 kSplitAhead{0.25f, 0.95f, 0.40f, 1};
    static constexpr glm::vec4 kSplitBehind{1.0f, 0.30f, 0.25f, 1};
    static constexpr glm::vec4 kSplitEven{1, 1, 1, 1};
    /// The colour of a split's text: by the text shown, so a lead too small to show is none.
    static glm::vec4 SplitColour(const std::string& text);
    engine::Ref<engine::Text> textLoseTitle;
    /// Has a UIPulseAnimation and an image; its first child is an image.
    engine::Ref<engine::Node> buttonRepair;
    engine::Ref<engine::Node> tutRepair;
    engine::Ref<engine::Node> notiRepair;
    engine::Ref<engine::Node> uiWarningExplosion;
    engine::Ref<LevelIntro> levelIntro;
    engine::Ref<engine::Text> textScore;
    /// 0..1 progress to the required score.
    engine::Ref<engine::Slider> sliderScoreFallBreak;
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
    /// Escape, or a gamepad's B or Start: closes the rating prompt or the pause screen when
    /// one is up, else pauses a level in play. False when it did nothing.
    bool OnBackKey();
    /// The HUD's restart button: a restart from inside the level (GameManager::RestartScene).
    void OnClickRestart();

    // ---- for the rest of the level ----
    void ShowPopupLose(const std::string& loseTitle) override;
    void ShowCheckPointNotification() override;
    void ShowSplit(double delta) override;
    void UpdateTextScore() override;
    bool IsLosePopupShowing() const override;
    /// The repair button's pulse on and off; off also puts its images back to opaque white.
    void StartRepairPulse();
    void StopRepairPulse();
    void HideRepairHintsForFinish() override;
    void ShowPopupWin() override;
    void ShowPopupRate() override;
    /// The rewarded skip's bookkeeping on `profile`: the next level (after the last crash-mode
    /// level, the Track level of the same number) selected and unlocked when it was the newest.
    static void ApplySkipLevel(UserData& profile);
    /// The next-checkpoint jump: a restart from inside the level at the next checkpoint.
    static void SetNextCheckpointFlags();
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
    /// The car is the player's: the HUD is up and no popup is over it.
    bool InPlay() const;
    void SetupNextCheckpointButton();
    void JumpToNextCheckpoint();
    void WatchPlayerCar();
    engine::Ref<vehicle::CarController> watchedCar_;
    bool startDone_ = false;
    // The repair button's face and icon as built: a stopped pulse puts them back, opaque.
    glm::vec4 repairFaceColor_{1}, repairIconColor_{1};
};

}  // namespace game
