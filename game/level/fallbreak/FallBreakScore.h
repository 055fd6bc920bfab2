#pragma once

namespace engine {
class Random;
}

namespace game {

/// The crash mode's damage score: every damaging hit of the player's car (one that dents its
/// body) adds a whole number drawn from [kHitScoreMin, kHitScoreMax) to
/// LevelScreen::scoreDamage and refreshes the score display, which also decides
/// GameManager::isFallBreakWin. Hits count in both modes and after the finish volume. The car's
/// damage rules (CarDamageRules) call AddDamagingHit once per damaging hit.
class FallBreakScore {
public:
    static constexpr int kHitScoreMin = 10000;
    static constexpr int kHitScoreMax = 11000;  ///< exclusive

    /// One hit's worth, from `random` (the process generator by default).
    static int DrawHitScore(engine::Random* random = nullptr);
    /// Adds one hit's worth to LevelScreen::Current's score and calls UpdateTextScore; nothing
    /// without a screen. Returns the amount added (0 without a screen).
    static int AddDamagingHit(engine::Random* random = nullptr);
};

}  // namespace game
