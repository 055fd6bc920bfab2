#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The result indexes glm::vec2 components: 0 is x, 1 is y.
int Slider::axis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

float Slider::Clamp(float v) const {
    // std::clamp needs ordered limits, so a range with minValue above maxValue is sorted here.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::value() const {
    // Clamped again on reading, because the range fields are public and may have changed since the
    // value was stored.
    return Clamp(value_);
}

void Slider::Set(float v, bool notify) {
    float next = Clamp(v);
    bool changed = next != value_;
    value_ = next;
    UpdateVisuals();
    // Raised last, so a listener already finds the new value and the moved visuals.
    if (changed && notify) onValueChanged.Raise(next);
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero below. A backwards range works: from 10 to 0, the value
    // 7.5 gives 0.25.
    if (minValue == maxValue) return 0;
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const int a = axis();
    if (RectTransform* fill = fillRect.get()) {
        glm::vec2 lo(0), hi(1);
        auto* image = fill->GetComponent<Image>();
        // A filled image keeps its anchors across the whole parent and shows the value by its fill
        // amount alone.
        if (image && image->type == Image::Type::Filled) {
            image->SetFillAmount(t);
        } else if (reversed()) {
            lo[a] = 1 - t;
        } else {
            hi[a] = t;
        }
        if (fill->anchorMin() != lo || fill->anchorMax() != hi) fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.get()) {
        glm::vec2 lo = handle->anchorMin(), hi = handle->anchorMax();
        // Both anchors meet at one point along the axis; those across it keep their setting.
        lo[a] = hi[a] = reversed() ? 1 - t : t;
        if (handle->anchorMin() != lo || handle->anchorMax() != hi) handle->SetAnchors(lo, hi);
    }
}

RectTransform* Slider::Track() const {
    if (RectTransform* h = handleRect.get())
        if (RectTransform* p = h->parentRectTransform()) return p;
    if (RectTransform* f = fillRect.get())
        if (RectTransform* p = f->parentRectTransform()) return p;
    return GetComponent<RectTransform>();
}

void Slider::SetFromPointer(glm::vec2 screenPoint) {
    RectTransform* track = Track();
    glm::vec2 local;
    if (!track || !track->ScreenPointToLocalPoint(screenPoint, local)) return;
    Rect r = track->rect();
    const int a = axis();
    // Written as a negation so that a NaN size is rejected along with zero and negative ones.
    if (!(r.size[a] > 0)) return;
    // With a track from -100 and 200 long, a pointer at 50 and a grab offset of 10 give (50 - 10 +
    // 100) / 200 = 0.7.
    float t = std::clamp((local[a] - grabOffset_[a] - r.min[a]) / r.size[a], 0.f, 1.f);
    SetNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& event) {
    Selectable::OnPointerDown(event);
    if (!IsInteractable()) return;
    // Clears the offset of an earlier grab, which would shift a press on the track.
    grabOffset_ = glm::vec2(0);
    // Grabbing the handle keeps the value where it is; pressing the track jumps to the press.
    if (RectTransform* handle = handleRect.get();
        handle && handle->ContainsScreenPoint(event.position)) {
        glm::vec2 local;
        if (handle->ScreenPointToLocalPoint(event.position, local))
            grabOffset_ = local - handle->rect().center();
        return;
    }
    SetFromPointer(event.position);
}

void Slider::OnDrag(PointerEventData& event) {
    if (IsInteractable()) SetFromPointer(event.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData& event) {
    event.useDragThreshold = false;
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::DeclareRefs(RefList& refs) {
    Selectable::DeclareRefs(refs);
    refs(fillRect, handleRect);
}

}  // namespace engine
