#include "engine/spline/Spline.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"

namespace engine {
namespace {

// Table rows are at most this far apart along a segment (metres), so the linear guesses
// between rows start close to the answer.
constexpr float kRowSpacing = 0.5f;
// Even a very short segment gets 4 rows, so its bend is still followed. The upper bound limits
// memory and build time: beyond 128 m (256 rows of 0.5 m) the rows of a segment lie further apart
// than kRowSpacing.
constexpr int kMinRowsPerSegment = 4;
constexpr int kMaxRowsPerSegment = 256;
// Lengths below this count as zero, which keeps divisions and normalisations away from vanishing
// vectors.
constexpr float kTiny = 1e-6f;
constexpr float kPi = 3.14159265358979f;
// Levelled frames hold level where the tangent climbs by less than 30° (sin 30° = 0.5).
constexpr float kLevelLimit = 0.5f;
// WorldUp keeps level until the tangent is within about 5.7° of vertical.
constexpr float kWorldUpLimit = 0.995f;

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Rotates `v` by `radians` about the unit axis `k` (right-hand rule, as math::AngleAxis).
glm::vec3 Rotate(const glm::vec3& v, const glm::vec3& k, float radians) {
    // Rodrigues' formula: the part of v along k stays, the part square to it turns. k must have
    // length 1, or the result is scaled as well.
    float c = std::cos(radians), s = std::sin(radians);
    return v * c + glm::cross(k, v) * s + k * (glm::dot(k, v) * (1.0f - c));
}

// The angle that turns `from` onto `to` about the unit `axis` (both square to it).
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    // The result lies in -pi..pi and needs no unit vectors, since atan2 uses only the ratio. From
    // +X to +Y about +Z the cross term is 1 and the dot term 0, giving +pi/2.
    return std::atan2(glm::dot(glm::cross(from, to), axis), glm::dot(from, to));
}

// A unit vector square to the unit vector `t`, leaning towards `wanted` when it can.
glm::vec3 SquareTo(const glm::vec3& t, const glm::vec3& wanted) {
    // Removes the part of wanted that runs along t; what is left is square to t.
    glm::vec3 u = wanted - t * glm::dot(wanted, t);
    float len = glm::length(u);
    if (len > 1e-4f) return u / len;
    // wanted is almost parallel to t, so another direction has to serve: world up, or -Z when t
    // itself is nearly vertical. Either keeps clear of t, so the normalisation has something to
    // work on.
    glm::vec3 axis = std::fabs(t.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, -1);
    return glm::normalize(axis - t * glm::dot(axis, t));
}

// Carries the up vector `r0` of the frame at (x0, t0) to (x1, t1) by the double reflection of
// Wang et al. (2008): two mirror images make a rotation that twists as little as possible.
glm::vec3 Transport(const glm::vec3& x0, const glm::vec3& t0, const glm::vec3& r0,
                    const glm::vec3& x1, const glm::vec3& t1) {
    glm::vec3 r = r0, t = t0;
    glm::vec3 v1 = x1 - x0;
    float c1 = glm::dot(v1, v1);
    // Two places at the same spot define no mirror plane, and dividing by c1 would blow up; the
    // first reflection is then left out.
    if (c1 > 1e-12f) {
        r -= (2.0f / c1) * glm::dot(v1, r0) * v1;
        t -= (2.0f / c1) * glm::dot(v1, t0) * v1;
    }
    // The second mirror takes the reflected tangent onto t1. If they already agree it is skipped
    // for the same reason as the first.
    glm::vec3 v2 = t1 - t;
    float c2 = glm::dot(v2, v2);
    if (c2 > 1e-12f) r -= (2.0f / c2) * glm::dot(v2, r) * v2;
    // Rounding errors would add up over hundreds of rows, so the result is made square to t1 and
    // of unit length again at each step.
    return SquareTo(t1, r);
}

// 3-point Gauss-Legendre: exact for polynomials up to degree 5, far better than chords.
template <class F>
double Integrate(F&& f, double a, double b) {
    // The nodes are given for -1..1 and moved to a..b through the midpoint m and half width h. The
    // weights add up to 2, so a constant speed of 1 gives h * 2 = b - a.
    constexpr double x = 0.7745966692414834, w0 = 5.0 / 9.0, w1 = 8.0 / 9.0;
    double m = 0.5 * (a + b), h = 0.5 * (b - a);
    return h * (w0 * f(m - h * x) + w1 * f(m) + w0 * f(m + h * x));
}

// Smoothstep: 0 and 1 stay put and the slope is zero at both, so roll and size change without a
// kink at the points. A t of 0.25 gives 0.0625 * 2.5 = 0.156.
float Ease(float t) {
    return t * t * (3.0f - 2.0f * t);
}

// A bad roll or size has a harmless default, so the point is kept; a bad position has none, and
// Usable rejects it.
SplinePoint Sanitised(SplinePoint p) {
    if (!std::isfinite(p.roll)) {
        Log::WarningOnce("Spline.roll", "Spline: a point's roll is not a number; using 0");
        p.roll = 0;
    }
    if (!std::isfinite(p.size) || p.size < 0) {
        Log::WarningOnce("Spline.size", "Spline: a point's size is not a number >= 0; using 1");
        p.size = 1;
    }
    return p;
}

// One non-finite position would spread through the neighbouring cubics and every distance summed
// after them, so such a point must never reach points_.
bool Usable(const SplinePoint& p) {
    if (Finite(p.position)) return true;
    Log::WarningOnce("Spline.position", "Spline: a point with a non-finite position is dropped");
    return false;
}

}  // namespace

