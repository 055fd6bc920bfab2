#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AlphaGroup;
class RectTransform;
}  // namespace engine

namespace game {

/// A card of the shop that animates in when the shop opens.
class ShopFrame : public engine::Component {
public:
    engine::Ref<engine::RectTransform> uiRect;
    engine::Ref<engine::AlphaGroup> alphaGroup;
    /// The card's place in the entrance order; times the shop's frameInterval.
    float delay = 0;

    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
