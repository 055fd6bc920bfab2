/*
 * Runs the persistence component inside a real engine and checks when it loads and saves the
 * profile. GameRun stands for one process: loading scene 0 creates the component, which loads the
 * profile, and pausing, quitting or requesting a scene load makes it save. The preferences store
 * belongs to the fixture and outlives a GameRun, so two runs in one test act as two starts of the
 * game. Results are read back from the stored JSON rather than from the live profile.
 */
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "game/profile/SerializeEventHandler.h"
#include "tests/game/profile/ProfileTestSupport.h"

namespace game::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// One run of the game: an engine whose scene 0 holds the persistence component, as the home
// scene does, and an empty scene 1.
struct GameRun {
    // The builder runs again at each load of scene 0, after this constructor has returned, so the
    // flag is captured by value.
    explicit GameRun(bool keepHandler = true) {
        engine.scenes().Register(0, "home", [keepHandler](engine::Scene&) {
            engine::Node::Create("SerializeHandler")
                ->AddComponentWith<SerializeEventHandler>(
                    [keepHandler](SerializeEventHandler& h) { h.dontDestroyOnLoad = keepHandler; });
            engine::Node::Create("Camera");
        });
        engine.scenes().Register(1, "level", [](engine::Scene&) {});
    }
    // The step carries the frame to its end, which is when a duplicate's node is really removed.
    void Load(int index) {
        engine.scenes().LoadScene(index);
        engine.Step(kFrame);
    }
    engine::Engine engine;
};

class ProfileSerializeEventHandler : public ProfileTest {
protected:
    // Gives -1 when the text does not parse or the key is missing or not an integer, so a missing
    // save shows up as a failed comparison instead of an exception.
    int StoredInt(const char* key) const {
        auto doc = nlohmann::json::parse(Stored(), nullptr, false);
        if (!doc.is_object() || !doc.contains(key) || !doc[key].is_number_integer()) return -1;
        return doc[key].get<int>();
    }
};

TEST_F(ProfileSerializeEventHandler, FirstSceneLoadsTheProfileAndKeepsIt) {
    GameRun run;
    run.Load(0);
    ASSERT_TRUE(UserData::IsLoaded());
    auto handlers = engine::FindObjectsOfType<SerializeEventHandler>();
    ASSERT_EQ(handlers.size(), 1u);
    EXPECT_EQ(handlers[0]->userData, UserData::Current());
    EXPECT_EQ(handlers[0]->node()->scene(), &run.engine.scenes().keptScene());
    EXPECT_EQ(Profile().session, 1);
}

TEST_F(ProfileSerializeEventHandler, TwoStartsCountTwoSessionsAndOneDay) {
    {
        GameRun first;
        first.Load(0);
        first.engine.Shutdown();
    }
    EXPECT_EQ(StoredInt("session"), 1);
    // Drops the profile in memory but not the store, so the next load has to read what the first
    // run saved.
    UserData::ResetForTests();  // a new process
    {
        GameRun second;
        second.Load(0);
        EXPECT_EQ(Profile().session, 2);
        // The clock is pinned, so both starts fall on the same UTC day and only the session count
        // rises.
        EXPECT_EQ(Profile().dayActive, 1);
        second.engine.Shutdown();
    }
    EXPECT_EQ(StoredInt("session"), 2);
}

TEST_F(ProfileSerializeEventHandler, ReloadingTheFirstSceneKeepsExactlyOne) {
    GameRun run;
    run.Load(0);
    SerializeEventHandler* original = engine::FindFirstObjectOfType<SerializeEventHandler>();
    for (int reload = 0; reload < 2; ++reload) {
        run.Load(0);
        auto handlers = engine::FindObjectsOfType<SerializeEventHandler>();
        ASSERT_EQ(handlers.size(), 1u) << reload;
        EXPECT_EQ(handlers[0], original);
    }
    // Each of the two reloads builds one more handler, which finds the kept one and logs this line
    // once.
    EXPECT_EQ(CountLines("Duplicate Singleton: Destroy SerializeHandler"), 2u);
    EXPECT_EQ(Profile().session, 1) << "the profile is loaded once per run";
    EXPECT_NE(engine::FindNode("Camera"), nullptr) << "only the copy's own node goes";
}

TEST_F(ProfileSerializeEventHandler, WithoutKeepingAReloadBringsAFreshOne) {
    GameRun run(false);
    run.Load(0);
    run.Load(0);
    EXPECT_EQ(engine::FindObjectsOfType<SerializeEventHandler>().size(), 1u);
    EXPECT_EQ(CountLines("Duplicate Singleton: Destroy SerializeHandler"), 0u);
    EXPECT_EQ(Profile().session, 1);
}

TEST_F(ProfileSerializeEventHandler, PauseSavesAndResumeDoesNot) {
    GameRun run;
    run.Load(0);
    auto* handler = engine::FindFirstObjectOfType<SerializeEventHandler>();
    // Cleared first so that the check below proves the pause turns it back on.
    handler->saveData = false;
    Profile().cash = 1200;
    run.engine.SetApplicationPaused(true);
    EXPECT_EQ(StoredInt("cash"), 1200);
    EXPECT_TRUE(handler->saveData);

    Profile().cash = 1300;
    run.engine.SetApplicationPaused(false);
    // 1300 exists only in memory; a save on resume would have replaced the stored 1200.
    EXPECT_EQ(StoredInt("cash"), 1200);
}

TEST_F(ProfileSerializeEventHandler, QuitSaves) {
    GameRun run;
    run.Load(0);
    Profile().diamond = 42;
    run.engine.Shutdown();
    EXPECT_EQ(StoredInt("diamond"), 42);
}

TEST_F(ProfileSerializeEventHandler, SceneLoadRequestSavesBeforeTheSceneGoes) {
    GameRun run;
    run.Load(0);
    Profile().cash = 900;
    int flushes = store_->flushCount();
    // No frame is stepped before the check, so the save has to happen inside the request itself.
    run.engine.scenes().LoadSceneAsync(1);
    EXPECT_EQ(StoredInt("cash"), 900) << "saved when the load is requested";
    EXPECT_GT(store_->flushCount(), flushes);

    Profile().cash = 950;
    run.Load(0);
    EXPECT_EQ(StoredInt("cash"), 950);
}

TEST_F(ProfileSerializeEventHandler, GoneHandlerNoLongerSavesOnLoads) {
    GameRun run(false);
    run.Load(0);
    run.Load(1);  // the handler goes with scene 0
    ASSERT_EQ(engine::FindFirstObjectOfType<SerializeEventHandler>(), nullptr);
    // Changed after the handler is gone, so only a listener left behind could bring 4321 into the
    // store.
    Profile().cash = 4321;
    run.engine.scenes().LoadSceneAsync(1);
    EXPECT_NE(StoredInt("cash"), 4321);
}

}  // namespace
}  // namespace game::test
