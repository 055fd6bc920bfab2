#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;
// Frame times summed in floating point land a hair short; a rate of 10/s over 60 frames of
// 1/60 s is 10 particles, not 9.
constexpr double kEmitSlack = 1e-6;

// An empty or reversed range gives min without drawing a random number, so switching a setting
// between fixed and ranged shifts the sequence for later picks.
float Pick(Random& r, const ParticleSystem::Range& range) {
    if (range.max <= range.min) return range.min;
    return r.Range(range.min, range.max);
}

}  // namespace

const std::shared_ptr<Texture2D>& ParticleSystem::DefaultTexture() {
    // Built on the first call and shared by later callers.
    static const std::shared_ptr<Texture2D> dot = [] {
        constexpr int kSize = 32;
        auto t = std::make_shared<Texture2D>(kSize, kSize, "particle");
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Samples at pixel centres, mapped to -1..1: column 0 gives -0.969 and column 31
                // gives 0.969, so the dot is symmetric.
                float dx = (x + 0.5f) / kSize * 2.0f - 1.0f, dy = (y + 0.5f) / kSize * 2.0f - 1.0f;
                float d = std::sqrt(dx * dx + dy * dy);
                // Corners lie farther than 1 from the centre; the clamp makes them fully
                // transparent.
                float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                a = a * a * (3.0f - 2.0f * a);  // smooth falloff to the rim
                // NOLINTNEXTLINE(bugprone-incorrect-roundings): a is in [0, 1], never negative
                t->SetPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(a * 255.0f + 0.5f)});
            }
        return t;
    }();
    return dot;
}

void ParticleSystem::Awake() {
    // Seeding happens once. Play and Emit hold the same guard because they may run before Awake,
    // and a second seeding would repeat the sequence.
    if (!seeded_) {
        random_.InitState(randomSeed);
        seeded_ = true;
    }
}

void ParticleSystem::OnEnable() {
    if (Renderer* r = Renderer::Instance()) r->Register(this);
    if (playOnAwake && !emitting_ && time_ == 0 && particles_.empty()) Play();
}

void ParticleSystem::OnDisable() {
    if (Renderer* r = Renderer::Instance()) r->Unregister(this);
}

void ParticleSystem::LateUpdate() {
    Simulate(static_cast<float>(Time::deltaTime()));
}

void ParticleSystem::Play() {
    if (!seeded_) {
        random_.InitState(randomSeed);
        seeded_ = true;
    }
    // Calling Play while emitting changes nothing; after a stop it restarts the cycle and drops
    // the owed fraction, and live particles stay.
    if (!emitting_) {
        time_ = 0;
        emitCarry_ = 0;
    }
    emitting_ = true;
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) particles_.clear();
}

int ParticleSystem::effectiveMaxParticles() const {
    // A negative limit counts as 0. Halves round away from zero: 5 at scale 0.5 gives 3.
    float scaled = static_cast<float>(std::max(maxParticles, 0)) * QualitySettings::particleScale();
    return static_cast<int>(std::lround(scaled));
}

glm::mat4 ParticleSystem::simulationToWorld() const {
    if (simulationSpace == SimulationSpace::World || !node()) return glm::mat4(1);
    return transform().localToWorldMatrix();
}

