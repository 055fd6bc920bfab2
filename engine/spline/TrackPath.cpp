#include "engine/spline/TrackPath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

float Ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// One NaN or infinity let through here would reach position_ or heading_ and spoil every later
// piece.
bool Usable(const char* piece, std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) {
            Log::WarningOnce(std::string("TrackPath.") + piece, "TrackPath: ", piece,
                             " with a value that is not a number is skipped");
            return false;
        }
    return true;
}

// Rounding up keeps gaps within `spacing`: a span of 25 at spacing 10 gives 3 steps of about 8.3.
int Steps(float span, float spacing, int least) {
    return std::max(least, static_cast<int>(std::ceil(span / spacing)));
}

}  // namespace

TrackPath::TrackPath(const glm::vec3& start, float headingDegrees, float spacing)
    : position_(std::isfinite(start.x) && std::isfinite(start.y) && std::isfinite(start.z)
                    ? start
                    : glm::vec3(0)),
      heading_(std::isfinite(headingDegrees) ? headingDegrees : 0.0f),
      spacing_(std::isfinite(spacing) ? std::clamp(spacing, 1.0f, 100.0f) : 10.0f) {}

glm::vec3 TrackPath::forward() const {
    float a = glm::radians(heading_);
    return {std::sin(a), 0, std::cos(a)};
}

glm::vec3 TrackPath::right() const {
    float a = glm::radians(heading_);
    return {std::cos(a), 0, -std::sin(a)};
}

void TrackPath::Begin() {
    if (points_.empty()) Add(position_, 0);
}

void TrackPath::Add(const glm::vec3& position, float roll) {
    SplinePoint p;
    p.position = position;
    p.roll = roll;
    points_.push_back(p);
}

TrackPath& TrackPath::Straight(float length) {
    if (!Usable("Straight", {length}) || length <= 0) return *this;
    Begin();
    glm::vec3 start = position_, f = forward();
    int n = Steps(length, spacing_, 1);
    for (int i = 1; i <= n; ++i) Add(start + f * (length * static_cast<float>(i) / n), 0);
    position_ = start + f * length;
    return *this;
}

TrackPath& TrackPath::Ramp(float length, float rise) {
    if (!Usable("Ramp", {length, rise}) || length <= 0) return *this;
    Begin();
    glm::vec3 start = position_, f = forward();
    // Dense, with a profile that is flat to the second derivative at both ends: the curve
    // through the points then barely bends before the ramp starts or after it ends.
    int n = Steps(length, std::min(spacing_, length / 8), 8);
    for (int i = 1; i <= n; ++i) {
        float u = static_cast<float>(i) / n;
        // Halfway, u = 0.5 gives 0.125 * 4 = 0.5, so half the rise is reached there.
        float lift = u * u * u * (u * (u * 6.0f - 15.0f) + 10.0f);
        Add(start + f * (length * u) + glm::vec3(0, rise * lift, 0), 0);
    }
    position_ = start + f * length + glm::vec3(0, rise, 0);
    return *this;
}

TrackPath& TrackPath::Turn(float degrees, float radius, float bankDegrees) {
    if (!Usable("Turn", {degrees, radius, bankDegrees}) || radius <= 0 || degrees == 0)
        return *this;
    Begin();
    float side = degrees > 0 ? 1.0f : -1.0f;
    glm::vec3 centre = position_ + right() * (radius * side);
    float startHeading = heading_;
    float arc = glm::radians(std::fabs(degrees)) * radius;
    // Tight turns need points by angle too: 90 degrees at radius 5 is an arc of 7.9, just 2 steps
    // at spacing 10, but 9 by angle.
    int n = std::max(Steps(arc, spacing_, 2), static_cast<int>(std::ceil(std::fabs(degrees) / 10)));
    for (int i = 1; i <= n; ++i) {
        float u = static_cast<float>(i) / n;
        // Must come before the Add below, since right() reads heading_ to swing the point round
        // the centre.
        heading_ = startHeading + degrees * u;
        // Outside its own third each factor is 1. At u = 1/6 the first is Ease(0.5) = 0.5, so half
        // the bank is on.
        float lean = Ease(u * 3.0f) * Ease((1.0f - u) * 3.0f);
        // Leaning into a right turn lowers the right edge: a negative roll.
        Add(centre - right() * (radius * side), -side * bankDegrees * lean);
    }
    heading_ = startHeading + degrees;
    position_ = points_.back().position;
    return *this;
}

TrackPath& TrackPath::Loop(float radius, float lateralShift) {
    if (!Usable("Loop", {radius, lateralShift}) || radius <= 0) return *this;
    Begin();
    glm::vec3 start = position_, h = forward(), r = right(), up(0, 1, 0);
    // The loop is a helix whose axis leans from the road's right by its pitch: its tangent at
    // the foot and at the exit is the road's own heading, and a car held straight on the inside
    // of a cylinder runs a helix, so a car that enters square and is not steered comes round on
    // the road and out beside its entry. (A plane circle pushed aside would take such a car to
    // the loop's side by the top.) The exit is lateralShift to the right and, the axis leaning
    // forwards, a little ahead of the entry.
    const float sn = std::clamp(lateralShift / (2 * kPi * radius), -0.7f, 0.7f);
    const float c = std::sqrt(1 - sn * sn);
    const glm::vec3 f = h * c - r * sn;  // the circle's own forward, turned towards the left
    const glm::vec3 axis = r * c + h * sn;
    const float climb = 2 * kPi * radius * sn / c;  // along the axis over one turn
    int n = Steps(2 * kPi * radius, spacing_, 16);
    for (int i = 1; i <= n; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / n;
        Add(start + f * (radius * std::sin(a)) + up * (radius * (1.0f - std::cos(a))) +
                axis * (climb * a / (2 * kPi)),
            0);
    }
    position_ = points_.back().position;
    return *this;
}

Spline TrackPath::ToSpline() const {
    return Spline(points_, false);
}

}  // namespace engine
