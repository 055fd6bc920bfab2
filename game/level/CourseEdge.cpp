#include "game/level/CourseEdge.h"

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "game/cameras/ChaseCameraController.h"
#include "game/level/CarVolumeCheckPoint.h"
#include "game/level/GameManager.h"
#include "game/level/LevelScreen.h"
#include "game/level/TrackController.h"
#include "vehicle/core/CarController.h"

namespace game {
namespace {

float Across(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

const CourseEdge::Point* CourseEdge::Nearest(const glm::vec3& position) const {
    const Point* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Point& p : course) {
        float d = Across(p.position, position);
        if (d < bestDistance) {
            bestDistance = d;
            best = &p;
        }
    }
    return best;
}

float CourseEdge::DistanceFromCourse(const glm::vec3& position) const {
    const Point* p = Nearest(position);
    return p ? Across(p->position, position) : std::numeric_limits<float>::max();
}

void CourseEdge::FixedUpdate() {
    GameManager* gm = GameManager::Instance();
    vehicle::CarController* car = GameManager::PlayerCar();
    if (!gm || !car || gm->isGameEnd || course.empty() || !(margin > 0)) return;
    if (LevelScreen* screen = LevelScreen::Current(); screen && screen->IsLosePopupShowing())
        return;
    const glm::vec3 at = car->transform().position();
    if (DistanceFromCourse(at) <= margin) return;

    // Back where the player last got to: the last checkpoint passed, else the start.
    glm::vec3 place = at;
    bool found = false;
    if (auto* tracks = engine::FindFirstObjectOfType<TrackController>()) {
        if (CarVolumeCheckPoint* cp = tracks->currentCheckPoint.get()) {
            place = cp->transform().position();
            found = true;
        }
    }
    if (!found && gm->posSpawn) {
        place = gm->posSpawn->transform().position();
        found = true;
    }
    if (!found) return;
    glm::vec3 forward{1, 0, 0};
    if (const Point* p = Nearest(place)) {
        forward = glm::vec3(p->forward.x, 0, p->forward.z);
        if (glm::length(forward) < 0.1f) forward = {1, 0, 0};
        forward = glm::normalize(forward);
    }
    car->Stop();
    car->transform().SetPositionAndRotation(place + glm::vec3(0, 0.3f, 0),
                                            engine::math::LookRotation(forward, {0, 1, 0}));
    if (ChaseCameraController* cam = gm->chaseCamera.get()) cam->Blend(forward);
    ++returns_;
}

}  // namespace game
