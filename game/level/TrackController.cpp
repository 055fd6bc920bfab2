#include "game/level/TrackController.h"

#include "engine/core/Node.h"
#include "game/level/CarVolumeCheckPoint.h"
#include "game/level/LoadingManager.h"

#include "game/level/LevelScreen.h"

namespace game {

void TrackController::Awake() {
    // Deliberately not registered as the instance: Instance() finds it by lookup.
    BuildList();
}

void TrackController::BuildList() {
    if (built_) return;
    // Set before the parent check, so `checkpoint` must be assigned by the first call or the list
    // stays empty.
    built_ = true;
    listCheckpoints.clear();
    engine::Node* parent = checkpoint.get();
    if (!parent) return;
    for (std::size_t k = 0; k < parent->childCount(); ++k) {
        engine::Node* child = parent->GetChild(k);
        auto* cp = child->GetComponent<CarVolumeCheckPoint>();
        const int order = static_cast<int>(k);
        if (cp) {
            cp->order = order;
            engine::Ref<TrackController> self(this);
            cp->OnActivated.Add([self](CarVolumeCheckPoint* c, vehicle::CarController* car) {
                if (TrackController* t = self.get()) t->OnCheckPointActivated(c, car);
            });
        }
        // With index 1, children 0 and 1 are hidden and 2 stays active; -1 leaves all active.
        child->SetActive(LoadingManager::checkpointIndex < order);
        // A child without the component still adds a null entry, which keeps list index equal to
        // order.
        listCheckpoints.emplace_back(cp);
    }
}

void TrackController::OnCheckPointActivated(CarVolumeCheckPoint* cp, vehicle::CarController*) {
    if (!cp || currentCheckPoint == cp) return;
    if (CarVolumeCheckPoint* current = currentCheckPoint.get())
        if (cp->order < current->order) return;
    currentCheckPoint = cp;
    LoadingManager::checkpointIndex = cp->order;
    if (LevelScreen* ui = LevelScreen::Current()) ui->ShowCheckPointNotification();
}

CarVolumeCheckPoint* TrackController::CheckpointAt(int order) {
    BuildList();
    if (order < 0 || order >= static_cast<int>(listCheckpoints.size())) return nullptr;
    return listCheckpoints[static_cast<std::size_t>(order)].get();
}

void TrackController::DeclareRefs(engine::RefList& refs) {
    refs(checkpoint, listCheckpoints, currentCheckPoint);
}

}  // namespace game
