#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "game/audio/AudioMaster.h"
#include "game/audio/AudioUtility.h"
#include "tests/support/LogCapture.h"

namespace game::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Each case starts as a new process would: no instance, the mixer at its authored 0 dB.
class AudioMasterTest : public ::testing::Test {
protected:
    void SetUp() override { AudioMaster::ResetForTests(); }
    void TearDown() override { AudioMaster::ResetForTests(); }

    static float Db(const char* parameter) {
        float dB = 12345;
        EXPECT_TRUE(engine::AudioMixer::Instance().GetFloat(parameter, dB)) << parameter;
        return dB;
    }
};

// ---------------------------------------------------------------- the mapping

struct MappingCase {
    float volume;
    bool enabled;
    float dB;
};

void PrintTo(const MappingCase& c, std::ostream* os) {
    *os << c.volume << (c.enabled ? " on" : " off");
}

class AudioMasterMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(AudioMasterMapping, VolumeToDecibels) {
    const MappingCase& c = GetParam();
    EXPECT_FLOAT_EQ(AudioMaster::AudioVolume::ToDecibels(c.volume, c.enabled), c.dB);
}

// Within 0 to 1 the level is -80 + 80 * volume: 0.25 gives -60 and 0.75 gives -20. Values outside
// are clamped, infinities included, NaN counts as silence, and a group that is off gets -80 at
// every volume tried.
INSTANTIATE_TEST_SUITE_P(
    Table, AudioMasterMapping,
    ::testing::Values(MappingCase{1, true, 0}, MappingCase{0.5f, true, -40},
                      MappingCase{0.25f, true, -60}, MappingCase{0.75f, true, -20},
                      MappingCase{0, true, -80}, MappingCase{1.5f, true, 0},
                      MappingCase{-0.1f, true, -80}, MappingCase{1, false, -80},
                      MappingCase{0.5f, false, -80}, MappingCase{-2, false, -80},
                      MappingCase{kInf, true, 0}, MappingCase{-kInf, true, -80},
                      MappingCase{kNaN, true, -80}));

// ---------------------------------------------------------------- the instance

struct GroupCase {
    AudioGroup group;
    const char* path;
    const char* parameter;
};

void PrintTo(const GroupCase& c, std::ostream* os) {
    *os << c.parameter;
}

const GroupCase kGroups[] = {
    {AudioGroup::Master, "Master", "MasterVolume"},
    {AudioGroup::Music, "Master/Music", "MusicVolume"},
    {AudioGroup::Effect, "Master/Effect", "EffectVolume"},
    {AudioGroup::Car, "Master/Effect/Car", "CarVolume"},
    {AudioGroup::Environment, "Master/Effect/Environment", "EnvironmentVolume"},
    {AudioGroup::UI, "Master/UI", "UIVolume"},
};

// The fixture supplies the GoogleTest base and the reset; WithParamInterface adds only the
// parameter, as TestWithParam would bring in a second ::testing::Test.
class AudioMasterGroup : public AudioMasterTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(AudioMasterGroup, EachGroupDrivesItsOwnParameterOnly) {
    const GroupCase& c = GetParam();
    AudioMaster* audio = AudioMaster::Instance();
    ASSERT_NE(audio->GetMixerGroup(c.group), nullptr);
    EXPECT_EQ(audio->GetMixerGroup(c.group)->path(), c.path);
    EXPECT_EQ(audio->audioGroupVolumes[static_cast<int>(c.group)].name, c.parameter);
    EXPECT_EQ(audio->GetVolume(c.group), 1.0f);
    EXPECT_TRUE(audio->IsEnabled(c.group));

    audio->SetVolume(c.group, 0.5f);
    for (const GroupCase& other : kGroups)
        EXPECT_EQ(Db(other.parameter), other.group == c.group ? -40.0f : 0.0f) << other.parameter;
}

// Test names may hold only letters, digits and underscores, so they come from the parameter; the
// paths contain slashes.
INSTANTIATE_TEST_SUITE_P(All, AudioMasterGroup, ::testing::ValuesIn(kGroups),
                         [](const auto& info) { return std::string(info.param.parameter); });

