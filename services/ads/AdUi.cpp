/*
 * Builds the UI nodes adverts are made of, each call creating a child node, placing it and adding
 * its component. Images and texts come out ignoring touches, so decoration cannot cover what lies
 * beneath it; AddButton combines the two and makes its own background touchable again. The colour
 * helpers at the end derive shades and keep the alpha.
 */
#include "services/ads/AdUi.h"

#include <glm/glm.hpp>

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSprites.h"

namespace services {

engine::RectTransform* AdUi::Place(engine::Node* node, glm::vec2 anchor, glm::vec2 position,
                                   glm::vec2 size, glm::vec2 pivot) {
    return engine::RectTransform::Place(node, anchor, position, size, pivot);
}

// Reuses a RectTransform already on the node and adds one only when there is none, so it can be
// called on a node that was placed before.
engine::RectTransform* AdUi::Fill(engine::Node* node) {
    auto* rt = node->GetComponent<engine::RectTransform>();
    if (!rt) rt = node->AddComponent<engine::RectTransform>();
    rt->SetPivot({0.5f, 0.5f});
    rt->Stretch();
    return rt;
}

engine::Image* AdUi::AddImage(engine::Node* parent, const std::string& name, glm::vec2 anchor,
                              glm::vec2 position, glm::vec2 size,
                              std::shared_ptr<engine::Sprite> sprite, glm::vec4 color) {
    engine::Node* n = engine::Node::Create(name, parent);
    Place(n, anchor, position, size);
    auto* img = n->AddComponent<engine::Image>();
    img->sprite = std::move(sprite);
    // A sprite with a border is drawn sliced, so its corners keep their shape when the size
    // differs from the sprite's. A null sprite is allowed and keeps the image's default type.
    if (img->sprite && img->sprite->border.any()) img->type = engine::Image::Type::Sliced;
    img->color = color;
    img->raycastTarget = false;
    return img;
}

engine::Text* AdUi::AddText(engine::Node* parent, const std::string& name, glm::vec2 anchor,
                            glm::vec2 position, glm::vec2 size, const std::string& text,
                            float fontSize, glm::vec4 color, engine::TextAnchor align) {
    engine::Node* n = engine::Node::Create(name, parent);
    Place(n, anchor, position, size);
    auto* t = n->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

engine::Button* AdUi::AddButton(engine::Node* parent, const std::string& name, glm::vec2 anchor,
                                glm::vec2 position, glm::vec2 size, const std::string& label,
                                float fontSize, glm::vec4 color, glm::vec4 labelColor) {
    // The corner radius is half the height, which gives fully round ends: a button 52 units high
    // gets a radius of 26. A fraction is cut off.
    auto* img = AddImage(parent, name, anchor, position, size,
                         engine::UiSprites::RoundedRect(static_cast<int>(size.y * 0.5f)), color);
    // AddImage switched this off; without it the button's graphic would receive no touches.
    img->raycastTarget = true;
    auto* b = img->node()->AddComponent<engine::Button>();
    b->targetGraphic = img;
    // The label covers the whole button but ignores touches, so a press on the text reaches the
    // image behind it.
    AddText(img->node(), "Label", {0.5f, 0.5f}, {0, 0}, size, "<b>" + label + "</b>", fontSize,
            labelColor);
    return b;
}

// Each channel moves the same share of its way to 1: 0.2 with an amount of 0.5 becomes 0.6.
glm::vec4 AdUi::Lighter(glm::vec4 color, float amount) {
    return {glm::mix(glm::vec3(color), glm::vec3(1), amount), color.a};
}

// Scales each channel by 1 - amount: 0.8 with an amount of 0.55 becomes 0.36.
glm::vec4 AdUi::Darker(glm::vec4 color, float amount) {
    return {glm::mix(glm::vec3(color), glm::vec3(0), amount), color.a};
}

}  // namespace services
