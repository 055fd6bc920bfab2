#include "game/ui/CanvasScalerMatch.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace game {
namespace {

// Width over height from which a screen counts as a tablet. A float, as the camera's aspect
// is: a screen of exactly this shape must land on the tablet side.
constexpr float kTabletAspect = 0.65f;

}  // namespace

void CanvasScalerMatch::OnEnable() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        if (!noCameraLogged_) engine::Log::Warning("CanvasScalerMatch: no main camera");
        noCameraLogged_ = true;
        return;
    }
    float weight = 0;
    if (camera->aspect() >= kTabletAspect) {
        engine::Log::Info("man may tinh bang");
        weight = 1;
    } else {
        engine::Log::Info("man dien thoai");
    }
    for (auto& canvas : arAanvasScaler)
        if (canvas) canvas->matchWidthOrHeight = weight;
}

void CanvasScalerMatch::DeclareRefs(engine::RefList& refs) {
    refs(arAanvasScaler);
}

}  // namespace game
