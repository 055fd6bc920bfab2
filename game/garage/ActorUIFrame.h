#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace engine

namespace game {

/// One entry of the garage's driver strip: a round face tinted with the driver's colours, its
/// lock marker with the price, and the ring of the driver the cars wear.
class ActorUIFrame : public engine::Component {
public:
    /// Scale of the emphasised entry (SetShown).
    static constexpr float shownScale = 1.15f;

    /// The ring around the chosen driver.
    engine::Ref<engine::Image> imageRing;
    engine::Ref<engine::Node> lockObject;
    /// The price on the lock marker.
    engine::Ref<engine::Text> textPrice;
    engine::Ref<engine::Button> button;
    engine::Tween shownTween;

    /// The driver's catalogue id (the id the profile stores).
    std::string id;
    /// Position in the garage's driver strip and in the catalogue.
    int index = 0;
    int costCash = 0;
    int costDiamond = 0;
    bool isShown = false;
    bool isSelected = false;
    bool isLock = false;

    /// Lock marker and price while locked.
    void SetLocked(bool flag);
    /// The ring on the driver the cars wear.
    void SetSelected(bool flag);
    /// Emphasis by scale, tweened when `animation`.
    void SetShown(bool flag, bool animation);
    /// The price the lock marker shows: cash when the driver is sold for cash, else diamonds.
    std::string PriceText() const;

    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
