#include "vehicle/look/CarHull.h"

#include <algorithm>
#include <cmath>

#include "vehicle/look/MeshAssembler.h"

namespace vehicle {
namespace {

using Zone = CarBodyShape::Zone;

constexpr float kPi = 3.14159265358979f;
// Neighbouring faces of one strip share their vertices (a smooth edge) below this angle
// between their normals: cos 50°.
constexpr float kSmoothCos = 0.643f;
// The longest stretch between stations along a plain panel, metres.
constexpr float kMaxStationGap = 0.42f;
// Stations closer than this are one station, metres.
constexpr float kMergeGap = 0.002f;
// Points drawn from a station into the cabin lining, metres.
constexpr float kLiningInset = 0.035f;

bool IsCabin(Zone z) {
    return z == Zone::RearWindow || z == Zone::Roof || z == Zone::Windscreen;
}
bool IsWindow(Zone z) {
    return z == Zone::RearWindow || z == Zone::Windscreen;
}

float Sq(float v) {
    return v * v;
}

glm::vec3 At(const CarHull::Station& s, int point, bool left) {
    glm::vec2 q = s.p[static_cast<std::size_t>(point)];
    return {left ? -q.x : q.x, q.y, s.z};
}

/// How one strip of the loft is drawn.
struct StripStyle {
    bool inset = false;     // pulled into the cabin for the lining
    bool reversed = false;  // seen from inside
    float lift = 0;         // raised by this much (the hood over the bonnet)
};

glm::vec3 Styled(glm::vec3 p, const StripStyle& st) {
    if (st.inset) {
        float sign = p.x < 0 ? -1.0f : 1.0f;
        p.x = sign * std::max(std::abs(p.x) - kLiningInset, 0.0f);
        p.y -= kLiningInset;
    }
    p.y += st.lift;
    return p;
}

}  // namespace

CarHull::CarHull(const CarLookSettings& look) : look_(look), shape_(CarBodyShape::For(look.style)) {
    const float r = look_.wheelRadius;
    const float wb = look_.wheelBase;
    if (!shape_.openWheels) {
        archRadius_ = r * 1.1f + 0.02f;
        // Arches that would meet shrink towards the tyre rather than overlap.
        archRadius_ = std::min(archRadius_, std::max(wb * 0.5f - 0.06f, r));
    }
    const float minOverhang = std::max(archRadius_, r) + 0.12f;
    const float length = std::max(look_.length, wb + 2.0f * minOverhang);
    float shift = shape_.bodyShift * length;
    float front = length * 0.5f + shift - wb * 0.5f;
    float rear = length * 0.5f - shift - wb * 0.5f;
    if (front < minOverhang) shift += minOverhang - front;
    if (rear < minOverhang) shift -= minOverhang - rear;
    rearZ_ = -length * 0.5f + shift;
    frontZ_ = length * 0.5f + shift;

    floorY_ = std::clamp(shape_.clearance * r, 0.08f, std::max(0.08f, look_.height * 0.35f));
    roofY_ = std::max(look_.height, floorY_ + 0.6f);
    beltY_ = floorY_ + shape_.belt * (roofY_ - floorY_);
    // The arches stay under the beltline and the cabin above it, however big the wheels.
    beltY_ = std::max(beltY_, r + archRadius_ + 0.09f);
    roofY_ = std::max(roofY_, beltY_ + 0.32f);

    halfWidth_ = look_.width * 0.5f;
    if (shape_.openWheels)
        halfWidth_ =
            std::clamp(look_.track * 0.5f - look_.wheelWidth * 0.5f - 0.05f, 0.3f, halfWidth_);
    bumperHeight_ = std::clamp(0.24f * (beltY_ - floorY_), 0.12f, 0.26f);
    PlaceStations();
}

CarHull::Station CarHull::SectionAt(float u) const {
    Station s;
    s.u = u;
    s.z = ZAt(u);
    const float span = roofY_ - floorY_;
    const bool cap = u <= 1e-4f || u >= 1.0f - 1e-4f;
    const float nose = std::max(0.0f, (u - 0.78f) / 0.22f);
    const float tail = std::max(0.0f, (0.16f - u) / 0.16f);
    const float taper = 1.0f - shape_.noseTaper * nose * nose - shape_.tailTaper * tail * tail;
    const float hw = halfWidth_ * taper * (cap ? 0.95f : 1.0f);
    // The floor rises towards both ends, as a real car's approach and departure angles.
    const float rise = 0.09f * Sq(std::max(0.0f, (u - 0.85f) / 0.15f)) +
                       0.07f * Sq(std::max(0.0f, (0.1f - u) / 0.1f)) + (cap ? 0.02f : 0.0f);
    const float floor = floorY_ + rise;
    const float topY = floorY_ + shape_.TopAt(u) * span - (cap ? 0.02f : 0.0f);
    s.zone = shape_.ZoneAt(u);
    s.well = s.zone == Zone::Well;
    const float deck = s.well ? beltY_ : std::min(topY, beltY_);

    float archY = floor, flare = 0;
    bool inArch = false;
    if (!shape_.openWheels) {
        for (float axle : {look_.wheelBase * 0.5f, -look_.wheelBase * 0.5f}) {
            float dz = s.z - axle;
            if (std::abs(dz) <= archRadius_ + 1e-4f) {
                inArch = true;
                float q = std::max(0.0f, 1.0f - Sq(dz / archRadius_));
                archY = std::max(archY, look_.wheelRadius + archRadius_ * std::sqrt(q));
            }
            // The flare swells a little beyond the opening, as a fender does.
            float wide = std::max(0.0f, 1.0f - Sq(dz / (archRadius_ * 1.4f)));
            flare = std::max(flare, shape_.archFlare * std::sqrt(wide));
        }
    }

    const float x3 = hw * 0.965f + flare;
    const float x4 = hw + flare;
    const float y4 = std::max(floor + 0.42f * (deck - floor), archY + 0.03f);
    const float x5 = hw * 0.99f + flare * 0.6f;
    const float y5 = std::max(deck - 0.07f, y4 + 0.03f);
    const float x6 = hw * 0.93f + flare * 0.3f;
    const float y6 = s.well ? std::max(beltY_, y5 + 0.025f) : std::max(deck - 0.012f, y5 + 0.025f);

    const float xIn =
        std::clamp(look_.track * 0.5f - look_.wheelWidth * 0.5f - 0.05f, 0.1f, x3 - 0.03f);
    s.p[kFloorCentre] = {0, floor};
    s.p[kFloorEdge] = {inArch ? xIn : x3, floor};
    s.p[kHouseTop] = {inArch ? xIn : x3, archY};
    s.p[kArch] = {x3, archY};
    s.p[kBulge] = {x4, y4};
    s.p[kShoulder] = {x5, y5};
    s.p[kBelt] = {x6, y6};

    if (s.well) {
        // A bed's floor lies over the wheels, however big they are.
        const float floorTop =
            shape_.openWheels
                ? topY
                : std::min(std::max(topY, look_.wheelRadius + archRadius_ + 0.03f), y6 - 0.06f);
        const float rail = std::min(0.07f, x6 * 0.2f);
        const float x7 = x6 - rail;
        s.p[kRoofEdge] = {x7, y6};
        s.p[kPillarEdge] = {x7 - 0.002f, floorTop};
        s.p[kStripeEdge] = {std::min(0.16f, x7 * 0.4f), floorTop};
        s.p[kTopCentre] = {0, floorTop};
    } else {
        // A roof has more camber than a bonnet.
        const float camber = topY > beltY_ + 0.05f ? 0.025f : 0.008f;
        const float x7 = std::min(hw * shape_.roofWidth, x6 - 0.01f);
        const float x8 = std::clamp(0.26f * x7, 0.06f, 0.2f);
        const float x7b = std::max(x7 - std::clamp(0.09f * x7, 0.04f, 0.08f), x8 + 0.02f);
        s.p[kRoofEdge] = {x7, topY - camber};
        s.p[kPillarEdge] = {x7b, topY - camber * 0.7f};
        s.p[kStripeEdge] = {x8, topY - camber * 0.15f};
        s.p[kTopCentre] = {0, topY};
    }
    return s;
}

void CarHull::PlaceStations() {
    const float length = this->length();
    std::vector<float> us = {0.0f, 0.012f, 0.988f, 1.0f};
    for (const auto& k : shape_.top) us.push_back(k.u);
    us.push_back(shape_.sideGlassFrom);
    us.push_back(shape_.sideGlassTo);
    const float pillarU = 0.035f / length;
    for (float p : shape_.pillars) {
        us.push_back(p - pillarU);
        us.push_back(p + pillarU);
    }
    if (!shape_.openWheels) {
        for (float axle : {look_.wheelBase * 0.5f, -look_.wheelBase * 0.5f}) {
            // Just outside each end of the opening, where the sill drops to the floor...
            us.push_back(UAt(axle - archRadius_ - 0.006f));
            us.push_back(UAt(axle + archRadius_ + 0.006f));
            // ...and round the arch.
            for (int i = 0; i <= 4; ++i)
                us.push_back(UAt(axle + archRadius_ * std::cos(kPi * static_cast<float>(i) / 4)));
        }
    }
    std::erase_if(us, [](float u) { return !(u >= 0.0f && u <= 1.0f); });
    std::sort(us.begin(), us.end());

    std::vector<float> kept;
    for (float u : us)
        if (kept.empty() || (u - kept.back()) * length >= kMergeGap) kept.push_back(u);
    kept.back() = 1.0f;

    stations_.clear();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) {
            float gap = (kept[i] - kept[i - 1]) * length;
            int extra = static_cast<int>(std::ceil(gap / kMaxStationGap)) - 1;
            for (int e = 1; e <= extra; ++e)
                stations_.push_back(
                    SectionAt(kept[i - 1] + (kept[i] - kept[i - 1]) * static_cast<float>(e) /
                                                static_cast<float>(extra + 1)));
        }
        stations_.push_back(SectionAt(kept[i]));
    }
}