// Does not check the particle limit; Emit does that before calling.
void ParticleSystem::EmitOne() {
    glm::vec3 pos(0), dir(0, 0, 1);
    switch (shape) {
        case Shape::Point:
            dir = random_.onUnitSphere();
            break;
        case Shape::Sphere: {
            glm::vec3 p = random_.insideUnitSphere();
            float len = glm::length(p);
            // A point almost at the centre has no usable direction, and dividing by its length
            // would blow up, so a random direction stands in.
            dir = len > 1e-5f ? p / len : random_.onUnitSphere();
            pos = p * shapeRadius;
            break;
        }
        case Shape::Cone: {
            glm::vec2 disc = random_.insideUnitCircle();
            pos = glm::vec3(disc.x, disc.y, 0) * shapeRadius;
            // Directions lean out with the distance from the axis, as from a cone's apex.
            float spread = std::tan(glm::radians(std::clamp(shapeAngle, 0.0f, 89.0f)));
            // At 25 degrees a particle on the rim leans 25 degrees and one at half the radius
            // about 13. The clamp to 89 keeps the tangent finite.
            dir = glm::normalize(glm::vec3(disc.x * spread, disc.y * spread, 1.0f));
            break;
        }
    }
    Particle p;
    // The floor keeps age / lifetime in Simulate from dividing by zero.
    p.lifetime = std::max(Pick(random_, startLifetime), 1e-4f);
    float speed = Pick(random_, startSpeed);
    p.startSize = Pick(random_, startSize);
    p.rotation = Pick(random_, startRotation);
    float blendAB = random_.value();
    p.startColor = startColorA + (startColorB - startColorA) * blendAB;
    // World particles are converted once, at birth, so later movement of the node does not carry
    // them along.
    if (simulationSpace == SimulationSpace::World && node()) {
        const Transform& t = transform();
        p.position = t.TransformPoint(pos);
        p.velocity = t.TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    // A new particle is not advanced in the step that emits it, so its size and colour at life 0
    // are set here for drawing.
    p.size = p.startSize * (sizeOverLifetime ? sizeOverLifetime->Evaluate(0) : 1.0f);
    p.color = p.startColor * (colorOverLifetime ? colorOverLifetime->Evaluate(0) : glm::vec4(1));
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    if (!seeded_) {
        random_.InitState(randomSeed);
        seeded_ = true;
    }
    // Room is negative when the limit has dropped below the live count; the loop then emits
    // nothing, and the surplus dies of age.
    int room = effectiveMaxParticles() - particleCount();
    for (int i = 0; i < std::min(count, room); ++i) EmitOne();
}

void ParticleSystem::EmitScheduled(double from, double to) {
    // Bursts due in [from, to) of the cycle: consecutive frames split the cycle without a gap
    // or an overlap, and a burst at 0 fires on the first frame.
    float scale = QualitySettings::particleScale();
    for (const Burst& b : bursts) {
        double t = b.time;
        // Both ends shift by the same slack, so windows still meet exactly. If a sum lands on
        // 0.5000001, a burst at 0.5 fires in the step that starts there and not in the one before.
        // A burst timed at the cycle's end or later falls in no window.
        if (t >= from - kEmitSlack && t < to - kEmitSlack)
            Emit(static_cast<int>(std::lround(b.count * scale)));
    }
}

void ParticleSystem::Simulate(float seconds) {
    // Written this way round so that NaN is rejected along with zero and negative steps.
    if (!(seconds > 0)) return;
    double dt = seconds;

    glm::vec3 gravity(0, -kGravity * gravityModifier, 0);
    // Local velocities are in the node's axes, so world gravity has to be turned into them.
    if (simulationSpace == SimulationSpace::Local && node())
        gravity = transform().InverseTransformDirection(gravity);
    // A drag of 2.5 over 1/60 s keeps about 0.958 of the speed. Over 0.5 s the formula would give
    // -0.25 and reverse the motion, hence the floor at 0.
    float keep = std::max(0.0f, 1.0f - drag * seconds);
    // Survivors slide down in place. w never passes i, so no unread particle is overwritten, and
    // the order of emission is kept.
    std::size_t w = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += seconds;
        if (p.age >= p.lifetime) continue;
        p.velocity = (p.velocity + gravity * seconds) * keep;
        p.position += p.velocity * seconds;
        float life = p.age / p.lifetime;
        p.size = p.startSize * (sizeOverLifetime ? sizeOverLifetime->Evaluate(life) : 1.0f);
        p.color =
            p.startColor * (colorOverLifetime ? colorOverLifetime->Evaluate(life) : glm::vec4(1));
        particles_[w++] = p;
    }
    // The dead go before emission so that their places count as room for new particles.
    particles_.resize(w);

    if (emitting_) {
        // The minimum cycle of 1 ms lets the loop below end even when duration is 0 or negative.
        double cycle = std::max(static_cast<double>(duration), 1e-3);
        double from = time_, to = time_ + dt;
        double emitSpan = dt;
        // The last step of a one-shot emits just for the time left: from 1.4 s of a 1.5 s cycle, a
        // 0.2 s step counts as 0.1 s.
        if (!loop && to >= cycle) emitSpan = std::max(0.0, cycle - from);
        emitCarry_ += rateOverTime * QualitySettings::particleScale() * emitSpan;
        int n = static_cast<int>(std::floor(emitCarry_ + kEmitSlack));
        // The unspent fraction waits for the next step: 12 a second at 60 frames adds 0.2 a frame,
        // so one particle leaves every fifth frame. The slack can round up past the carry, hence
        // the floor at 0.
        emitCarry_ = std::max(0.0, emitCarry_ - n);
        if (loop) {
            // One long step may cross several cycles. With a 1 s cycle, going from 0.9 by 1.3 s
            // covers [0.9, 1), [0, 1) and [0, 0.2).
            while (to >= cycle) {
                EmitScheduled(from, cycle);
                from = 0;
                to -= cycle;
            }
            EmitScheduled(from, to);
        } else {
            EmitScheduled(from, std::min(to, cycle));
            if (to >= cycle) emitting_ = false;
        }
        // Runs after the bursts, so near the limit they take the room first. It also runs in the
        // step that ends a one-shot.
        Emit(n);
        time_ = loop ? to : std::min(to, cycle);
    }

    // The box starts inside out so that the first particle sets both corners. It stays that way
    // with no particles, which is why bounds() tests for that first.
    boundsMin_ = glm::vec3(std::numeric_limits<float>::max());
    boundsMax_ = glm::vec3(-std::numeric_limits<float>::max());
    for (const Particle& p : particles_) {
        glm::vec3 r(p.size * 0.5f * (1.0f + lengthScale) + glm::length(p.velocity) * speedScale);
        boundsMin_ = glm::min(boundsMin_, p.position - r);
        boundsMax_ = glm::max(boundsMax_, p.position + r);
    }
}

