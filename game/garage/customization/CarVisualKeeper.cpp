#include "game/garage/customization/CarVisualKeeper.h"

#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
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
