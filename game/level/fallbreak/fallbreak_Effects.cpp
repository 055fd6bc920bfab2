#include "game/level/fallbreak/fallbreak_Effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "engine/audio/AudioSource.h"
#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioGroup.h"
#include "game/audio/AudioUtility.h"

namespace game::fallbreak {
namespace {

constexpr int kEffectKinds = 3;
// A crash course rarely has more than a few blasts on screen at once.
constexpr int kPerKind = 4;

void Setup(Effect effect, engine::ParticleSystem& ps) {
    switch (effect) {
        case Effect::Explosion:
            engine::ParticlePresets::Explosion(ps);
            break;
        case Effect::Dust:
            engine::ParticlePresets::Smoke(ps);
            ps.loop = false;
            ps.duration = 0.6f;
            ps.rateOverTime = 0;
            ps.bursts = {{0.0f, 24}};
            ps.startSpeed = {2.0f, 6.0f};
            ps.startLifetime = {0.8f, 1.6f};
            ps.shape = engine::ParticleSystem::Shape::Sphere;
            ps.startColorA = {0.55f, 0.5f, 0.45f, 0.8f};
            ps.startColorB = {0.75f, 0.7f, 0.62f, 0.8f};
            break;
        case Effect::Sparks:
            engine::ParticlePresets::Sparks(ps);
            ps.loop = false;
            ps.duration = 0.2f;
            ps.rateOverTime = 0;
            ps.bursts = {{0.0f, 30}};
            break;
    }
    ps.playOnAwake = false;
    ps.simulationSpace = engine::ParticleSystem::SimulationSpace::World;
}

/// The pool of one scene: a root node with the effect instances and one audio source.
struct Pool {
    engine::Ref<engine::Node> root;
    engine::Scene* scene = nullptr;
    std::array<std::array<engine::Ref<engine::ParticleSystem>, kPerKind>, kEffectKinds> systems;
    std::array<int, kEffectKinds> next{};
    engine::Ref<engine::AudioSource> audio;
};

Pool& CurrentPool() {
    static Pool pool;
    engine::Engine* current = engine::Engine::Current();
    engine::Scene* scene = current ? current->scenes().activeScene() : nullptr;
    if (!scene) {
        static Pool none;
        return none;
    }
    if (pool.root && pool.scene == scene) return pool;
    pool = Pool{};
    pool.scene = scene;
    engine::Node* root = engine::Node::Create("FallBreakEffects");
    pool.root = root;
    for (int k = 0; k < kEffectKinds; ++k) {
        for (int i = 0; i < kPerKind; ++i) {
            engine::Node* n = engine::Node::Create("Effect", root);
            auto* ps = n->AddComponentWith<engine::ParticleSystem>(
                [&](engine::ParticleSystem& p) { Setup(static_cast<Effect>(k), p); });
            ps->randomSeed = static_cast<std::uint32_t>(17 + k * kPerKind + i);
            pool.systems[k][i] = ps;
        }
    }
    auto* source = root->AddComponentWith<engine::AudioSource>(
        [](engine::AudioSource& a) { a.playOnAwake = false; });
    AudioUtility::SetAudioGroup(source, AudioGroup::Effect);
    pool.audio = source;
    return pool;
}

}  // namespace

bool HasTag(const engine::Collider* collider, std::string_view tag) {
    if (!collider || !collider->node()) return false;
    const engine::Node* own = collider->node();
    if (!own->CompareTag("Untagged")) return own->CompareTag(tag);
    const engine::RigidBody* body = collider->attachedRigidbody();
    return body && body->node() && body->node()->CompareTag(tag);
}

void PlayEffect(Effect effect, const glm::vec3& position, float scale) {
    Pool& pool = CurrentPool();
    int k = static_cast<int>(effect);
    KORVANE_ASSERT(k >= 0 && k < kEffectKinds);
    if (k < 0 || k >= kEffectKinds) return;
    int& next = pool.next[k];
    engine::ParticleSystem* ps = pool.systems[k][next].get();
    next = (next + 1) % kPerKind;
    if (!ps) return;
    ps->Stop(true);
    ps->node()->transform().SetPosition(position);
    ps->node()->transform().SetLocalScale(glm::vec3(std::max(scale, 0.05f)));
    ps->Play();
}

void PlaySound(engine::SynthClip clip, float volume) {
    Pool& pool = CurrentPool();
    if (engine::AudioSource* source = pool.audio.get())
        source->PlayOneShot(engine::AudioSynth::Get(clip), volume);
}

std::shared_ptr<engine::Material> ColourMaterial(const glm::vec3& rgb) {
    // Weak, so the materials go with the last prop that uses them (and with the scene).
    static std::map<std::tuple<int, int, int>, std::weak_ptr<engine::Material>> cache;
    auto q = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    auto key = std::make_tuple(q(rgb.r), q(rgb.g), q(rgb.b));
    auto& slot = cache[key];
    std::shared_ptr<engine::Material> m = slot.lock();
    if (!m) {
        m = std::make_shared<engine::Material>("Lit", "FallBreakProp");
        m->SetColor({std::get<0>(key) / 255.0f, std::get<1>(key) / 255.0f,
                     std::get<2>(key) / 255.0f, 1.0f});
        slot = m;
    }
    return m;
}

}  // namespace game::fallbreak
