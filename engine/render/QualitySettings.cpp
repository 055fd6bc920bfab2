/*
 * Holds the process-wide quality level and shadow distance in two globals; the other answers are
 * worked out from the level at each call, so a change takes effect at the next query.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>

namespace engine {
namespace {
int g_level = 2;
float g_shadowDistance = 60.0f;
}  // namespace

int QualitySettings::GetQualityLevel() {
    return g_level;
}

void QualitySettings::SetQualityLevel(int level) {
    g_level = std::clamp(level, 0, 2);
}

bool QualitySettings::shadows() {
    return g_level >= 2;
}

int QualitySettings::antiAliasing() {
    return g_level >= 2 ? 4 : 1;
}

float QualitySettings::particleScale() {
    return g_level == 0 ? 0.5f : 1.0f;
}

float QualitySettings::shadowDistance() {
    return g_shadowDistance;
}

void QualitySettings::SetShadowDistance(float metres) {
    // Zero or negative distances become 1 metre.
    g_shadowDistance = std::clamp(metres, 1.0f, 10000.0f);
}

}  // namespace engine