int CarHull::SlotFor(int segment, const Station& from, const Station& to) const {
    const Zone zone = from.zone;
    const float mid = (from.u + to.u) * 0.5f;
    switch (segment) {
        case kFloorCentre:
        case kFloorEdge:
        case kHouseTop:
            return kDark;
        case kArch:
        case kBulge:
        case kShoulder:
            return kPaint;
        case kBelt: {
            if (!IsCabin(zone) || shape_.cage) return kPaint;
            if (mid < shape_.sideGlassFrom || mid > shape_.sideGlassTo) return kPaint;
            const float pillarU = 0.035f / length();
            for (float p : shape_.pillars)
                if (std::abs(mid - p) <= pillarU) return kPaint;
            return kGlass;
        }
        case kRoofEdge:
            return from.well || to.well ? kDark : kPaint;
        case kPillarEdge:
        case kStripeEdge:
            if (IsWindow(zone)) return kGlass;
            if (zone == Zone::Bonnet || from.well || to.well) return kDark;
            if (segment == kStripeEdge && look_.stripe) return kStripe;
            return kPaint;
        default:
            return kPaint;
    }
}

namespace {

/// Lofts one strip between two edges of the stations, `first` up to `last`. `edgeA` and
/// `edgeB` give each station's two points, in the order the ring runs (anticlockwise seen from
/// the front) unless `flip` turns the strip round. Faces that meet smoothly share their
/// vertices; `slotOf` returns an interval's slot, or -1 to leave it out.
template <class EdgeA, class EdgeB, class SlotOf>
void LoftStrip(MeshAssembler& m, const std::vector<CarHull::Station>& st, std::size_t first,
               std::size_t last, bool flip, EdgeA edgeA, EdgeB edgeB, SlotOf slotOf) {
    bool prevOk = false;
    int prevSlot = -1;
    glm::vec3 prevN(0);
    std::uint32_t prevD = 0, prevC = 0;
    for (std::size_t i = first; i < last; ++i) {
        const CarHull::Station& s0 = st[i];
        const CarHull::Station& s1 = st[i + 1];
        int slot = slotOf(s0, s1);
        if (slot < 0) {
            prevOk = false;
            continue;
        }
        glm::vec3 a = edgeA(s0), b = edgeB(s0), c = edgeB(s1), d = edgeA(s1);
        // Going round anticlockwise from the front and forward along z, a, b, c, d run
        // clockwise seen from outside.
        glm::vec3 n = flip ? FaceNormal(a, d, c) + FaceNormal(a, c, b)
                           : FaceNormal(a, b, c) + FaceNormal(a, c, d);
        float len = glm::length(n);
        if (len < 1e-7f) {
            prevOk = false;
            continue;
        }
        bool share = prevOk && slot == prevSlot && glm::dot(n / len, prevN) > kSmoothCos;
        std::uint32_t ia = share ? prevD : m.AddVertex(a);
        std::uint32_t ib = share ? prevC : m.AddVertex(b);
        std::uint32_t ic = m.AddVertex(c), id = m.AddVertex(d);
        for (std::uint32_t v : {ia, ib, ic, id}) m.AccumulateNormal(v, n);
        // Corners in drawing order; a bent quad is split along the diagonal that keeps both
        // halves facing the quad's way, and a sliver that cannot is left out.
        const std::uint32_t q[4] = {ia, flip ? id : ib, ic, flip ? ib : id};
        const glm::vec3 p[4] = {a, flip ? d : b, c, flip ? b : d};
        auto good = [&](int i, int j, int k) {
            return glm::dot(FaceNormal(p[i], p[j], p[k]), n) > 0;
        };
        if (good(0, 1, 2) && good(0, 2, 3)) {
            m.AddTriangle(slot, q[0], q[1], q[2]);
            m.AddTriangle(slot, q[0], q[2], q[3]);
        } else if (good(0, 1, 3) && good(1, 2, 3)) {
            m.AddTriangle(slot, q[0], q[1], q[3]);
            m.AddTriangle(slot, q[1], q[2], q[3]);
        } else {
            if (good(0, 1, 2)) m.AddTriangle(slot, q[0], q[1], q[2]);
            if (good(0, 2, 3)) m.AddTriangle(slot, q[0], q[2], q[3]);
        }
        prevD = id;
        prevC = ic;
        prevN = n / len;
        prevSlot = slot;
        prevOk = true;
    }
}

/// The strip between ring points `k` and `k + 1` of one side.
template <class SlotOf>
void LoftSide(MeshAssembler& m, const std::vector<CarHull::Station>& st, std::size_t first,
              std::size_t last, int k, bool left, const StripStyle& style, SlotOf slotOf) {
    LoftStrip(
        m, st, first, last, left != style.reversed,
        [&](const CarHull::Station& s) { return Styled(At(s, k, left), style); },
        [&](const CarHull::Station& s) { return Styled(At(s, k + 1, left), style); },
        [&](const CarHull::Station& a, const CarHull::Station& b) { return slotOf(k, a, b); });
}

/// The strip across the middle from the left's point `k` to the right's, in one piece.
template <class SlotOf>
void LoftAcross(MeshAssembler& m, const std::vector<CarHull::Station>& st, std::size_t first,
                std::size_t last, int k, bool top, const StripStyle& style, SlotOf slotOf) {
    // The ring crosses the floor from left to right and the top from right to left.
    LoftStrip(
        m, st, first, last, false,
        [&](const CarHull::Station& s) { return Styled(At(s, k, !top), style); },
        [&](const CarHull::Station& s) { return Styled(At(s, k, top), style); },
        [&](const CarHull::Station& a, const CarHull::Station& b) { return slotOf(k, a, b); });
}

/// The whole ring of a station, anticlockwise seen from the front, without repeated points.
std::vector<glm::vec3> Ring(const CarHull::Station& s) {
    std::vector<glm::vec3> ring;
    auto add = [&](glm::vec3 p) {
        if (ring.empty() || glm::length(p - ring.back()) > 1e-5f) ring.push_back(p);
    };
    for (int k = CarHull::kFloorEdge; k <= CarHull::kStripeEdge; ++k) add(At(s, k, false));
    for (int k = CarHull::kStripeEdge; k >= CarHull::kFloorEdge; --k) add(At(s, k, true));
    if (ring.size() > 1 && glm::length(ring.back() - ring.front()) <= 1e-5f) ring.pop_back();
    return ring;
}

}  // namespace

