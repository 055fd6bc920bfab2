#include "engine/ui/UiSprites.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <future>
#include <map>
#include <thread>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/ShapePen.h"
#include "engine/ui/ShapeRaster.h"

namespace engine {
namespace {

using SR = ShapeRaster;
using Dist = ShapeRaster::Distance;
constexpr float kPi = 3.14159265358979f;

// A function-local static, built on first use. The transparent comparator lets Find look up a
// string_view without making a string.
std::map<std::string, std::shared_ptr<Sprite>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<Sprite>, std::less<>> cache;
    return cache;
}

using SpriteFuture = std::shared_future<std::shared_ptr<Sprite>>;

/// Sprites being drawn on workers, by cache name: taken over by the first request.
std::map<std::string, SpriteFuture, std::less<>>& Pending() {
    static std::map<std::string, SpriteFuture, std::less<>> pending;
    return pending;
}

// Returns the sprite kept under `name`, or obtains and keeps it. A name must therefore hold every
// parameter that affects the drawing, or two different sprites would share one entry.
std::shared_ptr<Sprite> Cached(const std::string& name,
                               const std::function<std::shared_ptr<Sprite>()>& make) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<Sprite> sprite;
    if (auto it = Pending().find(name); it != Pending().end()) {
        // Blocks until the worker has delivered this sprite; `make` is not run in that case. The
        // entry then moves from the pending map to the cache.
        sprite = it->second.get();
        Pending().erase(it);
    } else {
        sprite = make();
    }
    cache.emplace(name, sprite);
    return sprite;
}

std::shared_ptr<Sprite> FromRaster(const ShapeRaster& raster, const std::string& name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = raster.ToTexture(name);
    return sprite;
}

// Text form of a colour for cache names, to three decimals: 0.5 becomes "0.500". Colours that
// round to the same text share one gradient.
std::string ColorKey(glm::vec4 c) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.3f,%.3f,%.3f,%.3f", c.r, c.g, c.b, c.a);
    return buf;
}

// ---- icons, drawn on a unit square (0..1, y up) scaled to the texture -----------------

/// The pen of one icon: unit-square shapes and the raster they are painted on.
struct Pen : ShapePen {
    ShapeRaster& r;
};

const glm::vec4 kWhite(1);
const glm::vec4 kGold(1.f, 0.78f, 0.18f, 1);
const glm::vec4 kGoldDark(0.80f, 0.52f, 0.06f, 1);
const glm::vec4 kGoldLight(1.f, 0.90f, 0.45f, 1);
const glm::vec4 kOutline(0.15f, 0.15f, 0.18f, 1);

// The ten corners of a five-pointed star, 36 degrees apart, beginning at the top. Even ones are
// tips at `outer`, odd ones notches at `inner`.
std::vector<glm::vec2> StarPoints(glm::vec2 c, float outer, float inner) {
    std::vector<glm::vec2> pts;
    for (int i = 0; i < 10; ++i) {
        float a = kPi / 2 + i * kPi / 5;
        float rad = i % 2 == 0 ? outer : inner;
        pts.push_back(c + glm::vec2(std::cos(a), std::sin(a)) * rad);
    }
    return pts;
}

void DrawCoin(const Pen& d) {
    d.r.Paint(d.Circle({0.5f, 0.5f}, 0.46f), kGoldDark);
    d.r.Paint(d.Circle({0.5f, 0.53f}, 0.42f), kGold);
    d.r.Paint(d.Ring({0.5f, 0.53f}, 0.30f, 0.34f), kGoldDark);
    d.r.Paint(d.Poly(StarPoints({0.5f, 0.53f}, 0.20f, 0.085f)), kGoldLight);
}

