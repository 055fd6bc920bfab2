#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/tween/Ease.h"
#include "game/profile/GameMode.h"

namespace game {

/// One move of a course piece's cursor (engine::TrackPath). Lengths and radii in metres, angles
/// in degrees.
struct TrackStep {
    enum class Kind {
        Straight,  ///< `length` ahead
        Ramp,      ///< `length` ahead while rising by `rise` (falling when negative)
        Turn,      ///< an arc of `degrees` (positive right) with `radius`, leaning `bank`
        Loop,  ///< a vertical loop of `radius`, its exit `shift` metres to the right (and a little
               ///< ahead)
    };
    Kind kind = Kind::Straight;
    float length = 20;
    float rise = 0;
    float degrees = 90;
    float radius = 30;
    float bank = 0;
    float shift = 12;
};

/// A spline track piece: a sample mesh repeated along a path laid from `start`.
struct CoursePiece {
    enum class Kind {
        Road,   ///< asphalt 10 m wide between low walls
        Metal,  ///< the metal track
        Tube,   ///< a closed tube
        HalfPipe,
        Bridge,  ///< the narrow bridge, no walls
    };
    std::string name = "Piece";
    Kind kind = Kind::Road;
    /// Where the path starts (metres): the road surface at its centre line.
    glm::vec3 start{0};
    /// Yaw in degrees (90 runs along +X).
    float heading = 90;
    /// Widest gap between spline points on straights (metres).
    float spacing = 8;
    /// Slices of the sample mesh per metre of spline.
    int slicesPerMetre = 1;
    /// Vertex-colour tint of the piece.
    glm::vec4 tint{1, 1, 1, 1};
    std::vector<TrackStep> steps;
};

/// A static box (platform, wall, pillar) or, with a mass, a loose one.
struct BlockPiece {
    std::string name = "Block";
    /// Full size in metres.
    glm::vec3 size{4, 1, 4};
    /// Centre, world metres.
    glm::vec3 position{0};
    /// Yaw in degrees.
    float yaw = 0;
    glm::vec4 colour{0.8f, 0.8f, 0.85f, 1};
    /// Kilograms; 0 keeps the block static.
    float mass = 0;
};

/// A checkpoint ring. The car respawns at `position` after a retry, so it lies on the road
/// (just above it: 0.15 m).
struct CheckpointPlace {
    glm::vec3 position{0};
    /// Yaw of the ring and its trigger, degrees; the respawned car always faces +X.
    float yaw = 90;
    /// Full size of the trigger box (metres): across the road, height, along the road.
    glm::vec3 size{12, 7, 2};
};

/// A trigger box.
struct VolumeBox {
    /// Centre, world metres.
    glm::vec3 position{0};
    /// Full size, metres.
    glm::vec3 size{12, 7, 3};
    /// Yaw in degrees.
    float yaw = 0;
};

/// One leg of the intro tour: the camera moves from `from` (looking at `fromLookAt`) to `to`
/// (looking at `toLookAt`).
struct IntroLeg {
    glm::vec3 from{0, 30, -30};
    glm::vec3 fromLookAt{0};
    glm::vec3 to{0, 30, 30};
    glm::vec3 toLookAt{0};
    /// Seconds.
    float translateDuration = 4;
    float rotateDuration = 4;
    float endDelayTime = 0.5f;
    /// Read by name in the file ("InOutCubic", "ease-out quad").
    engine::Ease easePosition = engine::Ease::InOutCubic;
    engine::Ease easeRotation = engine::Ease::InOutCubic;
};

/// Sky, fog and sun of a level.
struct SkyLook {
    glm::vec4 top{0.32f, 0.52f, 0.85f, 1};
    glm::vec4 horizon{0.74f, 0.84f, 0.95f, 1};
    glm::vec4 fogColour{0.70f, 0.80f, 0.92f, 1};
    /// Linear fog, metres from the camera.
    float fogStart = 140;
    float fogEnd = 700;
    glm::vec4 ambient{0.46f, 0.50f, 0.58f, 1};
    /// Sun direction as Euler angles in degrees (pitch, yaw).
    glm::vec2 sunEuler{48, -35};
    glm::vec4 sunColour{1, 0.97f, 0.9f, 1};
    /// Colour of the ground far below the course.
    glm::vec4 ground{0.36f, 0.60f, 0.30f, 1};
};

/// Decoration with no gameplay role.
struct SceneryItem {
    enum class Kind { Tree, Rock, Tower };
    Kind kind = Kind::Tree;
    glm::vec3 position{0};
    /// Uniform scale.
    float scale = 1;
};

/// Sea below a course: a water surface over the ground at `height`.
struct WaterLook {
    bool enabled = false;
    /// World metres.
    float height = 0;
    glm::vec4 colour{0.10f, 0.42f, 0.55f, 1};
    /// The colour looking straight down.
    glm::vec4 deep{0.02f, 0.16f, 0.30f, 1};
    /// Wave height, metres (drawn with the high quality only).
    float waves = 0.35f;
};

/// A wind turbine standing on the ground (or in the water) at `position`.
struct TurbinePlace {
    glm::vec3 position{0};
    /// Which way the rotor faces, degrees.
    float yaw = 0;
    /// Degrees a second.
    float speed = 30;
    /// Uniform scale of the 60 m tower.
    float scale = 1;
};

/// A chain hanging from `anchor` (world metres), `links` links `spacing` apart, holding a
/// weight of `weight` kilograms at its end (0: none). The car can break it.
struct ChainPlace {
    glm::vec3 anchor{0};
    int links = 8;
    float spacing = 0.7f;
    float weight = 60;
};

/// A level as data, read from content/levels/<mode>_<NN>.json by LevelLoader. Positions are
/// world metres (Y up); the course starts along +X, where the car spawns facing yaw 90.
struct LevelTemplate {
    GameMode mode = GameMode::Track;
    /// 0-based index within its mode.
    int index = 0;
    std::string name;
    /// The car's start point, 0.15 m above the road.
    glm::vec3 spawn{0, 0.85f, 0};
    std::vector<CoursePiece> pieces;
    std::vector<BlockPiece> blocks;
    /// In course order; the car must pass them in this order.
    std::vector<CheckpointPlace> checkpoints;
    VolumeBox finish;
    /// The fail volume below the course; switched on by the level manager per mode and index.
    VolumeBox outZone{{0, -25, 0}, {3000, 20, 3000}, 0};
    /// Volumes that switch an effect on when any vehicle passes; optional.
    std::vector<VolumeBox> slowdowns;
    /// Pins the car after the finish; optional (a zero size leaves it out).
    VolumeBox finishArea{{0, 0, 0}, {0, 0, 0}, 0};
    /// The intro tour, in order.
    std::vector<IntroLeg> introPoints;
    SkyLook sky;
    std::vector<SceneryItem> scenery;
    /// Height of the ground plane (metres); far below the course when the level has a fall.
    float groundHeight = 0;
    /// Further from the course than this (metres over the ground) the car is put back at its
    /// last checkpoint (CourseEdge); 0: no edge, for a course the fall zone guards instead.
    float edge = 0;
    /// Track mode: the par time (seconds) a clean run from the start beats; 0 when the level
    /// names none.
    float par = 0;
    /// Track mode: the autopilot's time from the start (seconds), which the medals are measured
    /// against; 0 when the level names none (no medals).
    float authorSeconds = 0;
    /// Crash mode: the damage score needed to win.
    int scoreRequire = 0;
    /// Crash mode: the props, each a {"type": ..., ...} object for BuildFallBreakProp.
    nlohmann::json props = nlohmann::json::array();
    WaterLook water;
    std::vector<TurbinePlace> turbines;
    std::vector<ChainPlace> chains;
    /// Road pieces whose outer walls reach down to the ground (wallDropAll: every road piece
    /// without a loop).
    std::vector<std::string> wallDrop;
    bool wallDropAll = false;
};

}  // namespace game
