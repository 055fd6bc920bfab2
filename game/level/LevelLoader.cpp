#include "game/level/LevelLoader.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>

#include <glm/gtc/constants.hpp>

#include "engine/core/FileRead.h"
#include "engine/core/JsonFields.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentPaths.h"
#include "engine/spline/TrackPath.h"
#include "engine/spline/TrackSamples.h"
#include "engine/tween/Ease.h"
#include "game/level/CourseBuilder.h"
#include "game/profile/Constants.h"

namespace game {
namespace {

using nlohmann::json;

// Far beyond any course, small enough that the physics and the float maths stay sane.
constexpr float kMaxCoordinate = 20000;
constexpr float kMaxSize = 10000;
// A longer array is noted and dropped whole, not cut to this length.
constexpr std::size_t kMaxListLength = 4096;
// One billion stays below the 32-bit limit of about 2.147 billion.
constexpr int kMaxScoreRequire = 1000000000;
/// An hour: longer than any run is meant to take.
constexpr float kMaxPar = 3600;

/// The length and the path points of one step, as TrackPath lays it.
struct StepCost {
    double metres = 0;
    std::int64_t points = 0;
};

/// The length of a curve given as a point of u in [0, 1], summed over short chords.
template <class Point>
double CurveLength(Point at) {
    constexpr int kChords = 32;
    double length = 0;
    glm::dvec3 last = at(0.0);
    for (int i = 1; i <= kChords; ++i) {
        glm::dvec3 next = at(static_cast<double>(i) / kChords);
        length += glm::length(next - last);
        last = next;
    }
    return length;
}

StepCost CostOfStep(const TrackStep& s, float spacing) {
    const double gap = std::isfinite(spacing) ? std::clamp(spacing, 1.0f, 100.0f) : 10.0;
    auto over = [gap](double metres) { return static_cast<std::int64_t>(std::ceil(metres / gap)); };
    switch (s.kind) {
        case TrackStep::Kind::Straight:
            return {s.length, std::max<std::int64_t>(1, over(s.length))};
        case TrackStep::Kind::Ramp: {
            // TrackPath's ramp: steepest in the middle, level at both ends.
            const double length = CurveLength([&](double u) {
                return glm::dvec3(0, s.rise * u * u * u * (u * (u * 6 - 15) + 10), s.length * u);
            });
            return {length, std::max<std::int64_t>(8, over(s.length))};
        }
        case TrackStep::Kind::Turn: {
            const double arc = glm::radians(std::fabs(static_cast<double>(s.degrees))) * s.radius;
            const auto byAngle = static_cast<std::int64_t>(std::ceil(std::fabs(s.degrees) / 10));
            return {arc, std::max({std::int64_t{2}, over(arc), byAngle})};
        }
        case TrackStep::Kind::Loop: {
            // Round once while moving aside by the shift.
            const double r = s.radius, tau = 2 * glm::pi<double>();
            const double length = CurveLength([&](double u) {
                const double a = tau * u;
                return glm::dvec3(s.shift * 0.5 * (1 - std::cos(a * 0.5)), r * (1 - std::cos(a)),
                                  r * std::sin(a));
            });
            return {length, std::max<std::int64_t>(16, over(tau * r))};
        }
    }
    return {};
}

/// Vertices of one slice of a piece kind's sample mesh.
std::int64_t VerticesPerSlice(CoursePiece::Kind kind) {
    static const std::map<CoursePiece::Kind, std::int64_t> counts = [] {
        auto count = [](const std::shared_ptr<engine::Mesh>& m) {
            return static_cast<std::int64_t>(m->positions.size());
        };
        return std::map<CoursePiece::Kind, std::int64_t>{
            {CoursePiece::Kind::Road, count(engine::TrackSamples::RoadWithWalls())},
            {CoursePiece::Kind::Metal, count(engine::TrackSamples::MetalTrack())},
            {CoursePiece::Kind::Tube, count(engine::TrackSamples::Tube())},
            {CoursePiece::Kind::HalfPipe, count(engine::TrackSamples::HalfPipe())},
            {CoursePiece::Kind::Bridge, count(engine::TrackSamples::NarrowBridge())},
        };
    }();
    auto it = counts.find(kind);
    return it == counts.end() ? 0 : it->second;
}

/// Adds the slices and vertices of a piece whose course is `metres` long (CourseBuilder lays
/// one slice per whole metre and slicesPerMetre, at least two).
void AddPieceMesh(LevelCost& cost, const CoursePiece& piece, double metres) {
    const std::int64_t slices = std::max<std::int64_t>(
        2, static_cast<std::int64_t>(metres) * std::max(1, piece.slicesPerMetre));
    cost.slices += slices;
    cost.vertices += slices * VerticesPerSlice(piece.kind);
    cost.pieces += 1;
}

void AddObjects(LevelCost& cost, const LevelTemplate& level) {
    cost.props = static_cast<std::int64_t>(level.props.size());
    cost.objects = static_cast<std::int64_t>(level.blocks.size() + level.scenery.size() +
                                             level.checkpoints.size() + level.slowdowns.size() +
                                             level.introPoints.size() + level.turbines.size());
    for (const ChainPlace& c : level.chains) cost.objects += 1 + c.links;
}

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

/// The cursor of a piece at a named point: the road's surface and the heading there.
struct Marker {
    glm::vec3 position{0};
    float heading = 90;
};

/// Checks one level file's values one by one with the engine's checked reader; each problem
/// is noted by its path ("pieces[2].kind", ".par" at the top), and the loader logs them once
/// per file.
class Reader {
public:
    explicit Reader(std::string source) : source_(std::move(source)) {}

