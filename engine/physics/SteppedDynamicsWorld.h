#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine {

/// Bullet's discrete world with two changes: a step always runs the requested number of
/// sub-steps (no leftover time carried between calls), and continuous collision also sweeps
/// bodies with compound shapes, which Bullet leaves out.
class SteppedDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    /// Advances `subSteps` steps of `subStep` seconds each.
    void StepExactly(btScalar subStep, int subSteps);
    /// Asks, for continuous-collision sweeps, whether two objects may touch.
    const btOverlapFilterCallback* sweepFilter = nullptr;

protected:
    void integrateTransforms(btScalar timeStep) override;
};

}  // namespace engine