void DrawDiamond(const Pen& d) {
    const glm::vec4 edge(0.05f, 0.35f, 0.75f, 1), dark(0.15f, 0.55f, 0.95f, 1),
        light(0.55f, 0.88f, 1, 1), shine(0.85f, 0.97f, 1, 1);
    std::vector<glm::vec2> gem = {
        {0.08f, 0.62f}, {0.28f, 0.86f}, {0.72f, 0.86f}, {0.92f, 0.62f}, {0.5f, 0.10f}};
    // Distances are in texture pixels, hence the factor d.pixels: 0.02 is 2.56 pixels on a
    // 128-pixel icon. The grown shape goes first and shows as an outline once the gem covers its
    // middle.
    d.r.Paint(Grow(d.Poly(gem), 0.02f * d.pixels), edge);
    d.r.Paint(d.Poly(gem), dark);
    d.r.Paint(d.Poly({{0.28f, 0.86f}, {0.72f, 0.86f}, {0.62f, 0.62f}, {0.38f, 0.62f}}), light);
    d.r.Paint(d.Poly({{0.38f, 0.62f}, {0.62f, 0.62f}, {0.5f, 0.10f}}), light);
    d.r.Paint(d.Poly({{0.08f, 0.62f}, {0.28f, 0.86f}, {0.38f, 0.62f}}), shine);
}

void DrawLock(const Pen& d) {
    const glm::vec4 steel(0.78f, 0.80f, 0.84f, 1), steelDark(0.45f, 0.47f, 0.52f, 1);
    Dist shackle = And(d.Ring({0.5f, 0.60f}, 0.15f, 0.23f),
                       [&d](glm::vec2 p) { return 0.55f * d.pixels - p.y; });
    Dist legs = Or(d.Box({0.32f, 0.52f}, {0.04f, 0.08f}), d.Box({0.68f, 0.52f}, {0.04f, 0.08f}));
    d.r.Paint(Grow(Or(shackle, legs), 0.015f * d.pixels), steelDark);
    d.r.Paint(Or(shackle, legs), steel);
    Dist body = d.Box({0.5f, 0.30f}, {0.32f, 0.24f}, 0.06f);
    d.r.Paint(Grow(body, 0.02f * d.pixels), kGoldDark);
    d.r.Paint(body, kGold);
    d.r.Paint(Or(d.Circle({0.5f, 0.34f}, 0.06f), d.Box({0.5f, 0.24f}, {0.025f, 0.07f}, 0.02f)),
              kOutline);
}

void DrawStar(const Pen& d) {
    Dist star = d.Poly(StarPoints({0.5f, 0.47f}, 0.46f, 0.19f));
    d.r.Paint(Grow(star, 0.03f * d.pixels), kGoldDark);
    d.r.Paint(star, kGold);
    d.r.Paint(d.Poly(StarPoints({0.5f, 0.50f}, 0.26f, 0.11f)), kGoldLight);
}

void DrawPlay(const Pen& d) {
    d.r.Paint(Grow(d.Poly({{0.30f, 0.18f}, {0.30f, 0.82f}, {0.82f, 0.5f}}), -0.02f * d.pixels),
              kWhite);
}

void DrawPause(const Pen& d) {
    d.r.Paint(Or(d.Box({0.34f, 0.5f}, {0.09f, 0.32f}, 0.04f),
                 d.Box({0.66f, 0.5f}, {0.09f, 0.32f}, 0.04f)),
              kWhite);
}

void DrawHome(const Pen& d) {
    Dist roof = d.Poly({{0.08f, 0.52f}, {0.5f, 0.90f}, {0.92f, 0.52f}});
    Dist body = d.Box({0.5f, 0.33f}, {0.28f, 0.23f});
    Dist chimney = d.Box({0.74f, 0.76f}, {0.05f, 0.10f});
    Dist door = d.Box({0.5f, 0.22f}, {0.08f, 0.13f}, 0.03f);
    // The door is left transparent, not painted. It starts at y = 0.09, just below the body's
    // lower edge at 0.10, so the opening runs out through the bottom.
    d.r.Paint(Minus(Or(Or(roof, body), chimney), door), kWhite);
}

