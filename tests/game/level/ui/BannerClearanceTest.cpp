// The banner advert at the bottom centre must never cover the level's bottom row: the steering
// arrows, the pedals, the handbrake and the speedometer, on 4:3, 16:9 and 21:9 screens.
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdManager.h"
#include "game/level/ui/BannerClearance.h"
#include "tests/game/level/ui/HudFixture.h"
#include "vehicle/controls/DriveGauges.h"
#include "vehicle/controls/DrivingControls.h"
#include "vehicle/controls/HoldButton.h"

namespace {

using engine::Rect;
using game::BannerClearance;
using hudtest::HudFixture;

class BannerClearanceTest : public HudFixture {
protected:
    ~BannerClearanceTest() override { engine::Screen::Reset(); }

    void SetScreen(int width, int height) {
        engine::Screen::SetSize(width, height);
        engine::UiSystem::Instance()->SetScreenSize(
            {static_cast<float>(width), static_cast<float>(height)});
    }

    struct Widget {
        const char* name;
        engine::Component* part;
    };
    static std::vector<Widget> BottomRow(vehicle::DrivingControls& c) {
        return {{"left arrow", c.steerLeftButton()},
                {"right arrow", c.steerRightButton()},
                {"gas", c.gasPedal()},
                {"brake", c.brakePedal()},
                {"handbrake", c.handbrakeButton()},
                {"speedometer", c.gauges()}};
    }
    /// Where the widget is drawn: its canvas is laid out first, as a frame's drawing does.
    static Rect ScreenRect(engine::Component* part) {
        if (auto* canvas = part->node()->GetComponentInParent<engine::Canvas>()) canvas->Layout();
        return part->node()->GetComponent<engine::RectTransform>()->worldRect();
    }
};

TEST(BannerLiftTest, OnlyAWidgetUnderTheBannerGoesUpJustClearOfIt) {
    const Rect banner{{300, 0}, {400, 60}};
    struct Case {
        Rect widget;
        float lift;
        const char* why;
    } cases[] = {
        {{{350, 20}, {100, 100}}, 50, "over the banner: up to its top and the gap"},
        {{{100, 20}, {100, 100}}, 0, "left of it"},
        {{{700, 20}, {100, 100}}, 0, "touching its right edge only"},
        {{{250, 0}, {100, 100}}, 70, "overlapping its left edge by a little"},
        {{{350, 70}, {100, 100}}, 0, "already above the gap"},
        {{{350, 65}, {100, 100}}, 5, "above the banner but inside the gap"},
        {{{350, 20}, {0, 0}}, 0, "an empty widget"},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(BannerClearance::LiftToClear(c.widget, banner, 10), c.lift) << c.why;
    EXPECT_FLOAT_EQ(BannerClearance::LiftToClear({{350, 20}, {100, 100}}, Rect{}, 10), 0)
        << "no banner";
}

TEST_F(BannerClearanceTest, TheBottomRowKeepsClearOfTheBannerAtEveryAspect) {
    struct Case {
        int width, height;
        const char* shape;
    } cases[] = {{800, 600, "4:3"}, {1280, 720, "16:9"}, {1680, 720, "21:9"}};
    if (auto* net = services::LocalAdNetwork::Instance()) net->settings().fillRate = 1;
    for (const Case& c : cases) {
        SetScreen(c.width, c.height);
        OpenOrReload(Level::Real);
        Click("PopupIntro/ButtonSkip");
        auto* controls = engine::FindFirstObjectOfType<vehicle::DrivingControls>();
        ASSERT_NE(controls, nullptr);
        // The row shows once the intro has handed the car over.
        ASSERT_TRUE(RunUntil(
            [&] {
                engine::Node* steer = controls->steerRightButton()->node();
                return steer->activeInHierarchy() &&
                       controls->gauges()->node()->activeInHierarchy();
            },
            10.0))
            << c.shape;
        game::AdManager* ads = game::AdManager::Instance();
        ASSERT_NE(ads, nullptr);
        ads->HideBanner();
        Run(0.1);
        std::vector<Rect> built;
        for (const Widget& w : BottomRow(*controls)) built.push_back(ScreenRect(w.part));
        ads->ShowBanner();
        ASSERT_TRUE(RunUntil([&] { return !ads->BannerScreenRect().empty(); }, 20.0))
            << c.shape << ": the banner shows";
        Run(0.1);
        const Rect banner = ads->BannerScreenRect();
        EXPECT_NEAR(banner.center().x, c.width * 0.5f, 1) << c.shape << ": centred";
        EXPECT_NEAR(banner.min.y, 0, 1) << c.shape << ": at the bottom";
        for (const Widget& w : BottomRow(*controls)) {
            ASSERT_NE(w.part, nullptr) << w.name;
            const Rect r = ScreenRect(w.part);
            EXPECT_FALSE(r.empty()) << c.shape << " " << w.name;
            EXPECT_TRUE(Rect::Intersect(r, banner).empty())
                << c.shape << ": the banner covers the " << w.name << " at " << r.min.x << ","
                << r.min.y << " " << r.size.x << "x" << r.size.y << "; banner " << banner.min.x
                << "," << banner.min.y << " " << banner.size.x << "x" << banner.size.y;
            EXPECT_GE(r.max().y, 0) << c.shape << " " << w.name;
            EXPECT_LE(r.max().y, c.height) << c.shape << ": the " << w.name << " is on screen";
        }

        // Made way without piling up: no two widgets of the row on top of each other.
        const std::vector<Widget> row = BottomRow(*controls);
        for (std::size_t i = 0; i < row.size(); ++i)
            for (std::size_t j = i + 1; j < row.size(); ++j)
                EXPECT_TRUE(
                    Rect::Intersect(ScreenRect(row[i].part), ScreenRect(row[j].part)).empty())
                    << c.shape << ": the " << row[i].name << " covers the " << row[j].name;

        // Without the banner the row is back at its built places, low on the screen.
        ads->HideBanner();
        Run(0.1);
        ASSERT_TRUE(ads->BannerScreenRect().empty());
        std::vector<Rect> back;
        for (const Widget& w : BottomRow(*controls)) back.push_back(ScreenRect(w.part));
        EXPECT_EQ(back, built) << c.shape << ": the row went back to its built places";
        EXPECT_LT(built[0].min.y, banner.max().y) << c.shape << ": built low, under the banner";
    }
}

}  // namespace
