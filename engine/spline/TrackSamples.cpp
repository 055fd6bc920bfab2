#include "engine/spline/TrackSamples.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// The palette the pieces share.
const glm::vec4 kAsphalt{0.22f, 0.23f, 0.25f, 1};
const glm::vec4 kBarrierRed{0.80f, 0.18f, 0.14f, 1};
const glm::vec4 kWallTop{0.93f, 0.93f, 0.90f, 1};
const glm::vec4 kConcrete{0.70f, 0.72f, 0.76f, 1};
const glm::vec4 kUnderside{0.42f, 0.43f, 0.47f, 1};
const glm::vec4 kSteel{0.58f, 0.62f, 0.68f, 1};
const glm::vec4 kSteelDark{0.34f, 0.36f, 0.41f, 1};
const glm::vec4 kYellow{0.96f, 0.74f, 0.10f, 1};
const glm::vec4 kTubeLight{0.62f, 0.70f, 0.80f, 1};
const glm::vec4 kTubeDark{0.40f, 0.46f, 0.56f, 1};
const glm::vec4 kPlanks{0.62f, 0.45f, 0.28f, 1};
const glm::vec4 kOrange{0.96f, 0.52f, 0.10f, 1};
const glm::vec4 kWhite{0.95f, 0.95f, 0.93f, 1};

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m) {
    m->MarkDirty();
    return m;
}

// ---- slices ----

std::uint32_t SliceVertex(Mesh& m, glm::vec2 p, glm::vec2 n, glm::vec4 color, float u) {
    m.positions.emplace_back(p.x, p.y, 0.0f);
    m.normals.emplace_back(n.x, n.y, 0.0f);
    m.uvs.emplace_back(u, 0.0f);
    m.colors.push_back(color);
    return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// One face of a slice with its own two vertices; its front is to the left of a → b seen from
// behind, which for the clockwise outline of a solid is outside.
void HardFace(Mesh& m, glm::vec2 a, glm::vec2 b, glm::vec4 color, float ua, float ub) {
    glm::vec2 d = glm::normalize(b - a);
    glm::vec2 n(-d.y, d.x);
    std::uint32_t i = SliceVertex(m, a, n, color, ua);
    std::uint32_t j = SliceVertex(m, b, n, color, ub);
    m.indices.insert(m.indices.end(), {i, j});
}

// A closed outline, clockwise seen from behind, face by face; U runs along it in metres / 4.
void HardOutline(Mesh& m, const std::vector<glm::vec2>& corners,
                 const std::vector<glm::vec4>& colors) {
    float u = 0;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        glm::vec2 a = corners[k], b = corners[(k + 1) % corners.size()];
        float len = glm::length(b - a);
        HardFace(m, a, b, colors[k], u / 4.0f, (u + len) / 4.0f);
        u += len;
    }
}

// ---- segments ----

