#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Canvas;
class Node;
}  // namespace engine

namespace game {

/// Keeps the whole reference resolution of canvases on the screen, whatever the screen's
/// landscape shape: a screen narrower than the reference keeps the reference width, a wider
/// one its height. A layout made for the reference then never runs off an edge; the screen's
/// longer side only gains room. Applied when enabled and every frame after, so a window
/// resized while the game runs follows.
class CanvasFit : public engine::Component {
public:
    /// The canvases to fit; empty: the canvas on this node.
    std::vector<engine::Ref<engine::Canvas>> canvases;

    /// The match weight that fits `reference` whole on a `screen` (pixels): 0 (keep the
    /// width) below the reference's aspect, 1 (keep the height) from it; 1 for a screen of
    /// no size.
    static float MatchFor(glm::vec2 reference, glm::vec2 screen);

    void OnEnable() override;
    void LateUpdate() override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    void Apply();
};

/// The request to turn the device: the game's screens are laid out for landscape, so while
/// the screen is taller than wide a cover over everything (the adverts included) asks for
/// the device to be turned, and takes every touch meanwhile.
class TurnDevicePrompt : public engine::Component {
public:
    /// Above every canvas of the game and of the adverts.
    static constexpr int kSortOrder = 32000;

    /// The prompt on a canvas of its own, on a root node of the current scene.
    static TurnDevicePrompt* Build();
    /// Whether a screen of that many pixels is turned the wrong way.
    static bool Wanted(int width, int height);

    /// The cover, shown while the screen is portrait.
    engine::Ref<engine::Node> cover;

    void Update() override;
    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
