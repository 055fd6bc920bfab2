#include "game/scenes/LevelScene.h"

#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/AudioUtility.h"
#include "game/audio/SFXClipVariant.h"
#include "game/cameras/ChaseCameraController.h"
#include "game/cameras/ChaseCameraRig.h"
#include "game/garage/CaptureCarFrame.h"
#include "game/garage/PictureFiles.h"
#include "game/level/GameManager.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelLoader.h"
#include "game/level/OutZoneController.h"
#include "game/level/ui/LevelIntro.h"
#include "game/profile/UserData.h"
#include "game/ui/ScreenShape.h"
#include "vehicle/controls/DrivingControls.h"
#include "vehicle/core/CarBuilder.h"

#include "game/level/ui/LevelHudBuilder.h"

namespace game {
namespace {

using engine::Node;

// Makes a flat trigger box, 3000 by 3000 and 20 high, so bodies pass through it and are only
// detected. The node starts inactive and has no effect until something activates it. No position
// is set here.
Node* AddOutZone(const char* name) {
    Node* n = Node::Create(name);
    n->AddComponentWith<engine::BoxCollider>([](engine::BoxCollider& c) {
        c.size = {3000, 20, 3000};
        c.isTrigger = true;
    });
    n->AddComponent<OutZoneController>();
    n->SetActive(false);
    return n;
}

/// A pose looking from `from` at `at`.
glm::quat Looking(const glm::vec3& from, const glm::vec3& at) {
    // The two points must differ, as a zero vector has no direction to look along.
    return engine::math::LookRotation(at - from);
}

/// The intro's children: an unused first child, one tour point per leg, the zoom point.
Node* BuildIntro(const LevelTemplate* level) {
    // A null level is accepted: the intro then holds only its start and zoom children. Child order
    // is part of the layout, so new children shouldn't be slipped in between.
    Node* intro = Node::Create("LevelIntro");
    Node::Create("IntroStart", intro);
    if (level) {
        int k = 0;
        for (const IntroLeg& leg : level->introPoints) {
            Node* point = Node::Create("CameraPoint" + std::to_string(++k), intro);
            // The point is posed before its End child is; moving the parent afterwards would carry
            // End along with it.
            point->transform().SetPositionAndRotation(leg.from, Looking(leg.from, leg.fromLookAt));
            Node* end = Node::Create("End", point);
            end->transform().SetPositionAndRotation(leg.to, Looking(leg.to, leg.toLookAt));
            // The timings are copied out of the leg, so these components keep no pointer into the
            // level template.
            point->AddComponentWith<LevelIntroCameraPoint>([&](LevelIntroCameraPoint& p) {
                p.easePosition = leg.easePosition;
                p.easeRotation = leg.easeRotation;
                p.translateDuration = leg.translateDuration;
                p.rotateDuration = leg.rotateDuration;
                p.endDelayTime = leg.endDelayTime;
            });
        }
    }
    Node* zoom = Node::Create("ZoomPoint", intro);
    zoom->AddComponent<LevelIntroCameraZoomPoint>();
    return intro;
}

}  // namespace

void BuildLevelScene(engine::Scene&) {
    // The manager is made first so that it wakes first: it builds the level and spawns the car
    // before anything else of the scene looks at them.
    Node* managerNode = Node::Create("GameManager");
    GameManager* gm = managerNode->AddComponentWith<GameManager>([](GameManager&) {});
    // Nothing wakes before this builder returns, so the fields below are in place by then.

    Node* spawn = Node::Create("PosSpawn");
    Node* track = Node::Create("Track");
    Node* outTrack = AddOutZone("OutZoneTrack");
    Node* outFallBreak = AddOutZone("OutZoneFallBreak");
    Node* effects = Node::Create("Effects");

    engine::LayerMask ignored;
    ignored.value = 1u << vehicle::CarBuilder::VehicleLayer();
    ChaseCameraRig rig = ChaseCameraRig::Create(ignored);
    // Until the car is there, the rig looks along the course from the start.
    rig.root->transform().SetRotation(glm::quat(glm::radians(glm::vec3(0, 90, 0))));

    Node* controlsNode = Node::Create("DrivingControls");
    controlsNode->AddComponentWith<engine::Canvas>([](engine::Canvas& c) {
        c.referenceResolution = {1280, 720};
        c.matchWidthOrHeight = 1;
    });
    controlsNode->AddComponent<CanvasFit>();
    Node* controlsRoot = Node::Create("Controls", controlsNode);
    controlsRoot->AddComponent<engine::RectTransform>()->Stretch();
    auto* controls = controlsRoot->AddComponent<vehicle::DrivingControls>();
    engine::Ref<ChaseCameraController> chaseView(rig.controller);
    controls->onCameraView.Add([chaseView] {
        if (ChaseCameraController* cam = chaseView.get()) cam->NextView();
    });

    auto fallBreakGrip = std::make_shared<engine::PhysicsMaterial>();
    fallBreakGrip->dynamicFriction = 0.2f;
    fallBreakGrip->staticFriction = 0.2f;
    fallBreakGrip->bounciness = 0.1f;

    gm->posSpawn = spawn;
    gm->tfTrack = track;
    gm->goOutZoneTrack = outTrack;
    gm->goOutZoneFallBreak = outFallBreak;
    gm->fxExplosion = LevelEffects::Explosion(effects);
    gm->fxFire = LevelEffects::Fire(effects);
    gm->fxSmoke1 = LevelEffects::Smoke(effects, false);
    gm->fxSmoke2 = LevelEffects::Smoke(effects, true);
    gm->chaseCamera = rig.controller;
    gm->matFallBreak = fallBreakGrip;
    Node* music = Node::Create("Music");
    auto* musicSource = music->AddComponent<engine::AudioSource>();
    musicSource->SetLoop(true);
    AudioUtility::SetAudioGroup(musicSource, AudioGroup::Music);
    gm->bgMusic = music->AddComponentWith<SFXClipVariant>([&](SFXClipVariant& v) {
        v.audioClips = {engine::AudioSynth::Get(engine::SynthClip::MusicLevel)};
        v.audioSource = musicSource;
    });
    gm->arTracks = LevelLoader::Levels(GameMode::Track);
    gm->arFallTracks = LevelLoader::Levels(GameMode::FallBreak);

    // The HUD's start reads the hand-off flags before the intro's start clears them: it is
    // made first.
    LevelHud hud = BuildLevelHud(controls);
    gm->uiWarningExplosion = hud.uiWarningExplosion;

    // The picture tool (developer runs only) looks from where the intro starts.
    std::shared_ptr<const LevelTemplate> selected = GameManager::SelectedLevel();
    if (!CaptureCarFrame::captureDir.empty() && selected && !selected->introPoints.empty()) {
        const IntroLeg& leg = selected->introPoints.front();
        const UserData* profile = UserData::Current();
        GameMode mode = profile ? profile->currentModeSelected : GameMode::Track;
        CaptureCarFrame::CreateViewCapture(leg.from, leg.fromLookAt, 320, 180,
                                           PictureFiles::LevelPrefix(mode),
                                           profile ? profile->currentTrackSelected + 1 : 1);
    }

    Node* introNode = BuildIntro(selected.get());
    introNode->AddComponentWith<LevelIntro>([&](LevelIntro& intro) {
        intro.target = rig.camera;
        intro.transitionUI = hud.transition;
    });
}

}  // namespace game
