#pragma once

#include <string>

namespace engine {

/// How the values of two touching materials are combined. When the two differ, the one that
/// comes first in Maximum, Multiply, Minimum, Average is used.
enum class PhysicsMaterialCombine { Average, Minimum, Multiply, Maximum };

/// Surface response of a collider; shared between colliders through std::shared_ptr. Changes
/// reach contacts made after the next physics step.
class PhysicsMaterial {
public:
    PhysicsMaterial() = default;
    explicit PhysicsMaterial(std::string name) : name(std::move(name)) {}

    std::string name;
    /// Friction while sliding, 0..1 (the physics engine uses this one for all contacts).
    float dynamicFriction = 0.6f;
    /// Friction at rest, 0..1; kept for content, sliding friction rules contacts.
    float staticFriction = 0.6f;
    /// 0 (no bounce) .. 1 (keeps all its speed).
    float bounciness = 0.0f;
    PhysicsMaterialCombine frictionCombine = PhysicsMaterialCombine::Average;
    PhysicsMaterialCombine bounceCombine = PhysicsMaterialCombine::Average;

    /// The value of a contact between `a` (combined by `modeA`) and `b` (by `modeB`).
    static float Combine(float a, PhysicsMaterialCombine modeA, float b,
                         PhysicsMaterialCombine modeB);
    /// The material of colliders without one.
    static const PhysicsMaterial& Default();
};

}  // namespace engine
