#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "game/level/GhostRun.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace game::test {
namespace {

constexpr std::size_t kHeader = 24;  // magic, version, build, size, checksum
constexpr std::size_t kRunHeader = 28;
constexpr std::size_t kFrame = 44;  // pose and input

GhostRun SampleRun(int frames = 90) {
    GhostRun run;
    run.mode = GameMode::Track;
    run.levelIndex = 2;
    run.carIndex = 3;
    run.stepSeconds = 0.02f;
    run.seconds = 1.78;
    for (int i = 0; i < frames; ++i) {
        const float a = 0.01f * static_cast<float>(i);
        run.frames.push_back({{10.0f + i, 30.5f, -2.0f * a},
                              glm::angleAxis(a, glm::normalize(glm::vec3(0.2f, 1, 0))),
                              1.0f - a,
                              a / 2,
                              -0.5f + a,
                              i % 2 ? 1.0f : 0.0f});
    }
    return run;
}

void PutU32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xffu);
}

/// Recomputes the checksum after an edit of the payload, as a careful forger would.
void Reseal(std::string& bytes) {
    PutU32(bytes, 16, static_cast<std::uint32_t>(bytes.size() - kHeader));
    PutU32(bytes, 20, GhostFile::Checksum(std::string_view(bytes).substr(kHeader)));
}

void PutF32(std::string& bytes, std::size_t at, float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(bytes, at, v);
}

}  // namespace

TEST(GhostFile, ARunReadsBackAsItWasWritten) {
    const GhostRun run = SampleRun();
    std::string why;
    const std::optional<GhostRun> back = GhostFile::Decode(GhostFile::Encode(run), why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->mode, run.mode);
    EXPECT_EQ(back->levelIndex, 2);
    EXPECT_EQ(back->carIndex, 3);
    EXPECT_FLOAT_EQ(back->stepSeconds, 0.02f);
    EXPECT_DOUBLE_EQ(back->seconds, 1.78);
    ASSERT_EQ(back->frames.size(), run.frames.size());
    for (std::size_t i = 0; i < run.frames.size(); ++i) {
        EXPECT_EQ(back->frames[i].position, run.frames[i].position) << i;
        EXPECT_NEAR(glm::dot(back->frames[i].rotation, run.frames[i].rotation), 1.0f, 1e-6f) << i;
        EXPECT_EQ(back->frames[i].throttle, run.frames[i].throttle) << i;
        EXPECT_EQ(back->frames[i].brake, run.frames[i].brake) << i;
        EXPECT_EQ(back->frames[i].steer, run.frames[i].steer) << i;
        EXPECT_EQ(back->frames[i].handbrake, run.frames[i].handbrake) << i;
    }
}

