#include "game/level/GhostRun.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/FileRead.h"
#include "engine/core/FileWrite.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace game {
namespace {

constexpr char kMagic[8] = {'K', 'V', 'G', 'H', 'O', 'S', 'T', '\n'};
// magic, format version, build id, payload size, checksum
constexpr std::size_t kHeaderBytes = 8 + 4 + 4 + 4 + 4;
// mode, level, car, step, seconds, frame count
constexpr std::size_t kRunBytes = 4 + 4 + 4 + 4 + 8 + 4;
constexpr std::size_t kFrameBytes = std::size_t{11} * 4;
// A day: longer is no run.
constexpr double kMaxRunSeconds = 86400;

// Little-endian whatever the machine, so a file moved between devices reads the same.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
}
void PutF32(std::string& out, float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}
void PutF64(std::string& out, double d) {
    std::uint64_t v;
    std::memcpy(&v, &d, 8);
    PutU32(out, static_cast<std::uint32_t>(v));
    PutU32(out, static_cast<std::uint32_t>(v >> 32));
}

/// Reads through a byte range; every read past the end fails the whole reader.
struct Cursor {
    std::string_view bytes;
    std::size_t at = 0;
    bool ok = true;
    std::uint32_t U32() {
        if (!ok || bytes.size() - at < 4) {
            ok = false;
            return 0;
        }
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        at += 4;
        return v;
    }
    float F32() {
        const std::uint32_t v = U32();
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    double F64() {
        const std::uint64_t lo = U32();
        const std::uint64_t hi = U32();
        const std::uint64_t v = lo | (hi << 32);
        double d;
        std::memcpy(&d, &v, 8);
        return d;
    }
};

/// Within a million metres of the origin: far past any course, near enough that poses between
/// two frames stay numbers.
bool InWorld(const glm::vec3& v) {
    constexpr float kMax = 1e6f;
    return std::fabs(v.x) <= kMax && std::fabs(v.y) <= kMax && std::fabs(v.z) <= kMax;
}

}  // namespace

bool GhostRun::PoseAt(double t, glm::vec3& position, glm::quat& rotation) const {
    if (frames.empty()) return false;
    const double step = stepSeconds > 0 ? stepSeconds : 1.0 / 60.0;
    const std::size_t last = frames.size() - 1;
    // Compared before the cast: a time past the end is the last frame (not a number, the first).
    const double at = std::max(0.0, t / step);
    const std::size_t i = at < static_cast<double>(last) ? static_cast<std::size_t>(at) : last;
    if (i == last) {
        position = frames[last].position;
        rotation = frames[last].rotation;
        return true;
    }
    const float f = static_cast<float>(at - static_cast<double>(i));
    const GhostFrame& a = frames[i];
    const GhostFrame& b = frames[i + 1];
    position = glm::mix(a.position, b.position, f);
    rotation = glm::slerp(a.rotation, b.rotation, f);
    return true;
}

float GhostRun::SteerAt(double t) const {
    if (frames.empty()) return 0;
    const double step = stepSeconds > 0 ? stepSeconds : 1.0 / 60.0;
    const std::size_t last = frames.size() - 1;
    const double at = std::max(0.0, t / step);
    const std::size_t i = at < static_cast<double>(last) ? static_cast<std::size_t>(at) : last;
    if (i == last) return frames[last].steer;
    const float f = static_cast<float>(at - static_cast<double>(i));
    return glm::mix(frames[i].steer, frames[i + 1].steer, f);
}

std::string GhostFile::FileName(GameMode mode, int levelIndex, Which which) {
    char name[64];
    std::snprintf(
        name, sizeof name, "%s_%02d_%s.ghost", mode == GameMode::FallBreak ? "fallbreak" : "track",
        std::max(0, std::min(levelIndex, 998)) + 1, which == Which::Best ? "best" : "last");
    return name;
}

