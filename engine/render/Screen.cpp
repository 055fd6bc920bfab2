/*
 * Keeps the picture size, dots per inch and refresh rate in file-wide variables shared by the
 * whole process. The setters replace unusable values before storing them, so the getters return
 * what is stored without a check. A value stays until the next setter call or Reset.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace engine {
namespace {

constexpr int kHeadlessWidth = 1280;
constexpr int kHeadlessHeight = 720;
constexpr float kDefaultDpi = 96.0f;
constexpr int kDefaultRefreshRate = 60;

int g_width = kHeadlessWidth;
int g_height = kHeadlessHeight;
float g_dpi = kDefaultDpi;
int g_refreshRate = kDefaultRefreshRate;

}  // namespace

int Screen::width() {
    return g_width;
}

int Screen::height() {
    return g_height;
}

float Screen::dpi() {
    return g_dpi;
}

int Screen::currentRefreshRate() {
    return g_refreshRate;
}

void Screen::SetSize(int width, int height) {
    // A minimized window reports 0×0; aspect ratios and pixel maths need at least one pixel.
    g_width = std::max(width, 1);
    g_height = std::max(height, 1);
}

void Screen::SetDpi(float dpi) {
    // NaN fails the comparison too and so becomes 96.
    g_dpi = dpi > 0 ? dpi : kDefaultDpi;
}

void Screen::SetRefreshRate(int hertz) {
    g_refreshRate = hertz > 0 ? hertz : kDefaultRefreshRate;
}

void Screen::Reset() {
    g_width = kHeadlessWidth;
    g_height = kHeadlessHeight;
    g_dpi = kDefaultDpi;
    g_refreshRate = kDefaultRefreshRate;
}

}  // namespace engine