void CarHull::AddHull(MeshAssembler& m) const {
    auto slotOf = [this](int k, const Station& a, const Station& b) { return SlotFor(k, a, b); };
    const std::size_t last = stations_.size() - 1;
    // The floor and the top's middle go across in one piece each: the centre points add
    // nothing there but vertices.
    LoftAcross(m, stations_, 0, last, kFloorEdge, false, {},
               [&](int, const Station& a, const Station& b) { return slotOf(kFloorCentre, a, b); });
    LoftAcross(m, stations_, 0, last, kStripeEdge, true, {}, slotOf);
    for (bool left : {false, true})
        for (int k = kFloorEdge; k < kStripeEdge; ++k)
            LoftSide(m, stations_, 0, last, k, left, {}, slotOf);
}

void CarHull::AddCaps(MeshAssembler& m) const {
    for (bool front : {false, true}) {
        std::vector<glm::vec3> ring = Ring(front ? stations_.back() : stations_.front());
        if (ring.size() < 3) continue;
        // The fan's centre sits low, so the underbody part of the face stays behind the bumper.
        const Station& end = front ? stations_.back() : stations_.front();
        const glm::vec3 centre(0, end.p[kFloorCentre].y + bumperHeight_ * 0.6f, end.z);
        const glm::vec3 n(0, 0, front ? 1.0f : -1.0f);
        // Inner rings split the face so that a dent in it has vertices to move; a tall back
        // (a van's) takes two.
        float reach = 0;
        for (const auto& p : ring) reach = std::max(reach, glm::length(p - centre));
        const int rings = reach > 1.0f ? 2 : 1;
        std::vector<std::vector<std::uint32_t>> loops(static_cast<std::size_t>(rings + 1));
        for (int r = 0; r <= rings; ++r) {
            const float t = 1.0f - static_cast<float>(r) / static_cast<float>(rings + 1);
            for (const auto& p : ring)
                loops[r].push_back(m.AddVertex(centre + (p - centre) * t, n));
        }
        const std::uint32_t c = m.AddVertex(centre, n);
        const std::size_t count = ring.size();
        for (std::size_t j = 0; j < count; ++j) {
            const std::size_t k = (j + 1) % count;
            // The ring ends with the floor's edge: the wedge from it up to the centre lies
            // behind the bumper and is underbody.
            const int slot = j + 1 == count ? kDark : kPaint;
            for (int r = 0; r < rings; ++r) {
                const auto& out = loops[r];
                const auto& in = loops[r + 1];
                if (front) {
                    m.AddTriangle(slot, in[j], out[j], out[k]);
                    m.AddTriangle(slot, in[j], out[k], in[k]);
                } else {
                    m.AddTriangle(slot, in[j], in[k], out[k]);
                    m.AddTriangle(slot, in[j], out[k], out[j]);
                }
            }
            const auto& in = loops[rings];
            if (front)
                m.AddTriangle(slot, c, in[j], in[k]);
            else
                m.AddTriangle(slot, c, in[k], in[j]);
        }
    }
}

