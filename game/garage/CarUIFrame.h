#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class AlphaGroup;
class Button;
class Image;
class Material;
class Node;
class RectTransform;
}  // namespace engine

namespace game {

/// One entry of the garage's car list: the car's picture, its lock marker, the selection
/// highlight and the prices copied from the car's catalogue record.
class CarUIFrame : public engine::Component {
public:
    /// Scale of an emphasised entry (SetShown).
    static constexpr float selectedScaleX = 1.1f;
    static constexpr float selectedScaleY = 1.25f;

    engine::Ref<engine::RectTransform> uiRect;
    engine::Ref<engine::AlphaGroup> alphaGroup;
    /// The entry's face.
    engine::Ref<engine::Image> img;
    /// The car picture.
    engine::Ref<engine::Image> imgCarFrame;
    /// The selection highlight, shown on the current entry only.
    engine::Ref<engine::Image> imageBG;
    engine::Ref<engine::Node> lockObject;
    engine::Ref<engine::Button> button;
    std::shared_ptr<engine::Material> grayScaleMaterial;
    /// Null draws with the canvas's default material.
    std::shared_ptr<engine::Material> defaultMaterial;
    engine::Tween selectedAnimationTween;

    /// The car's catalogue name (the id the profile stores).
    std::string id;
    /// Position in the garage's car list.
    int index = 0;
    int costCash = 0;
    int costDiamond = 0;
    int costAds = 0;
    bool isShown = false;
    bool isSelected = false;
    bool isLock = false;

    /// Grey materials and the lock marker while locked; the marker follows `flag` always.
    void SetLocked(bool flag);
    /// Emphasis by scale, tweened when `animation` (ease-out back up, ease-out quad down).
    void SetShown(bool flag, bool animation);

    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
