#include "game/cameras/ChaseCameraRig.h"

#include "engine/core/Node.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/ParticleSystem.h"
#include "game/cameras/CameraCollision.h"
#include "game/cameras/ChaseCameraController.h"

namespace game {

ChaseCameraRig ChaseCameraRig::Create(engine::LayerMask ignoredLayers) {
    ChaseCameraRig rig;
    for (int layer = 0; layer < engine::Layers::kCount; ++layer)
        if (ignoredLayers.Contains(layer))
            engine::Physics::IgnoreLayerCollision(kPivotLayer, layer, true);

    rig.wind = engine::Node::Create("WindEffect")
                   ->AddComponentWith<engine::ParticleSystem>([](engine::ParticleSystem& p) {
                       engine::ParticlePresets::WindStreaks(p);
                       p.playOnAwake = false;
                   });

    rig.root = engine::Node::Create("ChaseCamera");
    rig.pivot = engine::Node::Create("CameraPivot", rig.root);
    rig.pivot->SetLayer(kPivotLayer);
    // Static level geometry reports no overlaps with a static trigger: the pivot's own
    // kinematic body makes the trigger a moving one, which follows the node every step.
    rig.pivot->AddComponentWith<engine::RigidBody>([](engine::RigidBody& b) {
        b.isKinematic = true;
        b.useGravity = false;
    });
    rig.pivot->AddComponentWith<engine::SphereCollider>([](engine::SphereCollider& c) {
        c.isTrigger = true;
        c.radius = kTriggerRadius;
    });
    rig.collision = rig.pivot->AddComponent<CameraCollision>();

    rig.camera = engine::Node::Create("Camera", rig.pivot);
    rig.camera->SetTag("MainCamera");
    rig.camera->AddComponent<engine::Camera>();

    engine::Node* pivot = rig.pivot;
    engine::ParticleSystem* wind = rig.wind;
    rig.controller =
        rig.root->AddComponentWith<ChaseCameraController>([=](ChaseCameraController& c) {
            c.cameraPivot = pivot;
            c.windEffect = wind;
            c.obstacleLayers = engine::kDefaultRaycastLayers & ~ignoredLayers.value;
        });
    return rig;
}

}  // namespace game
