#include "vehicle/look/DecalPatterns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"

namespace vehicle {
namespace {

constexpr float kPi = 3.14159265358979f;
// The patterns are laid out in metres on a typical car: its length along u and its girth,
// sill over the roof to sill, along v. X runs from the rear end; S from the roof's centre
// line down the skin to the sills (about 0.95 at the beltline, 1.7 at the sill).
constexpr float kLength = 4.3f;
constexpr float kGirth = 3.4f;
// Samples per texel side for the edges' anti-aliasing.
constexpr int kSamples = 4;

struct Skin {
    float x;     // metres from the rear end
    float s;     // metres from the roof's centre line, either side
    bool right;  // on the car's right half
};

Skin ToSkin(glm::vec2 uv) {
    return {uv.x * kLength, std::abs(uv.y - 0.5f) * kGirth, uv.y > 0.5f};
}

bool InPolygon(const std::vector<glm::vec2>& poly, glm::vec2 p) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const glm::vec2 a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float k = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-9f), 0.0f, 1.0f);
    return glm::length(p - (a + ab * k));
}

// Two bands either side of the centre line, nose to tail over bonnet, roof and boot.
bool RacingStripes(const Skin& k) {
    return k.s > 0.06f && k.s < 0.22f;
}

// Two fine lines along each flank just under the beltline.
bool PinStripes(const Skin& k) {
    if (k.x < 0.3f || k.x > 4.05f) return false;
    return std::abs(k.s - 1.06f) < 0.016f || std::abs(k.s - 1.12f) < 0.009f;
}

// Tongues of flame licking back along the flanks from the front wheel arches.
bool Flames(const Skin& k) {
    const float front = 3.75f;  // where the flames start, at the front arch
    if (k.x > front + 0.1f || k.s < 0.9f) return false;
    struct Tongue {
        float s, reach, width, wave;
    };
    const Tongue tongues[] = {{1.05f, 1.5f, 0.07f, 0.04f},
                              {1.17f, 2.2f, 0.09f, 0.05f},
                              {1.3f, 1.7f, 0.08f, 0.045f},
                              {1.42f, 2.5f, 0.09f, 0.05f},
                              {1.55f, 1.4f, 0.07f, 0.035f}};
    for (const Tongue& t : tongues) {
        const float d = front - k.x;  // metres behind the start
        if (d < -0.1f || d > t.reach) continue;
        // A rounded root at the arch, then a wavy body that tapers to a point.
        const float taper = 1.0f - std::max(d, 0.0f) / t.reach;
        const float centre = t.s + t.wave * std::sin(d * 5.5f + t.s * 9.0f) * (1.0f - taper * 0.5f);
        const float half =
            t.width * std::sqrt(std::max(taper, 0.0f)) *
            (d < 0 ? std::sqrt(std::max(0.0f, 1.0f - (d / 0.1f) * (d / 0.1f))) : 1.0f);
        if (std::abs(k.s - centre) < half) return true;
    }
    return false;
}

