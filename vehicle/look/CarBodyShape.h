#pragma once

#include <vector>

#include "vehicle/look/CarLookSettings.h"

namespace vehicle {

/// The silhouette of a body style, in fractions so that one shape fits any size: along the
/// body u runs from the rear end (0) to the front end (1); up, h runs from the floor (0) to
/// the roof (1). The look builder lofts the body from these numbers.
struct CarBodyShape {
    /// What the top of the body is over a span of the side profile.
    enum class Zone { Boot, RearWindow, Roof, Windscreen, Bonnet, Well };
    /// A point of the top contour; `next` is the zone up to the following point.
    struct Key {
        float u;
        float h;
        Zone next;
    };

    /// Rear to front. Inside a Well (a pickup bed, a buggy's cockpit) h is the well's floor and
    /// the rails stay at the beltline.
    std::vector<Key> top;
    /// Height of the beltline, where the side windows start.
    float belt = 0.6f;
    /// Floor height over the wheel radius.
    float clearance = 0.5f;
    /// Roof half width over the body's half width.
    float roofWidth = 0.76f;
    /// How much the plan narrows towards the nose and the tail (share of the half width).
    float noseTaper = 0.16f;
    float tailTaper = 0.10f;
    /// Metres the sides swell out over the wheels.
    float archFlare = 0.0f;
    /// The u span with side windows; pillars (u of their centres) split it.
    float sideGlassFrom = 0.3f;
    float sideGlassTo = 0.7f;
    std::vector<float> pillars;
    /// How far the body's centre sits ahead of the wheelbase's centre, share of the length.
    float bodyShift = 0.0f;
    /// Wheels stand outside a narrow tub (no arches).
    bool openWheels = false;
    /// A roll cage up to the roof height instead of a closed cabin.
    bool cage = false;
    bool roofRails = false;
    bool bonnetScoop = false;
    /// Bumpers in the paint colour; otherwise in the trim colour.
    bool paintedBumpers = true;
    bool mudFlaps = false;
    /// A bar of extra lamps over the windscreen.
    bool lightPod = false;

    /// The shape of a style.
    static const CarBodyShape& For(CarStyle style);
    /// The top contour's height at u (linear between keys).
    float TopAt(float u) const;
    /// The zone of the span that holds u (the span starting at u when u is on a key).
    Zone ZoneAt(float u) const;
    /// The u of the first key that starts a span of `zone`, or -1 when there is none.
    float ZoneStart(Zone zone) const;
    /// The u where the last span of `zone` ends, or -1.
    float ZoneEnd(Zone zone) const;
};

}  // namespace vehicle