glm::quat SplineSample::rotation() const {
    return math::LookRotation(forward, up);
}

Spline::Spline(const std::vector<SplinePoint>& points, bool closed) : closed_(closed) {
    SetPoints(points);
}

void Spline::SetPoints(const std::vector<SplinePoint>& points) {
    points_.clear();
    points_.reserve(points.size());
    for (const SplinePoint& p : points)
        if (Usable(p)) points_.push_back(Sanitised(p));
    Changed();
}

void Spline::AddPoint(const SplinePoint& point) {
    if (!Usable(point)) return;
    points_.push_back(Sanitised(point));
    Changed();
}

// Never appends, and an unusable replacement leaves the old point and the version as they were.
void Spline::SetPoint(std::size_t index, const SplinePoint& point) {
    if (index >= points_.size()) {
        Log::WarningOnce("Spline.index", "Spline: SetPoint past the last point is ignored");
        return;
    }
    if (!Usable(point)) return;
    points_[index] = Sanitised(point);
    Changed();
}

void Spline::Clear() {
    points_.clear();
    Changed();
}

void Spline::SetClosed(bool closed) {
    // Setting the same value again neither bumps the version nor costs a rebuild.
    if (closed == closed_) return;
    closed_ = closed;
    Changed();
}

void Spline::SetUpMode(SplineUpMode mode) {
    if (mode == upMode_) return;
    upMode_ = mode;
    Changed();
}

void Spline::SetStartUp(const glm::vec3& up) {
    if (!Finite(up) || glm::length(up) < kTiny) {
        Log::WarningOnce("Spline.startUp", "Spline: a zero or non-finite start up is ignored");
        return;
    }
    // Kept at unit length because LevelUp reads its dot product with the tangent as the sine of
    // the climb.
    startUp_ = glm::normalize(up);
    Changed();
}

// Every edit that takes effect ends here. Nothing is computed yet, so adding a hundred points in a
// row costs one rebuild at the next query.
void Spline::Changed() {
    ++version_;
    dirty_ = true;
}

// Closing needs at least 3 points: four points give 4 segments closed and 3 open, while two give 1
// either way. Elsewhere in the code, a segment count equal to the point count is the test for a
// curve that really is closed.
std::size_t Spline::segmentCount() const {
    std::size_t n = points_.size();
    if (n < 2) return 0;
    return closed_ && n >= 3 ? n : n - 1;
}

float Spline::length() const {
    EnsureTables();
    return static_cast<float>(length_);
}

// Const queries come through here and may rewrite the tables, so the first query after an edit
// must not run at the same time as another. Rows are sampled from the segments, hence the order.
void Spline::EnsureTables() const {
    if (!dirty_) return;
    dirty_ = false;
    BuildSegments();
    BuildRows();
}

