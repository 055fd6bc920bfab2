#include "game/level/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "game/level/GameManager.h"
#include "game/level/LevelTemplate.h"
#include "game/level/ui/LevelIntro.h"
#include "game/level/ui/UIManager.h"
#include "vehicle/core/CarController.h"

namespace game {
namespace {

/// Deceleration the autopilot plans its braking with (m/s²).
constexpr float kBraking = 6.0f;
/// Sideways grip it allows itself in a flat turn (m/s²); banking adds to it.
constexpr float kGrip = 7.5f;
/// Top speed on a narrow bridge (m/s).
constexpr float kBridgeSpeed = 17.0f;
/// The car counts as stuck below this speed (km/h) with the throttle down for kStuckSeconds.
constexpr float kStuckKmh = 2.0f;
constexpr double kStuckSeconds = 2.0;
constexpr double kReverseSeconds = 1.5;
/// Further from the line than this (metres) the car is looked for further ahead (a jump).
constexpr float kLostDistance = 10.0f;

}  // namespace

double Autopilot::TimeLimit(const LevelTemplate& level) {
    return level.par > 0 ? level.par * 2.0 + 30.0 : 240.0;
}

float Autopilot::TargetSpeed(float speed) const {
    const auto& samples = line_->samples();
    float reach = speed * speed / (2 * kBraking) + 15.0f;
    float target = std::numeric_limits<float>::max();
    float from = along_;
    auto it = std::lower_bound(samples.begin(), samples.end(), from,
                               [](const RacingLine::Sample& s, float a) { return s.along < a; });
    for (; it != samples.end() && it->along <= from + reach; ++it) {
        float limit = std::numeric_limits<float>::max();
        if (!it->needsSpeed) {
            if (it->curvature > 1e-4f) {
                float grip = kGrip + 0.25f * std::min(it->bank, 30.0f);
                limit = std::sqrt(grip / it->curvature);
            }
            if (it->narrow) limit = std::min(limit, kBridgeSpeed);
        }
        if (limit == std::numeric_limits<float>::max()) continue;
        float d = std::max(0.0f, it->along - from);
        // No braking in the air: a jump on the way takes its flight off the room to slow down.
        for (const RacingLine::Gap& gap : line_->gaps()) {
            if (gap.to <= from || gap.from >= it->along) continue;
            float fall = std::max(1.0f, gap.drop + 2.0f);
            float flight = std::max(gap.to - gap.from, speed * std::sqrt(2 * fall / 9.81f) + 5.0f);
            d -= flight;
        }
        d = std::max(0.0f, d);
        target = std::min(target, std::sqrt(limit * limit + 2 * kBraking * d));
    }
    // Into a jump fast enough to clear the gap with room to spare, not much faster: a long
    // flight ends in a hard landing.
    for (const RacingLine::Gap& gap : line_->gaps()) {
        float d = gap.from - from;
        if (d < 0 || d > reach) continue;
        float fall = std::sqrt(2 * std::max(gap.drop, 0.5f) / 9.81f);
        float jump = std::max(18.0f, 1.5f * (gap.to - gap.from) / fall + 4.0f);
        target = std::min(target, std::sqrt(jump * jump + 2 * kBraking * d));
    }
    return target;
}

void Autopilot::Drive(vehicle::CarController& car, double gameTime) {
    const glm::vec3 p = car.transform().position();
    const float speed = std::abs(car.forwardSpeedKmh()) / 3.6f;
    // A new car (a respawn) or a jump of the car: find it on the whole line again.
    if (&car != car_ || glm::length(p - lastPosition_) > 25.0f) {
        car_ = &car;
        located_ = false;
    }
    lastPosition_ = p;
    if (!located_) {
        along_ = line_->Nearest(p, 0, line_->length());
        located_ = true;
    } else {
        float next = line_->Nearest(p, along_ - 3, along_ + std::max(12.0f, speed * 0.6f));
        if (glm::length(line_->At(next).position - p) > kLostDistance)
            next = std::max(next, line_->Nearest(p, along_ - 3, along_ + 120));
        along_ = next;
    }

    // Steer for a point ahead on the line, seen from the car (upside down in a loop too).
    const float ahead = std::clamp(5.0f + 0.3f * speed, 6.0f, 20.0f);
    glm::vec3 aim = line_->At(std::min(line_->length(), along_ + ahead)).position;
    glm::vec3 local = glm::inverse(car.transform().rotation()) * (aim - p);
    float angle = std::atan2(local.x, std::max(local.z, 0.1f));
    float steer = std::clamp(
        1.6f * angle / glm::radians(std::max(1.0f, car.settings.maxSteerAngle)), -1.0f, 1.0f);

    vehicle::DriveCommand command;
    const bool crash = level_->mode == GameMode::FallBreak;
    if (crash) {
        command.throttle = 1;
    } else {
        float target = TargetSpeed(speed);
        if (speed < target - 1.0f) {
            command.throttle = 1;
        } else if (speed > target + 1.5f) {
            command.brake = std::clamp((speed - target) / 6.0f, 0.2f, 1.0f);
        } else {
            command.throttle = 0.4f;
        }
    }

    // Hard braking takes the grip the steering needs: ease off the brake while turning in.
    command.brake *= 1.0f - 0.6f * std::abs(steer);

    // Stuck against something: back out for a moment, steering the other way.
    if (gameTime < reverseUntil_) {
        command = {};
        command.brake = 1;
        command.steer = -lastSteer_;
    } else {
        command.steer = steer;
        lastSteer_ = steer;
        if (command.throttle > 0.5f && std::abs(car.forwardSpeedKmh()) < kStuckKmh) {
            if (stuckSince_ < 0) stuckSince_ = gameTime;
            if (gameTime - stuckSince_ > kStuckSeconds) {
                reverseUntil_ = gameTime + kReverseSeconds;
                stuckSince_ = -1;
            }
        } else {
            stuckSince_ = -1;
        }
    }
    car.readPlayerInput = false;
    car.scriptedInput = command;
}

void Autopilot::Update(double gameTime) {
    if (outcome() != Outcome::Running) return;
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->currentLevel()) return;
    if (gm != manager_) {
        // A new load of the level scene (a reload counts too): a new run.
        manager_ = gm;
        if (gm->currentLevel() != level_ || !line_) {
            level_ = gm->currentLevel();
            line_ = std::make_unique<RacingLine>(*level_);
        }
        car_ = nullptr;
        referee_.NewRun();
        stuckSince_ = reverseUntil_ = -1;
    }
    vehicle::CarController* car = GameManager::PlayerCar();
    const bool fellOff = car && !line_->empty() &&
                         car->transform().position().y < line_->At(along_).position.y - 4.0f;
    if (referee_.Watch(gameTime, *gm, car, *level_, fellOff, TimeLimit(*level_)) && car &&
        !line_->empty())
        Drive(*car, gameTime);
}

}  // namespace game
