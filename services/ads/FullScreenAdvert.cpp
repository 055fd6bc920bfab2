#include "services/ads/FullScreenAdvert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSprites.h"
#include "services/ads/AdCanvas.h"
#include "services/ads/AdCreative.h"
#include "services/ads/AdUi.h"

namespace services {
namespace {

using engine::Node;
using engine::UiSprites;

const glm::vec4 kWhite{1, 1, 1, 1};
// Tint of the shadow under each product: black at 35% opacity.
const glm::vec4 kShade{0, 0, 0, 0.35f};

// The name tells adverts apart in the node tree. The return after the switch covers a value
// outside the listed formats.
const char* NodeName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "Interstitial";
        case AdFormat::Rewarded:
            return "Rewarded";
        case AdFormat::AppOpen:
            return "AppOpen";
        case AdFormat::Banner:
            return "BannerFullScreen";
    }
    return "Advert";
}

void Rotate(Node* node, float degrees) {
    node->transform().SetLocalEulerAngles({0, 0, degrees});
}

// ---------------------------------------------------------------- product art

void DrawCan(Node* art, const AdCreative& c) {
    // A drinks can: rim, body with a stripe and a label, a highlight down one side.
    AdUi::AddImage(art, "Shadow", {0.5f, 0.5f}, {0, -168}, {200, 36}, UiSprites::SoftCircle(),
                   kShade);
    // The body is 310 high, so it reaches 155 either way from the centre, and the rims at 150 and
    // -150 cap its ends.
    AdUi::AddImage(art, "Body", {0.5f, 0.5f}, {0, 0}, {170, 310}, UiSprites::RoundedRect(40),
                   AdUi::Darker(c.backgroundBottom, 0.25f));
    AdUi::AddImage(art, "Stripe", {0.5f, 0.5f}, {0, 30}, {170, 92}, UiSprites::RoundedRect(6),
                   c.accent);
    AdUi::AddImage(art, "RimTop", {0.5f, 0.5f}, {0, 150}, {150, 26}, UiSprites::RoundedRect(12),
                   {0.82f, 0.84f, 0.88f, 1});
    AdUi::AddImage(art, "RimBottom", {0.5f, 0.5f}, {0, -150}, {150, 22}, UiSprites::RoundedRect(10),
                   {0.70f, 0.72f, 0.76f, 1});
    AdUi::AddImage(art, "Highlight", {0.5f, 0.5f}, {-52, 0}, {22, 250}, UiSprites::RoundedRect(10),
                   AdUi::WithAlpha(kWhite, 0.35f));
    // The label takes the title's first word. Without a space, find returns npos and substr keeps
    // the whole title.
    auto* label = AdUi::AddText(art, "Label", {0.5f, 0.5f}, {0, 30}, {150, 80},
                                "<b>" + c.title.substr(0, c.title.find(' ')) + "</b>", 30,
                                AdUi::Darker(c.backgroundBottom, 0.6f));
    // The word is sized between 14 and 34 to fit the label, so a long one shrinks instead of
    // spilling over the can.
    label->bestFit = true;
    label->maxSize = 34;
    label->minSize = 14;
}

void DrawAppIcon(Node* art, const AdCreative& c) {
    // An app's icon tile with a glossy top, as a store page shows it.
    AdUi::AddImage(art, "Shadow", {0.5f, 0.5f}, {8, -14}, {316, 316}, UiSprites::RoundedRect(70),
                   kShade);
    // Frame and tile share a centre, so the larger frame shows as a border of (316 - 300) / 2 = 8
    // on each side. It has to be added before the tile to lie behind it.
    AdUi::AddImage(art, "Frame", {0.5f, 0.5f}, {0, 0}, {316, 316}, UiSprites::RoundedRect(70),
                   AdUi::WithAlpha(kWhite, 0.9f));
    AdUi::AddImage(art, "Tile", {0.5f, 0.5f}, {0, 0}, {300, 300}, UiSprites::RoundedRect(64),
                   AdUi::Darker(c.backgroundBottom, 0.1f));
    AdUi::AddImage(art, "Glow", {0.5f, 0.5f}, {0, -10}, {260, 260}, UiSprites::SoftCircle(256),
                   AdUi::WithAlpha(c.accent, 0.55f));
    AdUi::AddImage(art, "Gloss", {0.5f, 0.5f}, {0, 78}, {268, 124}, UiSprites::RoundedRect(56),
                   AdUi::WithAlpha(kWhite, 0.16f));
    // A creative that names no icon gets the star, so the tile is not left blank.
    auto* icon = AdUi::AddImage(art, "Icon", {0.5f, 0.5f}, {0, 0}, {190, 190},
                                UiSprites::Icon(c.icon.empty() ? "star" : c.icon, 256), kWhite);
    icon->preserveAspect = true;
}

