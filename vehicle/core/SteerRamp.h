#pragma once

namespace vehicle {

/// Turns an on/off steering request (keys, the on-screen arrows) into a steer that builds up
/// as a hand on a wheel would: the rate rises over riseSeconds after a press, the steer goes
/// back to centre faster than it left, and at speed it turns slower and not as far, where a
/// full lock would only slide the tyres. Analog requests (a stick, a wheel) never pass through
/// it.
class SteerRamp {
public:
    struct Tuning {
        /// Seconds for the steer rate to build from nothing to full after a press.
        float riseSeconds = 0.15f;
        /// Steer per second at full rate, at low speed.
        float rate = 1.5f;
        /// Steer per second back towards centre on release or while turning the other way.
        float returnRate = 5.0f;
        /// Up to this speed (km/h) the keys reach full lock at the full rate…
        float lowKmh = 10;
        /// …and from this speed on they reach only `highLimit` at `highRate` times the rate.
        float highKmh = 100;
        float highLimit = 0.4f;
        float highRate = 0.6f;
    };

    Tuning tuning;

    /// One step of `dt` seconds with `request` held (-1 left, 0 none, 1 right; anything else
    /// is taken by its sign) at `speedKmh`; returns the steer, -1..1.
    float Step(float request, float dt, float speedKmh);
    float value() const { return value_; }
    /// Back to centre at once (a new car, control taken away).
    void Reset();

    /// The furthest the keys steer at `speedKmh` (1 at low speed).
    float Limit(float speedKmh) const;

private:
    float value_ = 0;
    float build_ = 0;  // 0..1: how far the rate has built up
    int direction_ = 0;
    int lastDirection_ = 0;  // the way the last press went
};

}  // namespace vehicle