void CarHull::AddInterior(MeshAssembler& m) const {
    if (shape_.cage || shape_.sideGlassFrom >= shape_.sideGlassTo) return;
    // Through the tinted glass one sees the far side's lining and the dashboard, not the sky.
    StripStyle lining;
    lining.inset = true;
    lining.reversed = true;
    auto slotOf = [](const Station& a, const Station&) {
        return IsCabin(a.zone) ? static_cast<int>(kDark) : -1;
    };
    // One plain strip a side, from the beltline straight to the roof's middle: it stays inside
    // the cabin's convex outline and is all one sees of it through the tint.
    for (bool left : {false, true})
        LoftStrip(
            m, stations_, 0, stations_.size() - 1, !left,
            [&](const Station& s) { return Styled(At(s, kBelt, left), lining); },
            [&](const Station& s) { return Styled(At(s, kTopCentre, left), lining); }, slotOf);

    float z0 = frontZ_, z1 = rearZ_, halfX = halfWidth_;
    for (std::size_t i = 0; i + 1 < stations_.size(); ++i) {
        if (!IsCabin(stations_[i].zone)) continue;
        z0 = std::min(z0, stations_[i].z);
        z1 = std::max(z1, stations_[i + 1].z);
        halfX = std::min(halfX, stations_[i].p[kBelt].x);
    }
    if (z1 <= z0) return;
    const float y = beltY_ - 0.05f;
    halfX -= 0.05f;
    m.FlatQuad(kDark, {-halfX, y, z0}, {-halfX, y, z1}, {halfX, y, z1}, {halfX, y, z0});
}

