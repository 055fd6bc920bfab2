#include "vehicle/controls/DriveGauges.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "vehicle/core/Dashboard.h"

namespace vehicle {
namespace {

/// Revs as a share of the scale, 0..1; nonsense reads as zero.
float RevShare(float rpm, float maxRpm) {
    // Written as a negation so that a NaN maxRpm is caught as well.
    if (!(maxRpm > 0) || !std::isfinite(rpm)) return 0;
    return std::clamp(rpm / maxRpm, 0.0f, 1.0f);
}

}  // namespace

// The sign is dropped before rounding, so -12.6 reads 13.
std::string DriveGauges::SpeedText(float kmh) {
    if (!std::isfinite(kmh)) return "0";
    // Beyond any real speed the label would only overflow its box.
    long value = std::lround(std::min(std::abs(kmh), 9999.0f));
    return std::to_string(value);
}

std::string DriveGauges::GearText(int gear) {
    if (gear < 0) return "R";
    if (gear == 0) return "N";
    return std::to_string(gear);
}

float DriveGauges::NeedleAngle(float rpm, float maxRpm) const {
    // With a sweep of 240, no revs give 120 degrees, half revs 0 and maxRpm -120.
    return sweep * 0.5f - sweep * RevShare(rpm, maxRpm);
}

void DriveGauges::Refresh() {
    const Dashboard& d = Dashboard::Instance();
    if (engine::Text* t = speedLabel.get()) t->text = SpeedText(d.speedKmh);
    if (engine::Text* t = gearLabel.get()) t->text = GearText(d.gear);
    if (engine::RectTransform* n = needle.get())
        n->transform().SetLocalRotation(engine::math::Euler(0, 0, NeedleAngle(d.rpm, d.maxRpm)));
    if (engine::Image* bar = revBar.get())
        bar->SetFillAmount(RevShare(d.rpm, d.maxRpm) * std::clamp(sweep, 0.0f, 360.0f) / 360.0f);
}

void DriveGauges::Update() {
    Refresh();
}

void DriveGauges::DeclareRefs(engine::RefList& refs) {
    refs(speedLabel, gearLabel, needle, revBar);
}

}  // namespace vehicle