TEST_F(AudioMasterTest, MadeOnceOnFirstRequest) {
    EXPECT_FALSE(AudioMaster::isInstanceReady);
    EXPECT_EQ(AudioMaster::instance, nullptr);
    AudioMaster* first = AudioMaster::Instance();
    EXPECT_TRUE(AudioMaster::isInstanceReady);
    EXPECT_EQ(AudioMaster::instance, first);
    first->SetVolume(AudioGroup::Music, 0.3f);
    EXPECT_EQ(AudioMaster::Instance(), first);
    EXPECT_EQ(AudioMaster::Instance()->GetVolume(AudioGroup::Music), 0.3f);
    EXPECT_EQ(first->audioMixer, &engine::AudioMixer::Instance());
}

TEST_F(AudioMasterTest, TheMixerKeepsItsLevelsUntilAGroupIsSet) {
    AudioMaster* audio = AudioMaster::Instance();
    engine::AudioMixer::Instance().SetFloat("UIVolume", -12);
    audio->Initialize();
    EXPECT_EQ(Db("UIVolume"), -12.0f) << "Initialize writes nothing";
    audio->SetEnabled(AudioGroup::UI, true);
    EXPECT_EQ(Db("UIVolume"), 0.0f);
}

TEST_F(AudioMasterTest, SwitchingOffSilencesAndSwitchingOnRestores) {
    AudioMaster* audio = AudioMaster::Instance();
    audio->SetVolume(AudioGroup::Music, 0.5f);
    EXPECT_EQ(Db("MusicVolume"), -40.0f);
    audio->SetEnabled(AudioGroup::Music, false);
    EXPECT_EQ(Db("MusicVolume"), -80.0f);
    EXPECT_EQ(audio->GetVolume(AudioGroup::Music), 0.5f) << "the volume is kept while off";
    EXPECT_FALSE(audio->IsEnabled(AudioGroup::Music));
    audio->SetEnabled(AudioGroup::Music, true);
    EXPECT_EQ(Db("MusicVolume"), -40.0f);
}

TEST_F(AudioMasterTest, VolumeMovedWhileOffWaitsForTheSwitch) {
    AudioMaster* audio = AudioMaster::Instance();
    audio->SetEnabled(AudioGroup::Effect, false);
    audio->SetVolume(AudioGroup::Effect, 0.75f);
    EXPECT_EQ(Db("EffectVolume"), -80.0f);
    audio->SetEnabled(AudioGroup::Effect, true);
    EXPECT_EQ(Db("EffectVolume"), -20.0f);
}

TEST_F(AudioMasterTest, AboveFullIsStoredButPlaysAtFull) {
    AudioMaster* audio = AudioMaster::Instance();
    audio->SetVolume(AudioGroup::Effect, 1.5f);
    EXPECT_EQ(audio->GetVolume(AudioGroup::Effect), 1.5f);
    EXPECT_EQ(Db("EffectVolume"), 0.0f);
}

TEST_F(AudioMasterTest, UnknownGroupsAreIgnored) {
    engine::test::LogCapture log;
    AudioMaster* audio = AudioMaster::Instance();
    for (int bad : {-1, 6, 99}) {
        auto group = static_cast<AudioGroup>(bad);
        audio->SetVolume(group, 0.2f);
        audio->SetEnabled(group, false);
        EXPECT_EQ(audio->GetVolume(group), 0.0f);
        EXPECT_FALSE(audio->IsEnabled(group));
        EXPECT_EQ(audio->GetMixerGroup(group), nullptr);
    }
    for (const GroupCase& c : kGroups) EXPECT_EQ(Db(c.parameter), 0.0f);
    EXPECT_EQ(log.CountContaining("no audio group"), 1);
}

TEST_F(AudioMasterTest, RoutedSourceIsHeardThroughItsGroupsVolume) {
    engine::Engine engine;
    auto* source = engine::Node::Create("Horn")->AddComponent<engine::AudioSource>();
    AudioUtility::SetAudioGroup(source, AudioGroup::Car);
    ASSERT_NE(source->outputAudioMixerGroup(), nullptr);
    EXPECT_EQ(source->outputAudioMixerGroup()->path(), "Master/Effect/Car");

    AudioMaster* audio = AudioMaster::Instance();
    audio->SetVolume(AudioGroup::Effect, 0.5f);  // -40 dB on the parent
    audio->SetVolume(AudioGroup::Car, 0.75f);    // -20 dB on the group
    EXPECT_NEAR(engine::AudioMixer::Instance().EffectiveGain(source->outputAudioMixerGroup()),
                0.001f, 1e-6f);
    AudioUtility::SetAudioGroup(nullptr, AudioGroup::UI);  // nothing to route
}

}  // namespace
}  // namespace game::test
