#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/SqlitePrefsStore.h"
#include "game/audio/AudioMaster.h"
#include "game/profile/SerializeEventHandler.h"
#include "tests/game/profile/ProfileTestSupport.h"
#include "tests/support/TempDir.h"

namespace game::test {
namespace {

// One launch of the game: scene 0 holds the persistence component, as the home scene does.
struct Launch {
    Launch() {
        engine.scenes().Register(0, "home", [](engine::Scene&) {
            engine::Node::Create("SerializeHandler")
                ->AddComponentWith<SerializeEventHandler>(
                    [](SerializeEventHandler& h) { h.dontDestroyOnLoad = true; });
        });
        // Scene 0 has to be registered before it is loaded. The tests read volumes as soon as the
        // constructor returns, so restoring has to be finished within this single step.
        engine.scenes().LoadScene(0);
        engine.Step(1.0 / 60);
    }
    engine::Engine engine;
};

float Db(const char* parameter) {
    float dB = 12345;
    EXPECT_TRUE(engine::AudioMixer::Instance().GetFloat(parameter, dB)) << parameter;
    return dB;
}

AudioMaster& Audio() {
    return *AudioMaster::Instance();
}

// A new process: nothing in memory survives but what the preferences store holds.
void NewProcess() {
    AudioMaster::ResetForTests();
    UserData::ResetForTests();
}

class AudioVolumesTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        AudioMaster::ResetForTests();
    }
    void TearDown() override {
        AudioMaster::ResetForTests();
        ProfileTest::TearDown();
    }
};

// ---------------------------------------------------------------- restoring at launch

struct StoredCase {
    const char* name;
    std::optional<engine::MemoryPrefsStore::Value> stored;  // under "music"
    float volume;
    float dB;
};

void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The C++ type of each value matters: 0.0f is a stored silence, while the int 0 is a wrong type
// and reads as the default 1, as do the string and NaN. Finite floats outside 0 to 1 come back
// unchanged and are limited only in the mixer, so 1.5 plays at 0 dB and -3 at -80.
const StoredCase kStored[] = {
    {"FreshInstall", std::nullopt, 1, 0},
    {"Half", 0.5f, 0.5f, -40},
    {"Quarter", 0.25f, 0.25f, -60},
    {"Silent", 0.0f, 0, -80},
    {"AboveFull", 1.5f, 1.5f, 0},
    {"Negative", -3.0f, -3.0f, -80},
    {"NotANumber", kNaN, 1, 0},
    {"WrongType", std::string("loud"), 1, 0},
    {"IntegerKey", 0, 1, 0},
};

class AudioVolumesRestore : public AudioVolumesTest,
                            public ::testing::WithParamInterface<StoredCase> {};

