#include "game/garage/customization/SelectOptionPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

namespace game {
namespace {

void Spin(const engine::Ref<engine::RectTransform>& rect) {
    if (engine::RectTransform* r = rect.get())
        r->transform().Rotate({0, 0,
                               static_cast<float>(engine::Time::deltaTime()) *
                                   TireOptionPanel::kSpinDegreesPerSecond});
}

void Place(engine::Component* c, glm::vec2 position) {
    if (!c) return;
    if (auto* rect = c->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition(position);
}

}  // namespace

// ---------------------------------------------------------------- base

void SelectOptionPanel::SetIndex(int currentIdx, int count) {
    index = currentIdx;
    total = count;
}

void SelectOptionPanel::Prev() {
    if (total <= 0) return;
    index = (index + total - 1) % total;
    Notify();
}

void SelectOptionPanel::Next() {
    if (total <= 0) return;
    index = (index + 1) % total;
    Notify();
}

void SelectOptionPanel::Notify() {
    if (OnIndexChanged) OnIndexChanged(index);
}

// ---------------------------------------------------------------- tyres

void TireOptionPanel::Awake() {
    for (std::size_t k = 0; k < dotImages.size(); ++k)
        Place(dotImages[k].get(), {0, GetHeight(static_cast<int>(k))});
    if (imageBar)
        if (auto* bar = imageBar->rectTransform()) {
            bar->SetAnchoredPosition({0, 0});
            bar->SetSizeDelta({bar->sizeDelta().x, 360});
        }
    Place(imageButtonPrev.get(), {0, 252});
    Place(imageButtonNext.get(), {0, -252});
}

void TireOptionPanel::Update() {
    Spin(wheelRect);
}

void TireOptionPanel::SetIndex(int currentIdx, int count) {
    SelectOptionPanel::SetIndex(currentIdx, count);
    if (wheelRect) wheelRect->SetAnchoredPosition({0, GetHeight(index)});
    UpdateButtonColors(false);
}

void TireOptionPanel::Prev() {
    if (index <= 0) return;
    --index;
    Moved();
}

void TireOptionPanel::Next() {
    if (index >= total - 1) return;
    ++index;
    Moved();
}

void TireOptionPanel::Moved() {
    Notify();
    if (wheelRect) wheelRect->SetAnchoredPosition({0, GetHeight(index)});
    UpdateButtonColors(true);
}

void TireOptionPanel::UpdateButtonColors(bool animate) {
    prevTween_.Kill();
    nextTween_.Kill();
    const glm::vec4 prev = index <= 0 ? disabledColor : enabledColor;
    const glm::vec4 next = index < total - 1 ? enabledColor : disabledColor;
    auto apply = [animate](engine::Image* image, glm::vec4 colour, engine::Tween& tween) {
        if (!image) return;
        if (animate)
            tween = engine::DOColor(image, colour, kColourSeconds);
        else
            image->color = colour;
    };
    apply(imageButtonPrev.get(), prev, prevTween_);
    apply(imageButtonNext.get(), next, nextTween_);
}

void TireOptionPanel::OnDestroy() {
    prevTween_.Kill();
    nextTween_.Kill();
}

void TireOptionPanel::DeclareRefs(engine::RefList& refs) {
    refs(wheelRect, imageButtonPrev, imageButtonNext, imageBar, dotImages);
}

// ---------------------------------------------------------------- rims

void WheelSelectOptionPanel::SetIndex(int currentIdx, int count) {
    SelectOptionPanel::SetIndex(currentIdx, count);
    engine::Node* parent = dotSample ? dotSample->node()->parent() : nullptr;
    dotParentRect = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    if (dotSample && static_cast<int>(dots.size()) != count) {
        for (auto& dot : dots)
            if (dot) engine::Destroy(dot->node());
        dots.clear();
        dotSample->node()->SetActive(true);
        for (int k = 0; k < count; ++k) {
            engine::Node* copy = engine::Instantiate(*dotSample->node(), parent);
            copy->SetName("Dot" + std::to_string(k));
            Place(copy->GetComponent<engine::Image>(), {0, -dotSpacing * k});
            dots.emplace_back(copy->GetComponent<engine::Image>());
        }
    }
    if (dotSample) dotSample->node()->SetActive(false);
    if (dotParentRect) dotParentRect->SetAnchoredPosition({0, dotSpacing * index});
    UpdateDotOpacities();
    UpdateButtonSprites();
}

void WheelSelectOptionPanel::UpdateDotOpacities() {
    if (!dotParentRect) return;
    const float a = dotParentRect->anchoredPosition().y;
    for (auto& dot : dots) {
        engine::Image* image = dot.get();
        if (!image || !image->rectTransform()) continue;
        const float b = image->rectTransform()->anchoredPosition().y;
        const float t = (a + b + kFadeDistance) / (2 * kFadeDistance);
        image->color = {1, 1, 1, 1 - std::abs(2 * std::clamp(t, 0.0f, 1.0f) - 1)};
    }
}

void WheelSelectOptionPanel::UpdateButtonSprites() {
    if (imageButtonPrev)
        imageButtonPrev->sprite = index <= 0 ? imageButtonSpriteDisabled : imageButtonSpriteEnabled;
    if (imageButtonNext)
        imageButtonNext->sprite =
            index < total - 1 ? imageButtonSpriteEnabled : imageButtonSpriteDisabled;
}

void WheelSelectOptionPanel::Prev() {
    if (index <= 0) return;
    --index;
    Moved();
}

void WheelSelectOptionPanel::Next() {
    if (index >= total - 1) return;
    ++index;
    Moved();
}

void WheelSelectOptionPanel::Moved() {
    Notify();
    UpdateButtonSprites();
    dotTween_.Kill();
    if (!dotParentRect) return;
    engine::Ref<WheelSelectOptionPanel> self(this);
    dotTween_ = engine::DOAnchorPosY(dotParentRect.get(), dotSpacing * index, kScrollSeconds)
                    .OnUpdate([self] {
                        if (self) self->UpdateDotOpacities();
                    });
}

void WheelSelectOptionPanel::Update() {
    Spin(wheelRect);
}

void WheelSelectOptionPanel::OnDestroy() {
    dotTween_.Kill();
}

void WheelSelectOptionPanel::DeclareRefs(engine::RefList& refs) {
    refs(imageButtonPrev, imageButtonNext, wheelRect, dotSample, dots, dotParentRect);
}

}  // namespace game
