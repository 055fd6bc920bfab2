#include "vehicle/look/CarPartMeshes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "vehicle/look/MeshAssembler.h"

namespace vehicle {
namespace {

constexpr float kPi = 3.14159265358979f;
// Must be even, because high and low tread blocks alternate. With 20, block 19 is low and the one
// after it counts as high, just like block 0, so the ring closes.
constexpr int kTyreBlocks = 20;

const glm::vec4 kLight(1.0f);
const glm::vec4 kShade(0.72f, 0.72f, 0.72f, 1.0f);
const glm::vec4 kDark(0.3f, 0.3f, 0.3f, 1.0f);

/// A point at (x, radius, angle) round the X axis; angles grow from +Y towards +Z.
glm::vec3 Round(float x, float radius, float angle) {
    return {x, radius * std::cos(angle), radius * std::sin(angle)};
}

}  // namespace

// Tyre uses this for its inner edge, but Rim takes its radius as given, so the two meet only when
// the caller passes this value: 0.198 for a 0.33 tyre.
float CarPartMeshes::RimRadius(float tyreRadius) {
    return tyreRadius * 0.6f;
}

std::shared_ptr<engine::Mesh> CarPartMeshes::Tyre(float radius, float width) {
    MeshAssembler m(1);
    const float rim = RimRadius(radius);
    const float hw = width * 0.5f;
    // These are shares of the wall between rim and tread, so the profile cannot fold over: the
    // bead lies 35% up and the shoulder starts at 75% or higher. A 0.33 by 0.24 tyre has a wall of
    // 0.132, giving a shoulder of 0.033, a bead at 0.244 and a groove of 0.0106.
    const float shoulder = std::min(0.3f * width, 0.25f * (radius - rim));
    const float bead = rim + 0.35f * (radius - rim);
    const float groove = std::min(0.018f, 0.08f * (radius - rim));
    // Sidewalls from the bead up to the shoulder, both sides.
    m.Revolve(0, {{-hw + 0.01f, rim}, {-hw, bead}, {-hw, radius - shoulder}}, kTyreBlocks,
              {kShade, kShade});
    m.Revolve(0, {{hw, radius - shoulder}, {hw, bead}, {hw - 0.01f, rim}}, kTyreBlocks,
              {kShade, kShade});
    // Tread blocks: every other block stands proud, with steps between them.
    for (int s = 0; s < kTyreBlocks; ++s) {
        const float a0 = 2.0f * kPi * static_cast<float>(s) / kTyreBlocks;
        const float a1 = 2.0f * kPi * static_cast<float>(s + 1) / kTyreBlocks;
        const float r = s % 2 == 0 ? radius : radius - groove;
        const float rNext = (s + 1) % 2 == 0 ? radius : radius - groove;
        const glm::vec4 c = s % 2 == 0 ? kLight : kDark;
        m.FlatQuad(0, Round(-hw + shoulder, r, a0), Round(-hw + shoulder, r, a1),
                   Round(hw - shoulder, r, a1), Round(hw - shoulder, r, a0), c);
        m.FlatQuad(0, Round(-hw, radius - shoulder, a0), Round(-hw, radius - shoulder, a1),
                   Round(-hw + shoulder, r, a1), Round(-hw + shoulder, r, a0), kShade);
        m.FlatQuad(0, Round(hw - shoulder, r, a0), Round(hw - shoulder, r, a1),
                   Round(hw, radius - shoulder, a1), Round(hw, radius - shoulder, a0), kShade);
        // `out` runs along the tread: taking the radial share, cos(0.2), off a direction 0.2
        // radians to one side leaves just the tangent.
        if (r != rNext) {
            // The step faces the way the lower block lies.
            glm::vec3 out =
                Round(0, 1, r > rNext ? a1 + 0.2f : a1 - 0.2f) - Round(0, 1, a1) * std::cos(0.2f);
            m.FlatQuadFacing(0, Round(-hw + shoulder, r, a1), Round(hw - shoulder, r, a1),
                             Round(hw - shoulder, rNext, a1), Round(-hw + shoulder, rNext, a1), out,
                             kDark);
        }
    }
    return m.Finish("Tyre");
}

std::shared_ptr<engine::Mesh> CarPartMeshes::Rim(float rimRadius, float width) {
    MeshAssembler m(1);
    const float hw = width * 0.5f;
    const float face = hw - 0.02f;
    const float inner = rimRadius * 0.86f;
    // The lip facing out, the barrel inside it and a dark back, so no light shows through.
    m.Revolve(0, {{face + 0.008f, rimRadius}, {face, inner}}, 20, {kLight});
    m.Revolve(0, {{face, inner}, {-hw + 0.02f, inner}}, 20, {kDark});
    m.Revolve(0, {{-hw * 0.3f, inner}, {-hw * 0.3f, 0.0f}}, 12, {kDark});
    // Hub.
    const float hub = rimRadius * 0.22f;
    m.Revolve(0, {{face - 0.05f, hub}, {face - 0.005f, hub}, {face - 0.005f, 0.0f}}, 8,
              {kShade, kLight});
    // Spokes.
    const float thick = std::min(0.03f, width * 0.15f);
    for (int i = 0; i < 5; ++i) {
        float a = 2.0f * kPi * static_cast<float>(i) / 5.0f;
        glm::vec3 radial = Round(0, 1, a);
        // Both ends overlap their neighbours, starting inside the hub and reaching 4 mm past the
        // barrel, so no gap shows at the joints.
        float r0 = hub * 0.8f, r1 = inner + 0.004f;
        glm::vec3 centre = glm::vec3(face - 0.01f - thick * 0.5f, 0, 0) + radial * (r0 + r1) * 0.5f;
        m.OrientedBox(0, centre, {thick * 0.5f, (r1 - r0) * 0.5f, rimRadius * 0.11f}, {1, 0, 0},
                      radial, kLight);
    }
    return m.Finish("Rim");
}

std::shared_ptr<engine::Mesh> CarPartMeshes::BrakeDisc(float rimRadius, float width) {
    MeshAssembler m(1);
    // The 0.02 and 0.05 repeat Rim's offsets for its face and the back of its hub, so a change
    // there belongs here too. For a 0.24 wide tyre the disc spans x 0.018 to 0.04, behind spokes
    // whose backs are at 0.06.
    const float face = width * 0.5f - 0.02f - 0.05f;
    const float x1 = std::max(face - 0.01f, -width * 0.2f), x0 = x1 - 0.022f;
    const float r = rimRadius * 0.74f;
    m.Revolve(0, {{x0, 0.0f}, {x0, r}, {x1, r}, {x1, r * 0.32f}}, 18, {kShade, kShade, kLight});
    // The hat in the middle, darker.
    m.Revolve(0, {{x1, r * 0.32f}, {x1 + 0.012f, r * 0.3f}, {x1 + 0.012f, 0.0f}}, 10,
              {kDark, kDark});
    return m.Finish("BrakeDisc");
}

std::shared_ptr<engine::Mesh> CarPartMeshes::Bumper(const glm::vec3& size, bool front,
                                                    float bendBack) {
    MeshAssembler m(2);
    const float hx = size.x * 0.5f, hy = size.y * 0.5f, hz = size.z * 0.5f;
    // Capped at a quarter of the height, so the two bevels leave at least half of the face flat.
    const float c = std::min(0.035f, size.y * 0.25f);
    const float dir = front ? 1.0f : -1.0f;
    // Profile in (y, z) with the outer face at +z; the ends curve back towards the body.
    const std::vector<glm::vec2> profile = {{-hy, -hz},   {-hy, hz - c}, {-hy + c, hz},
                                            {hy - c, hz}, {hy, hz - c},  {hy, -hz}};
    constexpr int kStations = 9;
    auto point = [&](int station, std::size_t k) {
        float t = static_cast<float>(station) / (kStations - 1);
        float x = -hx + 2.0f * hx * t;
        // The cube keeps the middle nearly straight: halfway out, a bend of 0.1 gives 0.0125, and
        // the ends get all of it. The width must not be zero, since it divides here.
        float bend = bendBack * std::pow(std::abs(x) / hx, 3.0f);
        glm::vec2 p = profile[k % profile.size()];
        return glm::vec3(x, p.x, dir * (p.y - bend));
    };
    for (int s = 0; s + 1 < kStations; ++s)
        for (std::size_t k = 0; k < profile.size(); ++k) {
            glm::vec3 a = point(s, k), b = point(s, k + 1), cc = point(s + 1, k + 1),
                      d = point(s + 1, k);
            // Averaging two opposite corners at both stations gives a point inside the section,
            // and the way from it to the quad's middle points outwards. A fixed corner order would
            // not do, because `dir` mirrors the profile for a rear bumper.
            glm::vec3 mid = (a + b + cc + d) * 0.25f;
            glm::vec3 axis =
                (point(s, 0) + point(s, 3) + point(s + 1, 0) + point(s + 1, 3)) * 0.25f;
            m.FlatQuadFacing(0, a, b, cc, d, glm::vec3(0, mid.y - axis.y, mid.z - axis.z));
        }
    for (int s : {0, kStations - 1}) {
        glm::vec3 centre(0);
        for (std::size_t k = 0; k < profile.size(); ++k) centre += point(s, k);
        centre /= static_cast<float>(profile.size());
        glm::vec3 out(s == 0 ? -1.0f : 1.0f, 0, 0);
        for (std::size_t k = 0; k < profile.size(); ++k) {
            glm::vec3 a = point(s, k), b = point(s, k + 1);
            // The winding differs between the two ends and flips again with `dir`, so the normal
            // decides the order of the corners.
            glm::vec3 n = FaceNormal(centre, a, b);
            if (glm::dot(n, out) >= 0)
                m.FlatTriangle(0, centre, a, b);
            else
                m.FlatTriangle(0, centre, b, a);
        }
    }
    // A rubbing strip across the face.
    const float stripZ = dir * (hz + 0.006f);
    // min and max keep the box's corners in order when `dir` is negative. The strip is straight
    // while the face curves: at 0.55 of the half width the default bend has moved the face back
    // about 0.018, so the strip's back, 0.02 deep, is still buried.
    m.Box(1, {-hx * 0.55f, -0.02f, std::min(stripZ, dir * (hz - 0.02f))},
          {hx * 0.55f, 0.02f, std::max(stripZ, dir * (hz - 0.02f))});
    return m.Finish(front ? "FrontBumper" : "RearBumper");
}

std::shared_ptr<engine::Mesh> CarPartMeshes::Spoiler(float span, float chord, float uprightHeight,
                                                     float spread) {
    MeshAssembler m(2);
    // A positive tilt leans the wing's top towards +Z, which lowers its front edge and raises the
    // rear one. The lip slopes the other way.
    const float tilt = (uprightHeight > 0 ? 10.0f : -8.0f) * kPi / 180.0f;
    const glm::vec3 up(0, std::cos(tilt), std::sin(tilt));
    m.OrientedBox(0, {0, 0, 0}, {span * 0.5f, 0.018f, chord * 0.5f}, {1, 0, 0}, up);
    for (float side : {-1.0f, 1.0f})
        m.Box(uprightHeight > 0 ? 1 : 0,
              {side * span * 0.5f - 0.008f, -0.07f, -chord * 0.5f - 0.02f},
              {side * span * 0.5f + 0.008f, 0.05f, chord * 0.5f + 0.01f});
    if (uprightHeight > 0)
        for (float side : {-1.0f, 1.0f}) {
            // A span of 1.4 with a spread of 0.6 puts the uprights 0.42 from the middle. Their
            // tops end at y 0, inside the wing's thickness.
            float x = side * span * 0.5f * spread;
            m.Box(1, {x - 0.016f, -uprightHeight, -0.05f}, {x + 0.016f, 0.0f, 0.03f});
        }
    return m.Finish("Spoiler");
}

}  // namespace vehicle
