#include "game/level/GameManager.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "game/audio/AudioMaster.h"
#include "game/audio/SFXClipVariant.h"
#include "game/cameras/ChaseCameraController.h"
#include "game/level/CarVolumeCheckPoint.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelLoader.h"
#include "game/level/LoadingManager.h"
#include "game/level/OutZoneController.h"
#include "game/level/RunRecorder.h"
#include "game/level/TrackController.h"
#include "game/profile/CarCustomizeKeeper.h"
#include "game/profile/DriverCatalogue.h"
#include "game/profile/FallBreakLevelController.h"
#include "game/profile/UserData.h"
#include "vehicle/audio/CarSounds.h"
#include "vehicle/core/CarController.h"
#include "vehicle/core/CarDamage.h"
#include "vehicle/core/VehicleManager.h"
#include "vehicle/core/VehicleSettings.h"

#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/analytics/AppEventTracker.h"
#include "game/level/LevelScreen.h"

namespace game {
namespace {

constexpr float kSpawnYaw = 90;
constexpr float kWreckDrag = 10;
constexpr int kFallBreakDamageResolution = 50;

UserData& Profile() {
    // The profile is loaded on first use, so callers can read it whatever ran before this scene.
    if (!UserData::current) UserData::Load(false);
    return *UserData::current;
}

}  // namespace

vehicle::CarController* GameManager::PlayerCar() {
    if (!engine::Engine::Current()) return nullptr;
    return vehicle::VehicleManager::Instance().activePlayerVehicle();
}

std::shared_ptr<const LevelTemplate> GameManager::PickLevel(
    const std::vector<std::shared_ptr<const LevelTemplate>>& list, int index) {
    if (list.empty()) return nullptr;
    const int n = static_cast<int>(list.size());
    // The remainder takes the sign of the dividend in C++, so n is added and the remainder taken
    // again: with five levels, index 7 gives 2 and index -1 gives -1, then 4.
    return list[static_cast<std::size_t>(((index % n) + n) % n)];
}

// Reads LevelLoader's lists rather than arTracks and arFallTracks, so it needs no instance, and
// lists put on the manager by hand do not change its answer.
std::shared_ptr<const LevelTemplate> GameManager::SelectedLevel() {
    const UserData& p = Profile();
    if (p.currentModeSelected == GameMode::Track)
        return PickLevel(LevelLoader::Levels(GameMode::Track), p.currentTrackSelected);
    if (p.currentModeSelected == GameMode::FallBreak)
        return PickLevel(LevelLoader::Levels(GameMode::FallBreak), p.currentTrackSelected);
    return nullptr;
}

void GameManager::Awake() {
    instance = this;
    if (AdManager* ads = AdManager::Instance()) ads->SetBannerVisibility(true);
    if (AudioMaster* audio = AudioMaster::Instance()) {
        audio->SetEnabled(AudioGroup::Music, true);
        audio->SetEnabled(AudioGroup::Effect, true);
    }
    if (SFXClipVariant* music = bgMusic.get()) music->Play();
    isGameEnd = false;

    if (LoadingManager* loading = LoadingManager::Instance()) loading->FadeOut();
    LoadMap();
    selectedVehicleIndex = Profile().currentCarSelected;
    Spawn();
    node()->AddComponent<RunRecorder>();

    if (Profile().currentModeSelected == GameMode::FallBreak) {
        if (vehicle::CarController* car = PlayerCar()) {
            if (auto* damage = car->GetComponent<vehicle::CarDamage>()) {
                damage->deformationMode = vehicle::DeformationMode::Fast;
                damage->damageResolution = kFallBreakDamageResolution;
            }
            for (auto* mc : car->node()->GetComponentsInChildren<engine::MeshCollider>(true))
                mc->material = matFallBreak;
        }
    }
}

void GameManager::OnDestroy() {
    // Another manager may have woken and taken the slot before this one goes, so only the current
    // holder clears it.
    if (instance == this) instance.reset();
}

void GameManager::LoadMap() {
    const UserData& profile = Profile();
    const GameMode mode = profile.currentModeSelected;
    const int i = profile.currentTrackSelected;
    if (arTracks.empty()) arTracks = LevelLoader::Levels(GameMode::Track);
    if (arFallTracks.empty()) arFallTracks = LevelLoader::Levels(GameMode::FallBreak);

    currentLevel_.reset();
    if (mode == GameMode::Track) {
        currentLevel_ = PickLevel(arTracks, i);
    } else if (mode == GameMode::FallBreak) {
        currentLevel_ = PickLevel(arFallTracks, i);
    }
    if (!currentLevel_ && (mode == GameMode::Track || mode == GameMode::FallBreak))
        engine::Log::WarningOnce("level none built", "level: no ", GameModeName(mode),
                                 " levels to build");
    if (currentLevel_) {
        // Each level brings its own start point.
        if (engine::Node* spawn = posSpawn.get())
            spawn->transform().SetPosition(currentLevel_->spawn);
        levelRoot_ = LevelBuilder::Build(*currentLevel_, tfTrack.get());
        if (mode == GameMode::FallBreak) {
            DelayDoFunction(1.0f, [this]() {
                int required = 0;
                if (engine::Node* root = levelRoot_.get())
                    if (auto* c = root->GetComponentInChildren<FallBreakLevelController>(true))
                        required = c->scoreRequire;
                if (LevelScreen* ui = LevelScreen::Current()) {
                    ui->scoreFallBreakRequire = required;
                    if (ui->textScoreRequire)
                        ui->textScoreRequire->text = "Reach " + LevelScreen::FormatScore(required);
                    if (ui->goRepair) ui->goRepair->SetActive(false);
                    if (ui->goScore) ui->goScore->SetActive(true);
                }
            });
        }
    }

    // The fail volumes lie where the level puts its fall zone.
    for (engine::Node* zone : {goOutZoneTrack.get(), goOutZoneFallBreak.get()}) {
        if (!zone || !currentLevel_) continue;
        zone->transform().SetPosition(currentLevel_->outZone.position);
        zone->transform().SetEulerAngles({0, currentLevel_->outZone.yaw, 0});
        if (auto* box = zone->GetComponent<engine::BoxCollider>())
            box->size = currentLevel_->outZone.size;
    }
    if (goOutZoneTrack) goOutZoneTrack->SetActive(mode == GameMode::Track && i >= 2);
    if (goOutZoneFallBreak) goOutZoneFallBreak->SetActive(mode == GameMode::FallBreak);

    AppEventTracker::PushEvent_Level(mode, i + 1, 0, true, false);
    timeForLastPlay = static_cast<float>(engine::Time::realtimeSinceStartup());

    const int n = i + 1;
    if (profile.dayActive == 1 && n >= 6) {
        using Analytics::ML_EVENT_TYPE;
        AppEventTracker::LogEventML(ML_EVENT_TYPE::start_level_d0_6);
        if (n >= 8) AppEventTracker::LogEventML(ML_EVENT_TYPE::start_level_d0_8);
        if (n >= 15) AppEventTracker::LogEventML(ML_EVENT_TYPE::start_level_d0_15);
        if (n >= 19) AppEventTracker::LogEventML(ML_EVENT_TYPE::start_level_d0_19);
        if (n >= 25) AppEventTracker::LogEventML(ML_EVENT_TYPE::start_level_d0_25);
    }
}

void GameManager::Spawn() {
    auto& vm = vehicle::VehicleManager::Instance();
    if (vm.activePlayerVehicle()) {
        for (engine::Node* smoke : {fxSmoke1.get(), fxSmoke2.get()})
            if (smoke) smoke->SetParent(tfTrack.get(), true);
        vm.RemovePlayerVehicle();
    }

    glm::vec3 position = posSpawn ? posSpawn->transform().position() : glm::vec3(0);
    const int k = LoadingManager::checkpointIndex;
    if (LoadingManager::isIngame && k >= 0) {
        // The list of the level just built; the scene may not count as loaded yet.
        TrackController* tracks =
            levelRoot_ ? levelRoot_->GetComponentInChildren<TrackController>(true) : nullptr;
        if (!tracks) tracks = engine::FindFirstObjectOfType<TrackController>();
        CarVolumeCheckPoint* cp = tracks ? tracks->CheckpointAt(k) : nullptr;
        if (cp) {
            position = cp->transform().position();
        } else {
            engine::Log::WarningOnce("spawn checkpoint", "level: no checkpoint ", k,
                                     "; the car starts at the start");
        }
    }
    const glm::quat rotation = glm::quat(glm::radians(glm::vec3(0, kSpawnYaw, 0)));

    int index = selectedVehicleIndex;
    DriverCatalogue::WearCurrent(Profile().actorData);
    const int count = static_cast<int>(vm.templates().size());
    if (index < 0 || index >= count) {
        engine::Log::WarningOnce("spawn car index", "level: no car template ", index,
                                 "; the first one drives");
        index = 0;
    }
    vehicle::CarController* car =
        vm.SpawnPlayerVehicle(index, position, rotation, true, true, true);
    if (!car) return;
    engine::Node* root = car->node();
    // The look the player gave this car in the garage, at every spawn (a retry too).
    CarCustomizeKeeper::Dress(*root, vm.templates()[static_cast<std::size_t>(index)].id);
    root->SetTag("Player");
    root->AddComponent<vehicle::CarSounds>();
    // A trigger of the hull's size for the volumes that react to any vehicle passing.
    auto* hull = root->GetComponent<engine::MeshCollider>();
    if (hull && hull->mesh()) {
        const engine::Bounds& b = hull->mesh()->bounds();
        engine::Node* sensor = engine::Node::Create("VehicleSensor", root);
        sensor->SetTag("Vehicle");
        sensor->SetLayer(root->layer());
        sensor->transform().SetLocalPosition(b.center);
        sensor->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
        sensor->AddComponentWith<engine::BoxCollider>([&](engine::BoxCollider& c) {
            c.size = b.size() + glm::vec3(0.1f);
            c.isTrigger = true;
        });
    }
    // The damage smoke rises from the engine bay.
    for (engine::Node* smoke : {fxSmoke1.get(), fxSmoke2.get()}) {
        if (!smoke) continue;
        smoke->SetParent(root, false);
        smoke->transform().SetLocalPosition({0, 0.9f, 1.4f});
    }
    if (ChaseCameraController* cam = chaseCamera.get()) {
        cam->SetTarget(car->GetComponent<engine::RigidBody>());
        cam->Blend(car->transform().forward());
    }
    LoadGraphicQuality();
}

void GameManager::DestroyCar() {
    // Raised even when there is no car to stop, so the run counts as over either way.
    isGameEnd = true;
    vehicle::CarController* car = PlayerCar();
    if (car) {
        car->canControl = false;
        car->Stop();
        car->adjustDrag = false;
        if (auto* body = car->GetComponent<engine::RigidBody>()) body->drag = kWreckDrag;
    }
    if (ChaseCameraController* cam = chaseCamera.get()) {
        cam->isWindAvailable = false;
        if (cam->windEffect) cam->windEffect->Stop(true);
    }
    // With no car the effects play at the world origin.
    glm::vec3 at = car ? car->transform().position() : glm::vec3(0);
    for (engine::Node* fx : {fxExplosion.get(), fxFire.get()}) {
        if (!fx) continue;
        fx->transform().SetPosition(at);
        // Activating a node that is already active changes nothing, so it is switched off first;
        // that restarts an effect still showing from an earlier call.
        fx->SetActive(false);
        fx->SetActive(true);
    }
}

void GameManager::DelayDoFunction(float delay, std::function<void()> action) {
    // Calling an empty std::function throws, so one is dropped here instead of failing later in
    // the timer.
    if (!action) return;
    Invoke(delay, std::move(action));
}

void GameManager::RestartScene() {
    // Captures nothing from this manager, so it does not depend on the manager still existing when
    // the ad closes. The flag is set before the load because Spawn in the new scene reads it to
    // decide whether the checkpoint applies.
    auto closed = []() {
        LoadingManager::isIngame = true;
        if (engine::Engine* e = engine::Engine::Current()) {
            engine::Scene* s = e->scenes().activeScene();
            // With no active scene to repeat, build index 1 is loaded.
            e->scenes().LoadScene(s ? s->buildIndex() : 1);
        }
    };
    if (AdManager* ads = AdManager::Instance()) {
        ads->ShowInterstitialAd(
            closed, []() { AppEventTracker::PushEvent_Force_Ads("replay_instant", true); },
            []() { AppEventTracker::PushEvent_Force_Ads("replay_instant", false); });
    } else {
        // Without an AdManager nobody would call the callback, so the restart happens at once.
        closed();
    }
    AppEventTracker::PushEvent_ClickButton(Profile().currentTrackSelected + 1,
                                           Analytics::BUTTON_NAME::_reset_click);
}

void GameManager::LoadGraphicQuality() {
    vehicle::CarController* car = PlayerCar();
    if (!car) return;
    if (auto* damage = car->GetComponent<vehicle::CarDamage>())
        damage->useCollisionParticles = Profile().graphicQuality != 0;
}

void GameManager::InitBehavior() {
    int preset = std::clamp(selectedBehaviorIndex, 0, 4);
    vehicle::VehicleSettings::Instance().behavior = static_cast<vehicle::BehaviorPreset>(preset);
}

void GameManager::SetMobileController(int index) {
    if (index < 0 || index > 3) return;
    vehicle::VehicleSettings::Instance().controller = static_cast<vehicle::ControllerType>(index);
}

void GameManager::SetQuality(int index) {
    engine::QualitySettings::SetQualityLevel(index);
}

void GameManager::Quit() {
    if (engine::Engine* e = engine::Engine::Current()) e->RequestQuit();
}

void GameManager::DeclareRefs(engine::RefList& refs) {
    refs(posSpawn, tfTrack, goOutZoneTrack, goOutZoneFallBreak, fxExplosion, fxFire, fxSmoke1,
         fxSmoke2, uiWarningExplosion, chaseCamera, currentCheckPoint, bgMusic, levelRoot_);
}

}  // namespace game