void DrawRetry(const Pen& d) {
    // Three quarters of a ring, ending in an arrowhead that points on round the circle.
    Dist ring = d.Ring({0.5f, 0.5f}, 0.24f, 0.34f);
    // Covers the part of the ring from straight up round to about 13 degrees above the right-hand
    // side.
    Dist gap = d.Poly({{0.5f, 0.5f}, {0.5f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.62f}});
    // Its base lies over the ring's cut end at the top, and its tip at x = 0.60 points into the
    // gap, clockwise.
    Dist head = d.Poly({{0.38f, 0.94f}, {0.38f, 0.66f}, {0.60f, 0.80f}});
    d.r.Paint(Or(Minus(ring, gap), head), kWhite);
}

void DrawNext(const Pen& d) {
    d.r.Paint(Or(d.Poly({{0.18f, 0.20f}, {0.18f, 0.80f}, {0.64f, 0.5f}}),
                 d.Box({0.74f, 0.5f}, {0.07f, 0.30f}, 0.03f)),
              kWhite);
}

void DrawSettings(const Pen& d) {
    Dist gear = d.Circle({0.5f, 0.5f}, 0.30f);
    for (int i = 0; i < 8; ++i) {
        float a = i * kPi / 4;
        // Eight teeth, 45 degrees apart. Centred 0.33 from the middle, they reach in past the
        // disc's edge at 0.30, so no seam shows between tooth and disc.
        glm::vec2 c = glm::vec2(0.5f) + glm::vec2(std::cos(a), std::sin(a)) * 0.33f;
        gear = Or(gear, d.Box(c, {0.08f, 0.07f}, 0.02f, a));
    }
    d.r.Paint(Minus(gear, d.Circle({0.5f, 0.5f}, 0.12f)), kWhite);
}

void DrawWrench(const Pen& d) {
    Dist handle = d.Line({0.24f, 0.20f}, {0.62f, 0.58f}, 0.07f);
    Dist head = d.Circle({0.70f, 0.66f}, 0.19f);
    // The notch's centre is 0.14 from the head's centre and the head's radius is 0.19, so the cut
    // breaks through the rim and leaves an open jaw.
    Dist jaw = d.Box({0.80f, 0.76f}, {0.07f, 0.14f}, 0.0f, -kPi / 4);
    d.r.Paint(Minus(Or(handle, head), jaw), kWhite);
    // The hole in the handle's end is taken out of what is already painted, so it has to follow
    // the Paint.
    d.r.Erase(d.Circle({0.24f, 0.20f}, 0.03f));
}

void DrawGift(const Pen& d) {
    const glm::vec4 red(0.90f, 0.20f, 0.25f, 1), redDark(0.65f, 0.10f, 0.15f, 1);
    Dist box = d.Box({0.5f, 0.32f}, {0.34f, 0.24f}, 0.03f);
    Dist lid = d.Box({0.5f, 0.60f}, {0.40f, 0.08f}, 0.03f);
    d.r.Paint(Grow(Or(box, lid), 0.02f * d.pixels), redDark);
    d.r.Paint(Or(box, lid), red);
    // The upright band spans y 0.08 to 0.72, from the bottom of the box to just above the lid at
    // 0.68, where it meets the bow.
    Dist ribbon = Or(d.Box({0.5f, 0.40f}, {0.07f, 0.32f}), d.Box({0.5f, 0.60f}, {0.40f, 0.04f}));
    Dist bow = Or(d.Ring({0.38f, 0.78f}, 0.05f, 0.11f), d.Ring({0.62f, 0.78f}, 0.05f, 0.11f));
    d.r.Paint(Or(ribbon, bow), kGold);
}

void DrawArrow(const Pen& d) {
    d.r.Paint(Or(d.Box({0.40f, 0.5f}, {0.26f, 0.09f}, 0.03f),
                 d.Poly({{0.56f, 0.20f}, {0.90f, 0.5f}, {0.56f, 0.80f}})),
              kWhite);
}

void DrawTick(const Pen& d) {
    // Both strokes share the point (0.40, 0.26), which joins them into one corner.
    d.r.Paint(Or(d.Line({0.16f, 0.52f}, {0.40f, 0.26f}, 0.08f),
                 d.Line({0.40f, 0.26f}, {0.84f, 0.76f}, 0.08f)),
              kWhite);
}