    // For values that have the right type but mean nothing to the caller, such as an unknown kind
    // or marker name.
    void Note(const std::string& path) { problems_.push_back(path); }
    const std::vector<std::string>& problems() const { return problems_; }

    /// The fields of `j`, named under `path`.
    engine::JsonFields Fields(const json& j, const std::string& path) {
        engine::JsonFields fields(j, path, problems_);
        fields.DotAtRoot();
        return fields;
    }

    bool Float(const json& j, const char* key, float& out, float lo, float hi,
               const std::string& path) {
        return Fields(j, path).Read(key, out, lo, hi);
    }

    bool Int(const json& j, const char* key, int& out, int lo, int hi, const std::string& path) {
        return Fields(j, path).Read(key, out, lo, hi);
    }

    bool String(const json& j, const char* key, std::string& out, const std::string& path) {
        return Fields(j, path).Read(key, out);
    }

    /// An array of `n` finite numbers within [lo, hi].
    template <int N>
    bool Vec(const json& v, glm::vec<N, float>& out, float lo, float hi, const std::string& path) {
        return Fields(v, path).ReadVec<N>(v, out, lo, hi, path);
    }

    template <int N>
    bool Vec(const json& j, const char* key, glm::vec<N, float>& out, float lo, float hi,
             const std::string& path) {
        return Fields(j, path).Read<N>(key, out, lo, hi);
    }

    bool Colour(const json& j, const char* key, glm::vec4& out, const std::string& path) {
        auto it = j.find(key);
        if (it == j.end()) return false;
        // Vec<4> demands exactly four numbers, so three are handled apart and get alpha 1: [0.2,
        // 0.4, 0.6] becomes an opaque colour.
        if (it->is_array() && it->size() == 3) {
            glm::vec3 c;
            if (!Vec<3>(*it, c, 0, 1, path + "." + key)) return false;
            out = glm::vec4(c, 1);
            return true;
        }
        return Vec<4>(*it, out, 0, 1, path + "." + key);
    }

    bool Position(const json& j, const char* key, glm::vec3& out, const std::string& path) {
        return Vec<3>(j, key, out, -kMaxCoordinate, kMaxCoordinate, path);
    }
    // Zero is accepted, so a caller that needs a real volume has to test for it.
    bool Size(const json& j, const char* key, glm::vec3& out, const std::string& path) {
        return Vec<3>(j, key, out, 0, kMaxSize, path);
    }

    /// The elements of array `key` (absent: none; not an array or too long: none, noted).
    const json* Array(const json& j, const char* key, const std::string& path) {
        auto it = j.find(key);
        if (it == j.end()) return nullptr;
        if (!it->is_array() || it->size() > kMaxListLength) {
            Note(path + "." + key);
            return nullptr;
        }
        return &*it;
    }