void DrawBurger(Node* art, const AdCreative&) {
    // A stacked burger of rounded slabs, bottom to top.
    AdUi::AddImage(art, "Shadow", {0.5f, 0.5f}, {0, -120}, {320, 44}, UiSprites::SoftCircle(),
                   kShade);
    // One slab: the height of its middle above the art's centre, its size, corner radius and
    // colour. The rows run upwards and later ones are drawn over earlier ones, which shows where
    // they overlap: the cheese reaches down to -19 and covers the patty's top edge at -13.
    struct Layer {
        const char* name;
        float y, w, h;
        int radius;
        glm::vec4 color;
    } layers[] = {
        {"BunBottom", -82, 290, 60, 26, {0.85f, 0.55f, 0.25f, 1}},
        {"Patty", -38, 310, 50, 24, {0.42f, 0.22f, 0.12f, 1}},
        {"Cheese", -8, 300, 22, 6, {1.0f, 0.80f, 0.15f, 1}},
        {"Lettuce", 12, 320, 26, 13, {0.40f, 0.80f, 0.25f, 1}},
        {"Tomato", 34, 280, 24, 12, {0.90f, 0.22f, 0.18f, 1}},
        {"BunTop", 92, 300, 110, 54, {0.92f, 0.62f, 0.28f, 1}},
    };
    for (const Layer& l : layers)
        AdUi::AddImage(art, l.name, {0.5f, 0.5f}, {0, l.y}, {l.w, l.h},
                       UiSprites::RoundedRect(l.radius), l.color);
    const glm::vec2 seeds[] = {{-80, 110}, {-30, 128}, {25, 118}, {70, 104}, {0, 100}};
    // Each seed is tilted by 0.3 degrees per unit from the middle: x = -80 gives -24 degrees, x =
    // 70 gives 21 and x = 0 stays level.
    for (glm::vec2 s : seeds)
        Rotate(AdUi::AddImage(art, "Seed", {0.5f, 0.5f}, s, {16, 8}, UiSprites::RoundedRect(4),
                              {1, 0.95f, 0.8f, 1})
                   ->node(),
               s.x * 0.3f);
}

// Draws five stars and the score as a number. A star is either lit or dim, so it is the number
// that carries the tenths.
void AddRating(Node* parent, glm::vec2 anchor, glm::vec2 position, float rating) {
    Node* row = Node::Create("Rating", parent);
    AdUi::Place(row, anchor, position, {300, 44});
    for (int i = 0; i < 5; ++i) {
        // The part of star i that the rating covers, lit from one half upwards: 4.5 leaves 0.5 for
        // the fifth star and lights it, 4.3 leaves 0.3 and dims it. The clamp makes a rating below
        // 0 light no star and one above 5 light all five.
        float fill = std::clamp(rating - static_cast<float>(i), 0.0f, 1.0f);
        glm::vec4 color = fill >= 0.5f ? glm::vec4{1, 0.85f, 0.2f, 1} : glm::vec4{1, 1, 1, 0.35f};
        AdUi::AddImage(row, "Star", {0, 0.5f}, {22 + 44.0f * static_cast<float>(i), 0}, {40, 40},
                       UiSprites::Icon("star"), color);
    }
    char text[16];
    // Rounded to one decimal, so 4.66 reads 4.7; snprintf cuts a longer text to the buffer instead
    // of writing past it.
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(rating));
    AdUi::AddText(row, "Score", {0, 0.5f}, {262, 0}, {80, 40}, std::string("<b>") + text + "</b>",
                  28, kWhite, engine::TextAnchor::MiddleLeft);
}

