#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace game {

/// A tab or switch drawn with one of two sprites.
class ToggleButton : public engine::Component {
public:
    std::shared_ptr<engine::Sprite> normalSprite;
    std::shared_ptr<engine::Sprite> selectedSprite;
    engine::Ref<engine::Image> image;
    bool isSelected = false;

    /// Shows the sprite of the new state; a call that changes nothing leaves the image alone.
    void SetSelected(bool flag);

    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
