#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UiTree.h"
#include "services/ads/AdSettings.h"
#include "services/ads/LocalAdNetwork.h"

namespace services::test {

constexpr double kFrame = 1.0 / 60.0;

/// A fresh engine and its local ad network with quick, certain settings: every load fills,
/// nothing fails, short countdowns. The unit ids are the shipped settings' own.
class AdNetworkFixture : public ::testing::Test {
protected:
    AdNetworkFixture() {
        engine::Log::SetEnabled(false);
        engine::Platform::SetNetworkReachable(true);
        net = LocalAdNetwork::Instance();
        AdSettings& s = net->settings();
        s.initSeconds = 0.5;
        s.loadSeconds = 1.0;
        s.fillRate = 1;
        s.loadErrorRate = 0;
        s.displayFailureRate = 0;
        s.headlessClose = HeadlessClose::Watch;
        s.interstitial = {3, 1, 0.002, 0.012};
        s.rewarded = {6, 2, 0.01, 0.03};
        s.appOpen = {2, 0.5, 0.001, 0.006};
        s.banner = {0, 0, 0.0002, 0.001};
        s.bannerRefreshSeconds = 10;
        s.bannerRetrySeconds = 4;
    }
    ~AdNetworkFixture() override { engine::Platform::SetNetworkReachable(true); }

    /// Steps whole frames for `seconds` of real (and game) time.
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i)
            engine.Step(kFrame);
    }
    /// Steps until `done` holds, at most `limit` seconds; the seconds it took.
    double RunUntil(const std::function<bool()>& done, double limit = 60) {
        double t = 0;
        while (!done() && t < limit) {
            engine.Step(kFrame);
            t += kFrame;
        }
        return t;
    }
    double now() const { return engine.time().unscaledTime; }

    bool Click(const std::string& path) {
        std::string error;
        return engine::UiTree::ClickPath(path, error);
    }

    AdSettings& settings() { return net->settings(); }

    engine::Engine engine;
    LocalAdNetwork* net = nullptr;
};

}  // namespace services::test