// Adds a triangle facing along `facing` whatever order the corners come in; none where the
// corners fall in a line.
void Triangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, glm::vec3 facing) {
    glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::length(n) < 1e-9f) return;  // where a profile meets the ground
    if (glm::dot(n, facing) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

std::uint32_t Vertex(Mesh& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv, glm::vec4 color) {
    m.positions.push_back(p);
    m.normals.push_back(glm::normalize(n));
    m.uvs.push_back(uv);
    m.colors.push_back(color);
    return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// A flat quad a, b, c, d (in order round its edge) facing along `n`.
void Quad(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n, glm::vec4 color,
          glm::vec2 uvA = {0, 0}, glm::vec2 uvC = {1, 1}) {
    std::uint32_t i = Vertex(m, a, n, uvA, color);
    std::uint32_t j = Vertex(m, b, n, {uvC.x, uvA.y}, color);
    std::uint32_t k = Vertex(m, c, n, uvC, color);
    std::uint32_t l = Vertex(m, d, n, {uvA.x, uvC.y}, color);
    Triangle(m, i, j, k, n);
    Triangle(m, i, k, l, n);
}

void Box(Mesh& m, glm::vec3 lo, glm::vec3 hi, glm::vec4 color) {
    glm::vec3 c[8];
    for (int i = 0; i < 8; ++i)
        c[i] = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
    Quad(m, c[1], c[3], c[7], c[5], {1, 0, 0}, color);
    Quad(m, c[0], c[4], c[6], c[2], {-1, 0, 0}, color);
    Quad(m, c[2], c[6], c[7], c[3], {0, 1, 0}, color);
    Quad(m, c[0], c[1], c[5], c[4], {0, -1, 0}, color);
    Quad(m, c[4], c[5], c[7], c[6], {0, 0, 1}, color);
    Quad(m, c[0], c[2], c[3], c[1], {0, 0, -1}, color);
}

// A solid 10 m wide whose top follows `height(u)` (u = z / length, 0..1) in `steps` bands of
// alternating colours, with flat sides and bottom and square ends where it has height there.
template <class Height>
std::shared_ptr<Mesh> Profiled(const std::string& name, float length, int steps, Height height,
                               glm::vec4 stripeA, glm::vec4 stripeB) {
    auto m = std::make_shared<Mesh>(name);
    const float w = 5.0f;
    auto at = [&](int i) { return static_cast<float>(i) / steps; };
    for (int i = 0; i < steps; ++i) {
        float u0 = at(i), u1 = at(i + 1);
        float z0 = u0 * length, z1 = u1 * length;
        float y0 = height(u0), y1 = height(u1);
        glm::vec3 n = glm::cross(glm::vec3(0, y1 - y0, z1 - z0), glm::vec3(1, 0, 0));
        if (n.y < 0) n = -n;
        glm::vec4 color = (i % 2 == 0) ? stripeA : stripeB;
        Quad(*m, {-w, y0, z0}, {w, y0, z0}, {w, y1, z1}, {-w, y1, z1}, n, color, {0, u0}, {1, u1});
        for (float side : {-w, w}) {
            glm::vec3 sn(side < 0 ? -1.0f : 1.0f, 0, 0);
            if (y0 > 0 || y1 > 0)
                Quad(*m, {side, 0, z0}, {side, y0, z0}, {side, y1, z1}, {side, 0, z1}, sn,
                     kConcrete, {0, u0}, {1, u1});
        }
    }
    Quad(*m, {-w, 0, 0}, {w, 0, 0}, {w, 0, length}, {-w, 0, length}, {0, -1, 0}, kUnderside, {0, 0},
         {1, 1});
    float start = height(0.0f), end = height(1.0f);
    if (start > 0)
        Quad(*m, {-w, 0, 0}, {w, 0, 0}, {w, start, 0}, {-w, start, 0}, {0, 0, -1}, kConcrete);
    if (end > 0)
        Quad(*m, {-w, 0, length}, {w, 0, length}, {w, end, length}, {-w, end, length}, {0, 0, 1},
             kConcrete);
    return Finish(m);
}

float Clamped(float v, float lo, float hi, float fallback) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

}  // namespace

std::shared_ptr<Mesh> TrackSamples::RoadWithWalls() {
    auto m = std::make_shared<Mesh>("RoadWithWalls");
    const float outer = kRoadHalfWidth, inner = 5.0f, top = 0.9f, soffit = -0.35f, bottom = -0.7f;
    struct Corner {
        glm::vec2 position;
        glm::vec2 normal;
        glm::vec4 color;
    };
    const glm::vec2 up{0, 1}, down{0, -1}, out{-1, 0}, in{1, 0};
    // The left side in the documented order; the right side is its mirror image.
    const std::array<Corner, 18> left = {{
        {{-inner, bottom}, down, kUnderside},  // 0 underside
        {{-inner, bottom}, out, kUnderside},   // 1 slab side, foot
        {{-inner, top}, up, kWallTop},         // 2 wall top, inner end
        {{-inner, top}, in, kBarrierRed},      // 3 inner face, top
        {{-outer, top}, out, kConcrete},       // 4 outer face, top
        {{-outer, top}, out, kConcrete},       // 5 spare
        {{-outer, top}, up, kWallTop},         // 6 wall top, outer end
        {{-outer, top}, out, kConcrete},       // 7 spare
        {{-outer, 0}, out, kConcrete},         // 8 outer face, road level
        {{-outer, 0}, out, kConcrete},         // 9 spare
        {{-outer, soffit}, down, kUnderside},  // 10 soffit, outer end
        {{-outer, soffit}, out, kConcrete},    // 11 fascia, foot
        {{-inner, soffit}, down, kUnderside},  // 12 soffit, inner end
        {{-inner, soffit}, out, kUnderside},   // 13 slab side, top
        {{-inner, 0}, up, kAsphalt},           // 14 road, left edge
        {{-inner, 0}, in, kBarrierRed},        // 15 inner face, foot
        {{-outer, 0}, out, kConcrete},         // 16 spare, end-cap corner
        {{-outer, 0}, out, kConcrete},         // 17 fascia, top
    }};
    auto mirror = [](std::uint32_t a) -> std::uint32_t { return a < 4 ? 21 - a : 18 + (a ^ 1); };
    // U: across the road 0..1 on the asphalt; up the height on the walls' sides.
    auto uOf = [&](const Corner& c) {
        if (c.normal.y != 0) return (c.position.x + inner) / (2.0f * inner);
        return (c.position.y - bottom) / (top - bottom);
    };
    m->positions.resize(kRoadVertices);
    m->normals.resize(kRoadVertices);
    m->uvs.resize(kRoadVertices);
    m->colors.resize(kRoadVertices);
    for (std::uint32_t a = 0; a < left.size(); ++a) {
        const Corner& c = left[a];
        for (std::uint32_t i : {a, mirror(a)}) {
            float sx = i == a ? 1.0f : -1.0f;
            m->positions[i] = {c.position.x * sx, c.position.y, 0};
            m->normals[i] = {c.normal.x * sx, c.normal.y, 0};
            glm::vec2 p(c.position.x * sx, c.position.y);
            m->uvs[i] = {uOf({p, c.normal, c.color}), 0};
            m->colors[i] = c.color;
        }
    }
    const std::array<std::pair<std::uint32_t, std::uint32_t>, 6> leftFaces = {
        {{1, 13}, {12, 10}, {11, 17}, {8, 4}, {6, 2}, {3, 15}}};
    for (auto [a, b] : leftFaces) m->indices.insert(m->indices.end(), {a, b});
    for (auto [a, b] : leftFaces) m->indices.insert(m->indices.end(), {mirror(b), mirror(a)});
    m->indices.insert(m->indices.end(), {21, 0, 14, 33});
    return Finish(m);
}

std::shared_ptr<Mesh> TrackSamples::MetalTrack() {
    auto m = std::make_shared<Mesh>("MetalTrack");
    const float w = 5.0f, lip = 4.7f, lipTop = 0.35f, bottom = -0.25f, stripe = 0.2f;
    HardOutline(*m,
                {{-w, bottom},
                 {-w, lipTop},
                 {-lip, lipTop},
                 {-lip, 0},
                 {-stripe, 0},
                 {stripe, 0},
                 {lip, 0},
                 {lip, lipTop},
                 {w, lipTop},
                 {w, bottom}},
                {kSteelDark, kYellow, kYellow, kSteel, kYellow, kSteel, kYellow, kYellow,
                 kSteelDark, kSteelDark});
    return Finish(m);
}

std::shared_ptr<Mesh> TrackSamples::Tube(float radius, int segments) {
    auto m = std::make_shared<Mesh>("Tube");
    float r = Clamped(radius, 3.0f, 50.0f, 6.0f);
    int n = std::clamp(segments, 8, 128);
    float ro = r + 0.3f;
    // Inside, anticlockwise from the floor (so its front faces the middle); outside clockwise.
    for (int shell = 0; shell < 2; ++shell) {
        std::uint32_t first = static_cast<std::uint32_t>(m->positions.size());
        for (int k = 0; k <= n; ++k) {
            // The seam's two vertices in exactly one place (U differs: 0 and 1).
            float a = 2.0f * kPi * static_cast<float>(k % n) / n;
            float s = std::sin(a), c = std::cos(a);
            glm::vec4 shade =
                shell == 0 ? glm::mix(kTubeLight, kTubeDark, 0.5f + 0.5f * c) : kSteel;
            if (shell == 0)
                SliceVertex(*m, {r * s, r - r * c}, {-s, c}, shade, static_cast<float>(k) / n);
            else
                SliceVertex(*m, {-ro * s, r - ro * c}, {-s, -c}, shade, static_cast<float>(k) / n);
        }
        for (int k = 0; k < n; ++k) m->indices.insert(m->indices.end(), {first + k, first + k + 1});
    }
    return Finish(m);
}

std::shared_ptr<Mesh> TrackSamples::HalfPipe(float radius, int segments) {
    auto m = std::make_shared<Mesh>("HalfPipe");
    float r = Clamped(radius, 3.0f, 50.0f, 6.0f);
    int n = std::clamp(segments, 4, 64);
    float ro = r + 0.3f;
    auto arc = [&](float rad, bool inside) {
        std::uint32_t first = static_cast<std::uint32_t>(m->positions.size());
        for (int k = 0; k <= n; ++k) {
            float t = static_cast<float>(k) / n;
            // Inside runs from the left rim down and up to the right; outside back again.
            float a = inside ? kPi * (t - 0.5f) : kPi * (0.5f - t);
            float s = std::sin(a), c = std::cos(a);
            if (k == 0 || k == n) {
                // Exactly on the rims, where the rim faces start.
                s = s < 0 ? -1.0f : 1.0f;
                c = 0;
            }
            glm::vec2 normal = inside ? glm::vec2(-s, c) : glm::vec2(s, -c);
            glm::vec4 shade = inside ? glm::mix(kTubeLight, kTubeDark, c) : kSteel;
            SliceVertex(*m, {rad * s, r - rad * c}, normal, shade, t);
        }
        for (int k = 0; k < n; ++k) m->indices.insert(m->indices.end(), {first + k, first + k + 1});
    };
    arc(r, true);
    HardFace(*m, {r, r}, {ro, r}, kYellow, 0, 1);
    arc(ro, false);
    HardFace(*m, {-ro, r}, {-r, r}, kYellow, 0, 1);
    return Finish(m);
}

std::shared_ptr<Mesh> TrackSamples::NarrowBridge() {
    auto m = std::make_shared<Mesh>("NarrowBridge");
    const float w = 1.8f, kerb = 1.65f, kerbTop = 0.2f, deck = -0.3f, beam = 0.4f, keel = -0.9f;
    HardOutline(*m,
                {{-w, deck},
                 {-w, kerbTop},
                 {-kerb, kerbTop},
                 {-kerb, 0},
                 {kerb, 0},
                 {kerb, kerbTop},
                 {w, kerbTop},
                 {w, deck},
                 {beam, deck},
                 {beam, keel},
                 {-beam, keel},
                 {-beam, deck}},
                {kPlanks, kWhite, kWhite, kPlanks, kWhite, kWhite, kPlanks, kUnderside, kSteelDark,
                 kSteelDark, kSteelDark, kUnderside});
    return Finish(m);
}

std::shared_ptr<Mesh> TrackSamples::BridgeRail(float length) {
    auto m = std::make_shared<Mesh>("BridgeRail");
    float l = Clamped(length, 0.5f, 20.0f, 2.5f);
    const float x = 1.72f, half = 0.04f;
    for (float side : {-1.0f, 1.0f}) {
        float cx = side * x;
        Box(*m, {cx - half, 0.2f, 0}, {cx + half, 1.1f, 2 * half}, kSteelDark);
        for (float y : {0.62f, 1.1f})
            Box(*m, {cx - half, y - half, 0}, {cx + half, y + half, l}, kBarrierRed);
    }
    // V along z for the repeat's Sample mode.
    for (std::size_t i = 0; i < m->positions.size(); ++i)
        m->uvs[i] = {(m->positions[i].x + x) / (2 * x), m->positions[i].z / l};
    return Finish(m);
}

std::shared_ptr<Mesh> TrackSamples::RampWedge(float length, float height) {
    float l = Clamped(length, 1.0f, 200.0f, 12.0f), h = Clamped(height, 0.1f, 50.0f, 3.0f);
    return Profiled(
        "RampWedge", l, 6, [h](float u) { return h * u; }, kOrange, kWhite);
}

std::shared_ptr<Mesh> TrackSamples::Kicker(float length, float height) {
    float l = Clamped(length, 1.0f, 100.0f, 8.0f), h = Clamped(height, 0.1f, 50.0f, 2.5f);
    h = std::min(h, l);  // past a quarter circle the lip would hang over
    float r = (l * l + h * h) / (2 * h);
    return Profiled(
        "Kicker", l, 10,
        [l, r](float u) {
            float z = u * l;
            return r - std::sqrt(std::max(r * r - z * z, 0.0f));
        },
        kOrange, kWhite);
}

std::shared_ptr<Mesh> TrackSamples::Landing(float length, float height) {
    float l = Clamped(length, 2.0f, 200.0f, 20.0f), h = Clamped(height, 0.1f, 50.0f, 4.0f);
    return Profiled(
        "Landing", l, 12, [h](float u) { return h * (1.0f - u * u * (3.0f - 2.0f * u)); }, kWhite,
        kOrange);
}

}  // namespace engine
