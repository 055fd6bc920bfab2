#pragma once

// Running the game in a real window for a test: under Xvfb when it is installed, else on SDL's
// offscreen driver; and looking at the screenshots it wrote.
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Texture2D.h"

namespace engine::test {

inline bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

/// The program, its arguments and extra environment for running `game` (the executable first)
/// in a 1280x720 window, with silent sound.
struct WindowRun {
    std::string program;
    std::vector<std::string> args;
    std::vector<std::string> env{"SDL_AUDIODRIVER=dummy"};

    explicit WindowRun(const std::vector<std::string>& game) {
        if (OnPath("xvfb-run")) {
            program = "xvfb-run";
            args = {"-a", "-s", "-screen 0 1280x720x24"};
            args.insert(args.end(), game.begin(), game.end());
        } else {
            program = game.front();
            args.assign(game.begin() + 1, game.end());
            env.push_back("SDL_VIDEODRIVER=offscreen");
        }
    }
};

/// Pixels matching `pick` in a box given from the top-left of the picture, as a person reads it.
inline int CountPixels(const Texture2D& image, int x0, int y0, int x1, int y1,
                       const std::function<bool(glm::ivec3)>& pick) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            glm::u8vec4 p = image.GetPixel(x, y);
            n += pick(glm::ivec3(p.r, p.g, p.b));
        }
    return n;
}

/// Distinct colours over every other pixel: a blank or flat frame has few.
inline std::size_t CountColours(const Texture2D& image) {
    std::set<std::uint32_t> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            glm::u8vec4 p = image.GetPixel(x, y);
            colours.insert(p.r << 16 | p.g << 8 | p.b);
        }
    return colours.size();
}

}  // namespace engine::test