// A seven-segment digit in a cell of unit width and twice that height, (0, 0) its lower left.
bool Digit(int digit, glm::vec2 p, float stroke) {
    // Segments a (top), b (upper right), c (lower right), d (bottom), e (lower left), f (upper
    // left), g (middle), as bits.
    static const std::array<int, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                  0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const glm::vec2 ends[7][2] = {{{0, 2}, {1, 2}}, {{1, 2}, {1, 1}}, {{1, 1}, {1, 0}},
                                  {{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}, {{0, 1}, {0, 2}},
                                  {{0, 1}, {1, 1}}};
    const int bits = kSegments[static_cast<std::size_t>(digit % 10)];
    for (int i = 0; i < 7; ++i)
        if ((bits >> i) & 1)
            if (SegmentDistance(p, ends[i][0], ends[i][1]) < stroke) return true;
    return false;
}

// A race number in a white roundel on each door, upright and reading left to right on both
// sides.
bool RaceNumber(const Skin& k, glm::vec2 uv) {
    const glm::vec2 centre(2.05f, 1.3f);
    const float radius = 0.27f;
    // On the skin, a glyph's up is towards the roof; its left to right runs tailwards on the
    // left flank and noseward on the right one (each flank seen from its own side).
    glm::vec2 p((uv.x * kLength - centre.x) * (k.right ? 1.0f : -1.0f), centre.y - k.s);
    const float r = glm::length(p);
    if (r > radius) return false;
    if (r > radius * 0.86f) return true;  // the ring
    if (r > radius * 0.8f) return false;  // a paint line inside it
    // "27": two digits, each 0.1 wide and 0.2 high, a little apart.
    const float w = 0.095f, gap = 0.05f;
    for (int i = 0; i < 2; ++i) {
        const float left = (i == 0 ? -gap * 0.5f - w : gap * 0.5f);
        glm::vec2 q((p.x - left) / w, (p.y + w) / w);
        if (q.x > -0.3f && q.x < 1.3f && q.y > -0.3f && q.y < 2.3f &&
            Digit(i == 0 ? 2 : 7, q, 0.17f))
            return false;  // the digits show the paint through the white disc
    }
    return true;
}

// A band of checks round the car's middle, over the roof and down both flanks.
bool CheckeredBand(const Skin& k) {
    const float start = 1.95f, rows = 3, size = 0.12f;
    const float d = k.x - start;
    if (d < 0 || d >= rows * size) return false;
    const int column = static_cast<int>(d / size);
    const int row = static_cast<int>(k.s / size);
    return (column + row) % 2 == 0;
}

// A lightning bolt along each flank, from tail to nose.
bool LightningBolt(const Skin& k) {
    static const std::vector<glm::vec2> bolt = {
        {0.35f, 1.12f}, {1.7f, 1.2f}, {1.55f, 1.32f}, {2.9f, 1.3f},  {2.75f, 1.44f}, {4.0f, 1.46f},
        {2.55f, 1.52f}, {2.7f, 1.4f}, {1.3f, 1.42f},  {1.45f, 1.3f}, {0.3f, 1.2f}};
    return InPolygon(bolt, {k.x, k.s});
}

// Tapering wavy stripes rising from the sills and reaching down from the shoulders.
bool TigerStripes(const Skin& k) {
    if (k.x < 0.25f || k.x > 4.1f || k.s < 0.55f) return false;
    const float pitch = 0.42f;
    const float cell = std::floor((k.x - 0.25f) / pitch);
    const float local = k.x - 0.25f - (cell + 0.5f) * pitch;
    const bool fromBelow = static_cast<int>(cell) % 2 == 0;
    // How far the stripe has run from its root, 0..1.
    const float run = fromBelow ? (1.7f - k.s) / 0.6f : (k.s - 0.6f) / 0.55f;
    if (run < 0 || run > 1) return false;
    const float centre = 0.09f * std::sin(run * 4.0f + cell) * run;
    const float half = 0.085f * (1.0f - run) + 0.005f;
    return std::abs(local - centre) < half;
}

// A sweeping curve from the rear wheel up along the flank, thick in the middle.
bool Swoosh(const Skin& k) {
    const float x0 = 0.3f, x1 = 4.05f;
    if (k.x < x0 || k.x > x1) return false;
    const float t = (k.x - x0) / (x1 - x0);
    const float centre = 1.55f - 0.5f * t + 0.12f * std::sin(t * kPi);
    const float half = 0.09f * std::sin(t * kPi) * (0.4f + 0.6f * t);
    return std::abs(k.s - centre) < half;
}

// Five-pointed stars scattered over the flanks and the top.
bool Stars(const Skin& k) {
    struct Star {
        float x, s, r, turn;
    };
    static const Star stars[] = {{3.7f, 0.32f, 0.13f, 0.1f},  {3.2f, 0.1f, 0.09f, 0.5f},
                                 {2.4f, 0.45f, 0.11f, 0.3f},  {1.5f, 0.22f, 0.1f, 0.8f},
                                 {0.6f, 0.4f, 0.09f, 0.2f},   {3.3f, 1.22f, 0.16f, 0.0f},
                                 {2.55f, 1.45f, 0.11f, 0.6f}, {1.85f, 1.15f, 0.13f, 0.3f},
                                 {1.1f, 1.4f, 0.12f, 0.9f},   {0.5f, 1.15f, 0.09f, 0.4f}};
    for (const Star& st : stars) {
        const glm::vec2 d(k.x - st.x, k.s - st.s);
        const float r = glm::length(d);
        if (r > st.r) continue;
        // The outline's radius at this angle: points at r, notches at 0.4 r.
        const float a = std::atan2(d.y, d.x) + st.turn;
        const float sector = 2.0f * kPi / 5.0f;
        float f = std::fmod(a, sector);
        if (f < 0) f += sector;
        f = std::abs(f / sector - 0.5f) * 2.0f;  // 1 at a point, 0 at a notch
        // Straight edges between point and notch, in polar form.
        const float inner = 0.4f * st.r, outer = st.r;
        const float half = sector * 0.5f;
        const float theta = (1.0f - f) * half;
        const glm::vec2 tip(outer, 0), notch(inner * std::cos(half), inner * std::sin(half));
        const glm::vec2 q(r * std::cos(theta), r * std::sin(theta));
        const glm::vec2 edge = notch - tip;
        if (edge.x * (q.y - tip.y) - edge.y * (q.x - tip.x) >= 0) return true;
    }
    return false;
}

}  // namespace

