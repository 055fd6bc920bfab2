#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

/// A critically damped spring towards `target` that takes about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    // A polynomial approximation of exp(-x). It stays within 0..1 for x >= 0, so a long frame does
    // not make the spring diverge.
    float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float next = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0) == (next > target)) {
        // The test holds when next has reached or passed the target from above, or passed it from
        // below.
        next = target;
        speed = 0;
    }
    return next;
}

/// How far content pulled `overStretch` beyond its bounds actually goes: less and less the
/// further it is pulled, never more than the view's size.
float RubberDelta(float overStretch, float viewSize) {
    // Also refuses NaN, and keeps the division below away from zero.
    if (!(viewSize > 0)) return 0;
    float sign = overStretch < 0 ? -1.f : 1.f;
    // In a view of 100, a pull of 100 gives (1 - 1 / 1.55) * 100, about 35.5.
    return (1 - 1 / (std::abs(overStretch) * 0.55f / viewSize + 1)) * viewSize * sign;
}

}  // namespace

RectTransform* ScrollView::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

void ScrollView::Bounds(Rect& view, Rect& contentBounds) const {
    RectTransform* v = View();
    RectTransform* c = content.get();
    view = v ? v->rect() : Rect{};
    contentBounds = Rect{};
    if (!v || !c) return;
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    // Going through world corners takes the content's scale and rotation into account, and also
    // syncs it with its parents.
    for (const glm::vec3& corner : c->GetWorldCorners()) {
        glm::vec2 local;
        // A viewport scaled to nothing cannot be measured against, so contentBounds stays a
        // default Rect.
        if (!v->ScreenPointToLocalPoint(glm::vec2(corner), local)) return;
        lo = glm::min(lo, local);
        hi = glm::max(hi, local);
    }
    contentBounds = Rect::FromMinMax(lo, hi);
    // Content smaller than the view counts as the view's size, held where its pivot puts it,
    // so a short list rests at its pivot side instead of floating between the ends.
    glm::vec2 pivot = c->pivot();
    for (int a = 0; a < 2; ++a) {
        // With a view 100 high, content spanning -60..0 and pivot y 1, the excess of 40 all goes
        // below, giving -100..0, and the top edge stays.
        float excess = view.size[a] - contentBounds.size[a];
        if (excess > 0) {
            contentBounds.min[a] -= excess * pivot[a];
            contentBounds.size[a] = view.size[a];
        }
    }
}

glm::vec2 ScrollView::OffsetToBounds(glm::vec2 delta) const {
    glm::vec2 offset(0);
    if (movementType == MovementType::Unrestricted) return offset;
    Rect view, bounds;
    Bounds(view, bounds);
    const bool axes[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!axes[a]) continue;
        // The delta is added to the measured bounds, so a move can be tested before it is made.
        // With a view of 0..100 and content at 0..300, a delta of 20 opens a gap at the low end
        // and returns -20.
        float lo = bounds.min[a] + delta[a], hi = bounds.max()[a] + delta[a];
        if (lo > view.min[a])
            offset[a] = view.min[a] - lo;
        else if (hi < view.max()[a])
            offset[a] = view.max()[a] - hi;
    }
    return offset;
}

void ScrollView::SetContentPosition(glm::vec2 anchored) {
    RectTransform* c = content.get();
    if (!c) return;
    glm::vec2 now = c->anchoredPosition();
    // A locked axis keeps its current position, whatever the caller asked for.
    if (!horizontal) anchored.x = now.x;
    if (!vertical) anchored.y = now.y;
    if (anchored != now) c->SetAnchoredPosition(anchored);
}

void ScrollView::OnInitializePotentialDrag(PointerEventData&) {
    // Clearing the speed here stops coasting content even if no drag follows.
    velocity_ = glm::vec2(0);
}

void ScrollView::OnBeginDrag(PointerEventData& event) {
    RectTransform* v = View();
    RectTransform* c = content.get();
    if (!v || !c || !isActiveAndEnabled()) return;
    // A failed conversion leaves dragging_ unset, so the OnDrag calls that follow do nothing.
    if (!v->ScreenPointToLocalPoint(event.position, pointerStart_)) return;
    contentStart_ = c->anchoredPosition();
    dragging_ = true;
}

void ScrollView::OnDrag(PointerEventData& event) {
    RectTransform* v = View();
    RectTransform* c = content.get();
    if (!dragging_ || !v || !c) return;
    glm::vec2 local;
    if (!v->ScreenPointToLocalPoint(event.position, local)) return;
    // Computed from the start of the drag rather than the last event, so rubber-band resistance
    // and rounding do not accumulate.
    glm::vec2 position = contentStart_ + (local - pointerStart_);
    glm::vec2 offset = OffsetToBounds(position - c->anchoredPosition());
    // This puts the content exactly at the bound. For Elastic, the loop below then lets it out
    // again by the damped amount; offset points inwards, hence the subtraction.
    position += offset;
    if (movementType == MovementType::Elastic) {
        Rect view, bounds;
        Bounds(view, bounds);
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0) position[a] -= RubberDelta(offset[a], view.size[a]);
    }
    SetContentPosition(position);
}

