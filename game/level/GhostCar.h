#pragma once

#include "engine/core/Component.h"
#include "game/level/GhostRun.h"

namespace game {

/// The best run's car driven again as a see-through copy: only the car's look (no body, no
/// collider, no trigger), so nothing collides with it, no ray sees it, and it never pushes the
/// player. Its pose follows the run's recorded poses at the player's run clock; it is hidden
/// while the player has the ghost switched off.
class GhostCar : public engine::Component {
public:
    /// Alpha the look is drawn with.
    static constexpr float kAlpha = 0.38f;

    /// Builds the look of the run's car under this node and keeps the run.
    void Show(GhostRun run);
    const GhostRun& run() const { return run_; }
    /// Puts the car where the run was `seconds` after its start.
    void PlaceAt(double seconds);

    void LateUpdate() override;

private:
    GhostRun run_;
    bool built_ = false;
};

}  // namespace game
