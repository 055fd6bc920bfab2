#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/FileRead.h"
#include "engine/core/Node.h"
#include "engine/platform/ContentPaths.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/home/HomePopups.h"
#include "game/home/ShopCatalogue.h"
#include "game/home/ShopUIController.h"
#include "game/profile/Utility.h"
#include "game/ui/ToggleButton.h"
#include "game/ui/UIAnimationAlphaGroup.h"
#include "tests/game/home/HomePopupFixture.h"
#include "tests/support/LogCapture.h"

namespace game::test {
namespace {

using Table = std::vector<ShopUIController::AspectScalation>;

TEST(ShopScaleTest, FollowsTheTableAndHoldsItsEnds) {
    const Table table{{4.0f / 3, 1.2f}, {16.0f / 9, 1.0f}, {21.0f / 9, 0.8f}};
    const float mid = (4.0f / 3 + 16.0f / 9) / 2;
    struct Case {
        float aspect;
        float scale;
    } cases[] = {
        {0.5f, 1.2f},      // below every entry: the first
        {4.0f / 3, 1.2f},  // on an entry
        {mid, 1.1f},       // half-way between two
        {16.0f / 9, 1.0f}, {2.0f, 1.0f - 0.2f * (2.0f - 16.0f / 9) / (21.0f / 9 - 16.0f / 9)},
        {21.0f / 9, 0.8f}, {4.0f, 0.8f},  // above every entry: the last
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ShopUIController::ScaleForAspect(table, c.aspect), c.scale, 1e-5) << c.aspect;
    EXPECT_FLOAT_EQ(ShopUIController::ScaleForAspect({}, 1.5f), 1);
    EXPECT_FLOAT_EQ(ShopUIController::ScaleForAspect({{1.5f, 0.9f}}, 1.0f), 0.9f);
    EXPECT_FLOAT_EQ(ShopUIController::ScaleForAspect({{1.5f, 0.9f}}, 2.0f), 0.9f);
}

class ShopTest : public HomePopupGame {
public:
    void Build(bool ready = true) {
        Begin(ready);
        shop = BuildShop(canvas);
    }
    // The screen size is shared by the whole process, so it is reset to keep one test's shape out
    // of the next.
    ~ShopTest() override { engine::Screen::Reset(); }
    // Zero at the reward tab and negative further on, because the content moves left.
    float ContentX() { return shop->scrollContent->anchoredPosition().x; }
    /// Which tabs are selected: reward, cash, diamond.
    std::vector<bool> Tabs() {
        return {shop->rewardToggleButton->isSelected, shop->cashToggleButton->isSelected,
                shop->diamondToggleButton->isSelected};
    }

