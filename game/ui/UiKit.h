#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace engine {
class AlphaGroup;
class Image;
class RectTransform;
struct Sprite;
}  // namespace engine

namespace game::kit {

// The game's palette: deep navy panels, warm accents, green for "go on", red for danger.
inline const glm::vec4 kWhite{1, 1, 1, 1};
inline const glm::vec4 kPanel{0.09f, 0.12f, 0.22f, 0.94f};
inline const glm::vec4 kPanelEdge{0.22f, 0.30f, 0.52f, 1};
inline const glm::vec4 kDim{0.02f, 0.03f, 0.08f, 0.72f};
inline const glm::vec4 kOrange{1.00f, 0.58f, 0.10f, 1};
inline const glm::vec4 kGreen{0.20f, 0.78f, 0.36f, 1};
inline const glm::vec4 kBlue{0.18f, 0.52f, 0.96f, 1};
inline const glm::vec4 kRed{0.92f, 0.22f, 0.20f, 1};
inline const glm::vec4 kPurple{0.62f, 0.32f, 0.95f, 1};
inline const glm::vec4 kGold{1.00f, 0.84f, 0.25f, 1};
inline const glm::vec4 kDark{0.14f, 0.17f, 0.27f, 0.92f};
inline const glm::vec4 kTrack{0.20f, 0.24f, 0.36f, 1};

/// Builders for the game's screens: each creates a node under `parent` with a rect transform
/// placed by anchor (both anchors at one point), position from it and size.
engine::RectTransform* Rect(engine::Node* node, glm::vec2 anchor, glm::vec2 position,
                            glm::vec2 size);
engine::Node* Group(engine::Node* parent, const std::string& name, glm::vec2 anchor = {0.5f, 0.5f},
                    glm::vec2 pos = {0, 0}, glm::vec2 size = {0, 0});
/// Stretched over the whole parent.
engine::Node* FullScreen(engine::Node* parent, const std::string& name);
/// An image; a sprite with a border is drawn sliced.
engine::Image* Img(engine::Node* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                   glm::vec2 size, std::shared_ptr<engine::Sprite> sprite, glm::vec4 color,
                   bool raycast = false);
/// A text with a soft dark outline, not a raycast target.
engine::Text* Label(engine::Node* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size, const std::string& text, float fontSize,
                    glm::vec4 color = kWhite,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
/// A panel with a lighter rim: a rounded rectangle over a slightly larger one.
engine::Image* Panel(engine::Node* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                     glm::vec2 size, glm::vec4 color = kPanel);
/// A pressable rounded button: a face colour, an optional icon (a UiSprites icon name) at the
/// left and a label; it shrinks a little while pressed and clicks when pressed.
engine::Button* MakeButton(engine::Node* parent, const std::string& name, glm::vec2 anchor,
                           glm::vec2 pos, glm::vec2 size, glm::vec4 color, const std::string& label,
                           const char* icon = nullptr, float fontSize = 28);
/// The interface's click sound on every press of `button`.
void AddClickSound(engine::Button* button);
engine::RectTransform* RectOf(engine::Node* n);
/// The node's alpha group, added when it has none.
engine::AlphaGroup* AlphaOf(engine::Node* n);
/// A small "watch an ad" badge in a button's corner; returns the badge's node.
engine::Node* AdBadge(engine::Node* button);

/// Binds a button to a method of a component; the click does nothing once the target is gone.
template <class T>
void OnClick(engine::Button* button, T* target, void (T::*method)()) {
    engine::Ref<T> ref(target);
    button->onClick.Add([ref, method] {
        if (T* t = ref.get()) (t->*method)();
    });
}

}  // namespace game::kit