    /// Calls `read(element, path, index)` for each object in the top-level array `key`; any
    /// other element is noted and skipped.
    template <class Read>
    void EachObject(const json& j, const char* key, Read read) {
        const json* list = Array(j, key, "");
        if (!list) return;
        for (std::size_t i = 0; i < list->size(); ++i) {
            std::string path = std::string(key) + "[" + std::to_string(i) + "]";
            if ((*list)[i].is_object())
                read((*list)[i], path, i);
            else
                Note(path);
        }
    }

    std::map<std::string, Marker> markers;
    std::map<std::string, Marker> pieceEnds;
    /// What the level read so far takes; once it is over the budget, `over` says how and
    /// reading stops.
    LevelCost cost;
    std::string over;

private:
    std::string source_;
    std::vector<std::string> problems_;
};

// Returns true for a step that moves the cursor. A marker returns false too, but with `marker`
// filled, which is how ReadPieces tells it from a bad step, already noted here. The keys are tried
// in the order marker, straight, ramp, turn, loop, and the first with a usable value decides the
// kind.
bool ReadStep(Reader& r, const json& s, TrackStep& step, std::string& marker,
              const std::string& path) {
    if (!s.is_object()) {
        r.Note(path);
        return false;
    }
    constexpr float kLong = 5000;
    if (s.contains("marker")) {
        if (!s["marker"].is_string()) {
            r.Note(path + ".marker");
            return false;
        }
        marker = s["marker"].get<std::string>();
        return false;
    }
    if (r.Float(s, "straight", step.length, 0.5f, kLong, path)) {
        step.kind = TrackStep::Kind::Straight;
        return true;
    }
    if (r.Float(s, "ramp", step.length, 0.5f, kLong, path)) {
        step.kind = TrackStep::Kind::Ramp;
        // The result is ignored here, as for radius, bank and shift below: without a good value
        // the step keeps its default.
        r.Float(s, "rise", step.rise, -500, 500, path);
        return true;
    }
    if (r.Float(s, "turn", step.degrees, -720, 720, path)) {
        step.kind = TrackStep::Kind::Turn;
        r.Float(s, "radius", step.radius, 3, 2000, path);
        r.Float(s, "bank", step.bank, -80, 80, path);
        return true;
    }
    if (r.Float(s, "loop", step.radius, 4, 200, path)) {
        step.kind = TrackStep::Kind::Loop;
        r.Float(s, "shift", step.shift, -100, 100, path);
        return true;
    }
    // Reached when no key gave a usable value. A straight of 0.2 is under the minimum of 0.5, so
    // it is noted twice, once by its key and once as a step.
    r.Note(path);
    return false;
}

bool ReadPieceKind(const std::string& name, CoursePiece::Kind& out) {
    static const std::pair<const char*, CoursePiece::Kind> kKinds[] = {
        {"road", CoursePiece::Kind::Road},     {"metal", CoursePiece::Kind::Metal},
        {"tube", CoursePiece::Kind::Tube},     {"halfpipe", CoursePiece::Kind::HalfPipe},
        {"bridge", CoursePiece::Kind::Bridge},
    };
    for (auto& [n, k] : kKinds)
        if (name == n) {
            out = k;
            return true;
        }
    return false;
}

void ReadPieces(Reader& r, const json& j, LevelTemplate& level) {
    r.EachObject(j, "pieces", [&](const json& p, const std::string& path, std::size_t i) {
        if (!r.over.empty()) return;
        CoursePiece piece;
        piece.name = "Piece" + std::to_string(i + 1);
        r.String(p, "name", piece.name, path);
        std::string kind;
        if (r.String(p, "kind", kind, path) && !ReadPieceKind(kind, piece.kind))
            r.Note(path + ".kind");
        r.Float(p, "heading", piece.heading, -3600, 3600, path);
        r.Float(p, "spacing", piece.spacing, 1, 100, path);
        r.Int(p, "slicesPerMetre", piece.slicesPerMetre, 1, 8, path);
        r.Colour(p, "tint", piece.tint, path);
        if (auto it = p.find("start"); it != p.end()) {
            if (it->is_object()) {
                // Continues from the end of an earlier piece, across an optional gap.
                std::string after;
                float gap = 0, drop = 0, turn = 0;
                r.String(*it, "after", after, path + ".start");
                r.Float(*it, "gap", gap, -1000, 1000, path + ".start");
                r.Float(*it, "drop", drop, -1000, 1000, path + ".start");
                r.Float(*it, "turn", turn, -360, 360, path + ".start");
                auto end = r.pieceEnds.find(after);
                if (end == r.pieceEnds.end()) {
                    r.Note(path + ".start.after");
                } else {
                    float h = glm::radians(end->second.heading);
                    glm::vec3 forward{std::sin(h), 0, std::cos(h)};
                    piece.start = end->second.position + forward * gap + glm::vec3(0, drop, 0);
                    piece.heading = end->second.heading + turn;
                    r.Float(p, "heading", piece.heading, -3600, 3600, path);
                }
            } else {
                r.Position(p, "start", piece.start, path);
            }
        }
        engine::TrackPath cursor(piece.start, piece.heading, piece.spacing);
        double metres = 0;
        if (const json* steps = r.Array(p, "steps", path)) {
            for (std::size_t k = 0; k < steps->size(); ++k) {
                TrackStep step;
                std::string marker;
                std::string spath = path + ".steps[" + std::to_string(k) + "]";
                if (ReadStep(r, (*steps)[k], step, marker, spath)) {
                    // Counted before the cursor lays the step: its points take memory too.
                    const StepCost c = CostOfStep(step, piece.spacing);
                    metres += c.metres;
                    r.cost.courseMetres += c.metres;
                    r.cost.pathPoints += c.points;
                    r.over = LevelBudget::Over(r.cost);
                    if (!r.over.empty()) return;
                    piece.steps.push_back(step);
                    CourseBuilder::Advance(cursor, step);
                } else if (!marker.empty()) {
                    r.markers[marker] = {cursor.position(), cursor.heading()};
                }
            }
        }
        if (piece.steps.empty()) {
            r.Note(path + ".steps");
            return;
        }
        AddPieceMesh(r.cost, piece, metres);
        r.cost.pathPoints += 1;  // the piece's first point
        r.over = LevelBudget::Over(r.cost);
        if (!r.over.empty()) return;
        r.pieceEnds[piece.name] = {cursor.position(), cursor.heading()};
        level.pieces.push_back(std::move(piece));
    });
}

/// A place given as [x, y, z], {"position": [..]} or {"marker": name}; `lift` is added to a
/// marker's road height. Gives the heading of a marker in `yaw`.
bool ReadPlace(Reader& r, const json& v, glm::vec3& position, float* yaw, float lift,
               const std::string& path) {
    // A bare array is taken as written: no lift is added and the yaw keeps its default.
    if (v.is_array()) return r.Vec<3>(v, position, -kMaxCoordinate, kMaxCoordinate, path);
    if (!v.is_object()) {
        r.Note(path);
        return false;
    }
    bool placed = false;
    if (auto it = v.find("marker"); it != v.end()) {
        // A marker that is not a string is treated as not found, so both mistakes end in the same
        // note.
        auto m = it->is_string() ? r.markers.find(it->get<std::string>()) : r.markers.end();
        if (m == r.markers.end()) {
            r.Note(path + ".marker");
        } else {
            position = m->second.position + glm::vec3(0, lift, 0);
            if (yaw) *yaw = m->second.heading;
            placed = true;
        }
    }
    // An explicit position wins over the marker's, lift included, but the marker's heading stays
    // unless "yaw" replaces it on the next line.
    if (r.Position(v, "position", position, path)) placed = true;
    if (yaw) r.Float(v, "yaw", *yaw, -3600, 3600, path);
    return placed;
}

// The size is read only after the place was found, so a volume without one keeps its default size
// too.
void ReadVolume(Reader& r, const json& v, VolumeBox& out, float lift, const std::string& path) {
    if (!ReadPlace(r, v, out.position, &out.yaw, lift, path)) return;
    if (v.is_object()) r.Size(v, "size", out.size, path);
}

engine::Ease ReadEase(Reader& r, const json& j, const char* key, const std::string& path) {
    std::string name = "InOutCubic";
    // True only when a string was present, so an absent key gives the default ease without a note
    // and an unknown name gives it with one.
    if (r.String(j, key, name, path)) {
        if (auto e = engine::EaseFromName(name)) return *e;
        r.Note(path + "." + key);
    }
    return engine::Ease::InOutCubic;
}

void ReadSky(Reader& r, const json& j, SkyLook& sky) {
    auto it = j.find("sky");
    if (it == j.end()) return;
    if (!it->is_object()) {
        r.Note("sky");
        return;
    }
    const json& s = *it;
    r.Colour(s, "top", sky.top, "sky");
    r.Colour(s, "horizon", sky.horizon, "sky");
    r.Colour(s, "fog", sky.fogColour, "sky");
    r.Float(s, "fogStart", sky.fogStart, 0, 100000, "sky");
    r.Float(s, "fogEnd", sky.fogEnd, 1, 100000, "sky");
    // Keeps some width between the two distances: a start of 500 with an end of 300 becomes 500 to
    // 600. The test runs on the final values, so it also catches a file that gives only a start
    // beyond the default end.
    if (sky.fogEnd <= sky.fogStart) {
        r.Note("sky.fogEnd");
        sky.fogEnd = sky.fogStart + 100;
    }
    r.Colour(s, "ambient", sky.ambient, "sky");
    r.Vec<2>(s, "sun", sky.sunEuler, -360, 360, "sky");
    r.Colour(s, "sunColour", sky.sunColour, "sky");
    r.Colour(s, "ground", sky.ground, "sky");
}

void ReadBlocks(Reader& r, const json& j, LevelTemplate& level) {
    r.EachObject(j, "blocks", [&](const json& b, const std::string& path, std::size_t i) {
        BlockPiece block;
        block.name = "Block" + std::to_string(i + 1);
        r.String(b, "name", block.name, path);
        r.Size(b, "size", block.size, path);
        r.Position(b, "position", block.position, path);
        r.Float(b, "yaw", block.yaw, -3600, 3600, path);
        r.Colour(b, "colour", block.colour, path);
        r.Float(b, "mass", block.mass, 0, 100000, path);
        if (block.size.x <= 0 || block.size.y <= 0 || block.size.z <= 0) {
            r.Note(path + ".size");
            return;
        }
        level.blocks.push_back(block);
    });
}

void ReadCheckpoints(Reader& r, const json& j, LevelTemplate& level) {
    const json* list = r.Array(j, "checkpoints", "");
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        CheckpointPlace cp;
        std::string path = "checkpoints[" + std::to_string(i) + "]";
        if (!ReadPlace(r, (*list)[i], cp.position, &cp.yaw, CourseBuilder::kDropHeight, path))
            continue;
        if ((*list)[i].is_object()) r.Size((*list)[i], "size", cp.size, path);
        level.checkpoints.push_back(cp);
    }
}

/// The finish, the out-of-bounds zone, the finish area and the slowdowns.
void ReadVolumes(Reader& r, const json& j, LevelTemplate& level) {
    if (auto it = j.find("finish"); it != j.end()) ReadVolume(r, *it, level.finish, 3, "finish");
    if (auto it = j.find("outZone"); it != j.end()) ReadVolume(r, *it, level.outZone, 0, "outZone");
    if (auto it = j.find("finishArea"); it != j.end())
        ReadVolume(r, *it, level.finishArea, 3, "finishArea");
    if (const json* list = r.Array(j, "slowdowns", "")) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            VolumeBox v;
            std::string path = "slowdowns[" + std::to_string(i) + "]";
            ReadVolume(r, (*list)[i], v, 3, path);
            level.slowdowns.push_back(v);
        }
    }
}