    ShopUIController* shop = nullptr;
};

TEST_F(ShopTest, ScalesTheContentToTheScreenShapeAndMeasuresItsOverhang) {
    struct Case {
        // The shapes run from 4:3 (960 by 720) to 10:3 (2400 by 720).
        int width, height;
    } cases[] = {{960, 720}, {1280, 720}, {1500, 720}, {1680, 720}, {2400, 720}};
    bool first = true;
    for (const Case& c : cases) {
        if (!first) Restart();
        first = false;
        // The size is set before the shop is built. The canvas is given the same size separately,
        // still ahead of Show and the measuring step.
        engine::Screen::SetSize(c.width, c.height);
        Build();
        canvas->GetComponent<engine::Canvas>()->SetScreenSize(
            {static_cast<float>(c.width), static_cast<float>(c.height)});
        shop->Show();
        Step();  // the shop measures itself before its first frame
        const float aspect = static_cast<float>(c.width) / c.height;
        const float scale = ShopUIController::ScaleForAspect(shop->scalations, aspect);
        EXPECT_FLOAT_EQ(shop->contentScale, scale) << c.width;
        EXPECT_FLOAT_EQ(shop->scrollContent->node()->transform().localScale().x, scale);
        // Taken from the canvas and not from the case, because the overhang is measured against
        // the canvas's own width. Content 3000 wide at scale 0.8 on a canvas of 1280 would
        // overhang by 2400 - 1280 = 1120.
        const float canvasWidth = canvas->GetComponent<engine::RectTransform>()->sizeDelta().x;
        EXPECT_NEAR(shop->scrollSizeDeltaCanvasSize,
                    std::abs(shop->scrollContent->sizeDelta().x * scale - canvasWidth), 1e-2)
            << c.width;
        EXPECT_GT(shop->scrollSizeDeltaCanvasSize, 0) << "the content overhangs: " << c.width;
    }
}

TEST_F(ShopTest, TabsScrollToTheirSectionAndShowStartsAtTheRewardTab) {
    Build();
    shop->Show();
    Run(1.2);
    const float overhang = shop->scrollSizeDeltaCanvasSize;
    // With no overhang the three tab positions would coincide and the checks below would prove
    // nothing.
    ASSERT_GT(overhang, 0);
    EXPECT_EQ(Tabs(), (std::vector<bool>{true, false, false}));

    Click("PopupShop/Panel/Tabs/TabDiamond");
    // The selection is checked straight after the press, the position only once 0.3 seconds have
    // gone by for the scroll.
    EXPECT_EQ(Tabs(), (std::vector<bool>{false, false, true}));
    Run(0.3);
    EXPECT_NEAR(ContentX(), -overhang, 1e-3);
    Click("PopupShop/Panel/Tabs/TabCash");
    EXPECT_EQ(Tabs(), (std::vector<bool>{false, true, false}));
    Run(0.3);
    // The cash section sits half-way: for an overhang of 1000 the tabs rest at 0, -500 and -1000.
    EXPECT_NEAR(ContentX(), -0.5f * overhang, 1e-3);
    Click("PopupShop/Panel/Tabs/TabReward");
    Run(0.3);
    EXPECT_NEAR(ContentX(), 0, 1e-3);

    // Opened again half-way through a tab's scroll: back at the start and the reward tab.
    Click("PopupShop/Panel/Tabs/TabDiamond");
    Run(0.1);
    shop->Show();
    EXPECT_EQ(Tabs(), (std::vector<bool>{true, false, false}));
    EXPECT_FLOAT_EQ(ContentX(), 0);
    // Longer than the 0.3 seconds that finished a scroll above, so one still running would have
    // moved the content by now.
    Run(0.5);
    EXPECT_FLOAT_EQ(ContentX(), 0) << "the old scroll does not carry on";
}

// The shop's packs come from data that may be wrong: what is good is kept, a bad pack is
// left out, and nothing sellable falls back on the built-in packs.
TEST(ShopCatalogueTest, KeepsTheGoodPacksAndFallsBackWhenNoneIsLeft) {
    using C = ShopPack::Currency;
    const std::string good = R"({"id": "c1", "currency": "cash", "amount": 10, "price": "$1"})";
    struct Case {
        std::string text;
        std::vector<std::string> ids;  // in the shop's order; "default" for the built-in packs
        const char* why;
    } cases[] = {
        {R"({"packs": [)" + good + R"(]})", {"c1"}, "one good pack"},
        {R"({"packs": [{"id": "d1", "currency": "diamond", "amount": 5, "price": "5 coins"},)" +
             good + "]}",
         {"c1", "d1"},
         "cash first whatever the file's order"},
        {R"({"packs": [)" + good +
             R"(, {"id": "x", "currency": "gold", "amount": 5, "price": "$1"},
               {"id": "y", "currency": "cash", "amount": 0, "price": "$1"},
               {"id": "z", "currency": "cash", "amount": 5, "price": ""},
               {"id": "w", "currency": "cash", "amount": 5},
               {"id": "v", "currency": "cash", "amount": 5, "price": "$12345678901234567"},
               7, "pack"]})",
         {"c1"},
         "bad currency, amount, price, a missing price and non-objects are left out"},
        {R"({"packs": [)" + good + R"(], "sale": true})", {"c1"}, "an unknown key is only named"},
        {R"({"packs": []})", {"default"}, "no pack"},
        {R"({"packs": 3})", {"default"}, "not a list"},
        {"[1, 2]", {"default"}, "not an object"},
        {"{\"packs\": [", {"default"}, "not JSON"},
        {"", {"default"}, "empty"},
    };
    std::vector<std::string> defaults;
    for (const ShopPack& p : ShopCatalogue::Defaults()) defaults.push_back(p.productId);
    for (const Case& c : cases) {
        std::vector<std::string> ids;
        for (const ShopPack& p : ShopCatalogue::Parse(c.text, "test")) ids.push_back(p.productId);
        EXPECT_EQ(ids, c.ids == std::vector<std::string>{"default"} ? defaults : c.ids) << c.why;
    }

    // At most the shop's number of cards per currency, the first ones in the file.
    std::string many = R"({"packs": [)";
    for (int i = 0; i < ShopCatalogue::kMaxPerCurrency + 2; ++i)
        many += std::string(i ? "," : "") + R"({"id": "p)" + std::to_string(i) +
                R"(", "currency": "diamond", "amount": 1, "price": "$1"})";
    many += "]}";
    const std::vector<ShopPack> kept = ShopCatalogue::Parse(many, "test");
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(ShopCatalogue::kMaxPerCurrency));
    EXPECT_EQ(kept.back().productId, "p" + std::to_string(ShopCatalogue::kMaxPerCurrency - 1));
    EXPECT_EQ(kept.front().currency, C::Diamond);
}

