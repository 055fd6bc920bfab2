#include "game/level/ui/CarDamageRules.h"

#include <cmath>

#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "game/level/GameManager.h"
#include "game/level/fallbreak/FallBreakScore.h"
#include "game/level/ui/UIManager.h"
#include "game/profile/UserData.h"
#include "vehicle/core/CarController.h"
#include "vehicle/core/CarDamage.h"
#include "vehicle/core/UprightReset.h"
#include "vehicle/core/VehicleSettings.h"

namespace game {
namespace {

void SetActive(const engine::Ref<engine::Node>& node, bool active) {
    if (node) node->SetActive(active);
}

// Without a GameManager the game counts as still running.
bool GameEnded() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->isGameEnd;
}

bool LoseShowing() {
    UIManager* ui = UIManager::Instance();
    return ui && ui->IsLosePopupShowing();
}

}  // namespace

void CarDamageRules::Start() {
    UserData* profile = UserData::Current();
    isFallBreakMode = profile && profile->currentModeSelected == GameMode::FallBreak;
    GameManager* gm = GameManager::Instance();
    float spawnY =
        gm && gm->posSpawn ? gm->posSpawn->transform().position().y : transform().position().y;
    // A spawn at y 10 puts the stuck threshold at 8. Without a spawn point the car's own height is
    // used.
    posStartY = spawnY - kStartDrop;
    // These rules right the car themselves (3 s, lifted 3 m), so the package's own rule stands
    // down.
    if (auto* upright = GetComponent<vehicle::UprightReset>()) upright->SetEnabled(false);
    Hook(GetComponent<vehicle::CarDamage>());
}

void CarDamageRules::OnDestroy() {
    hooked_.reset();
}

// Keeps the handlers already installed and runs them first. The early return matters: wrapping the
// same component twice would count each hit twice.
void CarDamageRules::Hook(vehicle::CarDamage* damage) {
    if (!damage || hooked_ == damage) return;
    hooked_ = damage;
    // The callbacks can outlast this component, so they hold a Ref and test it before each call.
    engine::Ref<CarDamageRules> self(this);
    auto previousHit = damage->onDamagingHit;
    damage->onDamagingHit = [self, previousHit](const vehicle::DamageHit& hit) {
        if (previousHit) previousHit(hit);
        if (self) self->OnDamagingHit();
    };
    auto previousWheel = damage->onWheelLost;
    damage->onWheelLost = [self, previousWheel](int wheel) {
        if (previousWheel) previousWheel(wheel);
        if (self) self->OnWheelLost();
    };
}

void CarDamageRules::OnDamagingHit() {
    // The stages compare the count before this hit, so the 7th hit arrives as 6. Equality makes
    // each stage fire once per count; ResetDamage lets them fire again.
    const int c = countDamage;
    countDamage += 1;
    GameManager* gm = GameManager::Instance();
    auto later = [this, gm](float seconds, std::function<void()> action) {
        if (gm)
            gm->DelayDoFunction(seconds, std::move(action));
        else
            Invoke(seconds, std::move(action));
    };

    if (!GameEnded()) {
        if (c == kSmokeHit) {
            if (gm) SetActive(gm->fxSmoke1, true);
        } else if (c == kWarningHit) {
            if (gm) SetActive(gm->fxSmoke2, true);
            // Captures nothing: the managers are looked up again when the delay ends, as they may
            // have gone by then.
            later(kWarningDelay, [] {
                UIManager* ui = UIManager::Instance();
                if (ui) {
                    SetActive(ui->uiWarningExplosion, true);
                    SetActive(ui->tutRepair, true);
                    ui->StartRepairPulse();
                    SetActive(ui->notiRepair, false);
                }
                if (GameManager* g = GameManager::Instance()) SetActive(g->fxSmoke1, false);
            });
        } else if (c == kWreckHit && !isFallBreakMode) {
            if (gm) {
                SetActive(gm->uiWarningExplosion, false);
                SetActive(gm->fxSmoke2, false);
                gm->DestroyCar();
            }
            later(kWreckPopupDelay, [] {
                if (UIManager* ui = UIManager::Instance())
                    ui->ShowPopupLose(UIManager::kTitleWrecked);
            });
        }
    }

    // The crash mode's score counts every hit, in both modes.
    FallBreakScore::AddDamagingHit();
}

