#include "game/home/HomePopups.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSprites.h"
#include "game/home/CarOfferPopup.h"
#include "game/home/DailyBonusFrame.h"
#include "game/home/DailyRewardPopup.h"
#include "game/home/PopupOfferCash.h"
#include "game/home/RateGamePopup.h"
#include "game/home/ShopCatalogue.h"
#include "game/home/ShopFrame.h"
#include "game/home/ShopUIController.h"
#include "game/profile/Utility.h"
#include "game/ui/ToggleButton.h"
#include "game/ui/UIAnimationAlphaGroup.h"
#include "game/ui/UIAnimationAnchoredPos.h"
#include "game/ui/UiKit.h"

namespace game {
namespace {

using namespace kit;
using engine::Node;
using engine::UiSprites;

const glm::vec4 kSoftBlue{0.7f, 0.9f, 1, 1};
const glm::vec4 kDiamondText{0.6f, 0.9f, 1, 1};
const glm::vec4 kTile{0.16f, 0.21f, 0.36f, 1};

// The panels share one blocker over the whole canvas; it must be drawn last to take touches.
Node* SharedBlocker(Node* canvas) {
    // Looked up by name, so the first builder to ask makes it and later ones get the same node.
    Node* blocker = canvas->Find("Blocker");
    if (!blocker) {
        blocker = FullScreen(canvas, "Blocker");
        auto* image = blocker->AddComponent<engine::Image>();
        // Invisible, but still a raycast target: while active it takes the touches meant for the
        // nodes beneath it.
        image->color = {0, 0, 0, 0};
        image->raycastTarget = true;
        blocker->SetActive(false);
    }
    // Runs on each call, since a popup added after an existing blocker would otherwise be drawn
    // over it.
    blocker->SetAsLastSibling();
    return blocker;
}

// The entrance every panel plays: the body fades in while it slides up into place.
std::vector<engine::Ref<UIAnimationBase>> PanelEntrance(Node* body) {
    auto* fade = body->AddComponent<UIAnimationAlphaGroup>();
    // The alpha group belongs to the body itself, so the popup's backdrop takes no part in the
    // entrance.
    fade->alphaGroup = AlphaOf(body);
    fade->duration = 0.25f;
    auto* slide = body->AddComponent<UIAnimationAnchoredPos>();
    slide->uiRect = RectOf(body);
    slide->offset = {0, -40};
    slide->duration = 0.35f;
    // Passes the end by 4% at 70% of the time, about 0.245 seconds in, then settles; on a 40 unit
    // offset that is 1.6 units too far.
    slide->curve = engine::AnimationCurve({{0, 0}, {0.7f, 1.04f}, {1, 1}});
    slide->Initialize();
    return {engine::Ref<UIAnimationBase>(fade), engine::Ref<UIAnimationBase>(slide)};
}

// Fades the whole popup out when it closes.
UIAnimationAlphaGroup* PanelFadeOut(Node* popup) {
    // Sits on the popup's root and not on the body, so backdrop and panel fade together, through a
    // different alpha group from the entrance's.
    auto* fade = popup->AddComponent<UIAnimationAlphaGroup>();
    fade->alphaGroup = AlphaOf(popup);
    fade->startValue = 1;
    fade->endValue = 0;
    fade->duration = 0.25f;
    return fade;
}

// The place is measured from the parent's top right corner, so negative values move the button
// inward.
engine::Button* CloseButton(Node* parent, glm::vec2 pos = {-20, -20}) {
    return MakeButton(parent, "ButtonClose", {1, 1}, pos, {64, 64}, kRed, "X", nullptr, 30);
}

void Ribbon(Node* parent, const std::string& text, glm::vec4 color, float width, float y = -40) {
    Img(parent, "Ribbon", {0.5f, 1}, {0, y}, {width, 76}, UiSprites::RoundedRect(32), color);
    Label(parent, "Title", {0.5f, 1}, {0, y}, {width - 20, 70}, "<b>" + text + "</b>", 38);
}

Node* CarSilhouette(Node* parent, const std::string& name, glm::vec2 pos, float width,
                    glm::vec4 color) {
    return Img(parent, name, {0.5f, 0.5f}, pos, {width, width}, UiSprites::Icon("car"), color)
        ->node();
}

// ---------------------------------------------------------------- daily reward

std::string Amount(int value) {
    return Utility::Grouped(value);
}

DailyBonusFrame* DayTile(Node* parent, DailyRewardPopup* popup, int day, glm::vec2 pos,
                         glm::vec2 size) {
    Node* tile = Group(parent, "Day" + std::to_string(day), {0.5f, 0.5f}, pos, size);
    auto* frame = tile->AddComponent<DailyBonusFrame>();
    frame->uiRect = RectOf(tile);
    frame->alphaGroup = AlphaOf(tile);

    // The today marker sits behind the tile as a gold rim, with a badge on top.
    auto* marker = Img(tile, "Selected", {0.5f, 0.5f}, {0, 0}, size + glm::vec2(14),
                       UiSprites::RoundedRect(28), kGold);
    Img(marker->node(), "Glow", {0.5f, 0.5f}, {0, 0}, size + glm::vec2(70), UiSprites::SoftCircle(),
        {1, 0.85f, 0.3f, 0.35f})
        ->node()
        ->SetAsFirstSibling();
    marker->node()->SetActive(false);
    frame->selectedObject = marker->node();

    Node* content = Group(tile, "Content", {0.5f, 0.5f}, {0, 0}, size);
    frame->checkedAlphaGroup = content->AddComponent<engine::AlphaGroup>();
    Img(content, "Face", {0.5f, 0.5f}, {0, 0}, size, UiSprites::RoundedRect(24),
        day == DailyRewardPopup::kDays ? glm::vec4(0.30f, 0.20f, 0.48f, 1) : kTile);
    Img(content, "Header", {0.5f, 1}, {0, -20}, {size.x - 16, 32}, UiSprites::RoundedRect(14),
        {0, 0, 0, 0.25f});
    Label(content, "TextDay", {0.5f, 1}, {0, -20}, {size.x - 20, 32},
          "<b>DAY " + std::to_string(day) + "</b>", 22, kSoftBlue);

    int cash = 0, diamond = 0;
    std::string carId;
    popup->GetRewards(day, cash, diamond, carId);
    const bool isCash = cash > 0;
    const char* icon = isCash ? "coin" : "diamond";
    const std::string amount = Amount(isCash ? cash : diamond);
    const glm::vec4 amountColor = isCash ? kGold : kDiamondText;
    if (carId.empty()) {
        Img(content, "Icon", {0.5f, 0.5f}, {0, 2}, {60, 60}, UiSprites::Icon(icon), kWhite);
        Label(content, "TextAmount", {0.5f, 0}, {0, 24}, {size.x - 16, 36}, amount, 28,
              amountColor);
    } else {
        // A car day: the currency on the left, the car with its name on the right.
        const float half = size.x * 0.25f;
        Img(content, "Icon", {0.5f, 0.5f}, {-half, 4}, {52, 52}, UiSprites::Icon(icon), kWhite);
        Label(content, "TextAmount", {0.5f, 0}, {-half, 24}, {size.x * 0.5f - 8, 36}, amount, 26,
              amountColor);
        Label(content, "Plus", {0.5f, 0.5f}, {0, 4}, {30, 40}, "+", 30, kWhite);
        CarSilhouette(content, "Car", {half, 8}, size.x * 0.36f,
                      day == DailyRewardPopup::kDays ? kOrange : kRed);
        std::string name = carId;
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        Label(content, "TextCar", {0.5f, 0}, {half, 24}, {size.x * 0.5f + 24, 36}, name,
              day == DailyRewardPopup::kDays ? 22.0f : 16.0f, kWhite);
    }

    auto* tick = Img(tile, "Check", {1, 1}, {-14, -14}, {46, 46}, UiSprites::Circle(), kGreen);
    Img(tick->node(), "Icon", {0.5f, 0.5f}, {0, 0}, {30, 30}, UiSprites::Icon("tick"), kWhite);
    tick->node()->SetActive(false);
    frame->checkObject = tick->node();
    return frame;
}

// Holder of one doubled amount on the x2 button: its text first, then the icon.
void OfferAmount(Node* button, const std::string& name, const char* icon, glm::vec4 color) {
    Node* holder = Group(button, name, {0.5f, 0.5f}, {30, 0}, {170, 70});
    // Must stay child 0: ShowOfferAmount writes the number through GetChild(0) of this holder.
    Label(holder, "Text", {0.5f, 0.5f}, {24, 0}, {110, 64}, "0", 32, color);
    Img(holder, "Icon", {0.5f, 0.5f}, {-50, 0}, {40, 40}, UiSprites::Icon(icon), kWhite);
}

// ---------------------------------------------------------------- shop

ShopFrame* Card(Node* content, const std::string& name, float x, glm::vec2 size, float order,
                glm::vec4 accent) {
    auto* face = Img(content, name, {0, 0.5f}, {x + size.x * 0.5f, -30}, size,
                     UiSprites::RoundedRect(28), kPanelEdge);
    Node* card = face->node();
    Img(card, "Face", {0.5f, 0.5f}, {0, 0}, size - glm::vec2(8), UiSprites::RoundedRect(24), kTile);
    Img(card, "Glow", {0.5f, 0.5f}, {0, 50}, {size.x * 1.1f, size.x * 0.9f},
        UiSprites::SoftCircle(), accent * glm::vec4(1, 1, 1, 0.35f));
    auto* frame = card->AddComponent<ShopFrame>();
    frame->uiRect = RectOf(card);
    frame->alphaGroup = AlphaOf(card);
    frame->delay = order;
    return frame;
}

void SectionTitle(Node* content, const std::string& text, float x, float width) {
    // Takes a left edge as Card does: the cash title at 440 with a width of 840 is centred on 860,
    // over its three cards.
    Label(content, "Title" + text, {0, 0.5f}, {x + width * 0.5f, 190}, {width, 40},
          "<b>" + text + "</b>", 28, kSoftBlue);
}

ToggleButton* Tab(Node* tabs, const std::string& name, float x, const std::string& text,
                  const char* icon) {
    auto* button = MakeButton(tabs, name, {0.5f, 0.5f}, {x, 0}, {250, 70}, kDark, text, icon, 26);
    Node* n = button->node();
    // The selected tab lights up: a tinted face over the dark one, under the icon and label.
    auto* light = Img(n, "Light", {0.5f, 0.5f}, {0, 0}, {250, 70}, nullptr, kOrange);
    light->type = engine::Image::Type::Sliced;
    light->node()->SetSiblingIndex(1);
    auto* toggle = n->AddComponent<ToggleButton>();
    toggle->image = light;
    toggle->selectedSprite = UiSprites::RoundedRect(24);
    toggle->normalSprite = UiSprites::LinearGradient({0, 0, 0, 0}, {0, 0, 0, 0});
    light->sprite = toggle->normalSprite;
    return toggle;
}

}  // namespace

// ---------------------------------------------------------------- builders

DailyRewardPopup* BuildDailyRewardPopup(Node* canvas) {
    Node* popup = FullScreen(canvas, "PopupDailyReward");
    popup->AddComponent<engine::Image>()->color = kDim;
    // Made before the tiles, because DayTile calls GetRewards on it.
    auto* daily = popup->AddComponent<DailyRewardPopup>();
    daily->fadeOutAnimation = PanelFadeOut(popup);

    auto* panel = Panel(popup, "Panel", {0.5f, 0.5f}, {0, -6}, {980, 620});
    Node* p = panel->node();
    Ribbon(p, "DAILY REWARD", kOrange, 520);
    Img(p, "Gift", {0.5f, 1}, {-300, -40}, {76, 76}, UiSprites::Icon("gift"), kWhite);
    Label(p, "Subtitle", {0.5f, 1}, {0, -100}, {800, 36}, "Come back every day for a reward!", 24,
          kSoftBlue);

    // Days 1 to 4 on top; 5, 6 and the big seventh day below.
    Node* days = Group(p, "Days", {0.5f, 0.5f}, {0, 22}, {880, 340});
    const glm::vec2 tile{200, 158};
    const float gap = 26;
    for (int day = 1; day <= DailyRewardPopup::kDays; ++day) {
        glm::vec2 pos, size = tile;
        if (day <= 4) {
            // The row is centred on 2.5: day 1 lies at -1.5 * 226 = -339 and day 4 at 339.
            pos = {(day - 2.5f) * (tile.x + gap), 88};
        } else if (day < 7) {
            // Counting from 6.5 puts days 5 and 6 at -339 and -113, right under days 1 and 2.
            pos = {(day - 6.5f) * (tile.x + gap), -88};
        } else {
            // Two tiles and the gap make 426; centred on 226, the tile spans 13 to 439, in line
            // with the right edge of day 4.
            size = {2 * tile.x + gap, tile.y};
            pos = {(tile.x + gap) * 1.0f, -88};
        }
        // Must be added in schedule order: UpdateState takes a tile's place in the list as its day
        // less one.
        daily->frames.push_back(DayTile(days, daily, day, pos, size));
    }

    auto* claim = MakeButton(p, "ButtonClaim", {0.5f, 0}, {-160, 78}, {260, 88}, kGreen, "CLAIM",
                             nullptr, 32);
    daily->buttonClaim = claim->node();
    {
        engine::Ref<DailyRewardPopup> ref(daily);
        // The captured Ref is tested at each press, so nothing is called once it is null.
        claim->onClick.Add([ref] {
            if (ref) ref->ReceiveReward(1);
        });
    }
    // The x2 button's children by place: 2 holds the doubled cash, 3 the doubled diamonds.
    auto* x2 = MakeButton(p, "ButtonX2", {0.5f, 0}, {170, 78}, {300, 88}, kPurple, "");
    Node* xn = x2->node();
    // Made ahead of the two amounts, with the badge added after them: ShowOfferAmount looks them
    // up by place, so adding or moving children here can send a number to the wrong node.
    Label(xn, "Times", {0, 0.5f}, {52, 0}, {80, 80}, "<b>x2</b>", 38, kGold);
    OfferAmount(xn, "Cash", "coin", kGold);
    OfferAmount(xn, "Diamond", "diamond", kDiamondText);
    AdBadge(xn);
    daily->buttonOffer = xn;
    {
        engine::Ref<DailyRewardPopup> ref(daily);
        x2->onClick.Add([ref] {
            if (ref) ref->ReceiveReward(2);
        });
    }
    // A child of the panel and not of the button, so it does not turn with the wobble;
    // ShowClaimButtons has to switch it separately.
    auto* hand = Img(p, "Hand", {0.5f, 0}, {330, 38}, {70, 70}, UiSprites::Icon("hand"), kWhite);
    daily->buttonOfferHand = hand->node();

    // Hide is virtual, so the X runs DailyRewardPopup::Hide with its marker update and ad request,
    // not just a fade.
    OnClick(CloseButton(p), static_cast<BaseUIController*>(daily), &BaseUIController::Hide);
    daily->showAnimations = PanelEntrance(p);
    daily->blocker = SharedBlocker(canvas);
    popup->SetActive(false);
    return daily;
}

ShopUIController* BuildShop(Node* canvas) {
    Node* popup = FullScreen(canvas, "PopupShop");
    popup->AddComponent<engine::Image>()->color = kDim;
    auto* shop = popup->AddComponent<ShopUIController>();
    shop->fadeOutAnimation = PanelFadeOut(popup);
    shop->canvasRect = RectOf(canvas);
    shop->frameTranslation = {0, -50};
    // The home canvas keeps its height: a narrow screen gets smaller cards so more of a section
    // shows at once, a wide one larger cards to fill its height.
    shop->scalations = {{4.0f / 3.0f, 0.9f}, {16.0f / 9.0f, 1.0f}, {21.0f / 9.0f, 1.1f}};

    // The shop covers the whole canvas, so its content scrolls over the full width.
    Node* p = FullScreen(popup, "Panel");
    Img(p, "Face", {0.5f, 0.5f}, {0, 0}, {0, 0}, nullptr, glm::vec4(glm::vec3(kPanel), 1))
        ->rectTransform()
        ->Stretch();
    Node* top = Group(p, "Top", {0.5f, 1}, {0, -50}, {1280, 100});
    Img(top, "Bar", {0.5f, 0.5f}, {0, 0}, {0, 0}, nullptr, {0.05f, 0.07f, 0.14f, 1})
        ->rectTransform()
        ->Stretch({-2000, 0}, {2000, 0});
    Label(top, "Title", {0.5f, 0.5f}, {0, 0}, {400, 80}, "<b>SHOP</b>", 46, kGold);

    Node* tabs = Group(p, "Tabs", {0.5f, 1}, {0, -150}, {820, 80});
    shop->rewardToggleButton = Tab(tabs, "TabReward", -280, "FREE", "gift");
    shop->cashToggleButton = Tab(tabs, "TabCash", 0, "CASH", "coin");
    shop->diamondToggleButton = Tab(tabs, "TabDiamond", 280, "DIAMONDS", "diamond");
    OnClick(shop->rewardToggleButton->node()->GetComponent<engine::Button>(), shop,
            &ShopUIController::ClickReward);
    OnClick(shop->cashToggleButton->node()->GetComponent<engine::Button>(), shop,
            &ShopUIController::ClickCash);
    OnClick(shop->diamondToggleButton->node()->GetComponent<engine::Button>(), shop,
            &ShopUIController::ClickDiamond);

    Node* view = FullScreen(p, "View");
    RectOf(view)->Stretch({0, 0}, {0, -200});
    view->AddComponent<engine::Image>()->color = {0, 0, 0, 0};
    view->AddComponent<engine::RectMask>();

    const glm::vec2 card{260, 360};
    const float gap = 30, sectionGap = 70, margin = 50;
    const glm::vec2 freeCard{320, 360};
    const std::vector<ShopPack>& packs = ShopCatalogue::Packs();
    const auto count = [&](ShopPack::Currency currency) {
        return static_cast<float>(std::count_if(
            packs.begin(), packs.end(), [&](const ShopPack& p) { return p.currency == currency; }));
    };
    // A section of n cards is n cards wide with a gap between two.
    const auto sectionWidth = [&](float n) { return n > 0 ? n * card.x + (n - 1) * gap : 0; };
    const float cashWidth = sectionWidth(count(ShopPack::Currency::Cash));
    const float diamondWidth = sectionWidth(count(ShopPack::Currency::Diamond));
    const float contentWidth = 2 * margin + freeCard.x + 2 * sectionGap + cashWidth + diamondWidth;
    Node* content = Group(view, "Content", {0, 0.5f}, {0, 0}, {contentWidth, 480});
    RectOf(content)->SetPivot({0, 0.5f});
    RectOf(content)->SetAnchoredPosition({0, 0});
    shop->scrollContent = RectOf(content);
    auto* scroll = view->AddComponent<engine::ScrollView>();
    scroll->content = RectOf(content);
    scroll->vertical = false;
    scroll->movementType = engine::ScrollView::MovementType::Clamped;

    float x = margin;
    float order = 0;
    SectionTitle(content, "FREE REWARD", x, freeCard.x);
    {
        ShopFrame* f = Card(content, "CardFreeReward", x, freeCard, order++, kPurple);
        Node* c = f->node();
        Img(c, "Icon", {0.5f, 0.5f}, {0, 84}, {120, 120}, UiSprites::Icon("diamond"), kWhite);
        Label(c, "TextAmount", {0.5f, 0.5f}, {0, -4}, {280, 50},
              "<b>+" + Amount(ShopUIController::kFreeRewardDiamonds) + "</b>", 40, kDiamondText);
        Label(c, "Caption", {0.5f, 0.5f}, {0, -44}, {280, 30}, "Watch a video", 22, kSoftBlue);
        auto* get =
            MakeButton(c, "ButtonGet", {0.5f, 0}, {0, 56}, {230, 80}, kPurple, "FREE", "play", 30);
        AdBadge(get->node());
        OnClick(get, shop, &ShopUIController::GetFreeRewards);
        shop->shopFrames.push_back(f);
        x += freeCard.x + sectionGap;
    }
    for (int section = 0; section < 2; ++section) {
        const auto currency = section == 0 ? ShopPack::Currency::Cash : ShopPack::Currency::Diamond;
        const bool isCash = currency == ShopPack::Currency::Cash;
        const float width = isCash ? cashWidth : diamondWidth;
        if (width <= 0) continue;
        SectionTitle(content, isCash ? "CASH" : "DIAMONDS", x, width);
        int i = 0;
        for (const ShopPack& pack : packs) {
            if (pack.currency != currency) continue;
            const std::string name =
                std::string(isCash ? "CardCash" : "CardDiamond") + std::to_string(i + 1);
            ShopFrame* f = Card(content, name, x, card, order++, isCash ? kOrange : kBlue);
            Node* c = f->node();
            // Bigger packs show a little pile of icons.
            const int icons = std::min(i + 1, 3);
            for (int k = 0; k < icons; ++k) {
                const float off = (k - (icons - 1) * 0.5f) * 34;
                Img(c, "Icon" + std::to_string(k + 1), {0.5f, 0.5f}, {off, 72 + (k % 2) * 10},
                    {96, 96}, UiSprites::Icon(isCash ? "coin" : "diamond"), kWhite);
            }
            Label(c, "TextAmount", {0.5f, 0.5f}, {0, -30}, {240, 50},
                  "<b>" + Amount(pack.amount) + "</b>", 36, isCash ? kGold : kDiamondText);
            // The price shows even while the store takes no purchase; a press says why not.
            auto* buy = MakeButton(c, "ButtonBuy", {0.5f, 0}, {0, 56}, {200, 76}, kGreen,
                                   pack.price, nullptr, 30);
            OnClick(buy, shop, &ShopUIController::ShowPurchaseUnavailable);
            shop->shopFrames.push_back(f);
            x += card.x + gap;
            ++i;
        }
        x += sectionGap - gap;
    }

    OnClick(CloseButton(p, {-50, -50}), static_cast<BaseUIController*>(shop),
            &BaseUIController::Hide);
    // The shop covers the screen: it only fades in, the cards bring the movement.
    auto* fadeIn = p->AddComponent<UIAnimationAlphaGroup>();
    fadeIn->alphaGroup = AlphaOf(p);
    fadeIn->duration = 0.2f;
    shop->showAnimations = {engine::Ref<UIAnimationBase>(fadeIn)};
    shop->blocker = SharedBlocker(canvas);
    popup->SetActive(false);
    return shop;
}

Node* BuildOfferCash(Node* canvas) {
    Node* popup = FullScreen(canvas, "PopupOfferCash");
    popup->AddComponent<engine::Image>()->color = kDim;
    auto* offer = popup->AddComponent<PopupOfferCash>();
    auto* dialog = Panel(popup, "Dialog", {0.5f, 0.5f}, {0, 0}, {640, 430});
    Node* d = dialog->node();
    Ribbon(d, "NEED MORE CASH?", kOrange, 480);
    Img(d, "Glow", {0.5f, 0.5f}, {0, 40}, {300, 220}, UiSprites::SoftCircle(),
        {1, 0.8f, 0.2f, 0.35f});
    Img(d, "Icon", {0.5f, 0.5f}, {-90, 40}, {110, 110}, UiSprites::Icon("coin"), kWhite);
    Label(d, "TextAmount", {0.5f, 0.5f}, {60, 40}, {220, 70},
          "<b>+" + Amount(PopupOfferCash::kOfferCash) + "</b>", 50, kGold);
    Label(d, "Text", {0.5f, 0.5f}, {0, -40}, {560, 36}, "Watch a video to get free cash", 24,
          kSoftBlue);
    auto* get = MakeButton(d, "ButtonGetCash", {0.5f, 0}, {0, 76}, {300, 90}, kPurple, "GET CASH",
                           "play", 30);
    AdBadge(get->node());
    OnClick(get, offer, &PopupOfferCash::OnClickGetCash);
    engine::Ref<Node> self(popup);
    // Only switches the node off, as HomeBackKey::Back does for this popup, with no fade and no
    // ad.
    CloseButton(d)->onClick.Add([self] {
        if (self) self->SetActive(false);
    });
    popup->SetActive(false);
    return popup;
}

CarOfferPopup* BuildCarOffer(Node* canvas) {
    Node* popup = FullScreen(canvas, "PopupCarOffer");
    auto* bg = popup->AddComponent<engine::Image>();
    bg->color = {0, 0, 0, 0.72f};
    auto* dialog = Panel(popup, "Dialog", {0.5f, 0.5f}, {0, 0}, {700, 480});
    Node* d = dialog->node();
    Ribbon(d, "SPECIAL OFFER", kPurple, 500);
    Img(d, "Glow", {0.5f, 0.5f}, {0, 50}, {520, 300}, UiSprites::SoftCircle(),
        {0.6f, 0.4f, 1, 0.45f});
    CarSilhouette(d, "Car", {0, 50}, 300, kOrange);
    Label(d, "Text", {0.5f, 0.5f}, {0, -70}, {620, 40}, "A new car is waiting for you!", 26,
          kSoftBlue);
    auto* watch =
        MakeButton(d, "ButtonWatch", {0.5f, 0}, {0, 76}, {300, 90}, kGreen, "UNLOCK", "play", 30);
    AdBadge(watch->node());
    auto* close = CloseButton(d);

    auto* offer = popup->AddComponentWith<CarOfferPopup>([&](CarOfferPopup& o) {
        o.bg = bg;
        o.main = dialog->rectTransform();
        o.closeButton = close->node();
        // Drops past its place and settles back.
        o.dropCurve = engine::AnimationCurve({{0, 0}, {0.65f, 1.06f}, {1, 1}});
        o.dropDuration = 0.45f;
        o.dropDelay = 0.1f;
    });
    OnClick(watch, offer, &CarOfferPopup::WatchAds);
    OnClick(close, offer, &CarOfferPopup::Close);
    popup->SetActive(false);
    return offer;
}

RateGamePopup* BuildRateGamePopup(Node* canvas) {
    Node* popup = FullScreen(canvas, "PopupRate");
    popup->AddComponent<engine::Image>()->color = {0, 0, 0, 0.6f};
    auto* rate = popup->AddComponent<RateGamePopup>();
    auto* dialog = Panel(popup, "Dialog", {0.5f, 0.5f}, {0, 0}, {620, 400});
    Node* d = dialog->node();
    rate->main = dialog->rectTransform();
    rate->alphaGroup = d->AddComponent<engine::AlphaGroup>();
    Label(d, "Title", {0.5f, 1}, {0, -56}, {560, 60}, "<b>Enjoying the ride?</b>", 36);
    Label(d, "Text", {0.5f, 1}, {0, -110}, {560, 40}, "Rate us five stars!", 24,
          {0.8f, 0.86f, 1, 1});
    Node* stars = Group(d, "Stars", {0.5f, 0.5f}, {0, 10}, {520, 100});
    for (int i = 0; i < RateGamePopup::kStarCount; ++i) {
        // Places count from the third star: star 1 lies at -200 and star 3 at 0, which centres a
        // row of five.
        Node* s = Group(stars, "Star" + std::to_string(i + 1), {0.5f, 0.5f}, {(i - 2) * 100.0f, 0},
                        {90, 90});
        auto* hit = s->AddComponent<engine::Image>();
        hit->color = {0, 0, 0, 0};
        auto* button = s->AddComponent<engine::Button>();
        // The clear 90 unit square, a little larger than either star image, serves as the button's
        // target graphic, so the button does not depend on which star is shown.
        button->targetGraphic = hit;
        rate->imagesStarGray[i] = Img(s, "Gray", {0.5f, 0.5f}, {0, 0}, {80, 80},
                                      UiSprites::Icon("star"), {0.25f, 0.27f, 0.35f, 1});
        // Built after the gray star and slightly larger, so it covers the gray one when both are
        // shown.
        rate->imagesStarGold[i] =
            Img(s, "Gold", {0.5f, 0.5f}, {0, 0}, {84, 84}, UiSprites::Icon("star"), kWhite);
        engine::Ref<RateGamePopup> ref(rate);
        // SelectStar counts from 1 while the image arrays start at 0. The number is captured by
        // value, so each handler keeps its own.
        const int star = i + 1;
        button->onClick.Add([ref, star] {
            if (ref) ref->SelectStar(star);
        });
    }
    auto* submit =
        MakeButton(d, "ButtonSubmit", {0.5f, 0}, {0, 70}, {260, 84}, kGreen, "SUBMIT", nullptr, 30);
    OnClick(submit, rate, &RateGamePopup::Submit);
    OnClick(CloseButton(d), rate, &RateGamePopup::Close);
    popup->SetActive(false);
    return rate;
}

}  // namespace game
