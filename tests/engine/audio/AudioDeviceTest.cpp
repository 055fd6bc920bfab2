/*
 * Runs the mixer with and without an audio device. The driver is chosen through an environment
 * variable, which has to be set before OpenDevice is called. While no device is open, a test moves
 * time on with Advance; once one is open, the device's thread does that and the test only watches
 * and changes voices.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "engine/audio/AudioMixer.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/support/LogCapture.h"

namespace engine::test {
namespace {

// Picks SDL's audio driver for one test and puts the environment back after it.
class AudioDevice : public ::testing::Test {
protected:
    // Copies the value, since the pointer from getenv may not survive the setenv that follows. An
    // empty optional means the variable was not set, and TearDown then removes it again.
    void SetUp() override {
        if (const char* v = std::getenv("SDL_AUDIODRIVER")) saved_ = v;
    }
    void TearDown() override {
        if (saved_)
            setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    static void UseDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }

private:
    std::optional<std::string> saved_;
};

TEST_F(AudioDevice, NoDeviceRunsSilentlyAndSaysSoOnce) {
    UseDriver("korvane-no-such-driver");
    LogCapture log;
    AudioMixer mixer;
    EXPECT_FALSE(mixer.OpenDevice());
    // The second attempt fails as well but must not add a second warning.
    EXPECT_FALSE(mixer.OpenDevice());
    EXPECT_FALSE(mixer.deviceOpen());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.CountContaining("without sound"), 1);

    AudioMixer::VoiceStart start;
    start.clip = ConstantClip(0.2f, 0.05);
    AudioMixer::VoiceId id = mixer.StartVoice(start);
    // 0.04 s leaves the 0.05 s clip playing; the next 0.02 s makes 0.06 s and takes it past its
    // end.
    mixer.Advance(0.04);
    EXPECT_TRUE(mixer.IsVoiceActive(id));
    mixer.Advance(0.02);
    EXPECT_FALSE(mixer.IsVoiceActive(id)) << "the silent run still ends sounds on time";
}

TEST_F(AudioDevice, OpenDevicePullsTheMixOnItsOwnThread) {
    UseDriver("dummy");  // SDL's silent device: a real callback thread, no speakers
    AudioMixer mixer;
    ASSERT_TRUE(mixer.OpenDevice());
    EXPECT_TRUE(mixer.deviceOpen());

    AudioMixer::VoiceStart start;
    start.clip = ConstantClip(0.2f, 0.05);
    AudioMixer::VoiceId id = mixer.StartVoice(start);
    // Set after the first voice was started, so that one plays once and ends while this second one
    // repeats.
    start.loop = true;
    AudioMixer::VoiceId loop = mixer.StartVoice(start);
    // Changing voices from here while the device thread mixes them.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int changes = 0;
    while (mixer.IsVoiceActive(id) && std::chrono::steady_clock::now() < until) {
        mixer.SetVoiceGain(loop, (changes++ % 2) ? 0.5f : 1.0f);
        mixer.SetFloat("none", -6);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(mixer.IsVoiceActive(id)) << "the device thread played it out";
    EXPECT_TRUE(mixer.IsVoiceActive(loop));
    mixer.CloseDevice();
    EXPECT_FALSE(mixer.deviceOpen());

    // Compared for inequality only, because the looping voice may wrap round to an earlier time
    // within its 0.05 s clip.
    double before = mixer.VoiceTime(loop);
    mixer.Advance(0.01);
    EXPECT_NE(mixer.VoiceTime(loop), before) << "closed, the mixer is stepped by hand again";
}

}  // namespace
}  // namespace engine::test