TEST_P(AudioVolumesRestore, LaunchAppliesTheStoredMusicVolume) {
    const StoredCase& c = GetParam();
    if (c.stored) store_->Set("music", *c.stored);
    store_->Set("effect", 0.75f);
    // The mixer's levels from before the launch must not survive it.
    Audio();
    engine::AudioMixer::Instance().SetFloat("MusicVolume", -33);
    Launch launch;
    EXPECT_EQ(Audio().GetVolume(AudioGroup::Music), c.volume);
    EXPECT_EQ(Db("MusicVolume"), c.dB);
    EXPECT_EQ(Audio().GetVolume(AudioGroup::Effect), 0.75f);
    EXPECT_EQ(Db("EffectVolume"), -20.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, AudioVolumesRestore, ::testing::ValuesIn(kStored),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioVolumesTest, FreshInstallStartsBothAtFull) {
    Launch launch;
    EXPECT_EQ(Audio().GetVolume(AudioGroup::Music), 1.0f);
    EXPECT_EQ(Audio().GetVolume(AudioGroup::Effect), 1.0f);
    EXPECT_EQ(Db("MusicVolume"), 0.0f);
    EXPECT_EQ(Db("EffectVolume"), 0.0f);
    EXPECT_FALSE(engine::Prefs::HasKey("music")) << "launching writes nothing";
}

// ---------------------------------------------------------------- saving

TEST_F(AudioVolumesTest, PauseStoresBothAndResumeDoesNot) {
    Launch launch;
    Audio().SetVolume(AudioGroup::Music, 0.5f);
    Audio().SetVolume(AudioGroup::Effect, 0.25f);
    Audio().SetEnabled(AudioGroup::Music, false);  // the stored value is the volume, not the switch
    launch.engine.SetApplicationPaused(true);
    // The fallback of -1 is none of the saved volumes, so a key that was not written fails the
    // check.
    EXPECT_EQ(engine::Prefs::GetFloat("music", -1), 0.5f);
    EXPECT_EQ(engine::Prefs::GetFloat("effect", -1), 0.25f);
    EXPECT_EQ(CountLines("music 0.5"), 1u);

    Audio().SetVolume(AudioGroup::Music, 0.9f);
    launch.engine.SetApplicationPaused(false);
    EXPECT_EQ(engine::Prefs::GetFloat("music", -1), 0.5f);
}

TEST_F(AudioVolumesTest, QuitStoresBoth) {
    Launch launch;
    Audio().SetVolume(AudioGroup::Music, 0.125f);
    Audio().SetVolume(AudioGroup::Effect, 1.5f);
    launch.engine.Shutdown();
    EXPECT_EQ(engine::Prefs::GetFloat("music", -1), 0.125f);
    EXPECT_EQ(engine::Prefs::GetFloat("effect", -1), 1.5f);
    EXPECT_EQ(CountLines("music 0.125"), 1u);
}

// ---------------------------------------------------------------- across launches

TEST_F(AudioVolumesTest, RestoredAfterAPauseButNotAfterAKill) {
    engine::test::TempDir dir;
    const std::string file = dir.File("prefs.sqlite");
    {
        engine::Prefs::Install(engine::SqlitePrefsStore::Open(file));
        // Leaving this block destroys the engine without Shutdown while the store is still
        // installed; the 0.75 and 0.875 must not be saved by that.
        Launch launch;
        Audio().SetVolume(AudioGroup::Music, 0.25f);  // moved on the pause screen
        Audio().SetVolume(AudioGroup::Effect, 0.5f);
        launch.engine.SetApplicationPaused(true);  // sent to the background: saved
        launch.engine.SetApplicationPaused(false);
        Audio().SetVolume(AudioGroup::Music, 0.75f);  // moved again, then the process is killed
        Audio().SetVolume(AudioGroup::Effect, 0.875f);
    }
    // Killed: no quit ran, and whatever the store had not committed is gone with the process.
    engine::Prefs::Install(nullptr);
    // With the store gone and the in-memory state reset, the values below can come only from the
    // file.
    NewProcess();

    engine::Prefs::Install(engine::SqlitePrefsStore::Open(file));
    {
        Launch launch;
        EXPECT_EQ(Audio().GetVolume(AudioGroup::Music), 0.25f);
        EXPECT_EQ(Audio().GetVolume(AudioGroup::Effect), 0.5f);
        EXPECT_EQ(Db("MusicVolume"), -60.0f);
        EXPECT_EQ(Db("EffectVolume"), -40.0f);
        // Only music changes here; the third launch must find 1 in place of 0.25 and effect still
        // at 0.5.
        Audio().SetVolume(AudioGroup::Music, 1.0f);
        launch.engine.Shutdown();  // a proper quit saves too
    }
    engine::Prefs::Install(nullptr);
    NewProcess();

    engine::Prefs::Install(engine::SqlitePrefsStore::Open(file));
    Launch third;
    EXPECT_EQ(Audio().GetVolume(AudioGroup::Music), 1.0f);
    EXPECT_EQ(Audio().GetVolume(AudioGroup::Effect), 0.5f);
    // This launch lives to the end of the test, so it is shut down by hand before the store is
    // taken away.
    third.engine.Shutdown();
    engine::Prefs::Install(nullptr);
}

}  // namespace
}  // namespace game::test
