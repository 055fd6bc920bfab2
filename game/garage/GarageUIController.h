#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class CarUIFrame;

/// A second holder of the garage's info-panel references. It only makes itself `Instance`;
/// the garage's behaviour is GarageController's.
class GarageUIController : public engine::Component {
public:
    static GarageUIController* Instance() { return instance.get(); }
    static inline engine::Ref<GarageUIController> instance;

    engine::Ref<engine::Text> textCarName;
    engine::Ref<engine::Text> textSpeed;
    engine::Ref<engine::Text> textPower;
    engine::Ref<engine::Text> textBrake;
    engine::Ref<engine::Text> textDrift;
    engine::Ref<engine::Image> fillSpeed;
    engine::Ref<engine::Image> fillPower;
    engine::Ref<engine::Image> fillBrake;
    engine::Ref<engine::Image> fillDrift;
    engine::Ref<CarUIFrame> currentCarSelected;
    std::vector<engine::Ref<CarUIFrame>> listCarUIFrames;

    void Awake() override;
    void OnDestroy() override;

    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