// A cross of two rounded bars: the close mark, with no dependency on a glyph.
void AddCross(Node* parent, glm::vec4 color) {
    for (float angle : {45.0f, -45.0f})
        Rotate(AdUi::AddImage(parent, "Bar", {0.5f, 0.5f}, {0, 0}, {34, 7},
                              UiSprites::RoundedRect(3), color)
                   ->node(),
               angle);
}

}  // namespace

FullScreenAdvert* FullScreenAdvert::Open(const ServedAd& ad, const AdFormatSettings& timing,
                                         std::optional<HeadlessClose> autoClose,
                                         const std::string& networkName, Callbacks callbacks) {
    AdCanvas* canvas = AdCanvas::Instance();
    if (!canvas) return nullptr;
    Node* root = Node::Create(NodeName(ad.format), canvas->fullScreenLayer());
    AdUi::Fill(root);
    auto* advert = root->AddComponentWith<FullScreenAdvert>([&](FullScreenAdvert& a) {
        a.ad_ = ad;
        a.timing_ = timing;
        a.timing_.closeAfterSeconds = std::min(timing.closeAfterSeconds, timing.countdownSeconds);
        a.autoClose_ = autoClose;
        a.callbacks_ = std::move(callbacks);
    });
    advert->openedAt_ = engine::Time::unscaledTime();
    advert->Build(networkName);
    advert->Refresh();
    return advert;
}