void CarDamageRules::OnWheelLost() {
    UIManager* ui = UIManager::Instance();
    if (!ui || LoseShowing() || GameEnded()) return;
    SetActive(ui->tutRepair, true);
    ui->StartRepairPulse();
    // The small repair mark stays off while the explosion banner is up; the delayed warning above
    // switches it off as well.
    bool warning = ui->uiWarningExplosion && ui->uiWarningExplosion->activeSelf();
    if (!LoseShowing() && !GameEnded() && !warning) SetActive(ui->notiRepair, true);
}

float CarDamageRules::RollDegrees(const glm::quat& rotation) {
    return engine::math::ToEuler(rotation).z;
}

// Adds `dt` to the timers only while the car is slow, not kinematic and auto reset is on. Neither
// timer is cleared when its condition ends, so 2 s overturned and a later 1.1 s add up to a
// righting.
bool CarDamageRules::CheckStuck(float dt, float speedKmh, bool kinematic, bool autoReset,
                                float rollDegrees, float height) {
    // Written as a negated "less than" so that a NaN speed also leaves here.
    if (!(speedKmh < kSlowSpeed) || kinematic || !autoReset) return false;
    bool right = false;
    // Roll wraps at 360, so 350 is a tilt of 10 degrees and stays outside the band, while 180 is
    // inside.
    if (rollDegrees > 60 && rollDegrees < 300 && !GameEnded()) {
        resetTime += dt;
        if (resetTime > kResetSeconds) {
            resetTime = 0;
            right = true;
        }
    }
    if (isFallBreakMode && !isShowResult && height < posStartY && !GameEnded()) {
        loseTime += dt;
        if (loseTime > kStuckSeconds) {
            if (UIManager* ui = UIManager::Instance()) ui->ShowPopupLose(UIManager::kTitleStuck);
            isShowResult = true;
        }
    }
    return right;
}

bool CarDamageRules::CheckWedged(float dt, float speedKmh, bool kinematic, bool autoReset,
                                 const glm::vec3& position, bool asksToMove) {
    if (isFallBreakMode || isShowResult || GameEnded() || LoseShowing()) return false;
    const bool slow = speedKmh < kSlowSpeed && !kinematic && autoReset;
    if (!slow || (isStalled && glm::distance(position, wedgedAt) > kWedgedRadius)) {
        isStalled = false;
        wedgedTime = 0;
        if (!slow) return false;
    }
    if (!isStalled) {
        isStalled = true;
        wedgedAt = position;
    }
    if (!asksToMove) return false;
    wedgedTime += dt;
    if (wedgedTime <= kWedgedSeconds) return false;
    if (UIManager* ui = UIManager::Instance()) ui->ShowPopupLose(UIManager::kTitleStuck);
    isShowResult = true;
    return true;
}

void CarDamageRules::Update() {
    auto* car = GetComponent<vehicle::CarController>();
    if (!car) return;
    if (!hooked_) Hook(GetComponent<vehicle::CarDamage>());
    engine::RigidBody* body = car->body();
    engine::Transform& t = transform();
    bool right =
        CheckStuck(static_cast<float>(engine::Time::deltaTime()), car->speedKmh(),
                   body ? body->isKinematic : true, vehicle::VehicleSettings::Instance().autoReset,
                   RollDegrees(t.rotation()), t.position().y);
    if (right) {
        float yaw = t.eulerAngles().y;
        t.SetPositionAndRotation(t.position() + glm::vec3(0, kResetLift, 0),
                                 engine::math::Euler(0, yaw, 0));
    }
    // Without the player's hands on it the car holds its brake by itself; that is no asking.
    const vehicle::DriveCommand& in = car->input();
    const bool asks = car->canControl && (in.throttle > 0.1f || in.brake > 0.1f);
    CheckWedged(static_cast<float>(engine::Time::deltaTime()), car->speedKmh(),
                body ? body->isKinematic : true, vehicle::VehicleSettings::Instance().autoReset,
                t.position(), asks);
}

void CarDamageRules::DeclareRefs(engine::RefList& refs) {
    refs(hooked_);
}

}  // namespace game
