#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AlphaGroup;
class Button;
class Image;
class Node;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

/// The parts of one level entry of a level list, for the home screen to fill in.
class TrackUIController : public engine::Component {
public:
    engine::Ref<engine::RectTransform> uiRect;
    engine::Ref<engine::AlphaGroup> alphaGroup;
    engine::Ref<engine::Button> buttonSelect;
    /// The level number.
    engine::Ref<engine::Text> textTrack;
    engine::Ref<engine::Image> imageScreenshot;
    engine::Ref<engine::Node> goLock;
    int rewardCash = 0;
    int rewardDiamond = 0;
    engine::Ref<engine::Text> textRewardCash;
    engine::Ref<engine::Text> textRewardDiamond;
    /// The best medal won on the level (grey without one) and the best time or score.
    engine::Ref<engine::Image> imageMedal;
    engine::Ref<engine::Text> textBest;

    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
