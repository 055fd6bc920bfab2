#include "game/ui/UiKit.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSprites.h"
#include "game/audio/OneShotUIAudioHandler.h"
#include "game/ui/ButtonScaleAnimation.h"

namespace game::kit {

using engine::Node;
using engine::RectTransform;
using engine::TextAnchor;
using engine::UiSprites;

RectTransform* Rect(Node* node, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    return engine::RectTransform::Place(node, anchor, position, size);
}

Node* Group(Node* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
            glm::vec2 size) {
    Node* n = Node::Create(name, parent);
    Rect(n, anchor, pos, size);
    return n;
}

Node* FullScreen(Node* parent, const std::string& name) {
    Node* n = Node::Create(name, parent);
    // The zero size is only a starting placement; Stretch makes the node fill its parent.
    Rect(n, {0.5f, 0.5f}, {0, 0}, {0, 0})->Stretch();
    return n;
}

engine::Image* Img(Node* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                   glm::vec2 size, std::shared_ptr<engine::Sprite> sprite, glm::vec4 color,
                   bool raycast) {
    Node* n = Node::Create(name, parent);
    Rect(n, anchor, pos, size);
    auto* img = n->AddComponent<engine::Image>();
    img->sprite = std::move(sprite);
    // The move above leaves the parameter empty, so the checks read img->sprite, which may be
    // null. The left border alone decides; a sprite without one keeps the image's default type.
    if (img->sprite && img->sprite->border.left > 0) img->type = engine::Image::Type::Sliced;
    img->color = color;
    img->raycastTarget = raycast;
    return img;
}

engine::Text* Label(Node* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size, const std::string& text, float fontSize, glm::vec4 color,
                    TextAnchor align) {
    Node* n = Node::Create(name, parent);
    Rect(n, anchor, pos, size);
    auto* t = n->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = color;
    t->outlineWidth = 2;
    t->outlineColor = {0, 0, 0, 0.55f};
    t->raycastTarget = false;
    return t;
}

/// A panel with a lighter rim: a rounded rectangle over a slightly larger one.
engine::Image* Panel(Node* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                     glm::vec2 size, glm::vec4 color) {
    // The rim is 8 units larger than the centred face both ways, which leaves 4 showing on each
    // side. The rim takes raycasts and the face does not. Callers get the rim, so changing the
    // returned image's colour changes the edge and not the face.
    auto* rim = Img(parent, name, anchor, pos, size + glm::vec2(8), UiSprites::RoundedRect(36),
                    kPanelEdge, true);
    Img(rim->node(), "Face", {0.5f, 0.5f}, {0, 0}, size, UiSprites::RoundedRect(32), color);
    return rim;
}

/// A pressable rounded button: a face colour, an optional icon at the left and a label.
engine::Button* MakeButton(Node* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                           glm::vec2 size, glm::vec4 color, const std::string& label,
                           const char* icon, float fontSize) {
    // The face is the button's only raycast target; the lip, icon and label added below leave
    // raycasts off.
    auto* face = Img(parent, name, anchor, pos, size, UiSprites::RoundedRect(24), color, true);
    Node* n = face->node();
    // A darker lip under the face gives the button some depth.
    Img(n, "Shade", {0.5f, 0}, {0, 5}, {size.x - 12, 10}, UiSprites::RoundedRect(5),
        {0, 0, 0, 0.18f});
    auto* button = n->AddComponent<engine::Button>();
    button->targetGraphic = face;
    AddClickSound(button);
    auto* scale = n->AddComponent<ButtonScaleAnimation>();
    scale->targetScale = {0.92f, 0.92f};
    scale->normalScale = {1, 1};
    float textX = 0;
    if (icon) {
        // The icon leaves 20 units of the height free and stops growing at 56: a height of 60
        // gives 40, a height of 100 gives 56.
        float s = std::min(size.y - 20, 56.0f);
        if (label.empty()) {
            Img(n, "Icon", {0.5f, 0.5f}, {0, 0}, {s, s}, UiSprites::Icon(icon), kWhite);
        } else {
            Img(n, "Icon", {0, 0.5f}, {16 + s * 0.5f, 0}, {s, s}, UiSprites::Icon(icon), kWhite);
            textX = (s + 8) * 0.5f;
        }
    }
    // With a 40-unit icon on a 200-unit button, textX is 24 and the label is 200 - 48 - 12 = 140
    // wide, so it ends 6 short of the right edge.
    if (!label.empty())
        Label(n, "Label", {0.5f, 0.5f}, {textX, 0}, {size.x - 2 * std::abs(textX) - 12, size.y},
              label, fontSize);
    return button;
}

void AddClickSound(engine::Button* button) {
    if (!button) return;
    button->onClick.Add([] {
        if (OneShotUIAudioHandler* sounds = OneShotUIAudioHandler::instance.get())
            sounds->PlayButtonClick();
    });
}

// Null when the node has no rect transform; unlike AlphaOf, this adds nothing.
RectTransform* RectOf(Node* n) {
    return n->GetComponent<RectTransform>();
}

engine::AlphaGroup* AlphaOf(Node* n) {
    auto* g = n->GetComponent<engine::AlphaGroup>();
    return g ? g : n->AddComponent<engine::AlphaGroup>();
}

/// A small "watch an ad" badge in a button's corner.
Node* AdBadge(Node* button) {
    auto* badge = Img(button, "AdBadge", {1, 1}, {-6, -6}, {40, 40}, UiSprites::Circle(), kPurple);
    Img(badge->node(), "Icon", {0.5f, 0.5f}, {2, 0}, {24, 24}, UiSprites::Icon("play"), kWhite);
    return badge->node();
}

}  // namespace game::kit
