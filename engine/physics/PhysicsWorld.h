#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

namespace engine {

class Engine;
class BulletWorld;

/// The physics simulation of one Engine (Engine::Service<PhysicsWorld>(), or Get() for the
/// current engine). The engine steps it once per fixed step, right after the components'
/// FixedUpdate: node poses moved by game code go into the world, the world advances, bodies
/// write their poses back to their nodes, then trigger, collision and joint callbacks run.
class PhysicsWorld {
public:
    /// Binds to the current engine; made by Engine::Service.
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The current engine's world, made on first use. Without an engine, a process-wide
    /// stand-in world (logged once).
    static PhysicsWorld& Instance();
    /// The current engine's world (made on first use); null without an engine.
    static PhysicsWorld* Find();

    glm::vec3 gravity() const;
    /// Metres per second squared; wakes every body.
    void SetGravity(const glm::vec3& gravity);

    /// Solver steps per fixed step (1 by default); more keeps fast stacks and chains stiffer.
    int subSteps() const;
    void SetSubSteps(int steps);
    /// Constraint solver iterations per sub-step (10 by default).
    int solverIterations() const;
    void SetSolverIterations(int iterations);

    /// When false the engine no longer steps the world; call Simulate yourself.
    bool autoSimulation() const { return autoSimulation_; }
    void SetAutoSimulation(bool on) { autoSimulation_ = on; }

    /// One physics step of `seconds`: sync in, advance, sync out, callbacks.
    void Simulate(float seconds);
    /// Pushes node poses moved by game code into the world (Simulate does this first).
    void SyncTransforms();

    /// Bodies with a RigidBody component in the world.
    int rigidBodyCount() const;
    /// Of those, the ones awake (not sleeping, not kinematic).
    int awakeBodyCount() const;
    /// Pairs of colliders touching after the last step.
    int touchingPairCount() const;
    /// Steps simulated so far.
    std::uint64_t stepCount() const;

    /// The Bullet side, for the physics components.
    BulletWorld& bullet() { return *impl_; }
    const BulletWorld& bullet() const { return *impl_; }

private:
    std::unique_ptr<BulletWorld> impl_;
    Engine* engine_ = nullptr;
    std::uint64_t hook_ = 0;
    bool autoSimulation_ = true;
};

}  // namespace engine