// Adds the nodes from back to front, since later children lie over earlier ones; moving a block
// changes what covers what. Parts that Update or Refresh change later are kept in members, the
// rest are left to the node tree.
void FullScreenAdvert::Build(const std::string& networkName) {
    const AdCreative& c = AdCreative::At(ad_.creative);
    Node* root = node();
    const bool rewarded = ad_.format == AdFormat::Rewarded;

    // The backdrop catches every touch, so nothing of the game reacts under the advert.
    auto* backdrop = root->AddComponent<engine::Image>();
    backdrop->color = {0, 0, 0, 1};
    backdrop->raycastTarget = true;

    Node* bg =
        AdUi::AddImage(root, "Background", {0.5f, 0.5f}, {0, 0}, {0, 0},
                       UiSprites::LinearGradient(c.backgroundBottom, c.backgroundTop), kWhite)
            ->node();
    AdUi::Fill(bg);
    auto* glowA = AdUi::AddImage(root, "GlowA", {0.28f, 0.5f}, {0, 0}, {620, 620},
                                 UiSprites::SoftCircle(256), AdUi::WithAlpha(c.accent, 0.45f));
    // SetUpdate(true), here and on the loops below, keeps the motion on real time, in step with a
    // countdown that a paused game does not stop.
    engine::DOScale(glowA->node(), 1.12f, 1.6f)
        .SetUpdate(true)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
    AdUi::AddImage(root, "GlowB", {0.9f, 0.95f}, {0, 0}, {520, 520}, UiSprites::SoftCircle(256),
                   AdUi::WithAlpha(kWhite, 0.16f));

    // Sponsored tag, top left.
    auto* tag = AdUi::AddImage(root, "Sponsored", {0, 1}, {24, -22}, {400, 40},
                               UiSprites::RoundedRect(20), {0, 0, 0, 0.4f});
    // With the pivot in the tag's top left corner, the position is the offset of that corner from
    // the screen's, so it is set again after the pivot.
    tag->rectTransform()->SetPivot({0, 1});
    tag->rectTransform()->SetAnchoredPosition({24, -22});
    AdUi::AddImage(tag->node(), "Pill", {0, 0.5f}, {34, 0}, {52, 28}, UiSprites::RoundedRect(14),
                   {1, 0.85f, 0.2f, 1});
    AdUi::AddText(tag->node(), "Ad", {0, 0.5f}, {34, 0}, {52, 28}, "<b>AD</b>", 18,
                  {0.1f, 0.1f, 0.1f, 1});
    AdUi::AddText(tag->node(), "Network", {0, 0.5f}, {226, 0}, {320, 32},
                  "Sponsored · " + networkName, 18, kWhite, engine::TextAnchor::MiddleLeft);

    // The product, left, on a slow bob.
    Node* art = Node::Create("Product", root);
    AdUi::Place(art, {0.28f, 0.5f}, {0, -10}, {360, 360});
    switch (c.art) {
        case AdCreative::Art::Can:
            DrawCan(art, c);
            break;
        case AdCreative::Art::AppIcon:
            DrawAppIcon(art, c);
            break;
        case AdCreative::Art::Burger:
            DrawBurger(art, c);
            break;
    }
    // The target is taken from the current position, so Place has to come first. Children of the
    // product, the sticker among them, move along with it.
    engine::DOLocalMoveY(art, art->transform().localPosition().y + 14, 1.2f)
        .SetUpdate(true)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
    auto* sticker = AdUi::AddImage(art, "Sticker", {0.5f, 0.5f}, {118, 168}, {124, 124},
                                   UiSprites::Circle(256), c.accent);
    Rotate(sticker->node(), -14);
    AdUi::AddText(sticker->node(), "Text", {0.5f, 0.5f}, {0, 0}, {120, 60},
                  "<b>" + c.sticker + "</b>", 32, AdUi::Darker(c.backgroundBottom, 0.5f));
    engine::DOScale(sticker->node(), 1.1f, 0.45f)
        .SetUpdate(true)
        .SetEase(engine::Ease::InOutQuad)
        .SetLoops(-1, engine::LoopType::Yoyo);

    // The pitch, right.
    auto* title = AdUi::AddText(root, "Title", {0.7f, 0.5f}, {0, 150}, {600, 120},
                                "<b>" + c.title + "</b>", 76, c.ink);
    title->outlineWidth = 4;
    title->outlineColor = AdUi::Darker(c.backgroundBottom, 0.6f);
    // A long title shrinks, down to 36, to stay inside its 600 by 120 box.
    title->bestFit = true;
    title->maxSize = 80;
    title->minSize = 36;
    AdUi::AddText(root, "Tagline", {0.7f, 0.5f}, {0, 62}, {600, 50}, c.tagline, 32,
                  AdUi::WithAlpha(kWhite, 0.92f));
    AddRating(root, {0.7f, 0.5f}, {0, 0}, c.rating);

    auto* action =
        AdUi::AddButton(root, "ButtonAction", {0.7f, 0.5f}, {0, -110}, {420, 96}, c.callToAction,
                        40, c.accent, AdUi::Darker(c.backgroundBottom, 0.55f));
    // The handlers of both buttons hold this reference instead of a bare pointer: it tests false
    // once the advert is destroyed, so a late press does nothing.
    engine::Ref<FullScreenAdvert> self(this);
    action->onClick.Add([self] {
        if (self) self->PressAction();
    });
    engine::DOScale(action->node(), 1.06f, 0.55f)
        .SetUpdate(true)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
    AdUi::AddText(root, "Legal", {0.7f, 0.5f}, {0, -190}, {600, 30},
                  "Placeholder advert served by the local ad network", 18,
                  AdUi::WithAlpha(kWhite, 0.55f));

    // The countdown ring, top right; the close button takes its place when allowed.
    Node* timer = Node::Create("Timer", root);
    AdUi::Place(timer, {1, 1}, {-56, -52}, {76, 76});
    AdUi::AddImage(timer, "Back", {0.5f, 0.5f}, {0, 0}, {76, 76}, UiSprites::Circle(128),
                   {0, 0, 0, 0.5f});
    // A full disc, not a ring: the hole of 56 added over it leaves a visible rim of (70 - 56) / 2
    // = 7.
    auto* ring = AdUi::AddImage(timer, "Ring", {0.5f, 0.5f}, {0, 0}, {70, 70},
                                UiSprites::Circle(128), c.accent);
    // A radial fill that starts at the top lets Refresh empty the ring by setting one amount.
    ring->type = engine::Image::Type::Filled;
    ring->fillMethod = engine::Image::FillMethod::Radial360;
    ring->fillOrigin = engine::Image::RadialTop;
    AdUi::AddImage(timer, "Hole", {0.5f, 0.5f}, {0, 0}, {56, 56}, UiSprites::Circle(128),
                   {0.08f, 0.08f, 0.1f, 0.92f});
    timerText_ = AdUi::AddText(timer, "Seconds", {0.5f, 0.5f}, {0, 0}, {60, 50}, "", 28, kWhite);
    timerRing_ = ring;
    timer_ = timer;

    auto* close = AdUi::AddImage(root, "ButtonClose", {1, 1}, {-56, -52}, {64, 64},
                                 UiSprites::Circle(128), {1, 1, 1, 0.92f});
    close->raycastTarget = true;
    auto* closeButton = close->node()->AddComponent<engine::Button>();
    closeButton->targetGraphic = close;
    closeButton->onClick.Add([self] {
        if (self) self->PressClose();
    });
    AddCross(close->node(), {0.1f, 0.1f, 0.12f, 1});
    // Stays hidden until Update sets closeShown_; PressClose tests that flag, not the node.
    close->node()->SetActive(false);
    closeButton_ = close->node();

    // rewardText_ is set in this branch alone; for the other formats it stays null and Refresh
    // passes over it.
    if (rewarded) {
        auto* pill = AdUi::AddImage(root, "RewardBar", {0.5f, 1}, {0, -44}, {420, 52},
                                    UiSprites::RoundedRect(26), {0, 0, 0, 0.55f});
        AdUi::AddImage(pill->node(), "Gift", {0, 0.5f}, {34, 0}, {40, 40}, UiSprites::Icon("gift"),
                       kWhite);
        rewardText_ =
            AdUi::AddText(pill->node(), "Text", {0.5f, 0.5f}, {20, 0}, {340, 44}, "", 26, kWhite);
    } else if (ad_.format == AdFormat::AppOpen) {
        auto* pill = AdUi::AddImage(root, "WelcomeBar", {0.5f, 0}, {0, 60}, {560, 52},
                                    UiSprites::RoundedRect(26), {0, 0, 0, 0.55f});
        AdUi::AddImage(pill->node(), "Play", {0, 0.5f}, {34, 0}, {36, 36}, UiSprites::Icon("play"),
                       kWhite);
        AdUi::AddText(pill->node(), "Text", {0.5f, 0.5f}, {24, 0}, {480, 44},
                      "<b>Welcome back!</b> The game resumes after this ad", 22, kWhite);
    }

    // How far the advert has run, along the bottom edge.
    auto* track =
        AdUi::AddImage(root, "ProgressTrack", {0.5f, 0}, {0, 4}, {0, 8}, nullptr, {0, 0, 0, 0.35f});
    // Anchored to both bottom corners with no extra width, the track is as wide as the screen at
    // any size and 8 high.
    track->rectTransform()->SetAnchors({0, 0}, {1, 0});
    track->rectTransform()->SetSizeDelta({0, 8});
    track->rectTransform()->SetAnchoredPosition({0, 4});
    auto* bar =
        AdUi::AddImage(track->node(), "Fill", {0.5f, 0.5f}, {0, 0}, {0, 0}, nullptr, c.accent);
    AdUi::Fill(bar->node());
    // The bar covers the whole track and is revealed from its fill amount, so Refresh need not
    // resize it.
    bar->type = engine::Image::Type::Filled;
    bar->fillMethod = engine::Image::FillMethod::Horizontal;
    progress_ = bar;
}

