#include "game/visuals/Ambient.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Layers.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"

namespace game {

// ---- ocean ----

namespace {
std::shared_ptr<engine::Mesh> ChildMesh(engine::Node* n, std::size_t k) {
    if (k >= n->childCount()) return nullptr;
    auto* r = n->GetChild(k)->GetComponent<engine::MeshRenderer>();
    return r ? r->mesh : nullptr;
}
}  // namespace

std::shared_ptr<engine::Mesh> OceanRendering::GetOceanVolumeMesh() const {
    return ChildMesh(node(), 0);
}

std::shared_ptr<engine::Mesh> OceanRendering::GetOceanSurfaceMesh() const {
    return ChildMesh(node(), 1);
}

void OceanRendering::UpdateShaderProperties() {
    if (!material || !lightDirectionNode) return;
    glm::vec3 f = lightDirectionNode->transform().forward();
    material->SetVector("_LightDirection", {-f.x, -f.y, -f.z, 0});
}

void OceanRendering::Awake() {
    if (auto* r = GetComponent<engine::MeshRenderer>()) material = r->sharedMaterial();
    cachedNode = node();
    positionY = transform().localPosition().y;
    isWaveActive = false;
    if (!material) return;
    material->SetKeyword("DISTORTION", enableDistortion);
    material->SetKeyword("WAVE", isWaveActive);
    UpdateShaderProperties();
}

// ---- foam ----

int WaterFoamCapture::FoamLayer() {
    static const int layer = [] {
        int found = engine::Layers::NameToLayer("Foam");
        if (found >= 0) return found;
        for (int i = 8; i < engine::Layers::kCount; ++i)
            if (engine::Layers::LayerToName(i).empty() && engine::Layers::SetLayerName(i, "Foam"))
                return i;
        return engine::Layers::kWater;  // every user layer taken: share the water's
    }();
    return layer;
}

void WaterFoamCapture::Awake() {
    auto* camera = GetComponent<engine::Camera>();
    int w = std::max(1, engine::Screen::width() / 8);
    int h = std::max(1, engine::Screen::height() / 8);
    renderTexture = std::make_shared<engine::RenderTexture>(w, h, false, "FoamCapture");
    renderTexture->Create();
    const unsigned foamBit = 1u << FoamLayer();
    if (camera) {
        camera->targetTexture = renderTexture;
        camera->cullingMask = foamBit;
        camera->clearFlags = engine::CameraClear::SolidColor;
        camera->backgroundColor = {0, 0, 0, 0};
        camera->depth = -10;  // before the view that samples it
        camera->drawShadows = false;
    }
    if (replicateCamera) Replicate(replicateCamera.get());
    if (oceanMaterial) oceanMaterial->SetTexture("_FoamMap", renderTexture->colorTexture());
}

void WaterFoamCapture::MarkEnabled() {
    if (++enabledCount != 1) return;
    if (oceanMaterial) oceanMaterial->EnableKeyword("FOAM");
    node()->SetActive(true);
}

void WaterFoamCapture::MarkDisabled() {
    if (--enabledCount != 0) return;
    if (oceanMaterial) oceanMaterial->DisableKeyword("FOAM");
    node()->SetActive(false);
}

void WaterFoamCapture::Replicate(engine::Camera* camera) {
    replicateCamera = camera;
    // The foam is only ever seen through the ocean.
    if (camera) camera->cullingMask &= ~(1u << FoamLayer());
}

void WaterFoamCapture::LateUpdate() {
    engine::Camera* c = replicateCamera.get();
    if (!c) {
        // Built before the level's camera: follow the main one once there is one.
        engine::Camera* main = engine::Camera::main();
        if (!main || main == GetComponent<engine::Camera>()) return;
        Replicate(main);
        c = main;
    }
    transform().SetLocalPosition(c->transform().position());
    transform().SetLocalRotation(c->transform().rotation());
    if (auto* own = GetComponent<engine::Camera>()) {
        own->fieldOfView = c->fieldOfView;
        own->nearClipPlane = c->nearClipPlane;
        own->farClipPlane = c->farClipPlane;
    }
}

void WaterFoamCapture::OnDestroy() {
    if (renderTexture && renderTexture->isCreated()) renderTexture->Release();
}

// ---- scrolling water ----

void WaterController::Start() {
    if (auto* r = GetComponent<engine::MeshRenderer>()) mat = r->material();
    offset = {0, 0.1f * static_cast<float>(engine::Time::deltaTime())};
}

void WaterController::LateUpdate() {
    if (!mat) return;
    glm::vec2 o = mat->mainTextureOffset() + offset;
    // Keep the offset small: a texture repeats every unit, and floats lose the fraction.
    o -= glm::floor(o);
    mat->SetMainTextureOffset(o);
}

// ---- turbine ----

void WindTurbine::Awake() {
    startAngle = engine::Random::Instance().Range(0.0f, 360.0f);
    if (startAngle >= 360.0f) startAngle = 0;
    glm::vec3 axis = transform().forward();
    engine::RigidBody* body = bladeBody.get();
    glm::quat current = body ? body->node()->transform().rotation() : glm::quat(1, 0, 0, 0);
    bladeRotation_ = glm::angleAxis(glm::radians(startAngle), axis) * current;
    if (body) body->MoveRotation(bladeRotation_);
    rotate = glm::angleAxis(
        glm::radians(speed * static_cast<float>(engine::Time::fixedDeltaTime())), axis);
}

void WindTurbine::FixedUpdate() {
    engine::RigidBody* body = bladeBody.get();
    if (!body) return;
    bladeRotation_ = glm::normalize(rotate * bladeRotation_);
    body->MoveRotation(bladeRotation_);
}

// ---- spinning ----

void AutoRound::Update() {
    glm::vec3 step = velocity * speed * static_cast<float>(engine::Time::deltaTime());
    if (isRound) transform().Rotate(step);
    if (isRotate) transform().SetEulerAngles(transform().eulerAngles() + step);
}

// ---- emitter ----

void ParticleDistanceEmitter::Start() {
    previousPosition = transform().localPosition();
}

int ParticleDistanceEmitter::SetPosition(const glm::vec3& pos, bool emit) {
    transform().SetLocalPosition(pos);
    int emitted = 0;
    float distance = glm::length(pos - previousPosition);
    if (emit && distance > 0) {
        emitted = static_cast<int>(std::floor(distance * rateOverDistance));
        if (emitted > 0 && ps) ps->Emit(emitted);
    }
    previousPosition = pos;
    return emitted;
}

// ---- boat ----

glm::vec3 BoatCruise::PositionAt(float a) const {
    return centre + glm::vec3(std::sin(a), 0, std::cos(a)) * radius;
}

void BoatCruise::Update() {
    if (radius <= 0) return;
    angle += speed / radius * static_cast<float>(engine::Time::deltaTime());
    angle = std::fmod(angle, 6.2831853f);
    transform().SetPosition(PositionAt(angle));
    // Heading along the circle: the tangent of (sin a, cos a) is (cos a, −sin a).
    transform().SetEulerAngles({0, glm::degrees(angle) + 90, 0});
    ParticleDistanceEmitter* e = wake.get();
    if (!e) return;
    const glm::vec3 stern = transform().position() - transform().forward() * 2.2f;
    if (!placed_) {
        e->SetPosition(stern, false);  // to the boat without a trail from where it stood
        placed_ = true;
        return;
    }
    // A frame's way is less than a particle's worth: the emitter is moved on only once the
    // boat has sailed far enough for one, so the wake is laid evenly.
    if (glm::distance(stern, e->previousPosition) * e->rateOverDistance >= 1)
        e->SetPosition(stern, true);
}

}  // namespace game
