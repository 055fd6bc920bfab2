#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/input/Input.h"
#include "game/level/autopilot/RacingLine.h"
#include "game/level/autopilot/RunReferee.h"
#include "vehicle/core/SteerRamp.h"

namespace vehicle {
class CarController;
}

namespace game {

class GameManager;
struct LevelTemplate;

/// A player at the keyboard, for the tests that ask whether a person can finish a level. It
/// knows the road only where a chase view behind the car shows it (or the game's own camera),
/// no further than it can see; it acts on what it saw a reaction time ago, looking ahead by that
/// much as a driver does; and it drives by pressing the arrow keys through engine::Input, so the
/// car takes them exactly as it takes a keyboard's (ramped steering and all). Keys are held for at
/// least a tap's length. Call Update at the start of every frame, after the input's BeginFrame and
/// before the physics.
class HumanDriver {
public:
    using Outcome = RunReferee::Outcome;

    struct Senses {
        /// Seconds between seeing and pressing.
        float reaction = 0.25f;
        /// Metres of road the driver can make out.
        float sight = 160.0f;
        /// Shortest press or release of a key (seconds).
        float tap = 0.08f;
        /// Look through the game's own camera; otherwise through a chase view right behind
        /// the car, as the game's camera means to frame it.
        bool gameCamera = false;
    };
    Senses senses;

    void Update(double gameTime);

    Outcome outcome() const { return referee_.outcome(); }
    /// Why the run was lost: "fell off", "wrecked or stuck", "timed out".
    const std::string& reason() const { return referee_.reason(); }
    /// Game seconds from the hand-over to the finish (or to the loss).
    double seconds() const { return referee_.seconds(); }
    /// Metres along the course the driver last knew itself to be.
    float along() const { return along_; }
    /// The level's course the driver is shown piece by piece; null before the level loads.
    const RacingLine* line() const { return line_.get(); }
    /// What the driver saw and did, four lines a second over the last ten seconds.
    const std::deque<std::string>& log() const { return log_; }
    /// Seconds of driving before the run counts as lost.
    static double TimeLimit(const LevelTemplate& level);

private:
    struct Percept {
        double time = 0;
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 velocity{0};
        glm::vec3 spin{0};
        float speedKmh = 0;
        bool grounded = true;
        /// Indices of the course samples in view, in course order.
        std::vector<int> visible;
    };

    Percept Look(const vehicle::CarController& car, double gameTime) const;
    void Decide(const Percept& p, const vehicle::CarController& car, double gameTime);
    float TargetSpeed(const Percept& p, float speed) const;
    /// A jump starts between these metres along.
    bool GapBetween(float from, float to) const;
    /// Through the input, as the keyboard does.
    static void Press(engine::KeyCode key, bool down);
    void ReleaseAll();

    const GameManager* manager_ = nullptr;
    const LevelTemplate* level_ = nullptr;
    std::unique_ptr<RacingLine> line_;
    /// Per course sample: part of a loop or its way in and out, which a driver sees as such.
    std::vector<bool> loop_;
    const vehicle::CarController* car_ = nullptr;
    std::deque<Percept> seen_;
    /// The front wheels' angle (radians, right positive) the driver's keys asked for, frame by
    /// frame over the last moments.
    struct Hand {
        double time;
        float wheel;
    };
    std::deque<Hand> hands_;
    bool located_ = false;
    float along_ = 0;
    int steerKeys_ = 0;  // -1 left held, 1 right held
    int pedal_ = 0;      // 1 throttle held, -1 brake held
    double steerChanged_ = -1, pedalChanged_ = -1;
    /// What the driver's own presses have done to the steering, as a hand on the keys knows it.
    vehicle::SteerRamp feel_;
    double lastFrame_ = -1;
    double reverseUntil_ = -1, pullAwayUntil_ = -1;
    /// The furthest along it has got, and when it last got further.
    float bestAlong_ = 0;
    double progressAt_ = -1;
    double lostSince_ = -1;
    int turnSide_ = 1;
    int loggedQuarter_ = -1;
    RunReferee referee_;
    std::deque<std::string> log_;
};

}  // namespace game
