#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/TextLayout.h"

namespace engine {
class Button;
class Image;
class Node;
class RectTransform;
struct Sprite;
class Text;
}  // namespace engine

namespace services {

/// Small builders for the adverts' UI nodes (canvas units, anchors as fractions of the
/// parent).
class AdUi {
public:
    /// A RectTransform on `node` anchored at one point.
    static engine::RectTransform* Place(engine::Node* node, glm::vec2 anchor, glm::vec2 position,
                                        glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f});
    /// A RectTransform on `node` filling its parent.
    static engine::RectTransform* Fill(engine::Node* node);
    static engine::Image* AddImage(engine::Node* parent, const std::string& name, glm::vec2 anchor,
                                   glm::vec2 position, glm::vec2 size,
                                   std::shared_ptr<engine::Sprite> sprite, glm::vec4 color);
    /// A label that lets touches through.
    static engine::Text* AddText(engine::Node* parent, const std::string& name, glm::vec2 anchor,
                                 glm::vec2 position, glm::vec2 size, const std::string& text,
                                 float fontSize, glm::vec4 color,
                                 engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
    /// A rounded button with a centred label.
    static engine::Button* AddButton(engine::Node* parent, const std::string& name,
                                     glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                                     const std::string& label, float fontSize, glm::vec4 color,
                                     glm::vec4 labelColor);
    /// `color` with its alpha replaced.
    static glm::vec4 WithAlpha(glm::vec4 color, float alpha) {
        return {color.r, color.g, color.b, alpha};
    }
    /// `color` moved towards white by `amount` (0..1).
    static glm::vec4 Lighter(glm::vec4 color, float amount);
    /// `color` moved towards black by `amount` (0..1).
    static glm::vec4 Darker(glm::vec4 color, float amount);
};

}  // namespace services