void DrawHand(const Pen& d) {
    // A hand pointing up with its index finger, as tutorials show a tap.
    Dist palm = d.Box({0.52f, 0.30f}, {0.22f, 0.20f}, 0.10f);
    Dist index = d.Line({0.42f, 0.40f}, {0.42f, 0.88f}, 0.075f);
    Dist fingers = Or(Or(d.Line({0.56f, 0.42f}, {0.56f, 0.54f}, 0.07f),
                         d.Line({0.68f, 0.38f}, {0.68f, 0.50f}, 0.065f)),
                      d.Line({0.78f, 0.32f}, {0.78f, 0.42f}, 0.055f));
    Dist thumb = d.Line({0.34f, 0.26f}, {0.20f, 0.46f}, 0.07f);
    Dist hand = Or(Or(palm, index), Or(fingers, thumb));
    // The outline comes from the union of palm, fingers and thumb, so no dark lines appear where
    // the parts overlap. The creases are painted last, or the white hand would cover them.
    d.r.Paint(Grow(hand, 0.03f * d.pixels), kOutline);
    d.r.Paint(hand, kWhite);
    // Creases between the folded fingers keep them readable at small sizes.
    d.r.Paint(Or(d.Line({0.49f, 0.40f}, {0.49f, 0.50f}, 0.008f),
                 d.Line({0.62f, 0.36f}, {0.62f, 0.47f}, 0.008f)),
              kOutline);
}

void DrawCar(const Pen& d) {
    // A sports car from the side: a low body, a swept cabin, two wheels cut out of the body.
    Dist body = d.Box({0.5f, 0.40f}, {0.42f, 0.11f}, 0.06f);
    Dist cabin = d.Poly({{0.26f, 0.50f}, {0.38f, 0.68f}, {0.64f, 0.68f}, {0.80f, 0.50f}});
    Dist window = d.Poly({{0.34f, 0.52f}, {0.42f, 0.63f}, {0.62f, 0.63f}, {0.72f, 0.52f}});
    // The arches are 0.03 wider in radius than the wheels painted below, which leaves a clear ring
    // between body and wheel.
    Dist arches = Or(d.Circle({0.28f, 0.30f}, 0.12f), d.Circle({0.72f, 0.30f}, 0.12f));
    d.r.Paint(Minus(Minus(Or(body, cabin), window), arches), kWhite);
    d.r.Paint(Or(d.Circle({0.28f, 0.30f}, 0.09f), d.Circle({0.72f, 0.30f}, 0.09f)), kWhite);
}

void DrawCart(const Pen& d) {
    Dist basket = d.Poly({{0.22f, 0.70f}, {0.86f, 0.70f}, {0.76f, 0.38f}, {0.30f, 0.38f}});
    Dist handle = d.Line({0.08f, 0.82f}, {0.22f, 0.82f}, 0.045f);
    Dist post = d.Line({0.22f, 0.82f}, {0.32f, 0.30f}, 0.045f);
    Dist base = d.Line({0.32f, 0.28f}, {0.78f, 0.28f}, 0.045f);
    Dist wheels = Or(d.Circle({0.36f, 0.14f}, 0.07f), d.Circle({0.72f, 0.14f}, 0.07f));
    d.r.Paint(Or(Or(Or(basket, handle), Or(post, base)), wheels), kWhite);
}

struct IconMaker {
    const char* name;
    void (*draw)(const Pen&);
};

// A row added here is picked up by Icon, IconNames and MakeIconsInBackground alike. Names become
// part of the cache keys, so they must be unique.
constexpr IconMaker kIcons[] = {
    {"coin", DrawCoin},   {"diamond", DrawDiamond},   {"lock", DrawLock},     {"star", DrawStar},
    {"play", DrawPlay},   {"pause", DrawPause},       {"home", DrawHome},     {"retry", DrawRetry},
    {"next", DrawNext},   {"settings", DrawSettings}, {"wrench", DrawWrench}, {"gift", DrawGift},
    {"arrow", DrawArrow}, {"tick", DrawTick},         {"hand", DrawHand},     {"car", DrawCar},
    {"cart", DrawCart},
};

}  // namespace

