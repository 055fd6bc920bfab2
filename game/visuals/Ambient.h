#pragma once

#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
class Camera;
class Material;
class Mesh;
class Node;
class ParticleSystem;
class RenderTexture;
class RigidBody;
}  // namespace engine

namespace game {

/// Sets up the ocean's shared material once: distortion per the scene, waves off, the sun's
/// direction. Child 0 holds the water's volume, child 1 its surface.
class OceanRendering : public engine::Component {
public:
    engine::Ref<engine::Node> renderCameraNode;
    engine::Ref<engine::Node> lightDirectionNode;
    float activeWaveHeightThreshold = 42;
    float followCameraPad = 3;
    float positionY = 0;
    engine::Ref<engine::Node> cachedNode;
    bool isUnderWaterRenderingActive = false;
    bool isWaveActive = false;
    bool enableDistortion = false;
    std::shared_ptr<engine::Material> material;

    std::shared_ptr<engine::Mesh> GetOceanVolumeMesh() const;
    std::shared_ptr<engine::Mesh> GetOceanSurfaceMesh() const;
    /// "_LightDirection" = minus the sun node's forward.
    void UpdateShaderProperties();
    void Awake() override;
    void DeclareRefs(engine::RefList& refs) override {
        refs(renderCameraNode, lightDirectionNode, cachedNode);
    }
};

/// Draws the foam sources seen by `replicateCamera` into a texture an eighth of the screen's
/// size, which the ocean reads as "_FoamMap". Sources switch foam on and off by reference count.
class WaterFoamCapture : public engine::Component {
public:
    std::shared_ptr<engine::Material> oceanMaterial;
    engine::Ref<engine::Camera> replicateCamera;
    std::shared_ptr<engine::RenderTexture> renderTexture;
    int enabledCount = 0;

    /// The layer foam sources are drawn on: only the capture's camera draws it.
    static int FoamLayer();

    void MarkEnabled();
    void MarkDisabled();
    /// Follows `camera`, which stops drawing the foam layer. Without one the capture follows
    /// the main camera once there is one.
    void Replicate(engine::Camera* camera);
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void DeclareRefs(engine::RefList& refs) override { refs(replicateCamera); }
};

/// Scrolls its renderer's main texture by a step fixed at its first frame.
class WaterController : public engine::Component {
public:
    std::shared_ptr<engine::Material> mat;
    glm::vec2 offset{0};
    void Start() override;
    void LateUpdate() override;
};

/// Turns a blade body about the turbine's forward axis at `speed` degrees a second, one
/// fixed rotation per physics step, from a random start angle.
class WindTurbine : public engine::Component {
public:
    float speed = 30;
    float startAngle = 0;
    engine::Ref<engine::RigidBody> bladeBody;
    glm::quat rotate{1, 0, 0, 0};

    void Awake() override;
    void FixedUpdate() override;
    void DeclareRefs(engine::RefList& refs) override { refs(bladeBody); }

private:
    glm::quat bladeRotation_{1, 0, 0, 0};
};

/// Spins its node by `velocity` × `speed` degrees a second: about its own axes (`isRound`)
/// and/or on its world Euler angles (`isRotate`).
class AutoRound : public engine::Component {
public:
    bool isRound = true;
    bool isRotate = false;
    float speed = 1;
    glm::vec3 velocity{0, -1, 0};
    void Update() override;
};

/// Emits particles by distance travelled rather than by time.
class ParticleDistanceEmitter : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> ps;
    /// Particles per metre.
    float rateOverDistance = 1;
    glm::vec3 previousPosition{0};

    /// Moves to `pos` (local) and, with `emit`, emits ⌊distance × rate⌋ particles at once.
    /// Returns how many it emitted.
    int SetPosition(const glm::vec3& pos, bool emit);
    void Start() override;
    void DeclareRefs(engine::RefList& refs) override { refs(ps); }
};

/// Sails its node round a circle on the water, moving its wake emitter along by distance.
class BoatCruise : public engine::Component {
public:
    glm::vec3 centre{0};
    float radius = 20;
    /// Metres a second.
    float speed = 6;
    float angle = 0;
    engine::Ref<ParticleDistanceEmitter> wake;
    /// Where on the circle the boat is at `a` radians, and which way it heads (degrees).
    glm::vec3 PositionAt(float a) const;
    void Update() override;
    void DeclareRefs(engine::RefList& refs) override { refs(wake); }
    void OnCloned() override { placed_ = false; }

private:
    bool placed_ = false;
};

}  // namespace game
