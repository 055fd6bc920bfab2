#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/analytics/AnalyticsStartup.h"
#include "game/analytics/Tracker.h"
#include "game/garage/CaptureCarFrame.h"
#include "game/garage/CarUIFrame.h"
#include "game/garage/GarageBuilder.h"
#include "game/garage/GarageController.h"
#include "game/home/MainMenuManager.h"
#include "game/home/ShopUIController.h"
#include "game/profile/UserData.h"
#include "game/scenes/PlaySession.h"
#include "services/ads/LocalAdNetwork.h"
#include "services/storage/ServiceDatabase.h"
#include "tests/game/ads/AdGameFixture.h"
#include "vehicle/core/VehicleManager.h"

namespace garagetest {

constexpr double kFrame = 1.0 / 60.0;

/// A headless engine whose scene 0 is the garage alone (plain car looks), with a fresh
/// in-memory profile, analytics recording into an in-memory database, and a stand-in home
/// screen: a MainMenuManager that never wakes, holding a cash label, the cash offer popup and
/// the shop, as the garage reaches them through MainMenuManager::Instance().
class GarageFixture : public ::testing::Test {
protected:
    GarageFixture() {
        engine::Log::SetEnabled(false);
        services::ServiceDatabase::Install(services::ServiceDatabase::OpenInMemory());
        ResetProcess();
        engine::Prefs::Install(std::make_unique<engine::MemoryPrefsStore>());
        game::UserData::Load(true);
    }
    ~GarageFixture() override {
        game::MainMenuManager::instance.reset();
        engine_.reset();
        ResetProcess();
        engine::Prefs::Install(nullptr);
        services::ServiceDatabase::Install(nullptr);
    }

    void ResetProcess() {
        game::ResetPlaySession();
        game::CaptureCarFrame::captureDir.clear();
        engine::Time::SetTimeScale(1);
    }

    /// Builds and loads the garage scene and runs one frame; `withHome` adds the stand-in
    /// home screen first.
    void Open(bool withHome = true) {
        engine_ = std::make_unique<engine::Engine>();
        OnEngineMade();
        vehicle::VehicleManager::Instance().plainLooks = true;
        engine_->scenes().Register(0, "home", [this, withHome](engine::Scene&) {
            engine::Node::Create("AnalyticsStartup")
                ->AddComponent<game::Analytics::AnalyticsStartup>();
            if (withHome) BuildHomeStandIn();
            engine::Node* canvas = engine::Node::Create("Canvas");
            canvas->AddComponentWith<engine::Canvas>([](engine::Canvas& c) {
                c.referenceResolution = {1280, 720};
                c.matchWidthOrHeight = 1;
            });
            parts = game::BuildGarage(canvas, engine::Node::Create("World"));
        });
        engine_->scenes().LoadScene(0);
        Run(kFrame);
        ASSERT_NE(garage(), nullptr);
    }

    /// Runs between making the engine and loading the scene (a window for rendering tests).
    virtual void OnEngineMade() {}

    void BuildHomeStandIn() {
        engine::Node* home = engine::Node::Create("HomeStandIn");
        home->SetActive(false);
        menu = home->AddComponent<game::MainMenuManager>();
        menu->textCash = engine::Node::Create("TextCash", home)->AddComponent<engine::Text>();
        menu->textDiamond = engine::Node::Create("TextDiamond", home)->AddComponent<engine::Text>();
        engine::Node* offer = engine::Node::Create("PopupOfferCash");
        offer->SetActive(false);
        menu->popupOfferCash = offer;
        engine::Node* shop = engine::Node::Create("PopupShop");
        shop->SetActive(false);
        menu->popupShop = shop->AddComponent<game::ShopUIController>();
        game::MainMenuManager::instance = menu;
    }

    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i)
            engine_->Step(kFrame);
    }

    game::GarageController* garage() const { return parts.controller; }
    game::UserData& profile() { return *game::UserData::current; }
    game::CarUIFrame* entry(int i) { return garage()->listCarUIFrames.at(i).get(); }
    /// Garage index of a car id in the catalogue; fails the test when it has none.
    int IndexOf(const std::string& id) {
        const auto& frames = garage()->listCarUIFrames;
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (frames[i]->id == id) return static_cast<int>(i);
        ADD_FAILURE() << "no car " << id;
        return 0;
    }

    static bool Shown(const engine::Ref<engine::Node>& n) { return n && n->activeSelf(); }
    static std::string Label(const engine::Ref<engine::Node>& button) {
        return button->GetChild(0)->GetComponent<engine::Text>()->text;
    }

    /// The recorded events as the ad tests read them.
    static std::vector<std::string> EventsStartingWith(const std::string& prefix) {
        return game::test::AdGame::EventsStartingWith(prefix);
    }
    /// Lets the analytics dependency check answer, so events are recorded.
    void WaitForAnalytics() {
        for (int i = 0; i < 600 && !game::Analytics::Tracker::IsReady(); ++i) engine_->Step(kFrame);
        ASSERT_TRUE(game::Analytics::Tracker::IsReady());
    }

    std::unique_ptr<engine::Engine> engine_;
    game::GarageParts parts;
    game::MainMenuManager* menu = nullptr;
};

}  // namespace garagetest
