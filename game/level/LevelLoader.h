#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/level/LevelTemplate.h"

namespace game {

/// What building a level takes, counted from its data alone (nothing is built to count it).
struct LevelCost {
    /// Metres of spline over all pieces.
    double courseMetres = 0;
    /// Spline points the pieces' paths are laid with.
    std::int64_t pathPoints = 0;
    /// Sample-mesh slices laid along the pieces, and the vertices they make (the colliders
    /// take the same mesh again).
    std::int64_t slices = 0;
    std::int64_t vertices = 0;
    std::int64_t pieces = 0;
    std::int64_t props = 0;
    /// Blocks, scenery, checkpoints, slowdowns and intro legs.
    std::int64_t objects = 0;
};

/// The most a level may take. The shipped levels stay under a quarter of each (the longest
/// course is about 1 500 m, 220 path points, 1 500 slices and 53 000 vertices; the most props
/// 14, the most other objects 160), so a level made by hand has room; a file past it would
/// take gigabytes to build and is refused before anything is.
struct LevelBudget {
    static constexpr double kCourseMetres = 8000;
    static constexpr std::int64_t kPathPoints = 4000;
    static constexpr std::int64_t kSlices = 16000;
    static constexpr std::int64_t kVertices = 600000;
    static constexpr std::int64_t kPieces = 32;
    static constexpr std::int64_t kProps = 64;
    static constexpr std::int64_t kObjects = 1000;

    /// Empty when `cost` is within the budget, else what is over ("course 12000 m, at most
    /// 8000").
    static std::string Over(const LevelCost& cost);
};

/// Reads levels from content/levels/<mode>_<NN>.json (track_01.json, fallbreak_01.json, …).
/// Every value is checked for type and range on its own: a bad value keeps its default and is
/// logged once per file, a bad file gives no level, and nothing read ever throws.
///
/// File shape (every key optional unless said):
///   { "name": "Level 1", "spawn": [x, y, z] | {"marker": "start"},
///     "pieces": [ { "name": "Road", "kind": "road|metal|tube|halfpipe|bridge",
///                   "start": [x,y,z] | {"after": "PieceName", "gap": 20, "drop": -3},
///                   "heading": 90, "spacing": 8, "tint": [r,g,b,a],
///                   "steps": [ {"straight": 40}, {"ramp": 30, "rise": 5},
///                              {"turn": 90, "radius": 30, "bank": 15},
///                              {"loop": 14, "shift": 13}, {"marker": "cp1"} ] } ],
///     "blocks": [ {"size": [..], "position": [..], "yaw": 0, "colour": [..], "mass": 0} ],
///     "checkpoints": [ [x,y,z] | {"marker": "cp1"} | {"position": [..], "yaw": 90} ],
///     "finish": {"position": [..] | "marker": "end", "size": [..], "yaw": 90},
///     "outZone": {"position": [..], "size": [..]}, "finishArea": {...}, "slowdowns": [{...}],
///     "intro": [ {"from": [..], "fromLookAt": [..], "to": [..], "toLookAt": [..],
///                 "translateDuration": 4, "rotateDuration": 4, "endDelayTime": 0.5,
///                 "easePosition": "InOutCubic", "easeRotation": "InOutCubic"} ],
///     "sky": {"top": [..], "horizon": [..], "fog": [..], "fogStart": 140, "fogEnd": 700,
///             "ambient": [..], "sun": [pitch, yaw], "ground": [..]},
///     "groundHeight": 0, "scenery": [ {"kind": "tree|rock|tower", "position": [..]} ],
///     "par": 60, "author": 41.5, "scoreRequire": 50000, "props": [ {"type": "...", ...} ],
///     "edge": 25,
///     "water": {"height": 60, "colour": [..], "deep": [..], "waves": 0.35},
///     "turbines": [ {"position": [..], "yaw": 0, "speed": 30, "scale": 1} ],
///     "chains": [ {"anchor": [..], "links": 8, "spacing": 0.7, "weight": 60} ],
///     "wallDrop": true | ["PieceName", ...] }
/// "author": the autopilot's time from the start (seconds), the medals' measure.
/// "water": a sea over the ground at that height. "turbines": wind turbines turning at
/// "speed" degrees a second. "chains": chains hanging from "anchor" holding a weight, which
/// the car breaks. "wallDrop": the road pieces (all without a loop, for true) whose outer
/// walls reach down to the ground. A key not named here is reported once and ignored.
/// "edge": metres off the course at which a car on the ground round it is put back at its
/// last checkpoint (for courses low enough to drive off without falling).
/// A level over LevelBudget gives no level (one log line), found while its pieces are read.
/// A prop with "atFinish": true is built under the finish volume (barrel stacks, whose first
/// hit sets off the finish's explosion); its position is still a world one.
/// A marker is the cursor of a piece at that point of its steps: its position (the road's
/// surface) and heading. Checkpoints and the spawn placed on a marker are lifted 0.15 m; a
/// finish on a marker is centred 3 m above the road and turned with it.
class LevelLoader {
public:
    /// Parses one level. Null (logged) when the text is not a JSON object.
    static std::shared_ptr<LevelTemplate> Parse(const std::string& text, GameMode mode, int index,
                                                const std::string& source);
    /// Reads one level's data; null (logged) when the JSON is not an object. `source` names it
    /// in log lines.
    static std::shared_ptr<LevelTemplate> FromJson(const nlohmann::json& j, GameMode mode,
                                                   int index, const std::string& source);
    /// content/levels/<mode>_<NN>.json with NN = index + 1, two digits.
    static std::string FileName(GameMode mode, int index);
    /// Reads a file; null (logged) when it is missing or unreadable.
    static std::shared_ptr<LevelTemplate> LoadFile(const std::string& path, GameMode mode,
                                                   int index);
    /// A plain level to drive when a file is unusable: a straight walled road to a finish.
    static std::shared_ptr<LevelTemplate> Fallback(GameMode mode, int index);
    /// The levels of one mode in order: <mode>_01.json, _02.json, … up to the first missing
    /// number. A file that fails to parse (logged) gives the fallback level in its place, so
    /// the numbering stays. Read once per process and
    /// content folder; later calls return the cached list.
    static const std::vector<std::shared_ptr<const LevelTemplate>>& Levels(GameMode mode);
    /// What building `level` takes.
    static LevelCost CostOf(const LevelTemplate& level);
    /// Forgets the cached lists (tests that change the content folder).
    static void ClearCache();
};

}  // namespace game
