#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace vehicle {
class CarController;
class CarDamage;
}  // namespace vehicle

namespace game {

/// The game's rules on top of the player car's damage: smoke at the 7th damaging hit, the
/// explosion warning at the 15th, a wreck at the 25th in the Track mode; the crash-mode score
/// of every hit; righting a car that lies upside down; the stuck loss of the crash mode; the
/// repair hint when a wheel comes off. Added to the player car's root node by UIManager.
class CarDamageRules : public engine::Component {
public:
    /// Hits (0-based count before the hit) that switch smoke 1, smoke 2 and wreck the car.
    static constexpr int kSmokeHit = 6;
    static constexpr int kWarningHit = 14;
    static constexpr int kWreckHit = 24;
    /// Seconds from the 15th hit to the warning; from the wreck to the lose popup.
    static constexpr float kWarningDelay = 0.7f;
    static constexpr float kWreckPopupDelay = 2.0f;
    /// km/h below which the car counts as still (upside-down and stuck checks).
    static constexpr float kSlowSpeed = 10;
    /// Seconds upside down before the car is righted, and how far it is lifted (metres).
    static constexpr float kResetSeconds = 3;
    static constexpr float kResetLift = 3;
    /// Seconds below the start height (summed over the run) before the crash-mode stuck loss.
    static constexpr float kStuckSeconds = 7;
    /// Metres below the spawn point that count as "below the start".
    static constexpr float kStartDrop = 2;
    /// Seconds of throttle or reverse a Track car may spend without getting anywhere before it
    /// counts as stuck, and how far it must get from where it stalled (metres).
    static constexpr float kWedgedSeconds = 5;
    static constexpr float kWedgedRadius = 1.5f;

    /// Damaging hits since spawn or the last repair.
    int countDamage = 0;
    /// Seconds spent upside down (reset when righted).
    float resetTime = 0;
    /// Seconds spent stuck below the start height; never reset.
    float loseTime = 0;
    /// Spawn height minus kStartDrop, taken when the car starts.
    float posStartY = 0;
    /// Taken when the car starts: the profile's mode is FallBreak.
    bool isFallBreakMode = false;
    /// The stuck loss has been shown.
    bool isShowResult = false;
    /// Seconds the driver has pushed since the car stalled at `wedgedAt` (Track mode).
    float wedgedTime = 0;
    /// Where the car slowed below kSlowSpeed, while it stays within kWedgedRadius of it.
    glm::vec3 wedgedAt{0};
    bool isStalled = false;

    /// One damaging hit (the vehicle package dented the body).
    void OnDamagingHit();
    /// A wheel came off.
    void OnWheelLost();
    /// After a repair the count starts again.
    void ResetDamage() { countDamage = 0; }
    /// One frame of the upside-down and stuck checks; `rollDegrees` in 0..360, `height` the
    /// car's y (metres). Returns true when the car should be righted now.
    bool CheckStuck(float dt, float speedKmh, bool kinematic, bool autoReset, float rollDegrees,
                    float height);
    /// One frame of the Track mode's stuck check: a slow car that the driver keeps asking to
    /// move (`asksToMove`: throttle or reverse) and that stays where it stalled loses after
    /// kWedgedSeconds of asking; getting away or up to speed starts the count again. A car
    /// nobody drives is waiting, not stuck. Returns true when it shows the loss.
    bool CheckWedged(float dt, float speedKmh, bool kinematic, bool autoReset,
                     const glm::vec3& position, bool asksToMove);
    /// Roll of a rotation about its forward axis, 0..360 degrees.
    static float RollDegrees(const glm::quat& rotation);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void DeclareRefs(engine::RefList& refs) override;

private:
    void Hook(vehicle::CarDamage* damage);
    engine::Ref<vehicle::CarDamage> hooked_;
};

}  // namespace game