// Every way a file can go wrong reads as no ghost, never as a wrong one.
TEST(GhostFile, BrokenFilesReadAsNoGhost) {
    const std::string good = GhostFile::Encode(SampleRun());
    struct Case {
        const char* what;
        std::function<void(std::string&)> spoil;
        const char* why;
    };
    const Case cases[] = {
        {"empty", [](std::string& b) { b.clear(); }, "too short"},
        {"cut inside the header", [](std::string& b) { b.resize(10); }, "too short"},
        {"cut inside the frames", [](std::string& b) { b.resize(b.size() - 13); }, "truncated"},
        {"bytes added at the end", [](std::string& b) { b += "xyz"; }, "longer"},
        {"another kind of file", [](std::string& b) { b.replace(0, 4, "\x89PNG"); },
         "not a ghost file"},
        {"a newer format", [](std::string& b) { PutU32(b, 8, GhostFile::kFormatVersion + 1); },
         "format version"},
        {"another build", [](std::string& b) { PutU32(b, 12, GhostFile::BuildId() ^ 1u); },
         "another build"},
        {"a position edited", [](std::string& b) { b[kHeader + kRunHeader + 5] ^= 0x40; },
         "checksum"},
        {"the size field edited", [](std::string& b) { PutU32(b, 16, 12); }, "longer"},
        {"resealed with a frame count that lies",
         [](std::string& b) {
             PutU32(b, kHeader + 24, 5000);
             Reseal(b);
         },
         "bad run header"},
        {"resealed with a step of no time",
         [](std::string& b) {
             PutF32(b, kHeader + 12, 0);
             Reseal(b);
         },
         "bad run header"},
        {"resealed with a position that is not a number",
         [](std::string& b) {
             PutF32(b, kHeader + kRunHeader + kFrame * 7 + 4,
                    std::numeric_limits<float>::quiet_NaN());
             Reseal(b);
         },
         "bad frame"},
        {"resealed with a position far outside any world",
         [](std::string& b) {
             PutF32(b, kHeader + kRunHeader + 8, 3e38f);
             Reseal(b);
         },
         "bad frame"},
        {"resealed with a rotation of zero length",
         [](std::string& b) {
             for (int k = 0; k < 4; ++k)
                 PutF32(b, kHeader + kRunHeader + 12 + std::size_t{4} * k, 0);
             Reseal(b);
         },
         "bad frame"},
        {"resealed with a steering past full lock",
         [](std::string& b) {
             PutF32(b, kHeader + kRunHeader + kFrame * 3 + 36, -1.5f);
             Reseal(b);
         },
         "bad input"},
        {"resealed with a throttle that is not a number",
         [](std::string& b) {
             PutF32(b, kHeader + kRunHeader + 28, std::numeric_limits<float>::quiet_NaN());
             Reseal(b);
         },
         "bad input"},
        {"resealed with a mode the game has not",
         [](std::string& b) {
             PutU32(b, kHeader, 7);
             Reseal(b);
         },
         "bad run header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.spoil(bytes);
        std::string why;
        EXPECT_FALSE(GhostFile::Decode(bytes, why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

TEST(GhostFile, TheFolderKeepsEachLevelsGhostsAndABadOneIsLoggedOnce) {
    engine::test::TempDir dir;
    GhostFile::folder = dir.File("replays");
    const GhostRun run = SampleRun();
    ASSERT_TRUE(GhostFile::Write(run, GhostFile::Which::Best));
    // Written whole, with no temporary file left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(GhostFile::folder),
                            std::filesystem::directory_iterator()),
              1);
    ASSERT_TRUE(std::filesystem::exists(GhostFile::folder + "/track_03_best.ghost"));
    {
        engine::test::LogCapture log;
        EXPECT_TRUE(GhostFile::Read(GameMode::Track, 2, GhostFile::Which::Best));
        // None written yet: no ghost, and nothing to say about it.
        EXPECT_FALSE(GhostFile::Read(GameMode::Track, 2, GhostFile::Which::Last));
        EXPECT_FALSE(GhostFile::Read(GameMode::Track, 4, GhostFile::Which::Best));
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    }
    struct Case {
        const char* what;
        std::function<void(const std::string&)> spoil;
    };
    const Case cases[] = {
        {"truncated", [](const std::string& p) { std::filesystem::resize_file(p, 40); }},
        {"another level's file in its place",
         [&](const std::string& p) {
             GhostRun other = run;
             other.levelIndex = 7;
             std::ofstream(p, std::ios::binary | std::ios::trunc) << GhostFile::Encode(other);
         }},
        {"a folder in its place",
         [](const std::string& p) {
             std::filesystem::remove(p);
             std::filesystem::create_directory(p);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = GhostFile::folder + "/track_03_best.ghost";
        std::filesystem::remove_all(path);
        ASSERT_TRUE(GhostFile::Write(run, GhostFile::Which::Best));
        c.spoil(path);
        engine::test::LogCapture log;
        EXPECT_FALSE(GhostFile::Read(GameMode::Track, 2, GhostFile::Which::Best));
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
        EXPECT_EQ(log.CountContaining("no ghost"), 1);
        std::filesystem::remove_all(path);
    }
    GhostFile::folder.clear();
}

TEST(GhostFile, NamesAreMadeOfTheModeAndTheLevelNumberOnly) {
    EXPECT_EQ(GhostFile::FileName(GameMode::Track, 2, GhostFile::Which::Best),
              "track_03_best.ghost");
    EXPECT_EQ(GhostFile::FileName(GameMode::FallBreak, 0, GhostFile::Which::Last),
              "fallbreak_01_last.ghost");
    EXPECT_EQ(GhostFile::FileName(GameMode::Track, -5, GhostFile::Which::Last),
              "track_01_last.ghost");
}

TEST(GhostRun, PosesBetweenStepsAreInterpolated) {
    GhostRun run;
    run.stepSeconds = 0.5f;
    const glm::quat a(1, 0, 0, 0);
    const glm::quat b = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    run.frames = {{{0, 0, 0}, a}, {{10, 0, 0}, b}, {{10, 4, 0}, b}};
    const struct {
        double t;
        glm::vec3 position;
        float yawDegrees;
    } cases[] = {
        {-1, {0, 0, 0}, 0},
        {0, {0, 0, 0}, 0},
        {0.25, {5, 0, 0}, 45},
        {0.5, {10, 0, 0}, 90},
        {0.625, {10, 1, 0}, 90},
        {1.0, {10, 4, 0}, 90},
        {60, {10, 4, 0}, 90},
        {1e300, {10, 4, 0}, 90},
        {std::numeric_limits<double>::quiet_NaN(), {0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        glm::vec3 p;
        glm::quat q;
        ASSERT_TRUE(run.PoseAt(c.t, p, q));
        EXPECT_NEAR(glm::distance(p, c.position), 0, 1e-4f);
        EXPECT_NEAR(glm::degrees(2 * std::acos(std::min(1.0f, std::fabs(q.w)))), c.yawDegrees,
                    0.01f);
    }
    GhostRun empty;
    glm::vec3 p;
    glm::quat q;
    EXPECT_FALSE(empty.PoseAt(0, p, q));
}

}  // namespace game::test