// The shipped file is read whole: not one warning, and every pack it lists is sold.
TEST(ShopCatalogueTest, TheShippedFileIsReadWithoutAProblem) {
    std::string text, error;
    ASSERT_TRUE(engine::ReadRegularFile(engine::ContentPaths::File(ShopCatalogue::kFile),
                                        engine::FileCaps::kSettings, text, error))
        << error;
    engine::test::LogCapture log;
    const std::vector<ShopPack> packs = ShopCatalogue::Parse(text, "shipped");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    std::size_t listed = 0;
    for (std::size_t at = text.find("\"id\""); at != std::string::npos;
         at = text.find("\"id\"", at + 1))
        ++listed;
    EXPECT_EQ(packs.size(), listed);
}

// Each pack card shows its own amount and price, from the catalogue, while nothing can be
// bought: a buy button is never a bare "BUY".
TEST_F(ShopTest, EveryPackShowsItsAmountAndPrice) {
    Build();
    shop->Show();
    Run(1.2);
    int cash = 0, diamond = 0;
    for (const ShopPack& pack : ShopCatalogue::Packs()) {
        const bool isCash = pack.currency == ShopPack::Currency::Cash;
        const std::string card = std::string("PopupShop/Panel/View/Content/") +
                                 (isCash ? "CardCash" : "CardDiamond") +
                                 std::to_string(isCash ? ++cash : ++diamond);
        engine::Node* label = canvas->Find(card + "/ButtonBuy/Label");
        engine::Node* amount = canvas->Find(card + "/TextAmount");
        ASSERT_TRUE(label && amount) << card;
        EXPECT_EQ(label->GetComponent<engine::Text>()->text, pack.price) << card;
        EXPECT_EQ(amount->GetComponent<engine::Text>()->text,
                  "<b>" + Utility::Grouped(pack.amount) + "</b>")
            << card;
    }
}

TEST_F(ShopTest, PacksSellNothingInThisBuild) {
    Build();
    shop->Show();
    Run(1.2);
    const int cash = Profile().cash, diamond = Profile().diamond;
    Click("PopupShop/Panel/View/Content/CardCash1/ButtonBuy");
    Click("PopupShop/Panel/View/Content/CardDiamond3/ButtonBuy");
    Run(1);
    // Expects exactly two toasts with the same text, one for each pack pressed.
    EXPECT_EQ(toasts, (std::vector<std::string>(2, ShopUIController::kPurchaseUnavailable)));
    EXPECT_EQ(Profile().cash, cash);
    EXPECT_EQ(Profile().diamond, diamond);
}

TEST_F(ShopTest, ClosingBehindTheInterstitialLeavesTheShopReadyToOpenAgain) {
    Build();
    shop->Show();
    Run(1.2);
    Click("PopupShop/Panel/ButtonClose");
    EXPECT_TRUE(shop->node()->activeSelf()) << "the interstitial plays first";
    // The press does not hide the shop at once, so the clock runs until it is hidden, up to a
    // limit of 30.
    RunUntil([&] { return !shop->node()->activeSelf(); }, 30);
    ASSERT_FALSE(shop->node()->activeSelf());
    const auto events = EventsStartingWith("ad_status action_name=_force_ads");
    // One close must log one interstitial event, and its text has to name the shop's exit as the
    // position.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find("status_Ad_position=exit_shop"), std::string::npos) << events[0];
    shop->Show();
    Run(1.2);
    // Show has to bring back full alpha and input whatever state closing left the group in.
    // Otherwise a reopened shop could be invisible or ignore presses.
    EXPECT_FLOAT_EQ(shop->fadeOutAnimation->alphaGroup->alpha, 1);
    EXPECT_TRUE(shop->fadeOutAnimation->alphaGroup->interactable);
}

}  // namespace
}  // namespace game::test