Bounds ParticleSystem::bounds() const {
    if (particles_.empty()) {
        glm::vec3 at = node() ? transform().position() : glm::vec3(0);
        return Bounds(at, glm::vec3(0));
    }
    Bounds b = Bounds::FromMinMax(boundsMin_, boundsMax_);
    return simulationSpace == SimulationSpace::World ? b : b.Transformed(simulationToWorld());
}

void ParticleSystem::BuildQuads(const glm::vec3& cameraPosition, const glm::vec3& right,
                                const glm::vec3& up, std::vector<ParticleVertex>& out) const {
    if (particles_.empty()) return;
    glm::mat4 toWorld = simulationToWorld();
    bool local = simulationSpace == SimulationSpace::Local && node();
    // Indices are sorted rather than particles, as this method is const and the array order has to
    // survive.
    std::vector<std::uint32_t> order(particles_.size());
    std::iota(order.begin(), order.end(), 0u);
    std::vector<glm::vec3> world(particles_.size());
    for (std::size_t i = 0; i < particles_.size(); ++i)
        world[i] = local ? glm::vec3(toWorld * glm::vec4(particles_[i].position, 1.0f))
                         : particles_[i].position;
    // Alpha results depend on drawing order; additive sums do not, so they skip the sort.
    if (blend == BlendMode::Alpha || blend == BlendMode::Premultiplied) {
        std::vector<float> dist(particles_.size());
        for (std::size_t i = 0; i < world.size(); ++i) {
            glm::vec3 d = world[i] - cameraPosition;
            dist[i] = glm::dot(d, d);
        }
        // A stable sort keeps particles at equal distance in emission order, so they do not swap
        // between frames.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return dist[a] > dist[b]; });
    }
    glm::vec3 forward = glm::normalize(glm::cross(right, up));
    out.reserve(out.size() + particles_.size() * 4);
    for (std::uint32_t i : order) {
        const Particle& p = particles_[i];
        glm::vec3 c = world[i];
        float half = p.size * 0.5f;
        glm::vec3 ax, ay;
        if (lengthScale > 0 || speedScale > 0) {
            glm::vec3 v = local ? glm::vec3(toWorld * glm::vec4(p.velocity, 0.0f)) : p.velocity;
            // Drops the part of the velocity along the view axis so that the quad still faces the
            // camera. Motion straight along that axis leaves nothing, and up is used instead.
            glm::vec3 along = v - forward * glm::dot(v, forward);
            float len = glm::length(along);
            glm::vec3 dir = len > 1e-5f ? along / len : up;
            glm::vec3 side = glm::normalize(glm::cross(forward, dir));
            // Uses the full speed rather than its on-screen part; the maximum below keeps a quad
            // from getting shorter than it is wide.
            float halfLength = 0.5f * (p.size * lengthScale + glm::length(v) * speedScale);
            ax = side * half;
            ay = dir * std::max(halfLength, half);
        } else {
            float a = glm::radians(p.rotation);
            float cs = std::cos(a), sn = std::sin(a);
            ax = (right * cs + up * sn) * half;
            ay = (up * cs - right * sn) * half;
        }
        // The corners go round from lower left through upper left, the order that the index
        // pattern 0, 1, 2, 0, 2, 3 in EnsureQuadIndices expects.
        out.push_back({c - ax - ay, {0, 0}, p.color});
        out.push_back({c - ax + ay, {0, 1}, p.color});
        out.push_back({c + ax + ay, {1, 1}, p.color});
        out.push_back({c + ax - ay, {1, 0}, p.color});
    }
}

}  // namespace engine