double FullScreenAdvert::elapsed() const {
    return engine::Time::unscaledTime() - openedAt_;
}

// Derives the whole display from the time since opening and the flags, and keeps nothing of its
// own, so it can be called at any moment after Build.
void FullScreenAdvert::Refresh() {
    const double t = elapsed();
    const double total = timing_.countdownSeconds;
    const double left = std::max(total - t, 0.0);
    // With a countdown of 5 s and 3.2 s gone, 1.8 s are left: the bar stands at 0.64, the ring at
    // 0.36 and the text, rounded up, at 2. A countdown of 0 counts as finished, which avoids
    // dividing by zero.
    const float share = total > 0 ? static_cast<float>(std::clamp(t / total, 0.0, 1.0)) : 1.0f;
    if (progress_) progress_->SetFillAmount(share);
    if (timerRing_) timerRing_->SetFillAmount(1.0f - share);
    if (timerText_)
        timerText_->text = "<b>" + std::to_string(static_cast<int>(std::ceil(left))) + "</b>";
    // The ring gives way as soon as the close button is shown, even if time is left. A rewarded
    // advert goes on counting in its reward bar.
    if (timer_) timer_->SetActive(!closeShown_ && left > 0);
    if (rewardText_) {
        if (rewardEarned_)
            rewardText_->text = "<b>Reward earned!</b>";
        else
            rewardText_->text =
                "Reward in <b>" + std::to_string(static_cast<int>(std::ceil(left))) + " s</b>";
    }
}