void ReadIntro(Reader& r, const json& j, LevelTemplate& level) {
    r.EachObject(j, "intro", [&](const json& p, const std::string& path, std::size_t) {
        IntroLeg point;
        r.Position(p, "from", point.from, path);
        r.Position(p, "fromLookAt", point.fromLookAt, path);
        r.Position(p, "to", point.to, path);
        r.Position(p, "toLookAt", point.toLookAt, path);
        r.Float(p, "translateDuration", point.translateDuration, 0, 60, path);
        r.Float(p, "rotateDuration", point.rotateDuration, 0, 60, path);
        r.Float(p, "endDelayTime", point.endDelayTime, 0, 60, path);
        point.easePosition = ReadEase(r, p, "easePosition", path);
        point.easeRotation = ReadEase(r, p, "easeRotation", path);
        level.introPoints.push_back(point);
    });
}

void ReadScenery(Reader& r, const json& j, LevelTemplate& level) {
    r.EachObject(j, "scenery", [&](const json& s, const std::string& path, std::size_t) {
        SceneryItem item;
        std::string kind = "tree";
        r.String(s, "kind", kind, path);
        if (kind == "tree")
            item.kind = SceneryItem::Kind::Tree;
        else if (kind == "rock")
            item.kind = SceneryItem::Kind::Rock;
        else if (kind == "tower")
            item.kind = SceneryItem::Kind::Tower;
        else {
            r.Note(path + ".kind");
            return;
        }
        if (!r.Position(s, "position", item.position, path)) return;
        r.Float(s, "scale", item.scale, 0.05f, 50, path);
        level.scenery.push_back(item);
    });
}

