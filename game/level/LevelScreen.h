#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

namespace game {

/// What the level's own parts (its volumes, props and manager) ask of the level's screen. The
/// screen (UIManager, in level/ui) is built above the level and sets `current` in its Awake, so
/// the level never includes it. `current` goes null when the scene unloads.
class LevelScreen : public engine::Component {
public:
    static LevelScreen* Current() { return current.get(); }
    static inline engine::Ref<LevelScreen> current;

    /// Lose titles.
    static constexpr const char* kTitleOutOfZone = "你的车超出范围了！";
    static constexpr const char* kTitleLowScore = "你的车破坏力还不够！";
    static constexpr const char* kTitleWrecked = "你的车已经爆炸了";
    static constexpr const char* kTitleStuck = "你的车卡住了！";

    /// Hidden in the crash mode.
    engine::Ref<engine::Node> goRepair;
    /// Crash-mode score group.
    engine::Ref<engine::Node> goScore;
    /// Damage score of this run.
    int scoreDamage = 0;
    /// Required score of the crash-mode level.
    int scoreFallBreakRequire = 0;
    /// "Reach 50,000".
    engine::Ref<engine::Text> textScoreRequire;
    /// Hit message of the crash-mode hazards ("FATALITY").
    engine::Ref<engine::Text> textFatality;

    /// Opens the lose popup with `loseTitle`, once per level load; ignored once the win began.
    virtual void ShowPopupLose(const std::string& loseTitle) = 0;
    virtual void ShowCheckPointNotification() = 0;
    /// Types the score and moves the bar; marks the crash-mode win once the score is reached.
    virtual void UpdateTextScore() = 0;
    virtual bool IsLosePopupShowing() const = 0;
    /// The finish reached: repair hints, notification, pulse and explosion warning go away.
    virtual void HideRepairHintsForFinish() = 0;
    /// The level-complete screen, when the screen has one.
    virtual void ShowPopupWin() = 0;
    /// The rating prompt, when the screen has one.
    virtual void ShowPopupRate() = 0;
    /// A checkpoint's time against the best run's there (seconds, negative when ahead), shown
    /// for a moment when the screen has a place for it.
    virtual void ShowSplit(double /*delta*/) {}

    /// "0,0" formatting of the score labels ("50,000"; at least two digits).
    static std::string FormatScore(int value);
};

}  // namespace game