void CarHull::AddLamps(MeshAssembler& m) const {
    for (bool front : {true, false}) {
        const Station& s = front ? stations_.back() : stations_.front();
        const float z = s.z;
        const float dir = front ? 1.0f : -1.0f;
        const float hw = s.p[kBulge].x;
        const float capTop = std::min(s.p[kBelt].y, s.p[kRoofEdge].y);
        const float bumperTop = s.p[kFloorCentre].y + bumperHeight_;
        // A van's tall back carries its lamps upright at the corners.
        const bool tall = !front && s.p[kTopCentre].y > beltY_ + 0.25f;
        const int slot = front ? kHeadlight : kTailLight;
        float top = (tall ? beltY_ + 0.12f : capTop) - 0.03f;
        float height = std::clamp(0.5f * (top - bumperTop), 0.07f, 0.16f);
        height = std::max(0.04f, std::min(height, top - bumperTop - 0.01f));
        if (tall) height = std::max(height, 0.5f * (top - bumperTop));
        const float bottom = top - height;
        const float x0 = front ? 0.46f * hw : (tall ? 0.80f * hw : 0.52f * hw);
        const float x1 = front ? 0.86f * hw : (tall ? 0.93f * hw : 0.90f * hw);
        // Lamps stand a little proud of the end face, so they need no hole in it.
        const float zIn = z - dir * 0.02f, zOut = z + dir * 0.012f;
        for (float side : {-1.0f, 1.0f}) {
            glm::vec3 lo(side > 0 ? x0 : -x1, bottom, std::min(zIn, zOut));
            glm::vec3 hi(side > 0 ? x1 : -x0, top, std::max(zIn, zOut));
            m.Box(slot, lo, hi, glm::vec4(1), front ? MeshAssembler::kBack : MeshAssembler::kFront);
        }
        if (front) {
            float gTop = std::min(top, bumperTop + 0.18f);
            if (gTop > bumperTop + 0.04f)
                m.Box(kTrim, {-0.4f * hw, bumperTop + 0.01f, z - 0.02f},
                      {0.4f * hw, gTop, z + 0.006f}, glm::vec4(1), MeshAssembler::kBack);
        } else if (tall) {
            // A van's rear doors have windows of their own.
            const float x7 = s.p[kRoofEdge].x;
            for (float side : {-1.0f, 1.0f}) {
                float a = side * 0.05f, b = side * 0.72f * x7;
                m.Box(kGlass, {std::min(a, b), beltY_ + 0.08f, z - 0.006f},
                      {std::max(a, b), s.p[kRoofEdge].y - 0.1f, z + 0.01f}, glm::vec4(1),
                      MeshAssembler::kFront);
            }
        }
    }
}