/// The props are kept as they are for their builders, which check their own fields.
void ReadWorld(Reader& r, const json& j, LevelTemplate& level) {
    if (auto it = j.find("water"); it != j.end()) {
        if (it->is_object()) {
            WaterLook& w = level.water;
            w.enabled = true;
            r.Float(*it, "height", w.height, -kMaxCoordinate, kMaxCoordinate, "water");
            r.Colour(*it, "colour", w.colour, "water");
            r.Colour(*it, "deep", w.deep, "water");
            r.Float(*it, "waves", w.waves, 0, 5, "water");
        } else {
            r.Note(".water");
        }
    }
    r.EachObject(j, "turbines", [&](const json& t, const std::string& path, std::size_t) {
        TurbinePlace place;
        if (!r.Position(t, "position", place.position, path)) {
            r.Note(path + ".position");
            return;
        }
        r.Float(t, "yaw", place.yaw, -3600, 3600, path);
        r.Float(t, "speed", place.speed, -720, 720, path);
        r.Float(t, "scale", place.scale, 0.1f, 5, path);
        level.turbines.push_back(place);
    });
    r.EachObject(j, "chains", [&](const json& c, const std::string& path, std::size_t) {
        ChainPlace place;
        if (!r.Position(c, "anchor", place.anchor, path)) {
            r.Note(path + ".anchor");
            return;
        }
        r.Int(c, "links", place.links, 2, 40, path);
        r.Float(c, "spacing", place.spacing, 0.2f, 3, path);
        r.Float(c, "weight", place.weight, 0, 2000, path);
        level.chains.push_back(place);
    });
    if (auto it = j.find("wallDrop"); it != j.end()) {
        if (it->is_boolean()) {
            level.wallDropAll = it->get<bool>();
        } else if (it->is_array() && it->size() <= kMaxListLength) {
            for (std::size_t i = 0; i < it->size(); ++i) {
                if ((*it)[i].is_string())
                    level.wallDrop.push_back((*it)[i].get<std::string>());
                else
                    r.Note("wallDrop[" + std::to_string(i) + "]");
            }
        } else {
            r.Note(".wallDrop");
        }
    }
}

