#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace game {

/// Picks the canvases' match weight for the screen shape: phones keep the reference width,
/// tablets the reference height.
class CanvasScalerMatch : public engine::Component {
public:
    std::vector<engine::Ref<engine::Canvas>> arAanvasScaler;

    void OnEnable() override;

    void DeclareRefs(engine::RefList& refs) override;

private:
    bool noCameraLogged_ = false;
};

}  // namespace game
