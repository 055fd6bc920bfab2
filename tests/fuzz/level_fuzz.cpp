// Feeds arbitrary bytes to the level loader as a level file of either mode: it parses and checks
// the level without building it, and never throws.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "game/level/LevelLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (game::GameMode mode : {game::GameMode::Track, game::GameMode::FallBreak}) {
        auto level = game::LevelLoader::Parse(text, mode, 0, "fuzz.json");
        if (level && level->mode != mode) std::abort();
    }
    return 0;
}