void CarHull::AddExtras(MeshAssembler& m) const {
    const float wb = look_.wheelBase;
    const Station mid = SectionAt(UAt(0));

    if (!shape_.openWheels) {
        // Sills between the arches.
        float z0 = -wb * 0.5f + archRadius_ + 0.02f, z1 = wb * 0.5f - archRadius_ - 0.02f;
        if (z1 - z0 > 0.1f)
            for (float side : {-1.0f, 1.0f}) {
                float x = mid.p[kArch].x;
                float a = side * (x - 0.01f), b = side * (x + 0.015f);
                m.Box(kTrim, {std::min(a, b), floorY_ - 0.01f, z0},
                      {std::max(a, b), floorY_ + 0.06f, z1}, glm::vec4(1),
                      side > 0 ? MeshAssembler::kLeft : MeshAssembler::kRight);
            }
    }

    // Exhaust pipe under the rear bumper.
    {
        const Station& rear = stations_.front();
        float y = rear.p[kFloorCentre].y - 0.045f;
        float x = -0.55f * halfWidth_;
        m.Bar(kDark, {x, y, rearZ_ - 0.1f}, {x, y, rearZ_ + 0.35f}, 0.035f);
    }

    const float windscreenBase = shape_.ZoneEnd(Zone::Windscreen);
    if (!shape_.cage && windscreenBase > 0) {
        // Door mirrors at the foot of the windscreen pillars.
        float u = windscreenBase - 0.03f;
        Station s = SectionAt(u);
        float z = ZAt(u);
        for (float side : {-1.0f, 1.0f}) {
            float x = side * (s.p[kBelt].x + 0.05f);
            m.Box(kTrim, {x - 0.065f, beltY_ + 0.03f, z - 0.035f},
                  {x + 0.065f, beltY_ + 0.12f, z + 0.035f});
        }
    }

    if (shape_.roofRails && shape_.ZoneStart(Zone::Roof) >= 0) {
        float u0 = shape_.ZoneStart(Zone::Roof) + 0.04f, u1 = shape_.ZoneEnd(Zone::Roof) - 0.04f;
        if (u1 > u0) {
            Station s = SectionAt((u0 + u1) * 0.5f);
            float x = s.p[kRoofEdge].x - 0.06f;
            float y = s.p[kRoofEdge].y;
            for (float side : {-1.0f, 1.0f})
                m.Box(kTrim, {side * x - 0.02f, y - 0.01f, ZAt(u0)},
                      {side * x + 0.02f, y + 0.05f, ZAt(u1)});
        }
    }

    if (shape_.cage && shape_.ZoneStart(Zone::Well) >= 0) {
        // A roll cage from the cockpit rim up to the roof height.
        const float t = 0.028f;
        float ur = shape_.ZoneStart(Zone::Well) + 0.02f, uf = shape_.ZoneEnd(Zone::Well) - 0.02f;
        Station sr = SectionAt(ur), sf = SectionAt(uf);
        float zr = ZAt(ur), zf = ZAt(uf);
        float top = roofY_ - t;
        float xTop = sr.p[kRoofEdge].x * 0.85f;
        float zfTop = zf - 0.28f * (roofY_ - beltY_);
        for (float side : {-1.0f, 1.0f}) {
            glm::vec3 rearFoot(side * (sr.p[kBelt].x - 0.05f), beltY_, zr);
            glm::vec3 rearTop(side * xTop, top, zr - 0.05f);
            glm::vec3 frontFoot(side * (sf.p[kBelt].x - 0.05f), beltY_, zf);
            glm::vec3 frontTop(side * xTop, top, zfTop);
            m.Bar(kTrim, rearFoot, rearTop, t);
            m.Bar(kTrim, frontFoot, frontTop, t);
            m.Bar(kTrim, rearTop, frontTop, t);
        }
        m.Bar(kTrim, {-xTop, top, zr - 0.05f}, {xTop, top, zr - 0.05f}, t);
        m.Bar(kTrim, {-xTop, top, zfTop}, {xTop, top, zfTop}, t);
        m.Bar(kTrim, {-(sr.p[kBelt].x - 0.05f), beltY_, zr}, {xTop, top, zr - 0.05f}, t);
        for (float side : {-1.0f, 1.0f})
            m.Box(kHeadlight, {side * 0.22f - 0.07f, top + 0.02f, zfTop - 0.02f},
                  {side * 0.22f + 0.07f, top + 0.12f, zfTop + 0.05f});
        // The engine on the rear deck, with an intake on top.
        float ue0 = 0.08f, ue1 = std::max(ue0 + 0.05f, ur - 0.06f);
        float deck = floorY_ + shape_.TopAt((ue0 + ue1) * 0.5f) * (roofY_ - floorY_);
        m.Box(kTrim, {-0.5f * halfWidth_, deck - 0.02f, ZAt(ue0)},
              {0.5f * halfWidth_, deck + 0.14f, ZAt(ue1)});
        m.Box(kPaint, {-0.18f, deck + 0.14f, ZAt(ue0) + 0.08f},
              {0.18f, deck + 0.24f, ZAt(ue1) - 0.08f});
    }

    if (shape_.lightPod && shape_.ZoneEnd(Zone::Roof) > 0) {
        float u = shape_.ZoneEnd(Zone::Roof) - 0.02f;
        Station s = SectionAt(u);
        float z = ZAt(u), y = s.p[kTopCentre].y, x = s.p[kRoofEdge].x * 0.7f;
        for (int i = 0; i < 4; ++i) {
            float cx = -x * 0.75f + x * 0.5f * static_cast<float>(i);
            m.Box(kHeadlight, {cx - 0.065f, y - 0.01f, z - 0.02f},
                  {cx + 0.065f, y + 0.1f, z + 0.05f}, glm::vec4(1), MeshAssembler::kBottom);
        }
    }

    if (shape_.mudFlaps && !shape_.openWheels) {
        // Behind the rear wheels.
        const float z = -wb * 0.5f - archRadius_ - 0.02f;
        const float half = look_.wheelWidth * 0.5f + 0.02f;
        for (float side : {-1.0f, 1.0f}) {
            float x = side * look_.track * 0.5f;
            m.Box(kTrim, {x - half, std::max(0.08f, look_.wheelRadius * 0.3f), z - 0.008f},
                  {x + half, look_.wheelRadius + 0.04f, z + 0.008f});
        }
    }
}