// Fits a centripetal Catmull-Rom cubic between each pair of neighbouring points, using the point
// before and the point after for the end tangents. The square-root spacing avoids loops and cusps
// where points lie at uneven distances.
void Spline::BuildSegments() const {
    segments_.clear();
    std::size_t count = segmentCount();
    std::size_t n = points_.size();
    bool wrap = count == n;
    // The double modulo also wraps negative indices: with 5 points, -1 % 5 is -1 in C++, then 4
    // after adding 5.
    auto at = [&](std::ptrdiff_t i) {
        std::ptrdiff_t m = static_cast<std::ptrdiff_t>(n);
        return points_[static_cast<std::size_t>(((i % m) + m) % m)].position;
    };
    segments_.reserve(count);
    for (std::size_t s = 0; s < count; ++s) {
        std::ptrdiff_t i = static_cast<std::ptrdiff_t>(s);
        glm::vec3 p1 = at(i), p2 = at(i + 1);
        // The open ends mirror their neighbour, so the curve leaves the end point straight at
        // the next one.
        glm::vec3 p0 = (wrap || s > 0) ? at(i - 1) : 2.0f * p1 - p2;
        glm::vec3 p3 = (wrap || s + 2 < n) ? at(i + 2) : 2.0f * p2 - p1;
        Segment seg;
        seg.d = p1;
        float l12 = glm::length(p2 - p1);
        if (l12 < kTiny) {
            segments_.push_back(seg);  // two points in one place: the segment stays there
            continue;
        }
        // A neighbour in the same place would make d01 or d23 zero and the tangents below
        // infinite; it is replaced by a mirrored point, as at an open end.
        if (glm::length(p1 - p0) < kTiny) p0 = 2.0f * p1 - p2;
        if (glm::length(p3 - p2) < kTiny) p3 = 2.0f * p2 - p1;
        // Centripetal knot spacing: the square root of the distances.
        float d01 = std::sqrt(glm::length(p1 - p0));
        float d12 = std::sqrt(l12);
        float d23 = std::sqrt(glm::length(p3 - p2));
        // Tangents at p1 and p2, scaled to a parameter that runs 0..1 over the segment. For points
        // 1 apart on a line, m1 = 1 + (1 / 1 - 2 / 2) = 1 and m2 likewise; then a and b vanish and
        // the curve is straight at constant speed.
        glm::vec3 m1 = (p2 - p1) + d12 * ((p1 - p0) / d01 - (p2 - p0) / (d01 + d12));
        glm::vec3 m2 = (p2 - p1) + d12 * ((p3 - p2) / d23 - (p3 - p1) / (d12 + d23));
        seg.a = 2.0f * (p1 - p2) + m1 + m2;
        seg.b = 3.0f * (p2 - p1) - 2.0f * m1 - m2;
        seg.c = m1;
        segments_.push_back(seg);
    }
}

// Lays down one row at the start and then the end of each sub-step, so a joint between segments
// has a single row. Distance accumulates over all segments, and each up vector is derived from the
// row before.
void Spline::BuildRows() const {
    rows_.clear();
    length_ = 0;
    if (segments_.empty()) return;
    double count = static_cast<double>(segments_.size());

    // WorldUp takes the level up wherever there is one; on a near-vertical stretch it carries the
    // previous up along instead, as the other modes do throughout.
    auto upFor = [&](const Row& previous, const glm::vec3& x, const glm::vec3& t) {
        if (upMode_ == SplineUpMode::WorldUp) {
            glm::vec3 level = LevelUp(t, kWorldUpLimit);
            if (level != glm::vec3(0)) return level;
        }
        return Transport(previous.position, previous.tangent, previous.up, x, t);
    };

    Row first;
    first.position = segments_[0].Position(0);
    first.tangent = TangentAt(0, 0);
    first.up = SquareTo(first.tangent, startUp_);
    rows_.push_back(first);
    double distance = 0;
    for (std::size_t s = 0; s < segments_.size(); ++s) {
        const Segment& seg = segments_[s];
        // Eight chords give a quick estimate of the length, used only to choose the number of
        // rows. An estimate of 3.2 m gives ceil(6.4) = 7 rows.
        float rough = 0;
        glm::vec3 last = seg.Position(0);
        for (int k = 1; k <= 8; ++k) {
            glm::vec3 p = seg.Position(k / 8.0f);
            rough += glm::length(p - last);
            last = p;
        }
        int sub = std::clamp(static_cast<int>(std::ceil(rough / kRowSpacing)), kMinRowsPerSegment,
                             kMaxRowsPerSegment);
        auto speed = [&](double t) {
            return static_cast<double>(glm::length(seg.Velocity(static_cast<float>(t))));
        };
        for (int j = 1; j <= sub; ++j) {
            double t0 = static_cast<double>(j - 1) / sub, t1 = static_cast<double>(j) / sub;
            distance += Integrate(speed, t0, t1);
            Row row;
            // Each segment covers an equal share of the percent range: halfway through segment 1
            // of 4 is (1 + 0.5) / 4 = 0.375, whatever the lengths.
            row.percent = (static_cast<double>(s) + t1) / count;
            row.distance = distance;
            row.position = seg.Position(static_cast<float>(t1));
            row.tangent = TangentAt(static_cast<int>(s), static_cast<float>(t1));
            row.up = upFor(rows_.back(), row.position, row.tangent);
            rows_.push_back(row);
        }
    }
    rows_.back().percent = 1.0;
    length_ = distance;
    // Has to come last, because it needs the total length and the untwisted up vectors of all
    // rows.
    TwistRows();
}

