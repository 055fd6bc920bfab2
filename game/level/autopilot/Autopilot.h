#pragma once

#include <memory>
#include <string>

#include "game/level/autopilot/RacingLine.h"
#include "game/level/autopilot/RunReferee.h"

namespace vehicle {
class CarController;
}

namespace game {

class GameManager;
struct LevelTemplate;

/// Drives the player's car through the level scene along the course's racing line, for demos
/// and tests; the shipped game never creates one. Call Update at the start of every frame
/// (before the physics steps): it skips the intro, steers for a point ahead on the line,
/// brakes for tight turns and narrow bridges, goes flat out into loops and jumps, backs out
/// when stuck, and in the crash mode just floors it down the course. It watches the level's
/// end and says how it went.
class Autopilot {
public:
    using Outcome = RunReferee::Outcome;

    /// `gameTime` is the engine's game time (seconds).
    void Update(double gameTime);

    Outcome outcome() const { return referee_.outcome(); }
    /// Why the run was lost (RunReferee::reason).
    const std::string& reason() const { return referee_.reason(); }
    /// Game seconds from the hand-over to the finish (or to the loss).
    double seconds() const { return referee_.seconds(); }
    /// Metres along the racing line the car last was.
    float along() const { return along_; }
    const RacingLine* line() const { return line_.get(); }

    /// Seconds of driving before the run counts as lost: well over the par (or four minutes
    /// without one).
    static double TimeLimit(const LevelTemplate& level);

private:
    void Drive(vehicle::CarController& car, double gameTime);
    float TargetSpeed(float speed) const;

    const GameManager* manager_ = nullptr;
    const LevelTemplate* level_ = nullptr;
    std::unique_ptr<RacingLine> line_;
    vehicle::CarController* car_ = nullptr;
    bool located_ = false;
    float along_ = 0;
    glm::vec3 lastPosition_{0};
    RunReferee referee_;
    double stuckSince_ = -1;
    double reverseUntil_ = -1;
    float lastSteer_ = 0;
};

}  // namespace game