void ScrollView::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollView::OnEnable() {
    // Stops the first frame after enabling from comparing with a position stored before it, which
    // could raise a false change event.
    hasPrevious_ = false;
}

void ScrollView::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    const float dt = static_cast<float>(Time::unscaledDeltaTime());
    // The drag speed below divides by dt.
    if (!(dt > 0)) return;
    glm::vec2 offset = OffsetToBounds(glm::vec2(0));
    if (!dragging_ && (offset != glm::vec2(0) || velocity_ != glm::vec2(0))) {
        glm::vec2 position = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            // The spring takes over from coasting as soon as an axis is out of bounds, and starts
            // with the speed the content had.
            if (movementType == MovementType::Elastic && offset[a] != 0) {
                float speed = velocity_[a];
                position[a] =
                    SmoothDamp(position[a], position[a] + offset[a], speed, elasticity, dt);
                if (std::abs(speed) < 1) speed = 0;
                velocity_[a] = speed;
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a
                // speed of 1000 is about 367 after half a second.
                velocity_[a] *= std::pow(decelerationRate, dt);
                // Decay alone only approaches zero, so speeds below one unit per second are cut
                // off.
                if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
                position[a] += velocity_[a] * dt;
            } else {
                velocity_[a] = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // The content has not moved yet, so the planned step is passed as the delta. An axis
            // that hits its bound loses its speed.
            glm::vec2 back = OffsetToBounds(position - c->anchoredPosition());
            position += back;
            for (int a = 0; a < 2; ++a)
                if (back[a] != 0) velocity_[a] = 0;
        }
        SetContentPosition(position);
    }
    glm::vec2 now = c->anchoredPosition();
    if (dragging_ && inertia && hasPrevious_) {
        glm::vec2 measured = (now - previousPosition_) / dt;
        // Blends towards the measured speed to smooth out jitter: about a sixth of the way per
        // frame at 60 fps, and fully once a frame lasts 0.1 s. Holding the pointer still lets the
        // speed fade before release.
        velocity_ += (measured - velocity_) * std::min(dt * 10, 1.f);
    }
    // Compares positions between frames, so moves made by other code count too. A listener that
    // moves the content causes another event next frame, because previousPosition_ takes the value
    // read before the call.
    if (hasPrevious_ && now != previousPosition_) onValueChanged.Raise(normalizedPosition());
    previousPosition_ = now;
    hasPrevious_ = true;
}

glm::vec2 ScrollView::normalizedPosition() {
    Rect view, bounds;
    Bounds(view, bounds);
    glm::vec2 out(0);
    for (int a = 0; a < 2; ++a) {
        float hidden = bounds.size[a] - view.size[a];
        // For a view of 0..100 and content at -50..250, 200 units are hidden and the result is 50
        // / 200 = 0.25.
        if (hidden > 0.0001f) out[a] = (view.min[a] - bounds.min[a]) / hidden;
    }
    return out;
}

void ScrollView::SetNormalizedAxis(int a, float value) {
    RectTransform* c = content.get();
    if (!c) return;
    Rect view, bounds;
    Bounds(view, bounds);
    float hidden = bounds.size[a] - view.size[a];
    // The inverse of normalizedPosition(): 0.25 with 200 hidden units puts the content's low edge
    // 50 below the view's. The value is not clamped, and content that fits is aligned with the
    // view.
    float wantMin = view.min[a] - value * std::max(hidden, 0.f);
    glm::vec2 position = c->anchoredPosition();
    position[a] += wantMin - bounds.min[a];
    // Bypasses SetContentPosition(), so it also works on an axis locked against dragging.
    if (position != c->anchoredPosition()) c->SetAnchoredPosition(position);
    velocity_[a] = 0;
}

void ScrollView::SetNormalizedPosition(glm::vec2 position) {
    SetNormalizedAxis(0, position.x);
    // Runs after the first axis has moved and measures the bounds afresh.
    SetNormalizedAxis(1, position.y);
}

void ScrollView::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedAxis(0, x);
}

void ScrollView::SetVerticalNormalizedPosition(float y) {
    SetNormalizedAxis(1, y);
}

void ScrollView::DeclareRefs(RefList& refs) {
    refs(content, viewport);
}

}  // namespace engine
