#include "game/visuals/WaterQuality.h"

#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "game/visuals/Ambient.h"

namespace game {

void FoamSource::Sync() {
    const bool want = capture && WaterQuality::Rich(engine::QualitySettings::GetQualityLevel());
    if (want == marked_) return;
    marked_ = want;
    if (want)
        capture->MarkEnabled();
    else if (capture)
        capture->MarkDisabled();
}

void FoamSource::OnDisable() {
    if (!marked_) return;
    marked_ = false;
    if (capture) capture->MarkDisabled();
}

void WaterQuality::Apply(int level) {
    applied_ = level;
    const bool rich = Rich(level);
    if (OceanRendering* o = ocean.get()) {
        o->enableDistortion = rich;
        o->isWaveActive = rich;
        if (o->material) {
            o->material->SetKeyword("DISTORTION", rich);
            o->material->SetKeyword("WAVE", rich);
        }
    }
}

void WaterQuality::Start() {
    Apply(engine::QualitySettings::GetQualityLevel());
}

void WaterQuality::Update() {
    int level = engine::QualitySettings::GetQualityLevel();
    if (level != applied_) Apply(level);
}

}  // namespace game