/// Top-level keys a level file may have; any other is reported (and ignored).
const std::vector<std::string>& KnownKeys() {
    static const std::vector<std::string> keys = {
        "name",    "spawn",      "pieces",    "blocks",       "checkpoints", "finish",
        "outZone", "finishArea", "slowdowns", "intro",        "sky",         "groundHeight",
        "scenery", "par",        "edge",      "scoreRequire", "props",       "author",
        "water",   "turbines",   "chains",    "wallDrop"};
    return keys;
}

void ReadProps(Reader& r, const json& j, LevelTemplate& level) {
    const json* list = r.Array(j, "props", "");
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& p = (*list)[i];
        if (p.is_object() && p.contains("type") && p["type"].is_string())
            level.props.push_back(p);
        else
            r.Note("props[" + std::to_string(i) + "]");
    }
}

}  // namespace

std::string LevelBudget::Over(const LevelCost& c) {
    auto check = [](const char* what, double have, double most, const char* unit) {
        if (have <= most) return std::string();
        return std::string(what) + " " + Number(have) + unit + ", at most " + Number(most);
    };
    for (const std::string& over :
         {check("course", c.courseMetres, kCourseMetres, " m"),
          check("path points", static_cast<double>(c.pathPoints), kPathPoints, ""),
          check("mesh slices", static_cast<double>(c.slices), kSlices, ""),
          check("vertices", static_cast<double>(c.vertices), kVertices, ""),
          check("pieces", static_cast<double>(c.pieces), kPieces, ""),
          check("props", static_cast<double>(c.props), kProps, ""),
          check("objects", static_cast<double>(c.objects), kObjects, "")})
        if (!over.empty()) return over;
    return {};
}