// The start up made square to the tangent. A zero vector is the signal that the tangent climbs or
// dives past limit; with limits below 1 the remainder normalised here is never zero.
glm::vec3 Spline::LevelUp(const glm::vec3& tangent, float limit) const {
    float climb = glm::dot(startUp_, tangent);
    if (std::fabs(climb) > limit) return glm::vec3(0);
    return glm::normalize(startUp_ - tangent * climb);
}

// Works out one extra angle about the tangent for each row, on top of the carried frame: in
// Levelled mode it brings the up vector level, otherwise it only closes the gap at the seam of a
// closed curve. WorldUp needs neither.
void Spline::TwistRows() const {
    std::size_t n = rows_.size();
    if (n < 2 || length_ <= 0 || upMode_ == SplineUpMode::WorldUp) return;
    bool closed = segments_.size() == points_.size();
    // A frame carried once round a closed curve comes back turned about the tangent by this.
    float closing =
        closed ? SignedAngle(rows_.back().up, rows_.front().up, rows_.front().tangent) : 0.0f;
    std::vector<float> twist(n, 0.0f);
    auto spread = [&](std::size_t i, double d0, float e0, double d1, float e1) {
        // Weighted by distance rather than by row number, since rows are not evenly spaced. Two
        // anchors at the same distance use the first value instead of dividing by zero.
        double u = d1 > d0 ? (rows_[i].distance - d0) / (d1 - d0) : 0.0;
        twist[i] = e0 + (e1 - e0) * static_cast<float>(u);
    };

    std::vector<std::size_t> anchors;
    if (upMode_ == SplineUpMode::Levelled) {
        float previous = 0;
        for (std::size_t i = 0; i < n; ++i) {
            glm::vec3 level = LevelUp(rows_[i].tangent, kLevelLimit);
            if (level == glm::vec3(0)) continue;
            // With a previous twist of 3.0 and a raw angle of -0.1, round(3.1 / pi) is 1 and the
            // angle becomes about 3.04, a small step instead of a jump of 3.1.
            float e = SignedAngle(rows_[i].up, level, rows_[i].tangent);
            // Level upside down serves as well as level: whole half turns keep e continuous.
            e += kPi * std::round((previous - e) / kPi);
            twist[i] = e;
            previous = e;
            anchors.push_back(i);
        }
    }
    if (!anchors.empty()) {
        // Rows between two level places are too steep to have a level of their own; their twist
        // runs smoothly from one anchor to the other.
        for (std::size_t k = 0; k + 1 < anchors.size(); ++k) {
            std::size_t a = anchors[k], b = anchors[k + 1];
            for (std::size_t i = a + 1; i < b; ++i)
                spread(i, rows_[a].distance, twist[a], rows_[b].distance, twist[b]);
        }
        std::size_t first = anchors.front(), last = anchors.back();
        if (closed) {
            // Past the last level place the twist heads for the first one, met again after
            // the seam, where it is the same correction seen one trip round later.
            float again = twist[first] + closing;
            again += 2 * kPi * std::round((twist[last] - again) / (2 * kPi));
            double d0 = rows_[last].distance, d1 = length_ + rows_[first].distance;
            for (std::size_t i = last + 1; i < n; ++i) spread(i, d0, twist[last], d1, again);
            for (std::size_t i = 0; i < first; ++i) {
                twist[i] = twist[last] +
                           (again - twist[last]) *
                               static_cast<float>((length_ + rows_[i].distance - d0) / (d1 - d0));
            }
        } else {
            // An open curve has nothing to head for beyond its outermost level places, so the
            // twist simply stays at the nearest one's value.
            for (std::size_t i = 0; i < first; ++i) twist[i] = twist[first];
            for (std::size_t i = last + 1; i < n; ++i) twist[i] = twist[last];
        }
    } else if (closed) {
        // The first row gets no twist and the last the whole of closing, so both show the same up
        // vector and the turn is spread evenly over the length.
        for (std::size_t i = 0; i < n; ++i)
            twist[i] = closing * static_cast<float>(rows_[i].distance / length_);
    }
    for (std::size_t i = 0; i < n; ++i) {
        // The angle is kept next to the turned up vector because Evaluate blends the difference
        // between neighbouring rows. An angle alone could not be recovered from the vectors once
        // it exceeds half a turn.
        rows_[i].twist = twist[i];
        if (twist[i] != 0) rows_[i].up = Rotate(rows_[i].up, rows_[i].tangent, twist[i]);
    }
}

