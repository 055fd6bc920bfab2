#include "game/visuals/TrackTextures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/glm.hpp>

#include "engine/render/Texture2D.h"

namespace game {
namespace {

using Texture = std::shared_ptr<engine::Texture2D>;

std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// `value(u, v)` over the texel centres, u and v in 0..1.
Texture Make(const char* name, int size, const std::function<glm::vec4(float, float)>& value) {
    auto t = std::make_shared<engine::Texture2D>(size, size, name);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            glm::vec4 c = value(u, v);
            t->SetPixel(x, y, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)});
        }
    }
    t->wrap = engine::TextureWrap::Repeat;
    t->filter = engine::TextureFilter::Linear;
    t->mipmaps = true;
    t->MarkDirty();
    return t;
}

float Hash(int x, int y, unsigned seed) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

// Normals of a height field `h` (0..1 over the texture, tileable), slope scaled by `depth`.
Texture NormalsOf(const char* name, int size, float depth,
                  const std::function<float(int, int)>& h) {
    auto at = [&](int x, int y) {
        return h(((x % size) + size) % size, ((y % size) + size) % size);
    };
    auto t = std::make_shared<engine::Texture2D>(size, size, name);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = (at(x + 1, y) - at(x - 1, y)) * depth;
            // Rows run top to bottom, V bottom to top: a step down the rows is a step down V.
            float dy = (at(x, y - 1) - at(x, y + 1)) * depth;
            t->SetPixel(x, y, {Byte(0.5f - 0.5f * dx), Byte(0.5f - 0.5f * dy), 255, 255});
        }
    }
    t->wrap = engine::TextureWrap::Repeat;
    t->mipmaps = true;
    t->MarkDirty();
    return t;
}

}  // namespace

float TrackTextures::Noise(int x, int y, int period, unsigned seed) {
    period = std::max(period, 1);
    // Value noise on a lattice of 8 cells a period, smoothly interpolated.
    const int cells = 8;
    float fx = static_cast<float>(x) * cells / static_cast<float>(period);
    float fy = static_cast<float>(y) * cells / static_cast<float>(period);
    int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto l = [&](int i, int j) {
        return Hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed);
    };
    float a = l(ix, iy), b = l(ix + 1, iy), c = l(ix, iy + 1), d = l(ix + 1, iy + 1);
    return glm::mix(glm::mix(a, b, tx), glm::mix(c, d, tx), ty);
}

const Texture& TrackTextures::Bands() {
    static const Texture t =
        Make("Bands", 32, [](float, float v) { return glm::vec4(v < 0.5f ? 1.0f : 0.0f); });
    return t;
}

const Texture& TrackTextures::Ramp() {
    static const Texture t = Make("Ramp", 32, [](float u, float) { return glm::vec4(u); });
    return t;
}

const Texture& TrackTextures::Dots() {
    static const Texture t = Make("Dots", 32, [](float u, float v) {
        float d = glm::length(glm::vec2(u, v) - 0.5f);
        return glm::vec4(glm::clamp((0.32f - d) * 24.0f, 0.0f, 1.0f));
    });
    return t;
}

const Texture& TrackTextures::Checker() {
    static const Texture t = Make("Checker", 32, [](float u, float v) {
        return glm::vec4(((u < 0.5f) != (v < 0.5f)) ? 1.0f : 0.0f);
    });
    return t;
}

const Texture& TrackTextures::Grain() {
    static const Texture t = Make("Grain", 64, [](float u, float v) {
        int x = static_cast<int>(u * 64), y = static_cast<int>(v * 64);
        float n = 0.6f * Noise(x, y, 64, 7) + 0.4f * Hash(x, y, 11);
        return glm::vec4(glm::vec3(n), 1.0f);
    });
    return t;
}

const Texture& TrackTextures::GrainNormals() {
    static const Texture t = NormalsOf("GrainNormals", 64, 2.0f, [](int x, int y) {
        return 0.5f * Noise(x, y, 64, 7) + 0.5f * Hash(x, y, 11);
    });
    return t;
}

const Texture& TrackTextures::TreadNormals() {
    // Diagonal raised bars in a herringbone, as on a steel tread plate.
    static const Texture t = NormalsOf("TreadNormals", 32, 3.0f, [](int x, int y) {
        int cx = x % 16, cy = y % 16;
        bool flip = ((x / 16) + (y / 16)) % 2 == 1;
        float along = flip ? static_cast<float>(cx - cy) : static_cast<float>(cx + cy - 15);
        return std::abs(along) < 3.0f && cx > 2 && cx < 13 && cy > 2 && cy < 13 ? 1.0f : 0.0f;
    });
    return t;
}

const Texture& TrackTextures::FlatNormals() {
    static const Texture t =
        Make("FlatNormals", 4, [](float, float) { return glm::vec4(0.5f, 0.5f, 1, 1); });
    return t;
}

const Texture& TrackTextures::Ripples() {
    static const Texture t = [] {
        const int size = 64;
        auto h = [](int x, int y) {
            return 0.65f * Noise(x, y, size, 3) + 0.35f * Noise(x * 2, y * 2, size, 5);
        };
        auto at = [&](int x, int y) {
            return h(((x % size) + size) % size, ((y % size) + size) % size);
        };
        auto tex = std::make_shared<engine::Texture2D>(size, size, "Ripples");
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                float dx = (at(x + 1, y) - at(x - 1, y)) * 4.0f;
                float dy = (at(x, y - 1) - at(x, y + 1)) * 4.0f;
                float foam = Noise(x * 2, y * 2, size, 9);
                tex->SetPixel(x, y,
                              {Byte(0.5f - 0.5f * dx), Byte(0.5f - 0.5f * dy), Byte(foam), 255});
            }
        }
        tex->wrap = engine::TextureWrap::Repeat;
        tex->mipmaps = true;
        tex->MarkDirty();
        return tex;
    }();
    return t;
}

}  // namespace game
