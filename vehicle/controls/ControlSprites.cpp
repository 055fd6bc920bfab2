#include "vehicle/controls/ControlSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/render/Texture2D.h"
#include "engine/ui/ShapePen.h"
#include "engine/ui/ShapeRaster.h"

namespace vehicle {
namespace {

using SR = engine::ShapeRaster;
using Dist = engine::ShapeRaster::Distance;

constexpr float kPi = 3.14159265358979f;
const glm::vec4 kWhite(1);
const glm::vec4 kLightGrey(0.86f, 0.86f, 0.88f, 1);
const glm::vec4 kGrey(0.66f, 0.66f, 0.7f, 1);

using Pen = engine::ShapePen;
using engine::And;
using engine::Minus;
using engine::Or;

/// Inside the angles [from, to] (radians, anticlockwise from +x) round `centre`.
Dist Sector(const Pen& d, glm::vec2 centre, float from, float to) {
    // Captures by value, so the returned shape can outlive the pen and the arguments it was made
    // from.
    return [=](glm::vec2 p) {
        glm::vec2 v = p - d.P(centre);
        float a = std::atan2(v.y, v.x);
        float mid = (from + to) * 0.5f, half = (to - from) * 0.5f;
        // Wraps the difference into -180° to 180°, so a sector may cross the seam where atan2
        // jumps. With mid at 200°, a point at -170° differs by -370°, which wraps to -10°.
        float off = std::remainder(a - mid, 2.0f * kPi);
        // Distance to the nearer edge ray, in pixels along the arc: enough for a clean edge.
        return (std::abs(off) - half) * std::max(glm::length(v), 1.0f);
    };
}

std::shared_ptr<engine::Sprite> Make(int w, int h, const std::string& name,
                                     const std::function<void(SR&, const Pen&)>& draw) {
    SR raster(w, h);
    // The shorter side sets the unit, so circles stay round in oblong images: a 128 by 192 image
    // is 1 unit wide and 1.5 tall.
    draw(raster, Pen{static_cast<float>(std::min(w, h))});
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->texture = raster.ToTexture(name);
    return sprite;
}

// `slot` is the caller's own static, one per sprite. It keeps a reference, so the sprite lives on
// even when no control uses it.
template <class F>
std::shared_ptr<engine::Sprite> Cached(std::shared_ptr<engine::Sprite>& slot, F make) {
    if (!slot) slot = make();
    return slot;
}

}  // namespace

std::shared_ptr<engine::Sprite> ControlSprites::SteeringWheel() {
    static std::shared_ptr<engine::Sprite> sprite;
    return Cached(sprite, [] {
        return Make(256, 256, "control/wheel", [](SR& r, const Pen& d) {
            glm::vec2 c(0.5f);
            r.Paint(d.Ring(c, 0.37f, 0.48f), kWhite);
            Dist spokes = Or(
                Or(d.Line({0.14f, 0.52f}, {0.86f, 0.52f}, 0.045f), d.Line(c, {0.5f, 0.1f}, 0.05f)),
                d.Circle(c, 0.13f));
            // Painted after the rim and before the hub's grey centre; the order decides what ends
            // up on top.
            r.Paint(spokes, kLightGrey);
            r.Paint(d.Circle(c, 0.08f), kGrey);
            // A grip mark at the top shows how far the wheel has turned.
            r.Paint(And(d.Ring(c, 0.37f, 0.48f), d.Box({0.5f, 0.93f}, {0.05f, 0.08f})), kGrey);
        });
    });
}

std::shared_ptr<engine::Sprite> ControlSprites::Pedal() {
    static std::shared_ptr<engine::Sprite> sprite;
    return Cached(sprite, [] {
        return Make(128, 192, "control/pedal", [](SR& r, const Pen& d) {
            // The unit here is the image's width; the pedal is 1.5 units tall.
            Dist body = d.Box({0.5f, 0.75f}, {0.42f, 0.68f}, 0.16f);
            r.Paint(body, kWhite);
            for (int i = 0; i < 5; ++i) {
                // The five bars sit at 0.32, 0.54, 0.76, 0.98 and 1.20, close to centred on the
                // pedal's middle at 0.75.
                float y = 0.32f + 0.22f * static_cast<float>(i);
                r.Paint(d.Box({0.5f, y}, {0.28f, 0.035f}, 0.03f), kGrey);
            }
        });
    });
}

std::shared_ptr<engine::Sprite> ControlSprites::Ring() {
    static std::shared_ptr<engine::Sprite> sprite;
    return Cached(sprite, [] {
        return Make(256, 256, "control/ring", [](SR& r, const Pen& d) {
            r.Paint(d.Ring({0.5f, 0.5f}, 0.44f, 0.49f), kWhite);
        });
    });
}

// The band has the same radii as the red zone of Dial, 0.40 to 0.47, so the two line up when drawn
// at the same size.
std::shared_ptr<engine::Sprite> ControlSprites::Band() {
    static std::shared_ptr<engine::Sprite> sprite;
    return Cached(sprite, [] {
        return Make(256, 256, "control/band", [](SR& r, const Pen& d) {
            r.Paint(d.Ring({0.5f, 0.5f}, 0.40f, 0.47f), kWhite);
        });
    });
}

std::shared_ptr<engine::Sprite> ControlSprites::Dial() {
    static std::shared_ptr<engine::Sprite> sprite;
    return Cached(sprite, [] {
        return Make(256, 256, "control/dial", [](SR& r, const Pen& d) {
            const glm::vec2 c(0.5f);
            const float start = kPi * 7.0f / 6.0f;  // 210°, lower left
            // Angles grow anticlockwise, so going clockwise means subtracting: the scale ends at
            // 210° - 240° = -30°. Sector wants the smaller angle first, which is why the red zone
            // is given from -30° to 10°. A needle turned over this dial has to use the same start
            // and sweep.
            const float sweep = kPi * 4.0f / 3.0f;  // 240° clockwise
            // The last sixth of the sweep is the red zone.
            r.Paint(
                And(d.Ring(c, 0.40f, 0.47f), Sector(d, c, start - sweep, start - sweep * 5 / 6)),
                glm::vec4(0.95f, 0.2f, 0.15f, 0.9f));
            // Nine ticks, 30° apart, with the even ones longer and thicker. Tick 4 is at 210° -
            // 120° = 90°, straight up. They come after the red zone so that they stay visible on
            // it.
            for (int i = 0; i <= 8; ++i) {
                float a = start - sweep * static_cast<float>(i) / 8.0f;
                glm::vec2 dir(std::cos(a), std::sin(a));
                float inner = i % 2 == 0 ? 0.33f : 0.37f;
                r.Paint(d.Line(c + dir * inner, c + dir * 0.47f, i % 2 == 0 ? 0.016f : 0.01f),
                        kWhite);
            }
        });
    });
}

std::shared_ptr<engine::Sprite> ControlSprites::Needle() {
    static std::shared_ptr<engine::Sprite> sprite;
    return Cached(sprite, [] {
        return Make(32, 128, "control/needle", [](SR& r, const Pen& d) {
            // Unit = width; the needle runs from 0.4 (pivot) up to 3.9 units.
            r.Paint(d.Poly({{0.3f, 0.4f}, {0.5f, 3.95f}, {0.7f, 0.4f}}), kWhite);
            // The disc rounds off the flat foot of the needle. Its centre is the point to turn the
            // sprite about: 0.4 units is 12.8 of the 128 pixels, a tenth of the way up.
            r.Paint(d.Circle({0.5f, 0.4f}, 0.3f), kWhite);
        });
    });
}

std::shared_ptr<engine::Sprite> ControlSprites::CameraIcon() {
    static std::shared_ptr<engine::Sprite> sprite;
    return Cached(sprite, [] {
        return Make(128, 128, "control/camera", [](SR& r, const Pen& d) {
            Dist body = Or(d.Box({0.5f, 0.45f}, {0.36f, 0.24f}, 0.06f),
                           d.Box({0.38f, 0.72f}, {0.12f, 0.06f}, 0.03f));
            // The hole has radius 0.15 and the dot painted next just 0.09, which leaves an
            // unpainted ring between them as the edge of the lens.
            r.Paint(Minus(body, d.Circle({0.5f, 0.45f}, 0.15f)), kWhite);
            r.Paint(d.Circle({0.5f, 0.45f}, 0.09f), kWhite);
        });
    });
}

std::shared_ptr<engine::Sprite> ControlSprites::HeadlightIcon() {
    static std::shared_ptr<engine::Sprite> sprite;
    return Cached(sprite, [] {
        return Make(128, 128, "control/headlight", [](SR& r, const Pen& d) {
            // A lamp lens on the left, beams to the right.
            Dist lens = And(d.Circle({0.46f, 0.5f}, 0.26f), d.Box({0.33f, 0.5f}, {0.13f, 0.3f}));
            r.Paint(Or(lens, d.Box({0.22f, 0.5f}, {0.03f, 0.24f}, 0.02f)), kWhite);
            for (int i = 0; i < 3; ++i) {
                // The beams start at heights 0.32, 0.50 and 0.68, even about the lamp's middle,
                // and each drops by 0.05 towards the right.
                float y = 0.32f + 0.18f * static_cast<float>(i);
                r.Paint(d.Line({0.56f, y}, {0.86f, y - 0.05f}, 0.035f), kWhite);
            }
        });
    });
}

std::shared_ptr<engine::Sprite> ControlSprites::HandbrakeIcon() {
    static std::shared_ptr<engine::Sprite> sprite;
    return Cached(sprite, [] {
        return Make(128, 128, "control/handbrake", [](SR& r, const Pen& d) {
            const glm::vec2 c(0.5f);
            r.Paint(d.Ring(c, 0.27f, 0.33f), kWhite);
            // Brackets either side, as on a dashboard lamp.
            Dist arcs = And(d.Ring(c, 0.39f, 0.45f), [&d](glm::vec2 p) {
                return 0.26f * d.pixels - std::abs(p.x - 0.5f * d.pixels);
            });
            r.Paint(Minus(d.Ring(c, 0.39f, 0.45f), arcs), kWhite);
            // The letter P.
            Dist stem = d.Box({0.44f, 0.5f}, {0.035f, 0.16f});
            Dist bowl = And(d.Ring({0.5f, 0.57f}, 0.045f, 0.1f),
                            [&d](glm::vec2 p) { return 0.44f * d.pixels - p.x; });
            Dist bars = Or(d.Box({0.47f, 0.655f}, {0.035f, 0.015f}),
                           d.Box({0.47f, 0.485f}, {0.035f, 0.015f}));
            r.Paint(Or(Or(stem, bowl), bars), kWhite);
        });
    });
}

}  // namespace vehicle
