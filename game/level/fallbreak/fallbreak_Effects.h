#pragma once

#include <memory>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/audio/AudioSynth.h"

namespace engine {
class Collider;
class Material;
}  // namespace engine

// Shared pieces of the crash-mode props: tag tests, the pooled effects and sounds, materials.
namespace game::fallbreak {

enum class Effect {
    Explosion,  ///< fireball burst
    Dust,       ///< grey puff of a landing rock or a breaking wall
    Sparks,     ///< a short spray of sparks
};

/// The tag a collider answers to: its own node's, or, when that node is untagged, the node of
/// the body it moves with. The car's hull may sit on an untagged child of the tagged root.
bool HasTag(const engine::Collider* collider, std::string_view tag);

/// Plays `effect` at a world position from a small pool that lives in the active scene; the
/// oldest playing instance is taken over when all are busy.
void PlayEffect(Effect effect, const glm::vec3& position, float scale = 1.0f);
/// A one-shot of a synthesized clip through the effects group of the mixer.
void PlaySound(engine::SynthClip clip, float volume = 1.0f);

/// A lit, flat-coloured material shared by every prop of that colour.
std::shared_ptr<engine::Material> ColourMaterial(const glm::vec3& rgb);

}  // namespace game::fallbreak
