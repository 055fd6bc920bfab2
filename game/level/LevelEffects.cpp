/*
 * Makes particle nodes that stay hidden until shown, each from an engine preset that is then
 * resized.
 */
#include "game/level/LevelEffects.h"

#include "engine/core/Node.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/ParticleSystem.h"

namespace game {

using engine::Node;

namespace {
Node* Hidden(const char* name, Node* parent, void (*preset)(engine::ParticleSystem&), float scale) {
    Node* n = Node::Create(name, parent);
    // Deactivated before the particle system is added, so playOnAwake takes effect only once the
    // node is shown.
    n->SetActive(false);
    // This turn takes the node's +Z axis to straight up.
    n->transform().SetEulerAngles({-90, 0, 0});
    auto* p = n->AddComponent<engine::ParticleSystem>();
    preset(*p);
    // Must follow the preset, which sets the sizes being scaled here.
    p->startSize = {p->startSize.min * scale, p->startSize.max * scale};
    p->playOnAwake = true;
    return n;
}
}  // namespace

Node* LevelEffects::Explosion(Node* parent) {
    return Hidden("fxExplosion", parent, &engine::ParticlePresets::Explosion, 2.0f);
}

Node* LevelEffects::Fire(Node* parent) {
    return Hidden("fxFire", parent, &engine::ParticlePresets::Fire, 1.6f);
}

Node* LevelEffects::Smoke(Node* parent, bool heavy) {
    Node* n = Hidden(heavy ? "fxSmoke2" : "fxSmoke1", parent, &engine::ParticlePresets::Smoke,
                     heavy ? 1.6f : 1.0f);
    if (heavy) {
        auto* p = n->GetComponent<engine::ParticleSystem>();
        p->rateOverTime *= 2;
        p->startColorA = {0.15f, 0.15f, 0.15f, 0.8f};
        p->startColorB = {0.3f, 0.3f, 0.3f, 0.7f};
    }
    return n;
}

}  // namespace game
