#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/profile/UserData.h"
#include "tests/game/ads/AdGameFixture.h"

namespace game::test {

/// The ad-driven game start with a 1280x720 home canvas to build popups under. Profiles are
/// fresh and in memory; the local ad network fills every request.
class HomePopupGame : public AdGame {
public:
    /// Day of the year the tests play on.
    static constexpr int kToday = 100;

    /// Starts the game (ads loaded when `ready`) and makes the canvas.
    void Begin(bool ready = true) {
        auto profile = [](UserData& p) { p.tempData.todayDayOfYear = kToday; };
        if (ready)
            StartReady(false, profile);
        else
            Start(false, profile);
        canvas = engine::Node::Create("Canvas");
        canvas->AddComponentWith<engine::Canvas>([](engine::Canvas& c) {
            c.referenceResolution = {1280, 720};
            c.matchWidthOrHeight = 0.5f;
        });
    }

    /// Presses the button at `path` under the canvas as a player would: it must be there,
    /// shown and pressable.
    void Click(const std::string& path) {
        engine::Node* n = canvas->Find(path);
        ASSERT_NE(n, nullptr) << path;
        ASSERT_TRUE(n->activeInHierarchy()) << path;
        auto* button = n->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << path;
        ASSERT_TRUE(button->interactable) << path;
        button->onClick.Raise();
    }
    bool Shown(const std::string& path) const {
        engine::Node* n = canvas->Find(path);
        return n && n->activeInHierarchy();
    }

    /// Waits (real time) for a rewarded ad to be loaded again after one was shown.
    void WaitRewardedReady() {
        RunUntil([this] { return RewardedReady(); });
        ASSERT_TRUE(RewardedReady());
    }

    engine::Node* canvas = nullptr;
};

}  // namespace game::test
