#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

/// One control point of a Spline, in the space of the node that owns the spline (metres).
struct SplinePoint {
    glm::vec3 position{0};
    /// Degrees about the forward axis on top of the spline's own frame. Positive turns the up
    /// vector towards the left, so the right edge rises (a positive Z angle in the engine).
    float roll = 0;
    /// Scales the cross-section laid along the spline (its x and y); 1 keeps a sample's size.
    float size = 1;
};

/// The frame of a spline at one place. forward, up and right are unit length and at right
/// angles (right = up × forward, as Transform has it).
struct SplineSample {
    glm::vec3 position{0};
    glm::vec3 forward{0, 0, 1};
    glm::vec3 up{0, 1, 0};
    glm::vec3 right{1, 0, 0};
    float size = 1;
    float roll = 0;  ///< degrees, already applied to up and right
    double percent = 0;
    float distance = 0;  ///< metres along the spline from its start

    /// The rotation whose +Z is forward and whose +Y is up.
    glm::quat rotation() const;
};

/// How the up vector is carried along a spline before roll is added.
enum class SplineUpMode {
    /// Rotation-minimising frames between the places where the spline runs within 30° of
    /// level, which are held level (or level upside down, as at the top of a loop); the twist
    /// that carrying the frame from one such place to the next leaves is spread evenly over the
    /// stretch between them. Vertical loops never flip, and loops with a sideways shift,
    /// climbing spirals and banked turns come out level.
    Levelled,
    /// Pure rotation-minimising frames: no twist of their own, so nothing flips, but a path
    /// that climbs while it turns (a loop with a sideways shift) comes out leaning, as a frame
    /// carried along it does.
    RotationMinimising,
    /// The start up made square to the tangent: always level, never upside down, for tracks
    /// that never go vertical. Falls back to the carried frame where they do.
    WorldUp,
};

/// A smooth curve through control points: centripetal Catmull-Rom, which passes through every
/// point and makes no cusps or kinks where points are unevenly spaced. Open or closed.
/// Positions are read at a normalised percent (0 at the first point, 1 at the last, each
/// segment an equal share) or at a distance in metres through an arc-length table. Tables are
/// built on the first query after a change, so queries from several threads need the tables
/// built first (any query does it); a Spline is a value (copies are independent).
class Spline {
public:
    Spline() = default;
    explicit Spline(const std::vector<SplinePoint>& points, bool closed = false);

    /// Points with non-finite coordinates are dropped; a non-finite roll becomes 0 and a size
    /// that is not finite or below 0 becomes 1 (each logged once).
    void SetPoints(const std::vector<SplinePoint>& points);
    void AddPoint(const SplinePoint& point);
    /// Ignored (and logged once) when `index` is out of range.
    void SetPoint(std::size_t index, const SplinePoint& point);
    void Clear();
    const std::vector<SplinePoint>& points() const { return points_; }
    std::size_t pointCount() const { return points_.size(); }

    /// A closed spline also runs from the last point back to the first (three points or more).
    bool closed() const { return closed_; }
    void SetClosed(bool closed);
    /// Levelled unless set.
    SplineUpMode upMode() const { return upMode_; }
    void SetUpMode(SplineUpMode mode);
    /// The up vector wanted at percent 0 (before roll), made square to the tangent there; also
    /// the level that WorldUp keeps. World up unless set; zero or non-finite is ignored.
    glm::vec3 startUp() const { return startUp_; }
    void SetStartUp(const glm::vec3& up);

    /// Rises on every change, so users of the spline can tell when to rebuild.
    std::uint64_t version() const { return version_; }

    std::size_t segmentCount() const;
    /// Metres along the whole spline.
    float length() const;

    /// Clamped to 0..1 on an open spline, wrapped on a closed one (1 stays the end).
    SplineSample Evaluate(double percent) const;
    /// Metres from the start, clamped to 0..length (wrapped when closed).
    SplineSample EvaluateAtDistance(float distance) const;
    glm::vec3 EvaluatePosition(double percent) const;
    float PercentToDistance(double percent) const;
    double DistanceToPercent(float distance) const;
    /// The percent of control point `index` (clamped to the last point).
    double PointPercent(std::size_t index) const;

    /// The percent of the place on the spline nearest to `point` (same space as the points).
    double Project(const glm::vec3& point) const;
    SplineSample ProjectSample(const glm::vec3& point) const { return Evaluate(Project(point)); }

private:
    // p(t) = ((a t + b) t + c) t + d for t in 0..1.
    struct Segment {
        glm::vec3 a{0}, b{0}, c{0}, d{0};
        glm::vec3 Position(float t) const { return ((a * t + b) * t + c) * t + d; }
        glm::vec3 Velocity(float t) const { return (3.0f * a * t + 2.0f * b) * t + c; }
        glm::vec3 Acceleration(float t) const { return 6.0f * a * t + 2.0f * b; }
    };
    // A row of the arc-length table. up is the carried up without roll, already turned by
    // twist (radians about the tangent), the correction that levelling or closing adds there.
    struct Row {
        double percent = 0;
        double distance = 0;
        glm::vec3 position{0};
        glm::vec3 tangent{0, 0, 1};
        glm::vec3 up{0, 1, 0};
        float twist = 0;
    };

    void Changed();
    void EnsureTables() const;
    void BuildSegments() const;
    void BuildRows() const;
    // Spreads corrections over the carried ups (levelling, or the closing turn).
    void TwistRows() const;
    // startUp made square to `tangent`, or zero where the tangent's climb (the sine of its
    // angle to level) passes `limit`.
    glm::vec3 LevelUp(const glm::vec3& tangent, float limit) const;
    double ClampPercent(double percent) const;
    // Segment index and local t of a percent.
    int Locate(double percent, float& t) const;
    glm::vec3 TangentAt(int segment, float t) const;
    // Index of the table row at or before `percent`.
    std::size_t RowBefore(double percent) const;
    // Metres from row `row` to `percent` (inside the row's interval).
    double DistanceFromRow(std::size_t row, double percent) const;
    float RollAt(int segment, float t) const;
    float SizeAt(int segment, float t) const;

    std::vector<SplinePoint> points_;
    bool closed_ = false;
    SplineUpMode upMode_ = SplineUpMode::Levelled;
    glm::vec3 startUp_{0, 1, 0};
    std::uint64_t version_ = 1;

    mutable bool dirty_ = true;
    mutable std::vector<Segment> segments_;
    mutable std::vector<Row> rows_;
    mutable double length_ = 0;
};

}  // namespace engine