// Closed curves wrap: 1.25 becomes 0.25 and -0.25 becomes 0.75, but exactly 1 stays 1, so the end
// can still be addressed. Open curves stop at their ends, and non-finite input means the start.
double Spline::ClampPercent(double percent) const {
    if (!std::isfinite(percent)) return 0;
    if (segmentCount() == points_.size() && segmentCount() > 0) {
        if (percent >= 0 && percent <= 1) return percent;
        double w = percent - std::floor(percent);
        return w;
    }
    return std::clamp(percent, 0.0, 1.0);
}

// Splits a percent into segment and local t: 0.375 of 4 segments is 1.5, so segment 1 at t 0.5. A
// percent of 1 would point past the end and becomes the last segment at t 1.
int Spline::Locate(double percent, float& t) const {
    int count = static_cast<int>(segments_.size());
    double s = percent * count;
    int i = std::clamp(static_cast<int>(std::floor(s)), 0, count - 1);
    t = static_cast<float>(std::clamp(s - i, 0.0, 1.0));
    return i;
}

glm::vec3 Spline::TangentAt(int segment, float t) const {
    const Segment& seg = segments_[segment];
    glm::vec3 v = seg.Velocity(t);
    float len = glm::length(v);
    if (len > kTiny) return v / len;
    // A cusp or a segment of zero length: look a little either side, then along the chords.
    glm::vec3 d = seg.Position(std::min(t + 1e-3f, 1.0f)) - seg.Position(std::max(t - 1e-3f, 0.0f));
    if (glm::length(d) > kTiny) return glm::normalize(d);
    int count = static_cast<int>(segments_.size());
    // Widens the search one segment at a time, trying the later neighbour before the earlier one.
    // If all points share one place, the direction is +Z.
    for (int k = 1; k < count; ++k) {
        for (int i : {segment + k, segment - k}) {
            if (i < 0 || i >= count) continue;
            glm::vec3 chord = segments_[i].Position(1) - segments_[i].Position(0);
            if (glm::length(chord) > kTiny) return glm::normalize(chord);
        }
    }
    return {0, 0, 1};
}

// The last row whose percent is not above the given one. At 1 that is the final row, which has no
// successor, so callers check before reading row + 1.
std::size_t Spline::RowBefore(double percent) const {
    auto it = std::upper_bound(rows_.begin(), rows_.end(), percent,
                               [](double p, const Row& r) { return p < r.percent; });
    if (it == rows_.begin()) return 0;
    return static_cast<std::size_t>(it - rows_.begin()) - 1;
}

double Spline::DistanceFromRow(std::size_t row, double percent) const {
    double from = rows_[row].percent;
    if (percent <= from) return 0;
    float unused;
    // The segment is chosen at the midpoint of the stretch: from itself may sit exactly on a
    // joint, where rounding could pick the segment before. A stretch never crosses a joint,
    // because each joint has a row.
    int seg = Locate(0.5 * (from + percent), unused);
    double count = static_cast<double>(segments_.size());
    double t0 = from * count - seg, t1 = percent * count - seg;
    const Segment& s = segments_[seg];
    return Integrate(
        [&](double t) {
            return static_cast<double>(glm::length(s.Velocity(static_cast<float>(t))));
        },
        t0, t1);
}

