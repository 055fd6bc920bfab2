#include "game/garage/customization/CarVisualKeeper.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Bounds.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle/core/CarController.h"
#include "vehicle/look/CarStyling.h"

namespace game {
namespace {

engine::MeshRenderer* RendererOfChild(engine::Node* node, int child) {
    if (!node || child >= static_cast<int>(node->childCount())) return nullptr;
    return node->GetChild(child)->GetComponent<engine::MeshRenderer>();
}

void CollectColliders(engine::Node& node, std::vector<engine::Ref<engine::Collider>>& out) {
    for (engine::Collider* c : node.GetComponents<engine::Collider>()) out.emplace_back(c);
    for (const auto& child : node.children()) CollectColliders(*child, out);
}

}  // namespace

CarVisualKeeper* CarVisualKeeper::Attach(engine::Node& carRoot) {
    CarVisualKeeper* keeper = carRoot.GetComponent<CarVisualKeeper>();
    if (!keeper) keeper = carRoot.AddComponent<CarVisualKeeper>();
    static const char* const kWheels[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i) keeper->wheelPositions[i] = carRoot.Find(kWheels[i]);
    keeper->meshColliders.clear();
    CollectColliders(carRoot, keeper->meshColliders);
    // Each wheel says what it is made of and how big it is (the car's own wheel, or else its
    // tyre model).
    for (int i = 0; i < 4; ++i) {
        engine::Node* position = keeper->wheelPositions[i].get();
        if (!position) continue;
        WheelVisual* visual = position->GetComponent<WheelVisual>();
        if (!visual) visual = position->AddComponent<WheelVisual>();
        engine::MeshRenderer *rim = nullptr, *tyre = nullptr, *disc = nullptr;
        keeper->GetWheelRenderer(i, rim, tyre, disc);
        visual->wheel = tyre;
        visual->brake = disc;
        const auto* car = carRoot.GetComponent<vehicle::CarController>();
        if (car && i < static_cast<int>(car->wheels.size())) {
            visual->radius = car->wheels[static_cast<std::size_t>(i)].radius;
            visual->width = car->wheels[static_cast<std::size_t>(i)].width;
        } else if (tyre && tyre->mesh) {
            // The model as it sits in the wheel, its axle across.
            const engine::Transform& t = tyre->transform();
            const engine::Bounds b = tyre->mesh->bounds().Transformed(
                glm::mat4_cast(t.localRotation()) * glm::scale(glm::mat4(1), t.localScale()));
            visual->radius = std::max(b.extents.y, b.extents.z);
            visual->width = 2 * b.extents.x;
        }
    }
    keeper->mainRenderers.clear();
    for (const auto& [renderer, slot] : vehicle::CarStyling::PaintSlots(carRoot)) {
        (void)slot;
        bool seen = false;
        for (const auto& r : keeper->mainRenderers) seen = seen || r.get() == renderer;
        if (!seen) keeper->mainRenderers.emplace_back(renderer);
    }
    return keeper;
}

void CarVisualKeeper::GetWheelRenderer(int idx, engine::MeshRenderer*& rimRenderer,
                                       engine::MeshRenderer*& tireRenderer,
                                       engine::MeshRenderer*& discRenderer) const {
    rimRenderer = tireRenderer = discRenderer = nullptr;
    if (idx < 0 || idx >= 4) return;
    engine::Node* position = wheelPositions[idx].get();
    if (!position) return;
    rimRenderer = RendererOfChild(position, 0);
    tireRenderer = RendererOfChild(position, 1);
    if (position->childCount() > 0) discRenderer = RendererOfChild(position->GetChild(0), 0);
}

void CarVisualKeeper::SetColliderMaterial(
    const std::shared_ptr<engine::PhysicsMaterial>& material) {
    for (const auto& c : meshColliders)
        if (c) c->material = material;
}

void CarVisualKeeper::DeclareRefs(engine::RefList& refs) {
    refs(meshColliders, shadowRenderer, mainRenderers, wheelPositions[0], wheelPositions[1],
         wheelPositions[2], wheelPositions[3]);
}

void WheelVisual::DeclareRefs(engine::RefList& refs) {
    refs(shadow, brake, wheel);
}

}  // namespace game
