#pragma once

#include <string>

namespace vehicle {
class CarController;
}

namespace game {

class GameManager;
struct LevelTemplate;

/// Watches one run of a level for a driver that is not a player (the autopilot, the keyboard
/// driver): it skips the intro's tour and waits for the hand-over, then sees the finish, the
/// lose popup or the time running out, and says how the run went.
class RunReferee {
public:
    enum class Outcome { Running, Win, Lose };

    /// A new load of the level scene (a reload counts too): the run starts again.
    void NewRun() { start_ = finishAt_ = -1; }
    /// Looks at the level at `gameTime`; `fellOff` says the car is well below the course where
    /// its driver last was. True while the driver is to drive: after the hand-over, before the
    /// finish and while the run goes on.
    bool Watch(double gameTime, const GameManager& gm, const vehicle::CarController* car,
               const LevelTemplate& level, bool fellOff, double timeLimit);

    Outcome outcome() const { return outcome_; }
    /// Why the run was lost: "fell off", "low score", "timed out", "stuck" (crash mode),
    /// "wrecked or stuck" (Track).
    const std::string& reason() const { return reason_; }
    /// Game seconds from the hand-over to the finish (or to the loss).
    double seconds() const { return seconds_; }

private:
    void Finish(Outcome outcome, const std::string& reason, double gameTime);

    double start_ = -1;
    double finishAt_ = -1;
    Outcome outcome_ = Outcome::Running;
    std::string reason_;
    double seconds_ = 0;
};

}  // namespace game
