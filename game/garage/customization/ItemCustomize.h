#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace engine

namespace game {

/// One colour swatch of the customize menu.
class ItemCustomize : public engine::Component {
public:
    static constexpr float kSelectedScale = 1.1f;

    /// Index of the colour item, 0 to 19.
    int itemID = 0;
    engine::Ref<engine::Button> button;
    /// Shown on the swatch the player picked.
    engine::Ref<engine::Node> goSelected;
    /// Shown on the swatch the car on display wears.
    engine::Ref<engine::Node> goEquipped;
    /// The price, shown while the swatch is not bought for the car on display.
    engine::Ref<engine::Text> textCost;
    glm::vec4 color{1};
    /// Its colour is the one a press applies.
    engine::Ref<engine::Image> imgColor;

    /// The press: this swatch enlarged, the others back to size, the car tinted and the buy,
    /// equip or equipped button shown for the car on display (through the garage).
    void OnClickSelectItem();
    /// The marks of this swatch for the car on display: bought (no price shown), worn.
    void SetItemStatus(bool unlocked, bool equipped);
    /// Enlarged and ringed while it is the picked one.
    void SetPicked(bool picked);

    void Awake() override;
    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
