// The profile reaches the store at the end of the frame in which progress was earned, once per
// frame however many changes it had, and a store that cannot commit is retried and told once.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "game/profile/SerializeEventHandler.h"
#include "tests/game/profile/ProfileTestSupport.h"

namespace game::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The home scene's persistence component on its own, and the toasts the player would see.
class SaveOnChange : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        engine::Platform::SetToastHandler([this](const std::string& t) { toasts.push_back(t); });
        engine.scenes().Register(0, "home", [](engine::Scene&) {
            engine::Node::Create("SerializeHandler")->AddComponent<SerializeEventHandler>();
        });
        engine.scenes().LoadScene(0);
        engine.Step(kFrame);
    }
    void TearDown() override {
        engine::Platform::SetToastHandler(nullptr);
        ProfileTest::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    nlohmann::json StoredDocument() const {
        return nlohmann::json::parse(Stored(), nullptr, false);
    }

    engine::Engine engine;
    std::vector<std::string> toasts;
};

TEST_F(SaveOnChange, EachKindOfProgressIsStoredWithinItsFrame) {
    struct Case {
        const char* what;
        bool marked;  // the change site asks for the save; the others are caught at the frame end
        std::function<void(UserData&)> change;
        std::function<bool(const nlohmann::json&)> stored;
    };
    const Case cases[] = {
        {"cash", true, [](UserData& p) { p.cash += 1000; },
         [](const nlohmann::json& d) { return d["cash"] == 1000; }},
        {"cash without a mark", false, [](UserData& p) { p.cash += 250; },
         [](const nlohmann::json& d) { return d["cash"] == 1250; }},
        {"diamonds", false, [](UserData& p) { p.diamond += 40; },
         [](const nlohmann::json& d) { return d["diamond"] == 40; }},
        {"a car", false, [](UserData& p) { p.carData.AddCar("Kestrel"); },
         [](const nlohmann::json& d) {
             const auto& ids = d["carData"]["carIds"];
             return std::find(ids.begin(), ids.end(), "Kestrel") != ids.end();
         }},
        {"a level", false, [](UserData& p) { p.numTrackUnlocked = 5; },
         [](const nlohmann::json& d) { return d["numTrackUnlocked"] == 5; }},
        {"a fall-break level", true, [](UserData& p) { p.numTrackFallBreakUnlocked = 2; },
         [](const nlohmann::json& d) { return d["numTrackFallBreakUnlocked"] == 2; }},
        {"the daily claim", false, [](UserData& p) { p.tempData.OnReceiveDailyReward(); },
         [](const nlohmann::json& d) { return d["tempData"]["receiveRewardIndex"] == 0; }},
        {"a rewarded advert", false, [](UserData& p) { p.adsData.AddRewardedAdsCount("car_7", 1); },
         [](const nlohmann::json& d) {
             return d["adsData"]["rewardedAdCounters"].dump().find("car_7") != std::string::npos;
         }},
        {"an advert counted again", false,
         [](UserData& p) { p.adsData.AddRewardedAdsCount("car_7", 1); },
         [](const nlohmann::json& d) {
             return d["adsData"]["rewardedAdCounters"].dump().find(R"("count":2)") !=
                    std::string::npos;
         }},
    };
    for (const Case& c : cases) {
        const int flushes = store_->flushCount();
        c.change(Profile());
        if (c.marked) UserData::MarkChanged();
        Frames(1);
        EXPECT_TRUE(c.stored(StoredDocument())) << c.what << ": " << Stored();
        EXPECT_EQ(store_->flushCount(), flushes + 1) << c.what;
        Frames(3);
        EXPECT_EQ(store_->flushCount(), flushes + 1) << c.what << ": nothing new, nothing written";
    }
}

TEST_F(SaveOnChange, ManyChangesInOneFrameAreOneCommit) {
    const int flushes = store_->flushCount();
    for (int i = 0; i < 20; ++i) {
        Profile().cash += 10;
        UserData::MarkChanged();
    }
    Profile().carData.AddCar("Kestrel");
    Frames(1);
    EXPECT_EQ(store_->flushCount(), flushes + 1);
    EXPECT_EQ(StoredDocument()["cash"], 200);
}

TEST_F(SaveOnChange, AFailingStoreIsToldOnceAndRetriedUntilItWorks) {
    auto owned = std::make_unique<FailingStore>();
    FailingStore* store = owned.get();
    engine::Prefs::Install(std::move(owned));
    Profile().cash = 700;
    UserData::MarkChanged();
    Frames(1);
    ASSERT_EQ(toasts, std::vector<std::string>{UserData::kSaveFailedToast});
    const int afterFirst = store->flushes;
    EXPECT_GE(afterFirst, 1);

    Frames(30);  // half a second: no retry yet
    EXPECT_EQ(store->flushes, afterFirst);
    Profile().cash = 800;  // the next change tries at once
    Frames(1);
    EXPECT_GT(store->flushes, afterFirst);
    const int afterChange = store->flushes;
    Frames(static_cast<int>(UserData::kSaveRetrySeconds / kFrame) + 2);
    EXPECT_GT(store->flushes, afterChange) << "retried after a few seconds without a change";
    EXPECT_EQ(toasts.size(), 1u) << "told once, not at every attempt";

    store->failFlush = false;
    Frames(static_cast<int>(UserData::kSaveRetrySeconds / kFrame) + 2);
    EXPECT_NE(store->committed.find(R"("cash":800)"), std::string::npos) << store->committed;
    const int settled = store->flushes;
    Frames(static_cast<int>(UserData::kSaveRetrySeconds / kFrame) + 2);
    EXPECT_EQ(store->flushes, settled) << "no more retries once saved";
    EXPECT_EQ(toasts.size(), 1u);
}

TEST_F(SaveOnChange, ProgressNotKeptIsToldOnce) {
    UserData::WarnProgressNotKept();
    Frames(3);
    EXPECT_EQ(toasts, std::vector<std::string>{UserData::kNotKeptToast});
}

}  // namespace
}  // namespace game::test
