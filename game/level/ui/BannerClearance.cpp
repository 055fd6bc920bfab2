#include "game/level/ui/BannerClearance.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdManager.h"
#include "vehicle/controls/DriveGauges.h"
#include "vehicle/controls/DrivingControls.h"
#include "vehicle/controls/HoldButton.h"
#include "vehicle/controls/JoystickControl.h"
#include "vehicle/controls/SteeringWheelControl.h"

namespace game {
namespace {

enum Cluster { kSteering = 0, kPedals = 1, kGauges = 2, kExtra = 3 };

engine::RectTransform* RectOf(engine::Component* c) {
    return c ? c->node()->GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

float BannerClearance::LiftToClear(const engine::Rect& widget, const engine::Rect& banner,
                                   float gap) {
    if (widget.empty() || banner.empty()) return 0;
    const bool besides = widget.max().x <= banner.min.x || widget.min.x >= banner.max().x;
    if (besides) return 0;
    const bool above = widget.min.y >= banner.max().y + gap;
    const bool below = widget.max().y <= banner.min.y;
    if (above || below) return 0;
    return banner.max().y + gap - widget.min.y;
}

void BannerClearance::Add(engine::RectTransform* rect, int cluster) {
    if (!rect) return;
    Widget w;
    w.rect = engine::Ref<engine::RectTransform>(rect);
    w.home = rect->anchoredPosition();
    w.cluster = cluster;
    w.canvas = rect->node()->GetComponentInParent<engine::Canvas>();
    widgets_.push_back(w);
}

void BannerClearance::Collect() {
    vehicle::DrivingControls* c = controls.get();
    // The controls build their widgets when they first wake; until then there is nothing.
    if (c && !c->controlsGroup()) return;
    if (c) {
        Add(RectOf(c->steerLeftButton()), kSteering);
        Add(RectOf(c->steerRightButton()), kSteering);
        Add(RectOf(c->steeringWheel()), kSteering);
        Add(RectOf(c->joystick()), kSteering);
        Add(RectOf(c->gasPedal()), kPedals);
        Add(RectOf(c->brakePedal()), kPedals);
        Add(RectOf(c->handbrakeButton()), kPedals);
        Add(RectOf(c->gauges()), kGauges);
    }
    int cluster = kExtra;
    for (auto& extra : extraWidgets) Add(extra.get(), cluster++);
    collected_ = true;
}

std::vector<float> BannerClearance::Inputs(const engine::Rect& banner) const {
    std::vector<float> in{banner.min.x, banner.min.y, banner.size.x, banner.size.y};
    in.reserve(4 + widgets_.size() * 5);
    for (const Widget& w : widgets_) {
        engine::RectTransform* rt = w.rect.get();
        const bool active = rt && rt->node()->activeInHierarchy();
        // The canvas is only asked while its widget lives (the widget lives under it).
        const glm::vec2 screen = rt && w.canvas ? w.canvas->screenSize() : glm::vec2(0);
        const glm::vec2 place = rt ? rt->anchoredPosition() : glm::vec2(0);
        in.insert(in.end(), {active ? 1.0f : 0.0f, screen.x, screen.y, place.x, place.y});
    }
    return in;
}

void BannerClearance::LateUpdate() {
    if (!collected_) Collect();
    if (!collected_) return;
    engine::Rect banner;
    if (bannerArea) {
        banner = bannerArea();
    } else if (AdManager::IsInstanceExisting()) {
        banner = AdManager::Instance()->BannerScreenRect();
    }

    // Nothing to keep clear of and nothing moved: nothing to do (no write, no layout).
    const bool moved = std::any_of(widgets_.begin(), widgets_.end(),
                                   [](const Widget& w) { return w.offset != glm::vec2(0); });
    if (banner.empty() && !moved) return;
    // The banner stays put for seconds at a time: placing the row again (a whole canvas
    // layout) only when something it depends on changed keeps this off the frame's cost.
    std::vector<float> inputs = Inputs(banner);
    if (inputs == lastInputs_) return;
    // Rectangles are read as the canvases place them now; a write to a transform costs the
    // whole tree's matrices, so widgets are only written when their place changes.
    std::vector<engine::Canvas*> canvases;
    for (Widget& w : widgets_)
        if (engine::RectTransform* rt = w.rect.get())
            if (auto* canvas = rt->node()->GetComponentInParent<engine::Canvas>())
                if (std::find(canvases.begin(), canvases.end(), canvas) == canvases.end())
                    canvases.push_back(canvas);
    for (engine::Canvas* canvas : canvases) canvas->Layout();

    // The clusters as they are built, in screen pixels.
    struct Cluster {
        engine::Rect rect;
        float scale = 1;  // pixels per canvas unit
        float screenWidth = 0;
        float lift = 0;     // pixels up that clear the banner
        glm::vec2 move{0};  // canvas units it goes
    };
    std::map<int, Cluster> clusters;
    for (Widget& w : widgets_) {
        engine::RectTransform* rt = w.rect.get();
        if (!rt || !rt->node()->activeInHierarchy() || banner.empty()) continue;
        auto* canvas = rt->node()->GetComponentInParent<engine::Canvas>();
        const float scale = canvas ? canvas->scaleFactor() : 1.0f;
        // Where it is built: where it is now, less the move it was given.
        engine::Rect r = rt->worldRect();
        r.min -= w.offset * scale;
        auto [it, fresh] = clusters.try_emplace(w.cluster);
        Cluster& c = it->second;
        c.rect = fresh ? r
                       : engine::Rect::FromMinMax(glm::min(c.rect.min, r.min),
                                                  glm::max(c.rect.max(), r.max()));
        c.scale = scale;
        c.screenWidth = canvas ? canvas->screenSize().x : 0;
        c.lift = std::max(c.lift, LiftToClear(r, banner, margin * c.scale));
    }
    for (auto& [id, c] : clusters) {
        if (c.lift <= 0) continue;
        const float gap = margin * c.scale;
        // Beside the banner first, when the row has room there: the cluster keeps its height.
        float slide[2] = {banner.min.x - gap - c.rect.max().x, banner.max().x + gap - c.rect.min.x};
        if (std::abs(slide[1]) < std::abs(slide[0])) std::swap(slide[0], slide[1]);
        bool slid = false;
        for (float dx : slide) {
            const engine::Rect moved{c.rect.min + glm::vec2(dx, 0), c.rect.size};
            if (moved.min.x < 0 || (c.screenWidth > 0 && moved.max().x > c.screenWidth)) continue;
            const engine::Rect room{moved.min - glm::vec2(gap), moved.size + glm::vec2(2 * gap)};
            bool free = true;
            for (auto& [otherId, other] : clusters) {
                if (otherId == id) continue;
                // Another cluster may go up by its own lift: it keeps that column too.
                const engine::Rect column{other.rect.min,
                                          other.rect.size + glm::vec2(0, other.lift)};
                if (!engine::Rect::Intersect(room, column).empty()) free = false;
            }
            if (!free) continue;
            c.move = {dx / c.scale, 0};
            c.rect = moved;
            c.lift = 0;
            slid = true;
            break;
        }
        if (!slid) c.move = {0, c.lift / c.scale};
    }
    for (Widget& w : widgets_) {
        if (!w.rect) continue;
        auto it = clusters.find(w.cluster);
        const glm::vec2 offset = it == clusters.end() ? glm::vec2(0) : it->second.move;
        if (offset == w.offset) continue;
        w.offset = offset;
        w.rect->SetAnchoredPosition(w.home + offset);
    }
    lastInputs_ = Inputs(banner);
}

void BannerClearance::DeclareRefs(engine::RefList& refs) {
    refs(controls, extraWidgets);
}

}  // namespace game