float Spline::RollAt(int segment, float t) const {
    std::size_t n = points_.size();
    // The modulo matters on the last segment of a closed curve, whose end is point 0 again.
    const SplinePoint& a = points_[static_cast<std::size_t>(segment) % n];
    const SplinePoint& b = points_[static_cast<std::size_t>(segment + 1) % n];
    return a.roll + (b.roll - a.roll) * Ease(t);
}

float Spline::SizeAt(int segment, float t) const {
    std::size_t n = points_.size();
    const SplinePoint& a = points_[static_cast<std::size_t>(segment) % n];
    const SplinePoint& b = points_[static_cast<std::size_t>(segment + 1) % n];
    return a.size + (b.size - a.size) * Ease(t);
}

// Carries the frame from the row before to the exact place, adds the share of twist up to the next
// row, levels it if the mode asks for that and applies the point's roll last, so that roll is
// measured from the finished frame.
SplineSample Spline::Evaluate(double percent) const {
    SplineSample out;
    if (points_.empty()) return out;
    EnsureTables();
    if (segments_.empty()) {
        // One point: a place with a level frame and nowhere to go.
        out.position = points_[0].position;
        // out.forward still has its default here, since a single point has no direction.
        out.up = SquareTo(out.forward, startUp_);
        out.right = glm::normalize(glm::cross(out.up, out.forward));
        out.size = points_[0].size;
        return out;
    }
    double p = ClampPercent(percent);
    float t;
    int seg = Locate(p, t);
    out.percent = p;
    out.position = segments_[seg].Position(t);
    out.forward = TangentAt(seg, t);
    std::size_t row = RowBefore(p);
    const Row& r = rows_[row];
    double distance = r.distance + DistanceFromRow(row, p);
    out.distance = static_cast<float>(distance);

    glm::vec3 up = Transport(r.position, r.tangent, r.up, out.position, out.forward);
    if (row + 1 < rows_.size()) {
        const Row& next = rows_[row + 1];
        double span = next.distance - r.distance;
        float u = span > 0 ? static_cast<float>((distance - r.distance) / span) : 0.0f;
        // The row's up vector already contains its own twist, so only the part gained since then
        // is added.
        float extra = (next.twist - r.twist) * u;
        if (extra != 0) up = Rotate(up, out.forward, extra);
    }
    if (upMode_ != SplineUpMode::RotationMinimising) {
        glm::vec3 level =
            LevelUp(out.forward, upMode_ == SplineUpMode::WorldUp ? kWorldUpLimit : kLevelLimit);
        if (level != glm::vec3(0)) {
            // Levelled rows may rest upside down after a loop, so the level vector takes the side
            // the frame is already on; forcing it upright would flip it over. WorldUp is always
            // upright.
            bool flipped = upMode_ == SplineUpMode::Levelled && glm::dot(up, level) < 0;
            up = flipped ? -level : level;
        }
    }
    out.roll = RollAt(seg, t);
    out.size = SizeAt(seg, t);
    if (out.roll != 0) up = Rotate(up, out.forward, glm::radians(out.roll));
    // Rebuilds right and up from cross products, so the three axes stay square to each other after
    // the rotations.
    out.right = glm::normalize(glm::cross(up, out.forward));
    out.up = glm::cross(out.forward, out.right);
    return out;
}

SplineSample Spline::EvaluateAtDistance(float distance) const {
    return Evaluate(DistanceToPercent(distance));
}

// Skips the frame, roll and distance work of Evaluate, for callers that need only the place.
glm::vec3 Spline::EvaluatePosition(double percent) const {
    if (points_.empty()) return glm::vec3(0);
    EnsureTables();
    if (segments_.empty()) return points_[0].position;
    float t;
    int seg = Locate(ClampPercent(percent), t);
    return segments_[seg].Position(t);
}

float Spline::PercentToDistance(double percent) const {
    EnsureTables();
    if (rows_.empty()) return 0;
    double p = ClampPercent(percent);
    std::size_t row = RowBefore(p);
    return static_cast<float>(rows_[row].distance + DistanceFromRow(row, p));
}

