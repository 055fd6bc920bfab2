#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Image.h"
#include "game/home/RateGamePopup.h"
#include "game/profile/UserData.h"

namespace {

using game::RateGamePopup;

class RateGamePopupTest : public ::testing::Test {
protected:
    RateGamePopupTest() {
        engine::Prefs::Install(std::make_unique<engine::MemoryPrefsStore>());
        game::UserData::ResetForTests();
        game::UserData::Load(true);
        engine::Platform::SetUrlLauncher([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        engine::Node* root = engine::Node::Create("PopupRate");
        popup = root->AddComponent<RateGamePopup>();
        // Array index i is zero-based while node names start at 1, so index 0 belongs to "Star1".
        // Each star has a gray and a gold child, and the popup shows one of them by switching
        // nodes on and off.
        for (int i = 0; i < RateGamePopup::kStarCount; ++i) {
            engine::Node* star = engine::Node::Create("Star" + std::to_string(i + 1), root);
            popup->imagesStarGray[i] =
                engine::Node::Create("Gray", star)->AddComponent<engine::Image>();
            popup->imagesStarGold[i] =
                engine::Node::Create("Gold", star)->AddComponent<engine::Image>();
        }
        popup->CloseAction = [this] { ++closes; };
        // Starts hidden, so that the activation checked after Show is the work of Show.
        root->SetActive(false);
    }
    // The destructor body runs before the members are destroyed, so the launcher is gone while the
    // list it writes to still exists.
    ~RateGamePopupTest() override { engine::Platform::SetUrlLauncher(nullptr); }

    int GoldStars() const {
        int gold = 0;
        for (int i = 0; i < RateGamePopup::kStarCount; ++i) {
            bool g = popup->imagesStarGold[i]->node()->activeSelf();
            bool grey = popup->imagesStarGray[i]->node()->activeSelf();
            EXPECT_NE(g, grey) << "star " << i + 1 << " shows exactly one image";
            // Gold stars come first.
            if (g) {
                EXPECT_EQ(gold++, i);
            }
        }
        return gold;
    }

    // A member, so it already exists when the constructor body creates nodes.
    engine::Engine engine;
    RateGamePopup* popup;
    std::vector<std::string> opened;
    int closes = 0;
};

TEST_F(RateGamePopupTest, OpensWithFiveGoldStarsAndFiveStarsGoToTheStore) {
    // A score of 2 beforehand shows that Show itself goes back to five stars.
    popup->SelectStar(2);
    popup->Show();
    EXPECT_TRUE(popup->node()->activeSelf());
    EXPECT_EQ(GoldStars(), 5);
    popup->Submit();
    EXPECT_TRUE(game::UserData::current->rated);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "market://details?id=" + engine::Platform::PackageId());
    EXPECT_FALSE(popup->node()->activeSelf());
    EXPECT_EQ(closes, 1);
}

TEST_F(RateGamePopupTest, OnlyFourOrFiveStarsRateTheGame) {
    struct Case {
        int stars;
        bool rated;
    } cases[] = {{1, false}, {2, false}, {3, false}, {4, true}, {5, true}};
    for (const Case& c : cases) {
        // The flag and the list are cleared because an earlier round may have filled them. The
        // close count is left to run on, reaching 5 after five rounds.
        game::UserData::current->rated = false;
        opened.clear();
        popup->Show();
        popup->SelectStar(c.stars);
        EXPECT_EQ(GoldStars(), c.stars);
        popup->Submit();
        EXPECT_EQ(game::UserData::current->rated, c.rated) << c.stars;
        EXPECT_EQ(opened.size(), c.rated ? 1u : 0u) << c.stars;
        EXPECT_FALSE(popup->node()->activeSelf()) << "always closes";
    }
    EXPECT_EQ(closes, 5);
}

TEST_F(RateGamePopupTest, CloseRunsTheCloseActionWithoutRating) {
    popup->Show();
    popup->Close();
    EXPECT_FALSE(popup->node()->activeSelf());
    EXPECT_FALSE(game::UserData::current->rated);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(closes, 1);
    popup->CloseAction = nullptr;
    popup->Show();
    popup->Close();  // no action set: still closes
    EXPECT_FALSE(popup->node()->activeSelf());
}

}  // namespace
