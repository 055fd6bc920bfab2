// Feeds arbitrary bytes to the ghost file reader: it refuses or reads a run, never crashes, and
// a run it reads is one the game can play (finite poses, unit rotations) that writes back to
// the same bytes' meaning.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "game/level/GhostRun.h"

namespace {

void Check(const std::string& bytes) {
    std::string why;
    const std::optional<game::GhostRun> run = game::GhostFile::Decode(bytes, why);
    if (!run) {
        if (why.empty()) std::abort();
        return;
    }
    for (const game::GhostFrame& f : run->frames) {
        if (!std::isfinite(f.position.x) || !std::isfinite(f.position.y) ||
            !std::isfinite(f.position.z))
            std::abort();
        if (std::fabs(glm::length(f.rotation) - 1.0f) > 1e-3f) std::abort();
    }
    glm::vec3 p;
    glm::quat q;
    if (run->PoseAt(run->seconds * 0.5, p, q) == run->frames.empty()) std::abort();
    const std::optional<game::GhostRun> again =
        game::GhostFile::Decode(game::GhostFile::Encode(*run), why);
    if (!again || again->frames.size() != run->frames.size() ||
        again->levelIndex != run->levelIndex || again->mode != run->mode)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    // The same with this build's identifier and a matching checksum, so that the fuzzer gets
    // past the header to the run itself.
    if (bytes.size() >= 24) {
        const std::uint32_t build = game::GhostFile::BuildId();
        const std::uint32_t sum = game::GhostFile::Checksum(std::string_view(bytes).substr(24));
        for (int i = 0; i < 4; ++i) {
            bytes[12 + i] = static_cast<char>((build >> (8 * i)) & 0xffu);
            bytes[20 + i] = static_cast<char>((sum >> (8 * i)) & 0xffu);
        }
        Check(bytes);
    }
    return 0;
}
