/*
 * Steps a headless engine frame by frame and inspects the particles a ParticleSystem holds
 * afterwards. Make builds a quiet system, a test changes the fields it is about, and Run advances
 * the time; the expected numbers are then rate times seconds, burst sizes or points on a curve.
 * Time scale and quality level are set globally, so a change to them also reaches the systems
 * stepped later in the same test.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/ParticleSystem.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class RenderParticleTest : public HeadlessRenderTest {
protected:
    /// A system that emits nothing by itself until told, with long-lived still particles.
    ParticleSystem* Make(float rate = 0, glm::vec3 position = {0, 0, 0}) {
        Node* n = Node::Create("fx");
        n->transform().SetPosition(position);
        return n->AddComponentWith<ParticleSystem>([&](ParticleSystem& p) {
            p.rateOverTime = rate;
            // Ten seconds outlast the timed runs that count emitted particles, so with this
            // default nothing dies and the count equals the number emitted.
            p.startLifetime = {10, 10};
            p.startSpeed = {0, 0};
            p.duration = 100;
        });
    }
    void Run(double seconds, double dt = kFrame) {
        // Adding 0.5 rounds to the nearest frame. 0.5 s at 60 frames a second may divide to just
        // under 30, which plain truncation would turn into 29.
        int frames = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) engine.Step(dt);
    }
};

TEST_F(RenderParticleTest, RateTimesTimeParticlesAreEmitted) {
    // Fractions of a particle wait until they add up to a whole one: 0.5 a second for 3 s makes
    // 1.5, and one particle is out.
    struct Case {
        float rate;
        double seconds;
        int expected;
    } cases[] = {{10, 1.0, 10}, {10, 0.5, 5}, {60, 1.0, 60}, {7, 2.0, 14}, {0.5f, 3.0, 1}};
    for (const Case& c : cases) {
        ParticleSystem* p = Make(c.rate);
        Run(c.seconds);
        EXPECT_EQ(p->particleCount(), c.expected) << c.rate << "/s for " << c.seconds << " s";
        // Takes this case's system out before the next one runs. Before `::` the name engine can
        // only mean the namespace, so the fixture's member of that name does not get in the way.
        engine::DestroyImmediate(p->node());
    }
}

TEST_F(RenderParticleTest, BurstsFireAtTheirTimeInEveryCycle) {
    ParticleSystem* p = Make();
    p->duration = 1;
    p->bursts = {{0.0f, 3}, {0.5f, 7}};
    engine.Step(kFrame);
    EXPECT_EQ(p->particleCount(), 3) << "the burst at 0 fires on the first frame";
    // The checks fall at 0.45, 0.55, 1.05 and 1.55 s, each 0.05 s away from a burst, so rounding
    // in the frame times cannot move a burst across a check. The counts grow as 3, 3 + 7 = 10, 10
    // + 3 = 13 and 13 + 7 = 20.
    Run(0.45 - kFrame);
    EXPECT_EQ(p->particleCount(), 3);
    Run(0.1);
    EXPECT_EQ(p->particleCount(), 10);
    Run(0.5);
    EXPECT_EQ(p->particleCount(), 13) << "looping: the burst at 0 again";
    Run(0.5);
    EXPECT_EQ(p->particleCount(), 20);
}

TEST_F(RenderParticleTest, ParticlesDieAtTheEndOfTheirLifetime) {
    ParticleSystem* p = Make();
    p->startLifetime = {1, 1};
    p->Emit(5);
    Run(0.5);
    EXPECT_EQ(p->particleCount(), 5);
    EXPECT_NEAR(p->particles()[0].age, 0.5f, 1e-4f);
    // Brings the age to 1.05 s, just past the lifetime of 1 s.
    Run(0.55);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_TRUE(p->isEmitting()) << "still playing, just empty";
}

TEST_F(RenderParticleTest, TheLimitCapsEmissionAndQualityZeroHalvesIt) {
    ParticleSystem* p = Make(1000);
    p->maxParticles = 50;
    Run(1);
    EXPECT_EQ(p->particleCount(), 50);
    p->Emit(10);
    EXPECT_EQ(p->particleCount(), 50);

    // Level 0 halves the rate as well as the limit: the cap of 50 becomes 25, and 10 a second
    // gives 5. The fixture's TearDown sets the level back.
    QualitySettings::SetQualityLevel(0);
    ParticleSystem* low = Make(1000);
    low->maxParticles = 50;
    ParticleSystem* slow = Make(10);
    Run(1);
    EXPECT_EQ(low->particleCount(), 25);
    EXPECT_EQ(slow->particleCount(), 5);
}

TEST_F(RenderParticleTest, SizeAndColourFollowTheirCurvesOverLife) {
    ParticleSystem* p = Make();
    p->startLifetime = {2, 2};
    p->startSize = {2, 2};
    p->sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 0);
    p->colorOverLifetime =
        Gradient{{0.0f, {1, 1, 1, 1}}, {0.5f, {1, 0, 0, 0.5f}}, {1.0f, {0, 0, 0, 0}}};
    p->Emit(1);
    // Curves are read at age divided by lifetime, and the size curve multiplies the start size. At
    // 0.5 s of 2 s that is 0.25: the size is 2 * 0.75 = 1.5, and the colour lies halfway between
    // the first two keys, (1, 0.5, 0.5, 0.75).
    struct Case {
        double until;  // seconds of age
        float size;
        glm::vec4 color;
    } cases[] = {{0.5, 1.5f, {1, 0.5f, 0.5f, 0.75f}},
                 {1.0, 1.0f, {1, 0, 0, 0.5f}},
                 {1.5, 0.5f, {0.5f, 0, 0, 0.25f}}};
    double age = 0;
    for (const Case& c : cases) {
        Run(c.until - age, 0.25);  // quarter seconds add up exactly
        age = c.until;
        ASSERT_EQ(p->particleCount(), 1);
        const Particle& q = p->particles()[0];
        EXPECT_NEAR(q.size, c.size, 1e-4f) << "at " << c.until;
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(q.color[k], c.color[k], 1e-4f) << "at " << c.until;
    }
}

TEST_F(RenderParticleTest, AOneShotStopsEmittingAfterItsDuration) {
    ParticleSystem* p = Make(10);
    p->loop = false;
    p->duration = 1;
    p->startLifetime = {0.5f, 0.5f};
    // Emission ends at 1 s and a particle lives 0.5 s, so at 1.2 s the late ones remain, and by
    // 1.7 s all are gone.
    Run(1.2);
    EXPECT_FALSE(p->isEmitting());
    EXPECT_TRUE(p->isPlaying()) << "the last ones are still alive";
    Run(0.5);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(RenderParticleTest, TheSameSeedGivesTheSameParticles) {
    auto build = [&](std::uint32_t seed) {
        Node* n = Node::Create("fx");
        return n->AddComponentWith<ParticleSystem>([seed](ParticleSystem& p) {
            ParticlePresets::Explosion(p);
            // Set after the preset, so a seed written by the preset cannot replace it.
            p.randomSeed = seed;
        });
    };
    ParticleSystem* a = build(7);
    ParticleSystem* b = build(7);
    ParticleSystem* c = build(8);
    Run(0.3);
    ASSERT_GT(a->particleCount(), 0);
    ASSERT_EQ(a->particleCount(), b->particleCount());
    bool differs = false;
    for (int i = 0; i < a->particleCount(); ++i) {
        // Exact equality is intended: the same seed and the same steps repeat the same arithmetic.
        EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
        differs |= a->particles()[i].position != c->particles()[i].position;
    }
    EXPECT_TRUE(differs) << "another seed, other particles";
}

TEST_F(RenderParticleTest, LocalParticlesFollowTheNodeWorldOnesStay) {
    ParticleSystem* local = Make(0, {0, 0, 0});
    ParticleSystem* world = Make(0, {0, 0, 0});
    world->simulationSpace = ParticleSystem::SimulationSpace::World;
    // A point shape with zero speed keeps the particle where it was emitted, so the centre of the
    // bounds is the particle's own position.
    local->shape = world->shape = ParticleSystem::Shape::Point;
    local->Emit(1);
    world->Emit(1);
    local->transform().SetPosition({10, 0, 0});
    world->transform().SetPosition({10, 0, 0});
    engine.Step(kFrame);
    EXPECT_NEAR(local->bounds().center.x, 10.0f, 1e-3f);
    EXPECT_NEAR(world->bounds().center.x, 0.0f, 1e-3f);
}

TEST_F(RenderParticleTest, GravityAndConeDirectionMoveParticles) {
    ParticleSystem* p = Make();
    p->gravityModifier = 1;
    // With no opening angle the cone is a single line, so all four particles get the same
    // velocity.
    p->shapeAngle = 0;
    p->startSpeed = {3, 3};
    p->transform().SetRotation(math::Euler(0, 90, 0));  // the cone points along +X
    p->simulationSpace = ParticleSystem::SimulationSpace::World;
    p->Emit(4);
    // Read before any step, while gravity has not yet changed the velocity.
    for (const Particle& q : p->particles()) {
        EXPECT_NEAR(q.velocity.x, 3.0f, 1e-4f);
        EXPECT_NEAR(q.velocity.z, 0.0f, 1e-4f);
    }
    Run(1, 0.25);
    for (const Particle& q : p->particles()) EXPECT_NEAR(q.velocity.y, -9.81f, 1e-3f);
}

TEST_F(RenderParticleTest, StopKeepsOrClearsAndFrozenTimeFreezes) {
    ParticleSystem* p = Make(10);
    Run(1);
    p->Stop();
    Run(1);
    EXPECT_EQ(p->particleCount(), 10) << "stopped: no new ones, old ones live on";
    Time::SetTimeScale(0);
    // Twice the particles' lifetime: if time still ran, they would all be dead.
    Run(20);
    EXPECT_EQ(p->particleCount(), 10);
    // The scale is global, and the restart checked below needs time to run again.
    Time::SetTimeScale(1);
    p->Stop(true);
    EXPECT_EQ(p->particleCount(), 0);
    p->Play();
    Run(0.5);
    EXPECT_EQ(p->particleCount(), 5);
}

TEST_F(RenderParticleTest, QuadsFaceTheCameraAndBlendedOnesComeFarToNear) {
    ParticleSystem* p = Make();
    p->shape = ParticleSystem::Shape::Sphere;
    p->shapeRadius = 5;
    p->Emit(20);
    glm::vec3 eye(0, 0, -20), right(1, 0, 0), up(0, 1, 0), forward(0, 0, 1);
    std::vector<ParticleVertex> v;
    p->BuildQuads(eye, right, up, v);
    ASSERT_EQ(v.size(), 80u);
    float lastDepth = 1e9f;
    for (std::size_t q = 0; q < 20; ++q) {
        // Corners 0 and 2 are opposite each other, so their midpoint is the particle's centre.
        glm::vec3 centre = (v[q * 4].position + v[q * 4 + 2].position) * 0.5f;
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(glm::dot(v[q * 4 + k].position - centre, forward), 0, 1e-4f);
        float depth = glm::length(centre - eye);
        // Each quad may be no further away than the one before it; lastDepth starts out huge so
        // that the first one passes.
        EXPECT_LE(depth, lastDepth + 1e-4f);
        lastDepth = depth;
    }
}

TEST_F(RenderParticleTest, EveryPresetEmitsWithinItsLimit) {
    using Preset = void (*)(ParticleSystem&);
    const Preset presets[] = {ParticlePresets::Smoke, ParticlePresets::Fire,
                              ParticlePresets::Explosion, ParticlePresets::Sparks,
                              ParticlePresets::WindStreaks};
    for (Preset preset : presets) {
        Node* n = Node::Create("fx");
        auto* p = n->AddComponentWith<ParticleSystem>([&](ParticleSystem& s) { preset(s); });
        p->Emit(1);  // the wind streaks only come this way
        Run(0.5);
        EXPECT_GT(p->particleCount(), 0);
        EXPECT_LE(p->particleCount(), p->maxParticles);
        engine::DestroyImmediate(n);
    }
}

}  // namespace
}  // namespace engine::test