// Inverts the distance table: finds the two rows around the distance, guesses linearly between
// them and refines on the true arc length. A closed curve of length 100 takes 130 as 30; an open
// one stops at its end.
double Spline::DistanceToPercent(float distance) const {
    EnsureTables();
    if (rows_.empty() || length_ <= 0) return 0;
    double d = std::isfinite(distance) ? static_cast<double>(distance) : 0.0;
    if (segmentCount() == points_.size() && (d < 0 || d > length_))
        d -= std::floor(d / length_) * length_;
    d = std::clamp(d, 0.0, length_);
    auto it = std::upper_bound(rows_.begin(), rows_.end(), d,
                               [](double v, const Row& r) { return v < r.distance; });
    if (it == rows_.end()) return 1.0;
    std::size_t row = it == rows_.begin() ? 0 : static_cast<std::size_t>(it - rows_.begin()) - 1;
    const Row& a = rows_[row];
    const Row& b = rows_[row + 1];
    double span = b.distance - a.distance;
    // Rows at the same distance come from points in one place; there is nothing to interpolate.
    if (span <= 0) return a.percent;
    double p = a.percent + (b.percent - a.percent) * ((d - a.distance) / span);
    double count = static_cast<double>(segments_.size());
    // Newton on the arc length: the linear guess is already close, two steps are plenty.
    for (int k = 0; k < 2; ++k) {
        double err = d - (a.distance + DistanceFromRow(row, p));
        float t;
        int seg = Locate(p, t);
        // Metres per unit of percent: the velocity is per unit of t, and t runs count times as
        // fast as percent.
        double speed = glm::length(segments_[seg].Velocity(t)) * count;
        // The curve stands still here, so the step would be unbounded; the guess so far is kept.
        if (speed < 1e-9) break;
        p = std::clamp(p + err / speed, a.percent, b.percent);
    }
    return p;
}

// On a closed curve the last point lies before 1, since the segment back to the start follows it:
// point 3 of 4 is at 0.75. On an open one it is at 1.
double Spline::PointPercent(std::size_t index) const {
    std::size_t count = segmentCount();
    if (count == 0) return 0;
    return std::min(static_cast<double>(index) / static_cast<double>(count), 1.0);
}

// Tries the straight piece between each pair of rows, so the cost grows with the table and a curve
// passing near the point several times still yields the nearest pass. Only the best piece is then
// refined.
double Spline::Project(const glm::vec3& point) const {
    EnsureTables();
    if (rows_.size() < 2) return 0;
    double best = INFINITY, bestPercent = 0;
    for (std::size_t r = 0; r + 1 < rows_.size(); ++r) {
        glm::vec3 a = rows_[r].position, ab = rows_[r + 1].position - a;
        float len2 = glm::dot(ab, ab);
        float u = len2 > 0 ? std::clamp(glm::dot(point - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        glm::vec3 q = a + ab * u - point;
        double d2 = glm::dot(q, q);
        if (d2 < best) {
            best = d2;
            bestPercent = rows_[r].percent + (rows_[r + 1].percent - rows_[r].percent) * u;
        }
    }
    // Polish on the curve itself: Newton on the squared distance.
    float t;
    int seg = Locate(bestPercent, t);
    const Segment& s = segments_[seg];
    for (int k = 0; k < 5; ++k) {
        glm::vec3 off = s.Position(t) - point;
        glm::vec3 v = s.Velocity(t);
        float f = glm::dot(v, off);
        // Derivative of f. It can turn zero or negative away from the curve, where a step is
        // undefined or leads to a farthest point.
        float df = glm::dot(s.Acceleration(t), off) + glm::dot(v, v);
        if (std::fabs(df) < 1e-12f) break;
        // Held to 0..1, so the refinement stays within the segment the search chose.
        float next = std::clamp(t - f / df, 0.0f, 1.0f);
        glm::vec3 nextOff = s.Position(next) - point;
        // Only steps that come closer: far from the curve Newton can head for a maximum.
        if (glm::dot(nextOff, nextOff) >= glm::dot(off, off)) break;
        t = next;
    }
    return std::clamp((seg + static_cast<double>(t)) / static_cast<double>(segments_.size()), 0.0,
                      1.0);
}

}  // namespace engine
