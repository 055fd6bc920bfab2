#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AlphaGroup;
class Image;
class Material;
class Node;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

/// A game-mode card of the mode chooser: progress when open, a grey picture and the level that
/// opens it when locked.
class ModeUIFrame : public engine::Component {
public:
    engine::Ref<engine::Node> progressObject;
    engine::Ref<engine::Node> lockObject;
    engine::Ref<engine::Image> mainImage;
    engine::Ref<engine::Text> textLevelUnlock;
    std::shared_ptr<engine::Material> grayScaleMaterial;
    engine::Ref<engine::RectTransform> uiRect;
    engine::Ref<engine::AlphaGroup> alphaGroup;
    engine::Ref<engine::Text> textProgress;
    /// A filled image: the share of the mode's levels open.
    engine::Ref<engine::Image> imageProgress;
    engine::Ref<engine::Text> textHeight;
    bool isComingSoon = false;

    /// Grey, showing `levelToUnlock`, and not pressable.
    void Lock(int levelToUnlock);
    void Unlock();
    /// "v/total" with v = min(completedLevel, totalLevel), and the bar filled to match.
    void SetData(int completedLevel, int totalLevel);
    /// "37m" for 37.9.
    void SetHighestHighRecord(float height);

    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
