#include "services/ads/BannerStrip.h"

#include <utility>

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSprites.h"
#include "services/ads/AdCanvas.h"
#include "services/ads/AdCreative.h"
#include "services/ads/AdUi.h"

namespace services {

BannerStrip* BannerStrip::Create(const ServedAd& ad, std::function<void()> clicked) {
    AdCanvas* canvas = AdCanvas::Instance();
    if (!canvas) return nullptr;
    engine::Node* node = engine::Node::Create(kNodeName, canvas->bannerLayer());
    AdUi::Place(node, {0.5f, 0}, {0, 0}, {kWidth, kHeight}, {0.5f, 0});
    auto* strip = node->AddComponentWith<BannerStrip>([&](BannerStrip& b) {
        b.ad_ = ad;
        b.clicked_ = std::move(clicked);
    });
    strip->Build();
    node->SetActive(false);
    return strip;
}

void BannerStrip::Build() {
    const AdCreative& c = AdCreative::At(ad_.creative);
    engine::Node* root = node();
    auto* back = root->AddComponent<engine::Image>();
    back->sprite = engine::UiSprites::LinearGradient(c.backgroundBottom, c.backgroundTop, false);
    back->color = {1, 1, 1, 1};
    // The background takes the touches for the whole strip; the icon and texts laid over it let
    // them through.
    back->raycastTarget = true;
    auto* button = root->AddComponent<engine::Button>();
    button->targetGraphic = back;
    // The handlers hold a Ref and test it on each click, so a click that arrives once the strip is
    // gone does nothing.
    engine::Ref<BannerStrip> self(this);
    button->onClick.Add([self] {
        if (self) self->Press();
    });

    // Positions are centres: 48 with a width of 64 spans 16 to 80 from the left edge, and the two
    // text boxes, centred at 300 and 400 wide, start at 100.
    auto* tile = AdUi::AddImage(root, "Icon", {0, 0.5f}, {48, 0}, {64, 64},
                                engine::UiSprites::RoundedRect(16), c.accent);
    // An app icon creative without an icon name falls through to the star, so there is always a
    // glyph to draw.
    const char* icon = c.art == AdCreative::Art::AppIcon && !c.icon.empty() ? c.icon.c_str()
                       : c.art == AdCreative::Art::Burger                   ? "gift"
                                                                            : "star";
    AdUi::AddImage(tile->node(), "Glyph", {0.5f, 0.5f}, {0, 0}, {44, 44},
                   engine::UiSprites::Icon(icon), {1, 1, 1, 1});
    AdUi::AddText(root, "Title", {0, 0.5f}, {300, 14}, {400, 36}, "<b>" + c.title + "</b>", 28,
                  c.ink, engine::TextAnchor::MiddleLeft);
    AdUi::AddText(root, "Tagline", {0, 0.5f}, {300, -18}, {400, 28}, c.tagline, 18,
                  AdUi::WithAlpha({1, 1, 1, 1}, 0.85f), engine::TextAnchor::MiddleLeft);
    AdUi::AddImage(root, "AdTag", {0, 1}, {14, -10}, {28, 16}, engine::UiSprites::RoundedRect(6),
                   {1, 0.85f, 0.2f, 1});
    AdUi::AddText(root, "AdTagText", {0, 1}, {14, -10}, {28, 16}, "<b>AD</b>", 11,
                  {0.1f, 0.1f, 0.1f, 1});
    auto* open = AdUi::AddButton(root, "ButtonOpen", {1, 0.5f}, {-78, 0}, {128, 52}, "OPEN", 24,
                                 c.accent, AdUi::Darker(c.backgroundBottom, 0.55f));
    // The open button has a click event of its own, so it needs its own handler to count as a
    // press on the strip.
    open->onClick.Add([self] {
        if (self) self->Press();
    });
}

// The node's active flag is the only record of visibility; visible() reads the same flag.
void BannerStrip::SetVisible(bool visible) {
    node()->SetActive(visible);
}

bool BannerStrip::visible() const {
    // This is the strip's own flag, so it stays true even if a parent node is inactive.
    return node()->activeSelf();
}

engine::Rect BannerStrip::ScreenRect() const {
    // The canvas places its tree when it draws; asked earlier in the frame, the canvas is
    // placed now and the strip's own chain of parents as its rectangle is read (asked every
    // frame by the HUD, the whole tree would be too much).
    if (auto* canvas = node()->GetComponentInParent<engine::Canvas>()) canvas->PlaceRoot();
    auto* rect = node()->GetComponent<engine::RectTransform>();
    return rect ? rect->worldRect() : engine::Rect{};
}

void BannerStrip::Press() {
    // An empty callback is allowed and makes a press do nothing.
    if (clicked_) clicked_();
}

}  // namespace services
