#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AlphaGroup;
class Node;
class RectTransform;
}  // namespace engine

namespace game {

/// One day's tile of the daily reward: dimmed and ticked once claimed, marked when it is the
/// day that can be claimed now.
class DailyBonusFrame : public engine::Component {
public:
    /// The claimed tile's alpha on its checked group.
    static constexpr float kClaimedAlpha = 0.5f;

    engine::Ref<engine::RectTransform> uiRect;
    /// The whole tile; the entrance fades it in.
    engine::Ref<engine::AlphaGroup> alphaGroup;
    /// The "today" marker.
    engine::Ref<engine::Node> selectedObject;
    /// Dimmed when the day is claimed.
    engine::Ref<engine::AlphaGroup> checkedAlphaGroup;
    /// The tick.
    engine::Ref<engine::Node> checkObject;
    bool check = false;
    bool selected = false;

    /// Only a change of state touches the tile.
    void SetChecked(bool flag);
    void SetSelected(bool flag);

    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