std::shared_ptr<Sprite> UiSprites::RoundedRect(int radius) {
    // Clamped before the name is built, so radius 0 and radius 1 share "rounded/1".
    radius = std::clamp(radius, 1, 512);
    return Cached("rounded/" + std::to_string(radius), [radius] {
        // Corners plus a two-pixel middle that the 9-slice stretches.
        int border = radius + 1;
        // Radius 16 gives a border of 17 and a texture of 36: two borders and the two middle
        // pixels.
        int size = 2 * border + 2;
        ShapeRaster r(size, size);
        float half = size * 0.5f;
        r.Paint(
            [=](glm::vec2 p) {
                // Half a pixel smaller than the texture on each side, so the shape's edge falls
                // inside it: at size 36 the half extent is 17.5, not 18.
                return SR::Box(p, glm::vec2(half), glm::vec2(half - 0.5f),
                               static_cast<float>(radius));
            },
            kWhite);
        auto sprite = FromRaster(r, "rounded" + std::to_string(radius));
        float b = static_cast<float>(border);
        sprite->border = {b, b, b, b};
        return sprite;
    });
}

std::shared_ptr<Sprite> UiSprites::Circle(int diameter) {
    diameter = std::clamp(diameter, 2, 2048);
    return Cached("circle/" + std::to_string(diameter), [diameter] {
        ShapeRaster r(diameter, diameter);
        float c = diameter * 0.5f;
        r.Paint([=](glm::vec2 p) { return SR::Circle(p, glm::vec2(c), c - 0.5f); }, kWhite);
        return FromRaster(r, "circle" + std::to_string(diameter));
    });
}

std::shared_ptr<Sprite> UiSprites::SoftCircle(int diameter) {
    diameter = std::clamp(diameter, 2, 2048);
    return Cached("softcircle/" + std::to_string(diameter), [diameter] {
        ShapeRaster r(diameter, diameter);
        float c = diameter * 0.5f;
        // A constant negative distance counts every pixel as inside, so the shading function alone
        // decides the picture.
        r.PaintShaded([](glm::vec2) { return -1.f; },
                      [c](glm::vec2 p) {
                          float t = std::min(glm::length(p - glm::vec2(c)) / c, 1.f);
                          // Falls smoothly from 1 at the centre to 0 at the rim, level at both
                          // ends: halfway out, t = 0.5 gives 0.75 * 0.75 = 0.5625. The min above
                          // keeps t at 1 in the corners, where alpha would otherwise rise again.
                          float a = (1 - t * t) * (1 - t * t);
                          return glm::vec4(1, 1, 1, a);
                      });
        return FromRaster(r, "softcircle" + std::to_string(diameter));
    });
}

std::shared_ptr<Sprite> UiSprites::LinearGradient(glm::vec4 from, glm::vec4 to, bool vertical) {
    std::string name = "linear/" + ColorKey(from) + "/" + ColorKey(to) + (vertical ? "/v" : "/h");
    return Cached(name, [=] {
        const int n = 256;
        // The colour changes along one axis only, so two pixels across are enough.
        ShapeRaster r(vertical ? 2 : n, vertical ? n : 2);
        r.PaintShaded([](glm::vec2) { return -1.f; },
                      [=](glm::vec2 p) {
                          // Pixel centres lie at half units, so the first (0.5) gives exactly 0
                          // and the last (255.5) gives 255 / 255 = 1: both end colours are
                          // reached.
                          float t = ((vertical ? p.y : p.x) - 0.5f) / (n - 1);
                          return from + (to - from) * t;
                      });
        return FromRaster(r, "gradient");
    });
}

