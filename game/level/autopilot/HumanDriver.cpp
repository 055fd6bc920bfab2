#include "game/level/autopilot/HumanDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/level/GameManager.h"
#include "game/level/LevelTemplate.h"
#include "game/level/ui/LevelIntro.h"
#include "game/level/ui/UIManager.h"
#include "vehicle/core/CarController.h"

namespace game {
namespace {

using engine::KeyCode;

/// Deceleration a careful player plans on (m/s²): well short of what the brakes give.
constexpr float kBraking = 5.0f;
/// Sideways grip a player trusts in a flat turn (m/s²); banking adds to it.
constexpr float kGrip = 7.0f;
/// A narrow bridge is taken at this (m/s).
constexpr float kBridgeSpeed = 14.0f;
/// Where the road drops out of view short of the sight distance (a crest, a blind bend), the
/// driver wants to be down to this (m/s) by the time it gets there.
constexpr float kBlindSpeed = 15.0f;
/// The screen the driver looks at: the chase camera's shape on a landscape display.
constexpr float kAspect = 16.0f / 9.0f;
/// Further than this from any road in view (metres) the driver does not know where it is.
constexpr float kLostDistance = 14.0f;
constexpr float kStuckKmh = 2.0f;
constexpr double kStuckSeconds = 3.0;
constexpr double kReverseSeconds = 1.5;
/// The wheelbase the driver reckons with (metres), and how much more it turns in than the
/// arc asks, for the tyres' slip.
constexpr float kWheelBase = 2.6f;
constexpr float kTurnIn = 1.3f;
/// How hard the driver steers back to the middle of a loop's road (per metre off, over the
/// speed in m/s).
constexpr float kCentring = 1.0f;
/// The keys go on while the steer the driver feels is this far short of what it wants, and
/// off only once it is this far past: letting go gives back more than a press builds.
constexpr float kSteerOn = 0.04f;
constexpr float kSteerOff = 0.15f;

}  // namespace

double HumanDriver::TimeLimit(const LevelTemplate& level) {
    return level.par > 0 ? level.par * 3.0 + 30.0 : 240.0;
}

void HumanDriver::Press(KeyCode key, bool down) {
    engine::Input::InjectKey(key, down);
}

void HumanDriver::ReleaseAll() {
    for (KeyCode k :
         {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow})
        if (engine::Input::GetKey(k)) Press(k, false);
    steerKeys_ = 0;
    pedal_ = 0;
}

HumanDriver::Percept HumanDriver::Look(const vehicle::CarController& car, double gameTime) const {
    Percept p;
    p.time = gameTime;
    const engine::Transform& t = car.transform();
    p.position = t.position();
    p.rotation = t.rotation();
    if (const engine::RigidBody* rb = car.body()) {
        p.velocity = rb->velocity();
        p.spin = rb->angularVelocity();
    }
    p.speedKmh = std::abs(car.forwardSpeedKmh());
    p.grounded = car.groundedWheelCount() > 0;

    // The view: the game's camera, or where a chase camera would be.
    glm::mat4 view;
    float tanV = std::tan(glm::radians(30.0f));
    const engine::Camera* camera = engine::Camera::main();
    if (senses.gameCamera && camera && camera->isActiveAndEnabled() && !camera->orthographic) {
        view = camera->worldToCameraMatrix();
        tanV = std::tan(glm::radians(std::clamp(camera->fieldOfView, 10.0f, 120.0f)) * 0.5f);
    } else {
        glm::vec3 eye = p.position - t.forward() * 7.0f + t.up() * 3.0f;
        // View space looks along +Z; glm's lookAt along −Z, so mirror it.
        view = glm::scale(glm::mat4(1), glm::vec3(-1, 1, -1)) *
               glm::lookAt(eye, p.position + t.forward() * 10.0f, t.up());
    }
    const float tanH = tanV * kAspect;

    const auto& samples = line_->samples();
    const int count = static_cast<int>(samples.size());
    int from = 0, to = count;
    if (located_) {
        // What is behind or far down the course cannot be in view; no need to look at it.
        from = std::max(0, static_cast<int>(along_ / RacingLine::kStep) - 30);
        to = std::min(count, static_cast<int>((along_ + senses.sight * 1.5f) / RacingLine::kStep));
        while (from > 0 && samples[from].along > along_ - 30) --from;
        while (to < count && samples[to].along < along_ + senses.sight * 1.5f) ++to;
    }
    for (int i = from; i < to; ++i) {
        glm::vec3 v = view * glm::vec4(samples[i].position + samples[i].up * 0.3f, 1.0f);
        if (v.z < 0.5f || v.z > senses.sight) continue;
        if (std::abs(v.x) > v.z * tanH || std::abs(v.y) > v.z * tanV) continue;
        p.visible.push_back(i);
    }
    return p;
}

bool HumanDriver::GapBetween(float from, float to) const {
    for (const RacingLine::Gap& gap : line_->gaps())
        if (gap.from > from && gap.from < to) return true;
    return false;
}

float HumanDriver::TargetSpeed(const Percept& p, float speed) const {
    const auto& samples = line_->samples();
    float target = std::numeric_limits<float>::max();
    const float reach = speed * speed / (2 * kBraking) + 25.0f;
    float previous = along_;
    float airborne = 0;  // metres of the way ahead spent in the air (no braking there)
    // How far the road ahead can be followed by eye before it drops out of view.
    float seen = 0;
    bool loopAhead = false;
    for (int i : p.visible) {
        const RacingLine::Sample& s = samples[i];
        if (s.along <= along_) continue;
        loopAhead = loopAhead || loop_[i];
        if (s.along - (along_ + seen) > 3.0f && !GapBetween(along_ + seen, s.along)) break;
        seen = s.along - along_;
    }
    if (seen < senses.sight * 0.8f && !loopAhead && !GapBetween(along_, along_ + seen + 3))
        target = std::sqrt(kBlindSpeed * kBlindSpeed + 2 * kBraking * std::max(0.0f, seen - 5));
    for (int i : p.visible) {
        const RacingLine::Sample& s = samples[i];
        if (s.along <= along_) continue;
        if (s.along - along_ > reach) break;
        // A jump in view: flat out over it, whatever lies beyond.
        if (GapBetween(along_ - 2, s.along + 0.5f)) break;
        if (s.along - previous > 2.5f) airborne += s.along - previous;
        previous = s.along;
        // A loop is taken flat out, its way in and out too; everything else as it bends.
        if (loop_[i]) continue;
        float limit = std::numeric_limits<float>::max();
        if (s.curvature > 1e-4f)
            limit = std::sqrt((kGrip + 0.25f * std::min(s.bank, 30.0f)) / s.curvature);
        if (s.narrow) limit = std::min(limit, kBridgeSpeed);
        if (limit == std::numeric_limits<float>::max()) continue;
        float d = std::max(0.0f, s.along - along_ - airborne);
        target = std::min(target, std::sqrt(limit * limit + 2 * kBraking * d));
    }
    return target;
}

void HumanDriver::Decide(const Percept& p, const vehicle::CarController& car, double gameTime) {
    const auto& samples = line_->samples();
    const float speed = glm::length(p.velocity);
    // Where the car is by now: what it was doing when seen, carried on with the steering the
    // driver has put in since, as a driver knows its own hands.
    glm::vec3 soon = p.position;
    glm::vec3 forward = p.rotation * glm::vec3(0, 0, 1);
    glm::vec3 right = p.rotation * glm::vec3(1, 0, 0);
    const glm::vec3 carUp = p.rotation * glm::vec3(0, 1, 0);
    {
        const float along = glm::dot(p.velocity, forward);
        const glm::vec3 drift = p.velocity - forward * along;
        // The turn it had then, changed by as much as the wheels have been turned since.
        const float spun = glm::dot(p.spin, carUp);
        float then = 0;
        for (const Hand& h : hands_)
            if (h.time <= p.time) then = h.wheel;
        double t = p.time;
        for (const Hand& h : hands_) {
            if (h.time <= p.time) continue;
            float dt = static_cast<float>(h.time - t);
            t = h.time;
            float rate = spun;
            if (p.grounded) rate += along * (std::tan(h.wheel) - std::tan(then)) / kWheelBase;
            float yaw = rate * dt;
            soon += (forward * along + drift) * dt;
            glm::vec3 f = glm::normalize(forward + right * yaw);
            right = glm::normalize(right - forward * yaw);
            forward = f;
        }
    }

    // Find itself on the road in view: near where it was, else anywhere it can see.
    int here = -1;
    float best = kLostDistance * kLostDistance;
    for (int pass = 0; pass < 2 && here < 0; ++pass) {
        for (int i : p.visible) {
            const RacingLine::Sample& s = samples[i];
            if (pass == 0 && located_ &&
                (s.along < along_ - 5 || s.along > along_ + std::max(40.0f, speed * 2)))
                continue;
            glm::vec3 d = s.position - soon;
            float e = glm::dot(d, d);
            if (e < best) {
                best = e;
                here = i;
            }
        }
        if (!located_) break;
    }
    if (here >= 0) {
        if (!located_) bestAlong_ = samples[here].along;
        along_ = samples[here].along;
        located_ = true;
        lostSince_ = -1;
    } else if (lostSince_ < 0) {
        lostSince_ = gameTime;
    } else if (gameTime - lostSince_ > 1.0) {
        // Nothing near where it thought it was: look for itself all over again.
        located_ = false;
    }

    int wantSteer = 0, wantPedal = pedal_;
    if (here >= 0 && p.grounded) {
        const vehicle::CarSettings& cs = car.settings;
        const float share = std::min(1.0f, p.speedKmh / std::max(1.0f, cs.steerReferenceKmh));
        const float lock =
            glm::radians(std::max(1.0f, cs.maxSteerAngle * (1 - cs.steerSpeedSensitivity * share)));
        float wheel = 0;  // radians, right positive
        bool steer = false;
        if (loop_[here]) {
            // In a loop and on the way in and out, the road bends up, not sideways: keep
            // square to it and in the middle of it.
            const RacingLine::Sample& road = line_->At(along_ + 3);
            glm::vec3 across = glm::normalize(glm::cross(road.up, road.forward));
            if (glm::dot(across, right) < 0) across = -across;
            float off = glm::dot(road.position - soon, across);
            float heading =
                std::atan2(glm::dot(road.forward, right), glm::dot(road.forward, forward));
            wheel = heading + std::atan(kCentring * off / (speed + 1.0f));
            steer = true;
        } else {
            // Steer for a point on the road a little ahead, as far as it can be seen.
            const float ahead = std::clamp(5.0f + 0.8f * speed, 10.0f, 35.0f);
            int aim = -1;
            for (int i : p.visible) {
                if (samples[i].along <= along_ + 3) continue;
                // Where the road rears up, a point up the wall says nothing about left or
                // right.
                if (glm::dot(samples[i].up, samples[here].up) < 0.6f) break;
                aim = i;
                if (samples[i].along >= along_ + ahead) break;
            }
            if (aim >= 0) {
                glm::vec3 to = samples[aim].position - soon;
                glm::vec3 local(glm::dot(to, right), 0,
                                glm::length(to - right * glm::dot(to, right)));
                if (glm::dot(to, samples[here].forward) < 0) local.z = 0.1f;
                float angle = std::atan2(local.x, std::max(local.z, 0.1f));
                // The turn that arcs onto that point.
                float reach = std::max(4.0f, glm::length(glm::vec2(local.x, local.z)));
                wheel = kTurnIn * std::atan(2.0f * kWheelBase * std::sin(angle) / reach);
                steer = true;
            }
        }
        if (steer) {
            // As a share of the lock the car has now. Keys on while the steer it feels is
            // short of that, off once past.
            const float want = std::clamp(wheel / lock, -1.0f, 1.0f);
            const int side = want > 0 ? 1 : -1;
            const float need = std::abs(want), have = feel_.value() * static_cast<float>(side);
            const bool holding = steerKeys_ == side;
            if (need >= 0.04f && (have < need - kSteerOn || (holding && have <= need + kSteerOff)))
                wantSteer = side;
        }
        float target = TargetSpeed(p, speed);
        if (speed < target - 1.0f)
            wantPedal = 1;
        else if (speed > target + 2.5f)
            wantPedal = -1;
        else
            wantPedal = 0;
    } else if (here < 0) {
        // Nothing it knows in view (a crest, a loop's top): keep the foot down, hands still.
        wantPedal = pedal_ == -1 ? 0 : pedal_;
    }

    // Getting nowhere (against a wall, turned round, rolled back off a loop): back out for a
    // moment with the wheels turned so the nose swings towards the way on, then pull away
    // with them turned the other way.
    if (along_ > bestAlong_ + 2 || progressAt_ < 0 || p.speedKmh >= 15) {
        bestAlong_ = std::max(bestAlong_, along_);
        progressAt_ = gameTime;
    }
    if (gameTime < reverseUntil_) {
        wantPedal = -1;
        wantSteer = -turnSide_;
    } else if (gameTime < pullAwayUntil_) {
        wantPedal = 1;
        if (wantSteer == 0) wantSteer = turnSide_;
    } else if (p.grounded && gameTime - progressAt_ > kStuckSeconds && p.speedKmh < 15) {
        const RacingLine::Sample& way = line_->At(along_);
        const float side = glm::dot(way.forward, right);
        turnSide_ = std::abs(side) > 0.2f || glm::dot(way.forward, forward) > 0
                        ? (side >= 0 ? 1 : -1)
                        : (turnSide_ != 0 ? turnSide_ : 1);
        reverseUntil_ = gameTime + kReverseSeconds;
        pullAwayUntil_ = reverseUntil_ + kReverseSeconds;
        progressAt_ = pullAwayUntil_;
        wantPedal = -1;
        wantSteer = -turnSide_;
    } else if (here < 0 && p.grounded && p.speedKmh < kStuckKmh) {
        // Stopped with no road in view: move, so there is something to see.
        wantPedal = 1;
    }

    if (const int quarter = static_cast<int>(gameTime * 4); quarter != loggedQuarter_) {
        loggedQuarter_ = quarter;
        char line[200];
        std::snprintf(line, sizeof line,
                      "%.2f s: %.0f m along%s, %.0f km/h%s, %zu samples in view, keys %s%s, "
                      "steer %.2f, at (%.1f, %.1f, %.1f)",
                      gameTime, along_, here < 0 ? " (lost)" : "", p.speedKmh,
                      p.grounded ? "" : " in the air", p.visible.size(),
                      wantPedal > 0 ? "up" : (wantPedal < 0 ? "down" : "-"),
                      wantSteer > 0 ? " right" : (wantSteer < 0 ? " left" : ""), feel_.value(),
                      p.position.x, p.position.y, p.position.z);
        log_.emplace_back(line);
        if (log_.size() > 40) log_.pop_front();
    }
    // A hand does not flicker: every press and release lasts at least a tap.
    if (wantSteer != steerKeys_ && gameTime - steerChanged_ >= senses.tap) {
        if (steerKeys_ != 0)
            Press(steerKeys_ > 0 ? KeyCode::RightArrow : KeyCode::LeftArrow, false);
        if (wantSteer != 0) Press(wantSteer > 0 ? KeyCode::RightArrow : KeyCode::LeftArrow, true);
        steerKeys_ = wantSteer;
        steerChanged_ = gameTime;
    }
    if (wantPedal != pedal_ && gameTime - pedalChanged_ >= senses.tap) {
        if (pedal_ != 0) Press(pedal_ > 0 ? KeyCode::UpArrow : KeyCode::DownArrow, false);
        if (wantPedal != 0) Press(wantPedal > 0 ? KeyCode::UpArrow : KeyCode::DownArrow, true);
        pedal_ = wantPedal;
        pedalChanged_ = gameTime;
    }
}

void HumanDriver::Update(double gameTime) {
    if (outcome() != Outcome::Running) return;
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->currentLevel()) return;
    if (gm != manager_) {
        // A new load of the level scene (a reload counts too): a new run.
        manager_ = gm;
        if (gm->currentLevel() != level_ || !line_) {
            level_ = gm->currentLevel();
            line_ = std::make_unique<RacingLine>(*level_);
            // Where the road turns over, and the stretch either side that leads into it.
            const auto& samples = line_->samples();
            loop_.assign(samples.size(), false);
            for (std::size_t i = 0; i < samples.size(); ++i) {
                if (samples[i].up.y >= 0.5f) continue;
                for (std::size_t k = i; k-- > 0 && samples[i].along - samples[k].along < 30;)
                    loop_[k] = true;
                for (std::size_t k = i;
                     k < samples.size() && samples[k].along - samples[i].along < 20; ++k)
                    loop_[k] = true;
            }
        }
        car_ = nullptr;
        referee_.NewRun();
        reverseUntil_ = pullAwayUntil_ = progressAt_ = -1;
        bestAlong_ = 0;
        located_ = false;
        seen_.clear();
        ReleaseAll();
    }
    vehicle::CarController* car = GameManager::PlayerCar();
    const bool fellOff = car && !line_->empty() &&
                         car->transform().position().y < line_->At(along_).position.y - 4.0f;
    const bool drive = referee_.Watch(gameTime, *gm, car, *level_, fellOff, TimeLimit(*level_));
    if (outcome() != Outcome::Running) {
        ReleaseAll();
        return;
    }
    if (!car || line_->empty() || !drive) return;
    if (car != car_) {
        car_ = car;
        located_ = false;
        seen_.clear();
        hands_.clear();
        feel_.Reset();
        progressAt_ = -1;
        bestAlong_ = 0;
    }
    // The keys reach the car the way a keyboard's do.
    car->readPlayerInput = true;
    car->scriptedInput = {};

    const double dt = lastFrame_ >= 0 ? std::clamp(gameTime - lastFrame_, 0.0, 0.1) : 0.0;
    lastFrame_ = gameTime;
    feel_.Step(static_cast<float>(steerKeys_), static_cast<float>(dt), car->speedKmh());
    {
        const vehicle::CarSettings& cs = car->settings;
        float share = std::min(1.0f, car->speedKmh() / std::max(1.0f, cs.steerReferenceKmh));
        float lock = cs.maxSteerAngle * (1 - cs.steerSpeedSensitivity * share);
        hands_.push_back({gameTime, glm::radians(lock) * feel_.value()});
        while (!hands_.empty() && hands_.front().time < gameTime - 2 * senses.reaction - 0.1)
            hands_.pop_front();
    }

    seen_.push_back(Look(*car, gameTime));
    // Act on the newest sight that is a reaction time old.
    while (seen_.size() > 1 && seen_[1].time <= gameTime - senses.reaction) seen_.pop_front();
    if (seen_.front().time <= gameTime - senses.reaction + 1e-6)
        Decide(seen_.front(), *car, gameTime);
}

}  // namespace game