bool DecalPatterns::Covers(int index, glm::vec2 uv) {
    const Skin k = ToSkin(uv);
    switch (index) {
        case 0:
            return RacingStripes(k);
        case 1:
            return PinStripes(k);
        case 2:
            return Flames(k);
        case 3:
            return RaceNumber(k, uv);
        case 4:
            return CheckeredBand(k);
        case 5:
            return LightningBolt(k);
        case 6:
            return TigerStripes(k);
        case 7:
            return Swoosh(k);
        case 8:
            return Stars(k);
        default:
            return false;
    }
}

std::shared_ptr<engine::Texture2D> DecalPatterns::Make(int index) {
    if (index < 0 || index >= kCount) return nullptr;
    auto t =
        std::make_shared<engine::Texture2D>(kWidth, kHeight, "Decal_" + std::to_string(index + 1));
    std::vector<std::uint8_t>& px = t->pixels();
    auto covers = [index](float x, float row) {
        return Covers(index, {x / kWidth, 1.0f - row / kHeight});
    };
    // The texels' corners first: a texel whose corners and centre agree lies wholly inside or
    // outside, and only those along an edge take the full set of samples.
    std::vector<std::uint8_t> corner(static_cast<std::size_t>(kWidth + 1) * (kHeight + 1));
    for (int row = 0; row <= kHeight; ++row)
        for (int x = 0; x <= kWidth; ++x)
            corner[static_cast<std::size_t>(row) * (kWidth + 1) + x] =
                covers(static_cast<float>(x), static_cast<float>(row)) ? 1 : 0;
    for (int row = 0; row < kHeight; ++row)
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t c = static_cast<std::size_t>(row) * (kWidth + 1) + x;
            const int corners =
                corner[c] + corner[c + 1] + corner[c + kWidth + 1] + corner[c + kWidth + 2];
            const float fx = static_cast<float>(x), fr = static_cast<float>(row);
            const int centre = covers(fx + 0.5f, fr + 0.5f) ? 1 : 0;
            int alpha = 0;
            if (corners == 4 * centre) {
                alpha = centre * 255;
            } else {
                int hits = 0;
                for (int j = 0; j < kSamples; ++j)
                    for (int i = 0; i < kSamples; ++i)
                        hits += covers(fx + (i + 0.5f) / kSamples, fr + (j + 0.5f) / kSamples);
                alpha = (hits * 255 + kSamples * kSamples / 2) / (kSamples * kSamples);
            }
            const std::size_t at = (static_cast<std::size_t>(row) * kWidth + x) * 4;
            px[at] = px[at + 1] = px[at + 2] = 255;
            px[at + 3] = static_cast<std::uint8_t>(alpha);
        }
    t->mipmaps = true;
    t->filter = engine::TextureFilter::Linear;
    t->wrap = engine::TextureWrap::Clamp;
    t->MarkDirty();
    return t;
}

std::shared_ptr<engine::Texture2D> DecalPatterns::MakeEmpty() {
    auto t = std::make_shared<engine::Texture2D>(4, 4, "Decal_None");
    std::vector<std::uint8_t>& px = t->pixels();
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = px[i + 1] = px[i + 2] = 255;
        px[i + 3] = 0;
    }
    t->MarkDirty();
    return t;
}

}  // namespace vehicle