LevelCost LevelLoader::CostOf(const LevelTemplate& level) {
    LevelCost cost;
    for (const CoursePiece& piece : level.pieces) {
        double metres = 0;
        for (const TrackStep& step : piece.steps) {
            const StepCost c = CostOfStep(step, piece.spacing);
            metres += c.metres;
            cost.pathPoints += c.points;
        }
        cost.courseMetres += metres;
        cost.pathPoints += 1;
        AddPieceMesh(cost, piece, metres);
    }
    AddObjects(cost, level);
    return cost;
}

std::shared_ptr<LevelTemplate> LevelLoader::FromJson(const json& j, GameMode mode, int index,
                                                     const std::string& source) {
    if (!j.is_object()) {
        engine::Log::WarningOnce("level " + source, "level ", source, ": not a JSON object");
        return nullptr;
    }
    Reader r(source);
    auto level = std::make_shared<LevelTemplate>();
    level->mode = mode;
    level->index = index;
    level->name = GameModeName(mode) + " " + std::to_string(index + 1);
    r.String(j, "name", level->name, "");
    ReadPieces(r, j, *level);
    auto refuse = [&] {
        engine::Log::WarningOnce("level " + source, "level ", source, ": too big to build (",
                                 r.over, "); the plain road is used instead");
        return nullptr;
    };
    if (!r.over.empty()) return refuse();
    if (auto it = j.find("spawn"); it != j.end())
        ReadPlace(r, *it, level->spawn, nullptr, CourseBuilder::kDropHeight, "spawn");
    ReadBlocks(r, j, *level);
    ReadCheckpoints(r, j, *level);
    ReadVolumes(r, j, *level);
    ReadIntro(r, j, *level);
    ReadSky(r, j, level->sky);
    r.Float(j, "groundHeight", level->groundHeight, -kMaxCoordinate, kMaxCoordinate, "");
    ReadScenery(r, j, *level);
    r.Float(j, "par", level->par, 1, kMaxPar, "");
    r.Float(j, "author", level->authorSeconds, 1, kMaxPar, "");
    r.Float(j, "edge", level->edge, 0, kMaxCoordinate, "");
    r.Int(j, "scoreRequire", level->scoreRequire, 0, kMaxScoreRequire, "");
    ReadProps(r, j, *level);
    ReadWorld(r, j, *level);
    AddObjects(r.cost, *level);
    r.over = LevelBudget::Over(r.cost);
    if (!r.over.empty()) return refuse();

    std::string unknown;
    int unknownCount = 0;
    for (const auto& [key, value] : j.items()) {
        const auto& known = KnownKeys();
        if (std::find(known.begin(), known.end(), key) != known.end()) continue;
        // A file of nothing but strange keys names a few, not all.
        if (++unknownCount <= 8)
            unknown += (unknown.empty() ? "'" : ", '") + key.substr(0, 40) + "'";
        else if (unknownCount == 9)
            unknown += ", ...";
    }
    if (!unknown.empty())
        engine::Log::WarningOnce("level keys " + source, "level ", source,
                                 ": unknown keys ignored: ", unknown);
    engine::JsonFields::WarnOnce(
        "level " + source,
        "level " + source + ": bad values kept at their defaults: ", r.problems());
    return level;
}

std::shared_ptr<LevelTemplate> LevelLoader::Parse(const std::string& text, GameMode mode, int index,
                                                  const std::string& source) {
    json j = engine::JsonFields::Parse(text);
    if (j.is_discarded()) {
        engine::Log::WarningOnce("level " + source, "level ", source,
                                 ": not readable JSON (or nested too deep)");
        return nullptr;
    }
    return FromJson(j, mode, index, source);
}

