#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/physics/MeshCollider.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineMeshGenerator.h"
#include "engine/spline/TrackPath.h"
#include "engine/spline/TrackSamples.h"
#include "tests/vehicle/core/DrivingFixture.h"

namespace vehicle::test {

/// A track piece as a level lays it: the 10 m road with walls along a TrackPath, its collider
/// the generated mesh.
inline engine::SplineComputer* LayRoad(const engine::TrackPath& path) {
    engine::Node* n = engine::Node::Create("Road");
    auto* spline = n->AddComponent<engine::SplineComputer>();
    spline->spline = path.ToSpline();
    auto* generator = n->AddComponent<engine::SplineMeshGenerator>();
    auto& channel = generator->channel(0);
    channel.AddSampleMesh(engine::TrackSamples::RoadWithWalls());
    channel.repeatCount = std::max(2, static_cast<int>(spline->spline.length()));
    auto* collider = n->AddComponent<engine::MeshCollider>();
    generator->Rebuild();
    collider->SetMesh(generator->generatedMesh());
    return spline;
}

/// Steers a car along a road's middle as a steady driver would: aims at the middle a few
/// metres ahead, seen from the car (so it works upside down in a loop too). It keeps track of
/// how far along the road the car is, so the way out of a loop, which runs beside the way in,
/// is not taken for it.
class LaneKeeper {
public:
    explicit LaneKeeper(const engine::SplineComputer* road, float from = 0)
        : road_(road), along_(from) {}

    /// Sets the car's steering for this step; call before stepping.
    void Steer(CarController* car) {
        const glm::vec3 p = car->transform().position();
        const float length = road_->spline.length();
        float best = 1e30f, bestAlong = along_;
        for (float d = along_ - 2; d <= along_ + 6; d += 0.25f) {
            float at = std::clamp(d, 0.0f, length);
            float e = glm::length(road_->EvaluateWorldAtDistance(at).position - p);
            if (e < best) {
                best = e;
                bestAlong = at;
            }
        }
        along_ = bestAlong;
        engine::SplineSample here = road_->EvaluateWorldAtDistance(along_);
        offset_ = glm::dot(p - here.position, here.right);
        glm::vec3 aim = road_->EvaluateWorldAtDistance(std::min(length, along_ + 8)).position;
        glm::vec3 local = glm::inverse(car->transform().rotation()) * (aim - p);
        float angle = std::atan2(local.x, local.z);
        car->scriptedInput.steer =
            std::clamp(1.5f * angle / glm::radians(car->settings.maxSteerAngle), -1.0f, 1.0f);
    }
    /// Metres along the road to the car's place.
    float along() const { return along_; }
    /// Metres right of the road's middle at the last Steer.
    float offset() const { return offset_; }

private:
    const engine::SplineComputer* road_;
    float along_;
    float offset_ = 0;
};

}  // namespace vehicle::test
