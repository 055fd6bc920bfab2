#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/UiTree.h"
#include "game/ads/AdManager.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/level/LoadingManager.h"
#include "game/level/ui/LevelHudBuilder.h"
#include "game/profile/UserData.h"
#include "game/scenes/LevelScene.h"
#include "services/ads/LocalAdNetwork.h"

namespace hudtest {

constexpr double kFrame = 1.0 / 60.0;

/// A headless engine with a fresh in-memory profile and two scenes: 0 an empty home, 1 either
/// the HUD alone on an empty level (fast; no level manager, no car) or the real level scene.
class HudFixture : public ::testing::Test {
protected:
    enum class Level { HudOnly, Real };

    HudFixture() {
        engine::Prefs::Install(std::make_unique<engine::MemoryPrefsStore>());
        game::UserData::ResetForTests();
        game::UserData::Load(true);
        game::LoadingManager::ResetHandOff();
        game::AdManager::ResetForTests();
        game::RemoteConfigControl::ResetForTests();
        // The default rating levels, as the home screen's start-up parses them.
        game::RemoteConfigControl::ParseRateLevelData();
        engine::Time::SetTimeScale(1);
    }
    ~HudFixture() override {
        engine::Time::SetTimeScale(1);
        game::LoadingManager::ResetHandOff();
    }

    game::UserData& profile() { return *game::UserData::current; }

    /// Registers the scenes and loads scene 1 as `level`; the HUD's components have woken
    /// when this returns.
    void Open(Level level) {
        level_ = level;
        engine.scenes().Register(0, "home", [](engine::Scene&) { engine::Node::Create("Home"); });
        engine.scenes().Register(1, "level", [this](engine::Scene& scene) {
            ++levelLoads;
            if (level_ == Level::Real) {
                game::BuildLevelScene(scene);
            } else {
                hud = game::BuildLevelHud();
            }
        });
        engine.scenes().LoadScene(1);
        Run(kFrame);
    }

    /// Opens `level` the first time, then loads scene 1 again as a new run of it would.
    void OpenOrReload(Level level) {
        if (levelLoads == 0) {
            Open(level);
        } else {
            engine.scenes().LoadScene(1);
            Run(kFrame);
        }
    }

    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i)
            engine.Step(kFrame);
    }
    /// Steps until `done` holds or `seconds` of real time have passed; returns `done()`.
    template <class F>
    bool RunUntil(F done, double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n && !done(); ++i)
            engine.Step(kFrame);
        return done();
    }

    /// Presses a HUD element as the script player would; fails the test when it cannot.
    bool Click(const std::string& path) {
        std::string error;
        bool ok = engine::UiTree::ClickPath(path, error);
        EXPECT_TRUE(ok) << path << ": " << error;
        return ok;
    }
    engine::Node* Find(const std::string& path) { return engine::UiTree::FindByPath(path); }
    bool Shown(const std::string& path) {
        engine::Node* n = Find(path);
        return n && n->activeInHierarchy();
    }

    /// Lets the local ad network start and fill a rewarded ad, so a rewarded press pays out.
    void WaitForRewardedAd() {
        if (auto* net = services::LocalAdNetwork::Instance()) net->settings().fillRate = 1;
        game::AdManager::Instance();
        Run(4.0);
    }
    /// A rewarded ad plays to its end (headless: it closes by itself) and pays 0.25 s later.
    void WatchRewardedAd() { Run(18.0); }

    engine::Engine engine;
    game::LevelHud hud;
    int levelLoads = 0;

private:
    Level level_ = Level::HudOnly;
};

}  // namespace hudtest