// The order within a frame matters: the reward is paid before the close button is revealed and
// before any automatic close, so an advert whose close time equals its countdown still pays out
// before it goes.
void FullScreenAdvert::Update() {
    if (closed_) return;
    const double t = elapsed();
    // A small slack, so a countdown that ends on a frame boundary is not a frame late.
    constexpr double kSlack = 1e-6;
    if (ad_.format == AdFormat::Rewarded && !rewardEarned_ &&
        t + kSlack >= timing_.countdownSeconds) {
        // Set before the callback, so nothing the callback does can earn the reward a second time.
        rewardEarned_ = true;
        if (callbacks_.rewardEarned) callbacks_.rewardEarned();
        // The callback may have closed the advert, and then there is nothing left to reveal or
        // redraw.
        if (closed_) return;
    }
    if (!closeShown_ && t + kSlack >= timing_.closeAfterSeconds) {
        closeShown_ = true;
        if (closeButton_) closeButton_->SetActive(true);
    }
    Refresh();
    if (autoClose_) {
        // Watch closes at the end of the countdown, Early as soon as closing is allowed. With
        // closing after 5 s and a countdown of 30 s, a rewarded advert on Early closes at 5 s
        // without its reward. Another mode leaves -1, and the advert waits for a press.
        double at = -1;
        if (*autoClose_ == HeadlessClose::Watch) at = timing_.countdownSeconds;
        if (*autoClose_ == HeadlessClose::Early) at = timing_.closeAfterSeconds;
        if (at >= 0 && closeShown_ && t + kSlack >= at) PressClose();
    }
}

// Shared by the button and the automatic close. A second call returns false too, because closed_
// is already set.
bool FullScreenAdvert::PressClose() {
    if (closed_ || !closeShown_) return false;
    Close();
    return true;
}

// A press does not close the advert or touch the countdown, and each press before closing reports
// another click.
void FullScreenAdvert::PressAction() {
    if (closed_) return;
    if (callbacks_.clicked) callbacks_.clicked();
}

// closed_ comes first, so that a call back into PressClose, PressAction or Update does nothing
// from here on. The node is switched off before the callback runs, so the owner finds this advert
// already off the screen.
void FullScreenAdvert::Close() {
    closed_ = true;
    node()->SetActive(false);
    engine::Destroy(node());
    // Taken out first: the callback may open the next advert, which replaces nothing here.
    auto closedCallback = std::move(callbacks_.closed);
    // Moving from a std::function leaves its state unspecified, so the set is emptied outright,
    // which also releases whatever the other two callbacks captured.
    callbacks_ = {};
    if (closedCallback) closedCallback();
}

void FullScreenAdvert::OnDestroy() {
    // Destroyed without closing (the engine is going away): the callbacks are dropped, as
    // nothing may run into a game that is shutting down.
    callbacks_ = {};
}

void FullScreenAdvert::DeclareRefs(engine::RefList& refs) {
    refs(timerRing_, timerText_, timer_, closeButton_, rewardText_, progress_);
}

}  // namespace services
