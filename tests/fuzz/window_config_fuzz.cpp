// Feeds arbitrary bytes to the window settings reader as the text of content/config/window.json.
// Whatever it takes is within the ranges the window can open with.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/WindowConfig.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    services::SettingsProblems problems;
    const engine::WindowSettings s = app::ParseWindowConfig(text, problems);
    if (s.width < 320 || s.width > 7680 || s.height < 240 || s.height > 4320 ||
        s.targetFrameRate < 15 || s.targetFrameRate > 360)
        std::abort();
    for (const services::SettingsProblem& problem : problems) problem.Message();
    return 0;
}
