#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace vehicle {

/// The speedometer group: speed in km/h, a rev counter (needle and bar) and the gear, read
/// from Dashboard::Instance() every frame.
class DriveGauges : public engine::Component {
public:
    engine::Ref<engine::Text> speedLabel;
    engine::Ref<engine::Text> gearLabel;
    /// Turned about its pivot from the scale's start (no revs) to its end (maxRpm).
    engine::Ref<engine::RectTransform> needle;
    /// A radial filled image whose fill follows the revs over the scale's sweep.
    engine::Ref<engine::Image> revBar;
    /// Degrees the scale sweeps clockwise, from the lower left round to the lower right.
    float sweep = 240.0f;

    /// The speed as shown: whole km/h, never negative (reversing shows the speed too).
    static std::string SpeedText(float kmh);
    /// "R", "N" or the gear's number.
    static std::string GearText(int gear);
    /// Needle rotation (degrees, anticlockwise from straight up) for these revs.
    float NeedleAngle(float rpm, float maxRpm) const;

    /// Shows the dashboard now (Update does it every frame).
    void Refresh();
    void Update() override;
    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace vehicle