std::shared_ptr<Sprite> UiSprites::RadialGradient(glm::vec4 inner, glm::vec4 outer) {
    std::string name = "radial/" + ColorKey(inner) + "/" + ColorKey(outer);
    return Cached(name, [=] {
        const int n = 128;
        ShapeRaster r(n, n);
        r.PaintShaded([](glm::vec2) { return -1.f; },
                      [=](glm::vec2 p) {
                          // The rim is 64 pixels from the centre. Corners lie about 90 pixels
                          // away, and without the min they would run past `outer`.
                          float t =
                              std::min(glm::length(p - glm::vec2(n * 0.5f)) / (n * 0.5f), 1.f);
                          return inner + (outer - inner) * t;
                      });
        return FromRaster(r, "radial");
    });
}

const std::vector<std::string>& UiSprites::IconNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& icon : kIcons) out.emplace_back(icon.name);
        return out;
    }();
    return names;
}

std::shared_ptr<Sprite> UiSprites::Icon(std::string_view name, int size) {
    // The same limits as in MakeIconsInBackground, so both build the same key for an out-of-range
    // size.
    size = std::clamp(size, 8, 1024);
    const IconMaker* maker = nullptr;
    for (const auto& icon : kIcons)
        if (name == icon.name) maker = &icon;
    // Leaves before Cached is reached, so unknown names add nothing to the cache.
    if (!maker) {
        Log::WarningOnce("ui-icon:" + std::string(name), "UiSprites: no icon named '", name, "'");
        return nullptr;
    }
    std::string key = "icon/" + std::string(name) + "/" + std::to_string(size);
    return Cached(key, [maker, size] {
        ShapeRaster r(size, size);
        // The inner braces fill the ShapePen base with the pixel size; the raster is held by
        // reference and must outlive the pen.
        maker->draw(Pen{{static_cast<float>(size)}, r});
        return FromRaster(r, std::string("icon-") + maker->name);
    });
}

// Looks only at finished entries: an icon made in the background is not found until Icon has asked
// for it once. It never draws or waits.
std::shared_ptr<Sprite> UiSprites::Find(std::string_view cacheName) {
    auto& cache = Cache();
    auto it = cache.find(cacheName);
    return it == cache.end() ? nullptr : it->second;
}

void UiSprites::MakeIconsInBackground(int size) {
    size = std::clamp(size, 8, 1024);
    // Drawing an icon reads only constants and writes only its own raster, so icons can be
    // drawn on other threads; the caches are only touched on the main thread.
    constexpr std::size_t kWorkers = 3;
    std::vector<std::vector<const IconMaker*>> groups(kWorkers);
    std::size_t k = 0;
    for (const auto& icon : kIcons) {
        std::string key = "icon/" + std::string(icon.name) + "/" + std::to_string(size);
        // Skips icons already made or under way, so a repeated call does not draw them twice.
        if (Cache().count(key) || Pending().count(key)) continue;
        // Deals the icons out in turn: all 17 make groups of 6, 6 and 5.
        groups[k++ % kWorkers].push_back(&icon);
    }
    for (const auto& group : groups) {
        if (group.empty()) continue;
        // Shared with the worker, since the thread is detached and goes on after this function has
        // returned; `group` is copied into it for the same reason.
        auto promises =
            std::make_shared<std::vector<std::promise<std::shared_ptr<Sprite>>>>(group.size());
        // The futures are entered before the thread starts, so a call to Icon straight after this
        // function finds them and waits instead of drawing the icon again.
        for (std::size_t i = 0; i < group.size(); ++i)
            Pending().emplace("icon/" + std::string(group[i]->name) + "/" + std::to_string(size),
                              (*promises)[i].get_future().share());
        std::thread([promises, group, size] {
            for (std::size_t i = 0; i < group.size(); ++i) {
                ShapeRaster r(size, size);
                group[i]->draw(Pen{{static_cast<float>(size)}, r});
                (*promises)[i].set_value(FromRaster(r, std::string("icon-") + group[i]->name));
            }
        }).detach();
    }
}

void UiSprites::ClearCache() {
    // Icons still being drawn are waited for, so no worker outlives the cache it fills.
    for (auto& [name, future] : Pending()) future.wait();
    // Results that nobody asked for go with their futures; a later request draws them afresh.
    Pending().clear();
    Cache().clear();
}

}  // namespace engine
