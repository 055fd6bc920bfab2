#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"

namespace engine {

class Camera;
class MeshRenderer;

/// Decides what of the sun's shadow has to be drawn this frame and what can be kept from the
/// last. Casters that have kept still for a while go into a kept map, redrawn only when one of
/// them or the light's box changes: a level's scenery is drawn once. Casters that moved lately
/// (the car, loose props) are drawn each frame over a copy of the kept map. The box follows
/// the camera in coarse steps, so a slowly moving view keeps the same box for many frames.
/// It only plans and remembers; the renderer draws.
class SunShadow {
public:
    /// Frames a caster has to keep its pose before it joins the kept map.
    static constexpr int kSettleFrames = 30;
    /// The box moves in steps of this many texels of the map and is a step wider on each side,
    /// so the view may drift a whole step before the box has to follow; the margin costs about
    /// 6 % of the map's resolution at 1024 texels.
    static constexpr int kFitStepTexels = 32;

    /// What the frame's shadow needs.
    struct Plan {
        /// World to the light's clip space (depth -1..1) for drawing and looking up the maps.
        glm::mat4 lightViewProjection{1};
        /// Some caster is in the box; without one there is no shadow to look up.
        bool anyCasters = false;
        /// The kept map is stale: clear it and draw restingCasters() into it.
        bool redrawResting = false;
        /// Copy the kept map into the second one and draw movingCasters() over it.
        bool redrawMoving = false;
        /// Lookups read the second map (resting and moving casters) rather than the kept one.
        bool readMoving = false;
    };

    /// Sorts the casters into resting and moving, fits the box around the camera's view out
    /// to `shadowDistance` metres, and compares both lists with what the maps were drawn from.
    /// `frame` rises once per rendered frame; `context` tells GL contexts apart (the maps die
    /// with theirs; 0 without one). The plan counts as carried out: call Forget if it was not.
    Plan Prepare(const Camera& camera, const glm::vec3& lightDirection,
                 const std::vector<MeshRenderer*>& renderers, std::uint64_t frame, int mapSize,
                 float shadowDistance, std::uint32_t context);
    /// The maps could not be drawn as planned: the next plan redraws both.
    void Forget();

    const DrawList& restingCasters() const { return resting_; }
    const DrawList& movingCasters() const { return moving_; }

private:
    /// What one map was drawn from; drawing the same again would give the same depths.
    class Record {
    public:
        /// True when `list` through `light` differs from the record, which then takes it.
        bool Update(const DrawList& list, const glm::mat4& light, int size, std::uint32_t context);
        void Clear() { valid_ = false; }

    private:
        struct Draw {
            std::uint32_t mesh;
            std::uint64_t meshVersion;
            std::uint32_t firstIndex, indexCount, instanceCount;
            bool operator==(const Draw&) const = default;
        };
        bool valid_ = false;
        glm::mat4 light_{1};
        int size_ = 0;
        std::uint32_t context_ = 0;
        std::vector<Draw> draws_;
        std::vector<glm::mat4> models_;
    };

    glm::mat4 Fit(const Camera& camera, const glm::vec3& lightDirection, int mapSize,
                  float shadowDistance);
    void Sort(const std::vector<MeshRenderer*>& renderers, std::uint64_t frame);

    std::vector<MeshRenderer*> restingRenderers_, movingRenderers_;
    DrawList resting_, moving_;
    Record restingRecord_, movingRecord_;

    // The last box, kept while the view's sphere still fits inside it.
    bool fitValid_ = false;
    glm::vec3 fitDirection_{0};
    glm::vec3 fitCentre_{0};  // light space, a whole number of steps
    float fitRadius_ = 0;
    int fitSize_ = 0;
};

}  // namespace engine
