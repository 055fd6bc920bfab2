#include "vehicle/look/WheelStyles.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "vehicle/look/CarPartMeshes.h"
#include "vehicle/look/MeshAssembler.h"

namespace vehicle {
namespace {

constexpr float kPi = 3.14159265358979f;

const glm::vec4 kLight(1.0f);
const glm::vec4 kShade(0.72f, 0.72f, 0.72f, 1.0f);
const glm::vec4 kDark(0.3f, 0.3f, 0.3f, 1.0f);

/// A point at (x, radius, angle) round the X axis; angles grow from +Y towards +Z.
glm::vec3 Round(float x, float radius, float angle) {
    return {x, radius * std::cos(angle), radius * std::sin(angle)};
}

/// What every rim has, as the stock one: a lip facing out, the barrel inside it and a dark
/// back so no light shows through. Returns the face's x.
struct RimFrame {
    float face, inner, hub;
};

RimFrame RimBase(MeshAssembler& m, float rimRadius, float width, float hubShare = 0.22f) {
    const float hw = width * 0.5f;
    RimFrame f{hw - 0.02f, rimRadius * 0.86f, rimRadius * hubShare};
    m.Revolve(0, {{f.face + 0.008f, rimRadius}, {f.face, f.inner}}, 24, {kLight});
    m.Revolve(0, {{f.face, f.inner}, {-hw + 0.02f, f.inner}}, 24, {kDark});
    m.Revolve(0, {{-hw * 0.3f, f.inner}, {-hw * 0.3f, 0.0f}}, 12, {kDark});
    return f;
}

void Hub(MeshAssembler& m, const RimFrame& f, const glm::vec4& cap = kLight) {
    m.Revolve(0, {{f.face - 0.05f, f.hub}, {f.face - 0.005f, f.hub}, {f.face - 0.005f, 0.0f}}, 10,
              {kShade, cap});
}

/// A straight spoke from radius r0 to r1 at `angle`, `across` wide, `thick` deep, its outer
/// face at x = `face`, leaning `lean` radians round the axis over its length.
void Spoke(MeshAssembler& m, float face, float r0, float r1, float angle, float across, float thick,
           float lean = 0, const glm::vec4& color = kLight) {
    const glm::vec3 a = Round(face - thick * 0.5f, r0, angle);
    const glm::vec3 b = Round(face - thick * 0.5f, r1, angle + lean);
    const glm::vec3 along = glm::normalize(b - a);
    const glm::vec3 centre = (a + b) * 0.5f;
    m.OrientedBox(0, centre, {thick * 0.5f, glm::length(b - a) * 0.5f, across * 0.5f}, {1, 0, 0},
                  along, color);
}

std::shared_ptr<engine::Mesh> MultiSpoke(float r, float width) {
    MeshAssembler m(1);
    RimFrame f = RimBase(m, r, width, 0.18f);
    Hub(m, f);
    const float thick = std::min(0.022f, width * 0.12f);
    for (int i = 0; i < 10; ++i)
        Spoke(m, f.face - 0.008f, f.hub * 0.8f, f.inner + 0.004f, 2.0f * kPi * i / 10.0f,
              r * 0.055f, thick);
    return m.Finish("Rim_MultiSpoke");
}

std::shared_ptr<engine::Mesh> CrossSpoke(float r, float width) {
    MeshAssembler m(1);
    RimFrame f = RimBase(m, r, width, 0.2f);
    Hub(m, f);
    const float thick = std::min(0.014f, width * 0.08f);
    // Pairs of thin spokes leaning opposite ways cross half way out: a mesh.
    for (int i = 0; i < 12; ++i) {
        const float a = 2.0f * kPi * i / 12.0f;
        Spoke(m, f.face - 0.004f, f.hub * 0.9f, f.inner + 0.003f, a, r * 0.03f, thick, 0.45f);
        Spoke(m, f.face - 0.004f - thick, f.hub * 0.9f, f.inner + 0.003f, a, r * 0.03f, thick,
              -0.45f, kShade);
    }
    return m.Finish("Rim_CrossSpoke");
}

std::shared_ptr<engine::Mesh> SolidDish(float r, float width) {
    MeshAssembler m(1);
    RimFrame f = RimBase(m, r, width, 0.26f);
    // A shallow dish from the lip in to the hub, lighter towards the rim, with five lug nuts.
    m.Revolve(0, {{f.face, f.inner}, {f.face - 0.012f, f.inner * 0.7f}, {f.face - 0.018f, f.hub}},
              24, {kLight, kShade});
    Hub(m, f);
    for (int i = 0; i < 5; ++i) {
        const glm::vec3 c = Round(f.face - 0.006f, f.hub * 0.62f, 2.0f * kPi * i / 5.0f);
        const float s = r * 0.035f;
        m.Box(0, c - glm::vec3(0.006f, s, s), c + glm::vec3(0.006f, s, s), kShade);
    }
    return m.Finish("Rim_Dish");
}

std::shared_ptr<engine::Mesh> SplitSix(float r, float width) {
    MeshAssembler m(1);
    RimFrame f = RimBase(m, r, width, 0.22f);
    Hub(m, f);
    const float thick = std::min(0.026f, width * 0.13f);
    // Six spokes that fork into a V towards the lip.
    for (int i = 0; i < 6; ++i) {
        const float a = 2.0f * kPi * i / 6.0f;
        const float fork = f.hub + (f.inner - f.hub) * 0.45f;
        Spoke(m, f.face - 0.01f, f.hub * 0.8f, fork + 0.01f, a, r * 0.1f, thick);
        Spoke(m, f.face - 0.01f, fork, f.inner + 0.004f, a, r * 0.05f, thick, 0.16f);
        Spoke(m, f.face - 0.01f, fork, f.inner + 0.004f, a, r * 0.05f, thick, -0.16f);
    }
    return m.Finish("Rim_SplitSix");
}

std::shared_ptr<engine::Mesh> Turbine(float r, float width) {
    MeshAssembler m(1);
    RimFrame f = RimBase(m, r, width, 0.3f);
    // A dark disc behind curved blades, as a turbine's fan.
    m.Revolve(0, {{f.face - 0.03f, f.inner}, {f.face - 0.03f, f.hub}}, 24, {kDark});
    Hub(m, f);
    const float thick = std::min(0.02f, width * 0.1f);
    for (int i = 0; i < 14; ++i) {
        const float a = 2.0f * kPi * i / 14.0f;
        const float mid = f.hub + (f.inner - f.hub) * 0.5f;
        Spoke(m, f.face - 0.008f, f.hub * 0.95f, mid + 0.006f, a, r * 0.07f, thick, 0.12f);
        Spoke(m, f.face - 0.008f, mid, f.inner + 0.004f, a + 0.12f, r * 0.07f, thick, 0.22f);
    }
    return m.Finish("Rim_Turbine");
}

std::shared_ptr<engine::Mesh> Steel(float r, float width) {
    MeshAssembler m(1);
    RimFrame f = RimBase(m, r, width, 0.3f);
    // A pressed steel face: a flat ring with round-ish holes in it, and a hub cap.
    const float holeR = f.hub + (f.inner - f.hub) * 0.5f;
    m.Revolve(0, {{f.face - 0.004f, f.inner}, {f.face - 0.01f, holeR + r * 0.1f}}, 24, {kShade});
    m.Revolve(0, {{f.face - 0.01f, holeR + r * 0.1f}, {f.face - 0.01f, holeR - r * 0.1f}}, 24,
              {kShade});
    m.Revolve(0, {{f.face - 0.01f, holeR - r * 0.1f}, {f.face - 0.016f, f.hub}}, 24, {kShade});
    for (int i = 0; i < 8; ++i) {
        // Dark holes, standing a hair proud of the face so they win the depth test.
        const glm::vec3 c = Round(f.face - 0.008f, holeR, 2.0f * kPi * (i + 0.5f) / 8.0f);
        const float s = r * 0.065f;
        m.OrientedBox(0, c, {0.002f, s, s}, {1, 0, 0}, glm::normalize(glm::vec3(0, c.y, c.z)),
                      kDark);
    }
    m.Revolve(0,
              {{f.face - 0.04f, f.hub}, {f.face + 0.004f, f.hub * 0.8f}, {f.face + 0.006f, 0.0f}},
              12, {kLight, kLight});
    return m.Finish("Rim_Steel");
}

/// The sidewalls and shoulders every tyre has; returns the shoulder's width.
float Sidewalls(MeshAssembler& m, float radius, float width) {
    const float rim = CarPartMeshes::RimRadius(radius);
    const float hw = width * 0.5f;
    const float shoulder = std::min(0.3f * width, 0.25f * (radius - rim));
    const float bead = rim + 0.35f * (radius - rim);
    m.Revolve(0, {{-hw + 0.01f, rim}, {-hw, bead}, {-hw, radius - shoulder}}, 24, {kShade, kShade});
    m.Revolve(0, {{hw, radius - shoulder}, {hw, bead}, {hw - 0.01f, rim}}, 24, {kShade, kShade});
    return shoulder;
}

std::shared_ptr<engine::Mesh> Slick(float radius, float width) {
    MeshAssembler m(1);
    const float hw = width * 0.5f;
    const float shoulder = Sidewalls(m, radius, width);
    // One smooth band with rounded shoulders.
    m.Revolve(0,
              {{-hw, radius - shoulder},
               {-hw + shoulder * 0.4f, radius - shoulder * 0.25f},
               {-hw + shoulder, radius},
               {hw - shoulder, radius},
               {hw - shoulder * 0.4f, radius - shoulder * 0.25f},
               {hw, radius - shoulder}},
              32, {kShade, kShade, kLight, kShade, kShade});
    return m.Finish("Tyre_Slick");
}

std::shared_ptr<engine::Mesh> OffRoad(float radius, float width) {
    MeshAssembler m(1);
    const float hw = width * 0.5f;
    const float shoulder = Sidewalls(m, radius, width);
    const float depth = std::min(0.035f, 0.14f * (radius - CarPartMeshes::RimRadius(radius)));
    const float base = radius - depth;
    // The carcass under the knobs, dark, then staggered blocks standing up to the full radius.
    m.Revolve(0,
              {{-hw, radius - shoulder},
               {-hw + shoulder, base},
               {hw - shoulder, base},
               {hw, radius - shoulder}},
              24, {kDark, kDark, kDark});
    constexpr int kRows = 16;
    const float step = 2.0f * kPi / kRows;
    for (int s = 0; s < kRows; ++s) {
        for (int side = 0; side < 2; ++side) {
            const float a = step * (s + (side ? 0.5f : 0.0f));
            const float x0 = side ? 0.02f * width : -hw + shoulder * 0.3f;
            const float x1 = side ? hw - shoulder * 0.3f : -0.02f * width;
            const glm::vec3 c = Round((x0 + x1) * 0.5f, base + depth * 0.5f, a);
            m.OrientedBox(0, c, {(x1 - x0) * 0.5f, depth * 0.5f, radius * step * 0.3f}, {1, 0, 0},
                          glm::normalize(glm::vec3(0, c.y, c.z)), kLight);
        }
    }
    return m.Finish("Tyre_OffRoad");
}

/// The stock tread between the shoulders, in a shallower pattern, plus a band on the outer
/// sidewall in sub-mesh 1 from `from` to `to` of the way from the rim out.
std::shared_ptr<engine::Mesh> Banded(float radius, float width, float from, float to,
                                     const char* name) {
    MeshAssembler m(2);
    const float hw = width * 0.5f;
    const float shoulder = Sidewalls(m, radius, width);
    const float rim = CarPartMeshes::RimRadius(radius);
    m.Revolve(0,
              {{-hw, radius - shoulder},
               {-hw + shoulder, radius},
               {hw - shoulder, radius},
               {hw, radius - shoulder}},
              28, {kShade, kLight, kShade});
    // Grooves round the tread.
    for (float x : {-0.2f * width, 0.2f * width})
        m.Revolve(0, {{x - 0.008f, radius + 0.001f}, {x + 0.008f, radius + 0.001f}}, 28, {kDark});
    const float r0 = rim + (radius - rim) * from, r1 = rim + (radius - rim) * to;
    m.Revolve(1, {{hw + 0.002f, r1}, {hw + 0.002f, r0}}, 28, {kLight});
    return m.Finish(name);
}

}  // namespace

std::shared_ptr<engine::Mesh> WheelStyles::Rim(int style, float rimRadius, float width) {
    switch (style) {
        case 1:
            return MultiSpoke(rimRadius, width);
        case 2:
            return CrossSpoke(rimRadius, width);
        case 3:
            return SolidDish(rimRadius, width);
        case 4:
            return SplitSix(rimRadius, width);
        case 5:
            return Turbine(rimRadius, width);
        case 6:
            return Steel(rimRadius, width);
        default:
            return CarPartMeshes::Rim(rimRadius, width);
    }
}

std::shared_ptr<engine::Mesh> WheelStyles::Tyre(int style, float radius, float width) {
    switch (style) {
        case 1:
            return Slick(radius, width);
        case 2:
            return OffRoad(radius, width);
        case 3:
            return Banded(radius, width, 0.3f, 0.62f, "Tyre_Whitewall");
        case 4:
            return Banded(radius, width, 0.52f, 0.6f, "Tyre_RacingStripe");
        default:
            return CarPartMeshes::Tyre(radius, width);
    }
}

bool WheelStyles::TyreHasBand(int style) {
    return style == 3 || style == 4;
}

glm::vec4 WheelStyles::TyreBandColor(int style) {
    return style == 4 ? glm::vec4(0.95f, 0.78f, 0.1f, 1) : glm::vec4(0.92f, 0.92f, 0.9f, 1);
}

}  // namespace vehicle
