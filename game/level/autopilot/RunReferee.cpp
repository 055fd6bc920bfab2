#include "game/level/autopilot/RunReferee.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "game/level/GameManager.h"
#include "game/level/LevelTemplate.h"
#include "game/level/ui/LevelIntro.h"
#include "game/level/ui/UIManager.h"
#include "vehicle/core/CarController.h"

namespace game {

void RunReferee::Finish(Outcome outcome, const std::string& reason, double gameTime) {
    if (outcome_ != Outcome::Running) return;
    outcome_ = outcome;
    reason_ = reason;
    double end = finishAt_ >= 0 ? finishAt_ : gameTime;
    seconds_ = start_ >= 0 ? end - start_ : 0;
}

bool RunReferee::Watch(double gameTime, const GameManager& gm, const vehicle::CarController* car,
                       const LevelTemplate& level, bool fellOff, double timeLimit) {
    if (outcome_ != Outcome::Running) return false;
    // Until the hand-over: skip the intro's tour, then wait for its drop to end.
    if (start_ < 0) {
        if (LevelIntro* intro = engine::FindFirstObjectOfType<LevelIntro>()) {
            if (intro->handOverCount() > 0)
                start_ = gameTime;
            else if (intro->touring())
                intro->Skip();
        } else if (car && car->canControl) {
            start_ = gameTime;
        }
    }

    if (gm.isWin && finishAt_ < 0) finishAt_ = gameTime;
    if (gm.isShowWin) {
        Finish(Outcome::Win, "", gameTime);
        return false;
    }
    UIManager* ui = UIManager::Instance();
    if (ui && ui->IsLosePopupShowing()) {
        // The crash mode loses a car that lies still short of the finish; the Track mode a
        // wreck, or a car on its roof.
        std::string why = level.mode == GameMode::FallBreak ? "stuck" : "wrecked or stuck";
        if (finishAt_ >= 0 && level.mode == GameMode::FallBreak)
            why = "low score";
        else if (fellOff)
            why = "fell off";
        finishAt_ = -1;
        Finish(Outcome::Lose, why, gameTime);
        return false;
    }
    if (start_ >= 0 && finishAt_ < 0 && gameTime - start_ > timeLimit) {
        Finish(Outcome::Lose, "timed out", gameTime);
        return false;
    }
    return start_ >= 0 && finishAt_ < 0;
}

}  // namespace game
