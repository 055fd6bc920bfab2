#include "game/level/ui/BannerClearance.h"

#include <algorithm>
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
    widgets_.push_back(
        {engine::Ref<engine::RectTransform>(rect), rect->anchoredPosition(), cluster});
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

void BannerClearance::LateUpdate() {
    if (!collected_) Collect();
    if (!collected_) return;
    engine::Rect banner;
    if (bannerArea) {
        banner = bannerArea();
    } else if (AdManager::IsInstanceExisting()) {
        banner = AdManager::Instance()->BannerScreenRect();
    }

    // Every widget at its built place first, so the lift is measured from there.
    std::vector<engine::Canvas*> canvases;
    for (Widget& w : widgets_) {
        engine::RectTransform* rt = w.rect.get();
        if (!rt) continue;
        if (rt->anchoredPosition() != w.home) rt->SetAnchoredPosition(w.home);
        if (auto* canvas = rt->node()->GetComponentInParent<engine::Canvas>())
            if (std::find(canvases.begin(), canvases.end(), canvas) == canvases.end())
                canvases.push_back(canvas);
    }
    if (banner.empty()) return;
    for (engine::Canvas* canvas : canvases) canvas->Layout();

    // Screen pixels a cluster goes up, and the canvas scale that turns them into units.
    std::map<int, float> lift;
    for (Widget& w : widgets_) {
        engine::RectTransform* rt = w.rect.get();
        if (!rt || !rt->node()->activeInHierarchy()) continue;
        auto* canvas = rt->node()->GetComponentInParent<engine::Canvas>();
        const float scale = canvas ? canvas->scaleFactor() : 1.0f;
        const float pixels = LiftToClear(rt->worldRect(), banner, margin * scale);
        if (pixels > 0) lift[w.cluster] = std::max(lift[w.cluster], pixels / scale);
    }
    for (Widget& w : widgets_) {
        auto it = lift.find(w.cluster);
        if (it == lift.end() || !w.rect) continue;
        w.rect->SetAnchoredPosition(w.home + glm::vec2(0, it->second));
    }
}

void BannerClearance::DeclareRefs(engine::RefList& refs) {
    refs(controls, extraWidgets);
}

}  // namespace game
