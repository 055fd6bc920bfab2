#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class OceanRendering;
class WaterFoamCapture;

/// Marks its capture's foam enabled while it is enabled and the quality level draws foam (a
/// ring of foam round a tower in the sea, a boat's wake).
class FoamSource : public engine::Component {
public:
    engine::Ref<WaterFoamCapture> capture;
    void OnEnable() override { Sync(); }
    void Update() override { Sync(); }
    void OnDisable() override;
    void DeclareRefs(engine::RefList& refs) override { refs(capture); }

private:
    void Sync();
    bool marked_ = false;
};

/// Follows the game's quality level: on the low level the sea has neither waves nor
/// distortion (and the foam sources let go of the foam, which turns its capture off).
class WaterQuality : public engine::Component {
public:
    engine::Ref<OceanRendering> ocean;
    engine::Ref<WaterFoamCapture> foam;
    /// Whether the level `level` draws the costly water.
    static bool Rich(int level) { return level > 0; }
    /// Applies `level` now (Update does it when the level changes).
    void Apply(int level);
    void Start() override;
    void Update() override;
    void DeclareRefs(engine::RefList& refs) override { refs(ocean, foam); }

private:
    int applied_ = -1;
};

}  // namespace game
