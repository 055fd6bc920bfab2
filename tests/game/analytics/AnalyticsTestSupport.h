#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefsStore.h"
#include "game/analytics/AnalyticsStartup.h"
#include "game/analytics/Tracker.h"
#include "game/analytics/TrackerController.h"
#include "game/profile/UserData.h"
#include "game/scenes/PlaySession.h"
#include "services/analytics/AnalyticsService.h"
#include "services/storage/ServiceDatabase.h"
#include "tests/support/LogCapture.h"

namespace game::test {

constexpr double kFrame = 1.0 / 60.0;

/// One start of the game: fresh process-wide state (analytics, remote values, the service,
/// a loaded profile on in-memory preferences unless a store is given), an engine whose scene 0
/// holds the analytics start-up component as the home scene does, and the log captured.
class AnalyticsGame : public ::testing::Test {
protected:
    AnalyticsGame() {
        services::ServiceDatabase::Install(services::ServiceDatabase::OpenInMemory());
        ResetProcess();
        engine::Prefs::Install(nullptr);
    }
    ~AnalyticsGame() override {
        engine_.reset();
        ResetProcess();
        engine::Prefs::Install(nullptr);
        services::ServiceDatabase::Install(nullptr);
    }

    /// As at process start; the preferences and the services database stay.
    void ResetProcess() {
        engine_.reset();
        ResetPlaySession();
        engine::Platform::SetNetworkReachable(true);
    }

    /// Makes the engine, loads the profile and scene 0, and runs `frames` frames.
    void Start(int frames = 0) {
        engine_ = std::make_unique<engine::Engine>();
        engine_->scenes().Register(0, "home", [](engine::Scene&) {
            engine::Node::Create("AnalyticsStartup")->AddComponent<Analytics::AnalyticsStartup>();
        });
        UserData::Load(false);
        engine_->scenes().LoadScene(0);
        Run(frames);
    }
    /// Starts and runs until the dependency check has answered.
    void StartReady() {
        Start(2);
        ASSERT_TRUE(Analytics::Tracker::IsReady());
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine_->Step(kFrame);
    }

    /// The recorded events of the game as "name param=value ...", without the service's own.
    static std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (const auto& e : services::AnalyticsService::RecordedEvents()) {
            if (e.name == "session_start" || e.name == "first_open") continue;
            std::string line = e.name;
            for (const auto& p : e.parameters) line += " " + p.name() + "=" + p.ToString();
            out.push_back(line);
        }
        return out;
    }
    static void ClearEvents() {
        services::ServiceDatabase::Install(services::ServiceDatabase::OpenInMemory());
    }

    engine::Engine& engine() { return *engine_; }
    UserData& Profile() { return *UserData::Current(); }

    engine::test::LogCapture log;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace game::test
