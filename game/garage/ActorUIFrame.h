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

/// One entry of a driver list, the driver's counterpart of CarUIFrame. No screen builds a
/// driver list yet; the widget is ready for one.
class ActorUIFrame : public engine::Component {
public:
    static constexpr float selectedScaleX = 1.1f;
    static constexpr float selectedScaleY = 1.25f;

    engine::Ref<engine::RectTransform> uiRect;
    engine::Ref<engine::AlphaGroup> alphaGroup;
    engine::Ref<engine::Node> lockObject;
    /// The selection marker.
    engine::Ref<engine::Node> selectObject;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> image;
    std::shared_ptr<engine::Material> grayScaleMaterial;
    std::shared_ptr<engine::Material> defaultMaterial;
    engine::Tween selectedAnimationTween;

    std::string id;
    int index = 0;
    int costCash = 0;
    int costDiamond = 0;
    int costAds = 0;
    bool isShown = false;
    bool isSelected = false;
    bool isLock = false;

    void SetShown(bool flag, bool animation);

    void DeclareRefs(engine::RefList& refs) override;
    /// Grey `image` while locked; the lock marker follows `flag` always.
    void SetLocked(bool flag);
    void SetSelected(bool flag);
};

}  // namespace game
