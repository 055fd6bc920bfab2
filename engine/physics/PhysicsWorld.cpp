#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletWorld.h"

namespace engine {

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<BulletWorld>()) {
    engine_ = Engine::Current();
    // Without an engine no hook is added, so such a world advances only when Simulate is called
    // directly.
    if (!engine_) return;
    Engine* engine = engine_;
    hook_ = engine_->AddHook(FramePhase::FixedStep, [this, engine] {
        // The flag is read at each step, so switching it takes effect without touching the hook.
        if (autoSimulation_) Simulate(static_cast<float>(engine->time().fixedDeltaTime));
    });
}

PhysicsWorld::~PhysicsWorld() {
    // The hook captured this, so it must be gone before the object is.
    if (engine_) engine_->RemoveHook(hook_);
}

PhysicsWorld& PhysicsWorld::Instance() {
    Engine* e = Engine::Current();
    if (!e) {
        // No engine: a world of its own keeps callers working (tools, stray static calls).
        Log::WarningOnce("physics no engine", "PhysicsWorld: used without an engine");
        static PhysicsWorld orphan;
        return orphan;
    }
    return e->Service<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Find() {
    Engine* e = Engine::Current();
    // Unlike Get, this neither logs nor falls back to the orphan world when no engine is current.
    return e ? &e->Service<PhysicsWorld>() : nullptr;
}

glm::vec3 PhysicsWorld::gravity() const {
    return impl_->gravity();
}
void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    impl_->SetGravity(gravity);
}
int PhysicsWorld::subSteps() const {
    return impl_->subSteps();
}
void PhysicsWorld::SetSubSteps(int steps) {
    impl_->SetSubSteps(steps);
}
int PhysicsWorld::solverIterations() const {
    return impl_->solverIterations();
}
void PhysicsWorld::SetSolverIterations(int iterations) {
    impl_->SetSolverIterations(iterations);
}
void PhysicsWorld::Simulate(float seconds) {
    impl_->Simulate(seconds);
}
void PhysicsWorld::SyncTransforms() {
    impl_->SyncTransforms();
}
int PhysicsWorld::rigidBodyCount() const {
    return impl_->rigidBodyCount();
}
int PhysicsWorld::awakeBodyCount() const {
    return impl_->awakeBodyCount();
}
int PhysicsWorld::touchingPairCount() const {
    return impl_->touchingPairCount();
}
std::uint64_t PhysicsWorld::stepCount() const {
    return impl_->stepCount();
}

}  // namespace engine
