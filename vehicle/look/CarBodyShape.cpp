/*
 * Holds ten body outlines as tables of numbers and answers what height and zone a contour has at a
 * point along the body. Each builder starts from a default shape, so a field it leaves out keeps
 * the struct's default. The lookups walk the keys from rear to front and rely on u rising. A key's
 * zone covers the span after it, so the last key's zone goes unused once there are two keys.
 */
#include "vehicle/look/CarBodyShape.h"

#include <algorithm>
#include <array>

namespace vehicle {
namespace {

using Z = CarBodyShape::Zone;

CarBodyShape Sedan() {
    CarBodyShape s;
    s.top = {{0.00f, 0.50f, Z::Boot},   {0.05f, 0.58f, Z::Boot},   {0.22f, 0.61f, Z::RearWindow},
             {0.36f, 0.97f, Z::Roof},   {0.44f, 1.00f, Z::Roof},   {0.55f, 0.98f, Z::Windscreen},
             {0.70f, 0.62f, Z::Bonnet}, {0.93f, 0.56f, Z::Bonnet}, {1.00f, 0.45f, Z::Bonnet}};
    s.belt = 0.60f;
    // The glass starts partway up the rear window's slope (0.22 to 0.36) and ends at the foot of
    // the windscreen, 0.70.
    s.sideGlassFrom = 0.31f;
    s.sideGlassTo = 0.70f;
    s.pillars = {0.47f};
    s.bodyShift = 0.02f;
    return s;
}

CarBodyShape Coupe() {
    CarBodyShape s;
    s.top = {{0.00f, 0.52f, Z::Boot},   {0.06f, 0.59f, Z::Boot},   {0.14f, 0.62f, Z::RearWindow},
             {0.40f, 0.97f, Z::Roof},   {0.47f, 1.00f, Z::Roof},   {0.55f, 0.98f, Z::Windscreen},
             {0.72f, 0.61f, Z::Bonnet}, {0.93f, 0.54f, Z::Bonnet}, {1.00f, 0.43f, Z::Bonnet}};
    s.belt = 0.60f;
    // A multiple of the wheel radius: a 0.33 m wheel puts the floor at about 0.14 m.
    s.clearance = 0.42f;
    s.roofWidth = 0.72f;
    s.sideGlassFrom = 0.33f;
    s.sideGlassTo = 0.72f;
    s.pillars = {0.44f};
    s.noseTaper = 0.18f;
    s.bodyShift = 0.02f;
    return s;
}

CarBodyShape Hatch() {
    CarBodyShape s;
    s.top = {{0.00f, 0.60f, Z::RearWindow}, {0.05f, 0.96f, Z::Roof},   {0.12f, 1.00f, Z::Roof},
             {0.50f, 0.99f, Z::Windscreen}, {0.69f, 0.63f, Z::Bonnet}, {0.92f, 0.57f, Z::Bonnet},
             {1.00f, 0.46f, Z::Bonnet}};
    s.belt = 0.58f;
    s.roofWidth = 0.78f;
    s.sideGlassFrom = 0.08f;
    s.sideGlassTo = 0.69f;
    s.pillars = {0.22f, 0.40f};
    s.tailTaper = 0.06f;
    s.bodyShift = 0.03f;
    return s;
}

CarBodyShape Muscle() {
    CarBodyShape s;
    s.top = {{0.00f, 0.56f, Z::Boot},   {0.05f, 0.63f, Z::Boot},   {0.20f, 0.65f, Z::RearWindow},
             {0.33f, 0.97f, Z::Roof},   {0.40f, 1.00f, Z::Roof},   {0.50f, 0.98f, Z::Windscreen},
             {0.62f, 0.67f, Z::Bonnet}, {0.95f, 0.63f, Z::Bonnet}, {1.00f, 0.53f, Z::Bonnet}};
    s.belt = 0.63f;
    s.clearance = 0.45f;
    s.roofWidth = 0.72f;
    s.archFlare = 0.04f;
    s.sideGlassFrom = 0.30f;
    s.sideGlassTo = 0.62f;
    s.pillars = {0.44f};
    s.noseTaper = 0.08f;
    s.tailTaper = 0.06f;
    s.bonnetScoop = true;
    s.paintedBumpers = false;
    s.bodyShift = 0.01f;
    return s;
}

CarBodyShape Pickup() {
    CarBodyShape s;
    // Keys 0.005 apart make the bed's steep end walls. On a 5 m body that is 25 mm, well over the
    // hull's 2 mm merge gap, so both stations of a pair are kept.
    s.top = {{0.000f, 0.60f, Z::Boot},   {0.025f, 0.60f, Z::Boot},       {0.030f, 0.34f, Z::Well},
             {0.470f, 0.34f, Z::Well},   {0.475f, 0.60f, Z::RearWindow}, {0.480f, 0.97f, Z::Roof},
             {0.500f, 1.00f, Z::Roof},   {0.650f, 0.99f, Z::Windscreen}, {0.760f, 0.65f, Z::Bonnet},
             {0.950f, 0.61f, Z::Bonnet}, {1.000f, 0.52f, Z::Bonnet}};
    s.belt = 0.60f;
    s.clearance = 0.75f;
    s.roofWidth = 0.80f;
    s.sideGlassFrom = 0.48f;
    s.sideGlassTo = 0.76f;
    s.pillars = {0.60f};
    s.noseTaper = 0.08f;
    s.tailTaper = 0.02f;
    s.archFlare = 0.03f;
    s.paintedBumpers = false;
    s.bodyShift = -0.03f;
    return s;
}

CarBodyShape Van() {
    CarBodyShape s;
    // No RearWindow span: the body ends in an upright face, and the hull puts windows on a tall
    // one itself.
    s.top = {{0.00f, 0.97f, Z::Roof},   {0.03f, 1.00f, Z::Roof},   {0.74f, 0.99f, Z::Windscreen},
             {0.86f, 0.62f, Z::Bonnet}, {0.96f, 0.57f, Z::Bonnet}, {1.00f, 0.48f, Z::Bonnet}};
    s.belt = 0.55f;
    s.clearance = 0.55f;
    s.roofWidth = 0.88f;
    s.sideGlassFrom = 0.64f;
    s.sideGlassTo = 0.86f;
    s.noseTaper = 0.12f;
    s.tailTaper = 0.03f;
    s.paintedBumpers = false;
    s.bodyShift = 0.04f;
    return s;
}

CarBodyShape Buggy() {
    CarBodyShape s;
    s.top = {{0.000f, 0.50f, Z::Boot},   {0.060f, 0.62f, Z::Boot},  {0.300f, 0.64f, Z::Boot},
             {0.305f, 0.30f, Z::Well},   {0.640f, 0.30f, Z::Well},  {0.645f, 0.58f, Z::Bonnet},
             {0.950f, 0.46f, Z::Bonnet}, {1.000f, 0.38f, Z::Bonnet}};
    s.belt = 0.64f;
    s.clearance = 0.9f;
    s.roofWidth = 0.80f;
    // An empty span, so there is no side glass.
    s.sideGlassFrom = 1.0f;
    s.sideGlassTo = 1.0f;
    s.noseTaper = 0.30f;
    s.tailTaper = 0.12f;
    s.openWheels = true;
    s.cage = true;
    s.paintedBumpers = false;
    return s;
}

CarBodyShape Sport() {
    CarBodyShape s;
    s.top = {{0.00f, 0.58f, Z::Boot},   {0.04f, 0.65f, Z::Boot},   {0.20f, 0.67f, Z::RearWindow},
             {0.40f, 0.97f, Z::Roof},   {0.47f, 1.00f, Z::Roof},   {0.53f, 0.98f, Z::Windscreen},
             {0.72f, 0.57f, Z::Bonnet}, {0.93f, 0.43f, Z::Bonnet}, {1.00f, 0.33f, Z::Bonnet}};
    s.belt = 0.56f;
    s.clearance = 0.34f;
    s.roofWidth = 0.66f;
    s.archFlare = 0.05f;
    s.sideGlassFrom = 0.40f;
    s.sideGlassTo = 0.72f;
    s.noseTaper = 0.22f;
    s.tailTaper = 0.08f;
    s.bodyShift = -0.01f;
    return s;
}

CarBodyShape Suv() {
    CarBodyShape s;
    s.top = {{0.00f, 0.60f, Z::RearWindow}, {0.04f, 0.97f, Z::Roof},   {0.08f, 1.00f, Z::Roof},
             {0.60f, 0.99f, Z::Windscreen}, {0.73f, 0.67f, Z::Bonnet}, {0.94f, 0.63f, Z::Bonnet},
             {1.00f, 0.53f, Z::Bonnet}};
    s.belt = 0.60f;
    s.clearance = 0.85f;
    s.roofWidth = 0.84f;
    s.archFlare = 0.035f;
    s.sideGlassFrom = 0.06f;
    s.sideGlassTo = 0.73f;
    s.pillars = {0.26f, 0.47f};
    s.noseTaper = 0.08f;
    s.tailTaper = 0.04f;
    // The hull insets the rails by 0.04 at each end of the roof, here 0.08 to 0.56.
    s.roofRails = true;
    s.paintedBumpers = false;
    s.bodyShift = 0.02f;
    return s;
}

CarBodyShape Rally() {
    CarBodyShape s;
    s.top = {{0.00f, 0.62f, Z::RearWindow}, {0.06f, 0.96f, Z::Roof},   {0.12f, 1.00f, Z::Roof},
             {0.50f, 0.99f, Z::Windscreen}, {0.67f, 0.64f, Z::Bonnet}, {0.93f, 0.58f, Z::Bonnet},
             {1.00f, 0.47f, Z::Bonnet}};
    s.belt = 0.58f;
    s.clearance = 0.62f;
    s.roofWidth = 0.78f;
    s.archFlare = 0.06f;
    s.sideGlassFrom = 0.10f;
    s.sideGlassTo = 0.67f;
    s.pillars = {0.38f};
    s.tailTaper = 0.06f;
    s.mudFlaps = true;
    s.lightPod = true;
    s.paintedBumpers = false;
    s.bodyShift = 0.03f;
    return s;
}

}  // namespace

const CarBodyShape& CarBodyShape::For(CarStyle style) {
    // Indexed by the value of the style, so the order here must follow the CarStyle enum. Built on
    // the first call; the returned references stay valid after that.
    static const std::array<CarBodyShape, 10> shapes = {
        Sedan(), Coupe(), Hatch(), Muscle(), Pickup(), Van(), Buggy(), Sport(), Suv(), Rally()};
    auto i = static_cast<std::size_t>(style);
    // A value outside the table falls back to the first shape, the sedan.
    return shapes[i < shapes.size() ? i : 0];
}

float CarBodyShape::TopAt(float u) const {
    if (top.empty()) return 1.0f;
    if (u <= top.front().u) return top.front().h;
    for (std::size_t i = 0; i + 1 < top.size(); ++i) {
        const Key& a = top[i];
        const Key& b = top[i + 1];
        // The first span ending at or past u holds it. For the sedan at 0.29, between 0.22 and
        // 0.36, t is 0.5 and the height is 0.61 + 0.36 * 0.5 = 0.79.
        if (u <= b.u) {
            float span = b.u - a.u;
            // A span of almost no length takes the farther key's height instead of dividing by
            // nearly zero.
            float t = span > 1e-6f ? (u - a.u) / span : 1.0f;
            return a.h + (b.h - a.h) * t;
        }
    }
    return top.back().h;
}

CarBodyShape::Zone CarBodyShape::ZoneAt(float u) const {
    if (top.empty()) return Zone::Roof;
    // The strict comparison gives a key's own u to the span it starts: the sedan at 0.36 is Roof,
    // not RearWindow.
    for (std::size_t i = 0; i + 1 < top.size(); ++i)
        if (u < top[i + 1].u) return top[i].next;
    // At or past the last key, the zone of the final span applies.
    return top.size() >= 2 ? top[top.size() - 2].next : top.front().next;
}

float CarBodyShape::ZoneStart(Zone zone) const {
    for (std::size_t i = 0; i + 1 < top.size(); ++i)
        if (top[i].next == zone) return top[i].u;
    return -1.0f;
}

float CarBodyShape::ZoneEnd(Zone zone) const {
    float end = -1.0f;
    // Runs on past the first match, since a zone may cover several spans: the sedan's roof gives
    // 0.44, then 0.55.
    for (std::size_t i = 0; i + 1 < top.size(); ++i)
        if (top[i].next == zone) end = top[i + 1].u;
    return end;
}

}  // namespace vehicle
