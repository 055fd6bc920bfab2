#pragma once

// The screens come whole with the HUD, so a scene builder can hand them on as references.
#include "game/home/RateGamePopup.h"
#include "game/level/ui/TrackCompleteUIController.h"
#include "game/level/ui/TrackFailUIController.h"
#include "game/level/ui/TrackPauseUIController.h"
#include "game/level/ui/TrackTransitionUIController.h"
#include "game/level/ui/UIManager.h"
#include "game/level/ui/UnlockRampModePopup.h"

namespace engine {
class Node;
}
namespace vehicle {
class DrivingControls;
}

namespace game {

/// What the level scene's builder gets back from BuildLevelHud. Every pointer is into the HUD
/// canvas just built (never null); the nodes wake when the scene builder returns.
struct LevelHud {
    /// Root of the HUD: a 1280x720 reference canvas drawn over the driving controls.
    engine::Node* canvas = nullptr;
    UIManager* uiManager = nullptr;
    TrackCompleteUIController* popupWin = nullptr;
    TrackFailUIController* popupLose = nullptr;
    TrackPauseUIController* popupPause = nullptr;
    /// The black fade; give it to LevelIntro::transitionUI.
    TrackTransitionUIController* transition = nullptr;
    RateGamePopup* popupRate = nullptr;
    UnlockRampModePopup* popupUnlockNewMode = nullptr;
    /// The explosion warning; give it to GameManager::uiWarningExplosion too.
    engine::Node* uiWarningExplosion = nullptr;
    /// The intro overlay with its skip button (active: shown during the intro).
    engine::Node* popupIntro = nullptr;
};

/// Builds the level's HUD canvas: the in-level HUD (pause, restart, repair with its hints and
/// warning, checkpoint notification, crash-mode score bar, "FATALITY"), the intro overlay, the
/// lose popup, the level-complete screen, the mode-unlock popup, the rating prompt, the pause
/// screen and the black fade, with every button wired. Node paths from the canvas, for scripts:
///   HUD/ButtonPause, HUD/ButtonRestart, HUD/Repair/ButtonRepair, PopupIntro/ButtonSkip,
///   PopupFail/Buttons/{ButtonRetry, ButtonNextCheckpoint, ButtonSkipLevel, ButtonHome},
///   PopupWin/{ButtonClaim, ButtonX3, ButtonFreeCash},
///   PopupWin/LevelButtons/{ButtonHome, ButtonReplay, ButtonNextLevel},
///   PopupUnlockMode/Dialog/{ButtonPlayNow, ButtonLater, ButtonClose},
///   PopupRate/Dialog/{Stars/Star1..Star5, ButtonSubmit, ButtonClose},
///   PopupPause/Panel/{Music/Slider, Sound/Slider, Graphics/ButtonGraphic, ButtonContinue,
///   ButtonHome}.
/// `controls` (may be null) are the vehicle package's on-screen controls, whose speedometer
/// the lose flow hides. Call while the level scene is being built.
LevelHud BuildLevelHud(vehicle::DrivingControls* controls = nullptr);

}  // namespace game