std::string LevelLoader::FileName(GameMode mode, int index) {
    char buf[32];
    // The number counts from one and has at least two digits: index 0 of the Track mode gives
    // "levels/track_01.json", index 9 ends in "_10.json".
    std::snprintf(buf, sizeof buf, "_%02d.json", index + 1);
    return std::string("levels/") + (mode == GameMode::FallBreak ? "fallbreak" : "track") + buf;
}

std::shared_ptr<LevelTemplate> LevelLoader::LoadFile(const std::string& path, GameMode mode,
                                                     int index) {
    std::string text, error;
    if (!engine::ReadRegularFile(path, engine::FileCaps::kLevel, text, error)) {
        engine::Log::WarningOnce("level " + path, "level ", path, ": ", error);
        return nullptr;
    }
    return Parse(text, mode, index, path);
}

// A plain straight level that needs no file. The road begins 20 before the spawn and is 200 long,
// so it runs 10 past the finish at 170.
std::shared_ptr<LevelTemplate> LevelLoader::Fallback(GameMode mode, int index) {
    auto level = std::make_shared<LevelTemplate>();
    level->mode = mode;
    level->index = index;
    level->name = GameModeName(mode) + " " + std::to_string(index + 1);
    CoursePiece road;
    road.name = "Road";
    road.start = {-20, CourseBuilder::kRoadHeight, 0};
    road.steps.push_back({TrackStep::Kind::Straight, 200});
    level->pieces.push_back(road);
    level->spawn = {0, CourseBuilder::kRoadHeight + CourseBuilder::kDropHeight, 0};
    level->finish = {{170, CourseBuilder::kRoadHeight + 3, 0}, {3, 7, 12}, 0};
    return level;
}

namespace {
// Slot 0 holds the Track levels and slot 1 the FallBreak ones, all read from `root`. The flags
// tell a mode that was read and found empty from one not read yet.
struct Cache {
    std::string root;
    bool loaded[2] = {false, false};
    std::vector<std::shared_ptr<const LevelTemplate>> levels[2];
};
Cache& TheCache() {
    static Cache cache;
    return cache;
}
}  // namespace

const std::vector<std::shared_ptr<const LevelTemplate>>& LevelLoader::Levels(GameMode mode) {
    Cache& c = TheCache();
    std::string root = engine::ContentPaths::Root();
    if (root != c.root) {
        ClearCache();
        c.root = root;
    }
    int m = mode == GameMode::FallBreak ? 1 : 0;
    if (!c.loaded[m]) {
        c.loaded[m] = true;
        // At most the shipped count and some room; the numbering stops at the first gap.
        std::vector<std::string> paths;
        for (int i = 0; i < Constants::MAX_LEVEL_FILES; ++i) {
            std::string path = engine::ContentPaths::File(FileName(mode, i));
            // Present is enough to keep the numbering: what stands there is read (or refused)
            // by LoadFile, which never opens anything but a regular file.
            std::error_code ec;
            if (!std::filesystem::exists(path, ec)) break;
            paths.push_back(std::move(path));
        }
        // Reading a level touches nothing shared (its log lines go through the log's lock),
        // and every start reads all the levels of a mode: a few threads read them at once.
        std::vector<std::shared_ptr<LevelTemplate>> read(paths.size());
        std::atomic<std::size_t> next{0};
        auto readSome = [&] {
            for (std::size_t k; (k = next.fetch_add(1)) < paths.size();)
                read[k] = LoadFile(paths[k], mode, static_cast<int>(k));
        };
        {
            std::vector<std::jthread> helpers;
            for (std::size_t h = 0; h < std::min<std::size_t>(3, paths.size() / 4); ++h)
                helpers.emplace_back(readSome);
            readSome();
        }
        for (std::size_t k = 0; k < read.size(); ++k)
            c.levels[m].push_back(read[k] ? std::move(read[k])
                                          : Fallback(mode, static_cast<int>(k)));
        if (c.levels[m].empty())
            engine::Log::WarningOnce("levels none", "levels: no ", GameModeName(mode), " level in ",
                                     root, "/levels");
    }
    return c.levels[m];
}

// Leaves the root as it is; the next call to Levels reads the files of its mode again.
void LevelLoader::ClearCache() {
    Cache& c = TheCache();
    c.loaded[0] = c.loaded[1] = false;
    c.levels[0].clear();
    c.levels[1].clear();
}

}  // namespace game