std::uint32_t GhostFile::Checksum(std::string_view bytes) {
    std::uint32_t h = 2166136261u;
    for (char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

std::uint32_t GhostFile::BuildId() {
    static const std::uint32_t id = Checksum("korvane " + engine::Platform::AppVersion());
    return id;
}

std::string GhostFile::Encode(const GhostRun& run) {
    std::string payload;
    const std::size_t n = std::min<std::size_t>(run.frames.size(), kMaxFrames);
    payload.reserve(kRunBytes + n * kFrameBytes);
    PutU32(payload, static_cast<std::uint32_t>(run.mode));
    PutU32(payload, static_cast<std::uint32_t>(run.levelIndex));
    PutU32(payload, static_cast<std::uint32_t>(run.carIndex));
    PutF32(payload, run.stepSeconds);
    PutF64(payload, run.seconds);
    PutU32(payload, static_cast<std::uint32_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const GhostFrame& f = run.frames[i];
        PutF32(payload, f.position.x);
        PutF32(payload, f.position.y);
        PutF32(payload, f.position.z);
        PutF32(payload, f.rotation.w);
        PutF32(payload, f.rotation.x);
        PutF32(payload, f.rotation.y);
        PutF32(payload, f.rotation.z);
        PutF32(payload, f.throttle);
        PutF32(payload, f.brake);
        PutF32(payload, f.steer);
        PutF32(payload, f.handbrake);
    }
    std::string out(kMagic, sizeof kMagic);
    PutU32(out, kFormatVersion);
    PutU32(out, BuildId());
    PutU32(out, static_cast<std::uint32_t>(payload.size()));
    PutU32(out, Checksum(payload));
    out += payload;
    return out;
}

std::optional<GhostRun> GhostFile::Decode(std::string_view bytes, std::string& why) {
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        why = bytes.size() < kHeaderBytes ? "too short" : "not a ghost file";
        return std::nullopt;
    }
    Cursor header{bytes, sizeof kMagic};
    const std::uint32_t version = header.U32();
    const std::uint32_t build = header.U32();
    const std::uint32_t size = header.U32();
    const std::uint32_t sum = header.U32();
    if (version != kFormatVersion) {
        why = "format version " + std::to_string(version) + " (this game reads " +
              std::to_string(kFormatVersion) + ")";
        return std::nullopt;
    }
    if (build != BuildId()) {
        why = "written by another build";
        return std::nullopt;
    }
    const std::string_view payload = bytes.substr(kHeaderBytes);
    if (payload.size() != size) {
        why = payload.size() < size ? "truncated" : "longer than its header says";
        return std::nullopt;
    }
    if (Checksum(payload) != sum) {
        why = "checksum does not match (edited or damaged)";
        return std::nullopt;
    }
    Cursor c{payload};
    GhostRun run;
    const std::uint32_t mode = c.U32();
    const std::uint32_t level = c.U32();
    const std::uint32_t car = c.U32();
    run.stepSeconds = c.F32();
    run.seconds = c.F64();
    const std::uint32_t n = c.U32();
    if (!c.ok || mode > 1 || level > 998 || car > 998 || !(run.stepSeconds > 0) ||
        run.stepSeconds > 1 || !(run.seconds >= 0 && run.seconds <= kMaxRunSeconds) ||
        n > kMaxFrames || payload.size() - c.at != static_cast<std::size_t>(n) * kFrameBytes) {
        why = "bad run header";
        return std::nullopt;
    }
    run.mode = static_cast<GameMode>(mode);
    run.levelIndex = static_cast<int>(level);
    run.carIndex = static_cast<int>(car);
    run.frames.resize(n);
    for (GhostFrame& f : run.frames) {
        f.position.x = c.F32();
        f.position.y = c.F32();
        f.position.z = c.F32();
        f.rotation.w = c.F32();
        f.rotation.x = c.F32();
        f.rotation.y = c.F32();
        f.rotation.z = c.F32();
        f.throttle = c.F32();
        f.brake = c.F32();
        f.steer = c.F32();
        f.handbrake = c.F32();
        auto in = [](float v, float lo) { return v >= lo && v <= 1; };  // false for NaN too
        if (!in(f.throttle, 0) || !in(f.brake, 0) || !in(f.steer, -1) || !in(f.handbrake, 0)) {
            why = "bad input";
            return std::nullopt;
        }
        const float len = glm::length(f.rotation);
        if (!InWorld(f.position) || !std::isfinite(len) || len < 0.5f || len > 2.0f) {
            why = "bad frame";
            return std::nullopt;
        }
        f.rotation /= len;
    }
    return run;
}

bool GhostFile::Write(const GhostRun& run, Which which) {
    if (folder.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = folder + "/" + FileName(run.mode, run.levelIndex, which);
    std::string error;
    if (engine::WriteFileAtomically(path, Encode(run), error)) return true;
    engine::Log::WarningOnce("ghost write", "ghost: cannot write ", path, " (", error,
                             "); the run is not kept as a ghost");
    return false;
}

std::optional<GhostRun> GhostFile::Read(GameMode mode, int levelIndex, Which which) {
    if (folder.empty()) return std::nullopt;
    const std::string path = folder + "/" + FileName(mode, levelIndex, which);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    std::string bytes, error;
    if (!engine::ReadRegularFile(path, engine::FileCaps::kGhost, bytes, error)) {
        engine::Log::Warning("ghost: ", path, " ", error, "; no ghost");
        return std::nullopt;
    }
    std::optional<GhostRun> run = Decode(bytes, error);
    if (run && (run->mode != mode || run->levelIndex != levelIndex)) {
        error = "of another level";
        run.reset();
    }
    if (!run) engine::Log::Warning("ghost: ", path, ": ", error, "; no ghost");
    return run;
}

}  // namespace game