std::shared_ptr<engine::Mesh> CarHull::BuildBody() const {
    MeshAssembler m(kSlotCount);
    AddHull(m);
    AddCaps(m);
    AddInterior(m);
    AddLamps(m);
    AddExtras(m);
    return m.Finish("CarBody");
}

std::shared_ptr<engine::Mesh> CarHull::BuildHood(glm::vec3& centre) const {
    enum { kHoodPaint, kHoodStripe, kHoodTrim, kHoodSlots };
    MeshAssembler m(kHoodSlots);
    // The hood covers the bonnet between the creases, up to the bevel of the nose.
    std::size_t first = stations_.size(), last = 0;
    for (std::size_t i = 0; i + 2 < stations_.size(); ++i)
        if (stations_[i].zone == Zone::Bonnet) {
            first = std::min(first, i);
            last = std::max(last, i + 1);
        }
    if (first >= last) {
        centre = glm::vec3(0, floorY_, frontZ_);
        return m.Finish("CarHood");
    }
    StripStyle raised;
    raised.lift = 0.012f;
    const bool stripe = look_.stripe.has_value();
    auto slotOf = [stripe](int k, const Station&, const Station&) {
        return k == kStripeEdge && stripe ? static_cast<int>(kHoodStripe)
                                          : static_cast<int>(kHoodPaint);
    };
    LoftAcross(m, stations_, first, last, kStripeEdge, true, raised, slotOf);
    for (bool left : {false, true})
        for (int k = kRoofEdge; k < kStripeEdge; ++k)
            LoftSide(m, stations_, first, last, k, left, raised, slotOf);

    // A lip down the edges, so the panel has some thickness when it flies off.
    const float lip = 0.03f;
    for (std::size_t i = first; i < last; ++i)
        for (float side : {-1.0f, 1.0f}) {
            glm::vec3 a = Styled(At(stations_[i], kRoofEdge, side < 0), raised);
            glm::vec3 b = Styled(At(stations_[i + 1], kRoofEdge, side < 0), raised);
            m.FlatQuadFacing(kHoodPaint, a, b, b - glm::vec3(0, lip, 0), a - glm::vec3(0, lip, 0),
                             {side, 0, 0});
        }
    for (std::size_t i : {first, last}) {
        const float out = i == last ? 1.0f : -1.0f;
        const int edge[] = {kRoofEdge, kPillarEdge, kStripeEdge};
        for (bool left : {false, true})
            for (int j = 0; j < 3; ++j) {
                glm::vec3 a = Styled(At(stations_[i], edge[j], left), raised);
                glm::vec3 b = j < 2 ? Styled(At(stations_[i], edge[j + 1], left), raised)
                                    : Styled(At(stations_[i], kStripeEdge, !left), raised);
                if (j == 2 && left) continue;  // the middle piece spans both halves
                m.FlatQuadFacing(kHoodPaint, a, b, b - glm::vec3(0, lip, 0),
                                 a - glm::vec3(0, lip, 0), {0, 0, out});
            }
    }

    if (shape_.bonnetScoop) {
        const float u0 = stations_[first].u, u1 = stations_[last].u;
        const float u = u0 + 0.3f * (u1 - u0);
        const float z = ZAt(u), y = SectionAt(u).p[kTopCentre].y + 0.012f;
        const float half = std::min(0.25f, 0.2f * (u1 - u0) * length());
        m.Box(kHoodPaint, {-0.2f, y - 0.02f, z - half}, {0.2f, y + 0.07f, z + half});
        m.Box(kHoodTrim, {-0.16f, y + 0.005f, z + half - 0.004f},
              {0.16f, y + 0.055f, z + half + 0.004f});
    }

    auto mesh = m.Finish("CarHood");
    centre = mesh->bounds().center;
    for (auto& p : mesh->positions) p -= centre;
    mesh->MarkDirty();
    return mesh;
}

engine::Bounds CarHull::bounds() const {
    glm::vec3 lo(0, roofY_, rearZ_), hi(0, roofY_, frontZ_);
    for (const Station& s : stations_) {
        lo.y = std::min(lo.y, s.p[kFloorCentre].y);
        float x = std::max(s.p[kBulge].x, s.p[kShoulder].x);
        hi.x = std::max(hi.x, x);
    }
    lo.x = -hi.x;
    return engine::Bounds::FromMinMax(lo, hi);
}

}  // namespace vehicle
