/*
 * Maps a behaviour preset to a complete set of multipliers and aid strengths. For starts from the
 * defaults in the struct and each case overwrites just the fields it names, so changing a default
 * in the header also changes every preset that leaves that field out.
 */
#include "vehicle/core/BehaviorTuning.h"

namespace vehicle {

BehaviorTuning BehaviorTuning::For(BehaviorPreset preset) {
    BehaviorTuning t;
    switch (preset) {
        case BehaviorPreset::Simulator:
            // The aids stay at 0 and the multipliers at 1 here, so this is the only departure from
            // the defaults.
            t.tyreForceLift = 0.15f;
            break;
        case BehaviorPreset::Racing:
            t.grip = 1.1f;
            t.steeringHelper = 0.1f;
            t.tractionControl = 0.5f;
            t.abs = 1;
            t.stabilityControl = 0.55f;
            t.counterSteer = 0.1f;
            t.downforce = 1.3f;
            // Equal to the header's default, but set here, so Racing keeps it if that default
            // changes.
            t.tyreForceLift = 0.3f;
            t.surfaceAlign = 0.3f;
            break;
        case BehaviorPreset::SemiArcade:
            t.grip = 1.2f;
            t.steeringHelper = 0.3f;
            t.tractionControl = 1;
            t.abs = 1;
            t.stabilityControl = 0.6f;
            t.counterSteer = 0.3f;
            t.angularDrag = 1.5f;
            t.downforce = 1.6f;
            t.tyreForceLift = 0.5f;
            t.surfaceAlign = 0.6f;
            break;
        case BehaviorPreset::Drift:
            t.grip = 1.05f;
            // Applied on top of grip: the rear corners with 1.05 * 0.9 = 0.945 times its friction,
            // the front with 1.05.
            t.rearLateralGrip = 0.9f;
            t.steeringHelper = 0.2f;
            t.tractionControl = 0.1f;
            t.abs = 1;
            t.stabilityControl = 0.4f;
            t.counterSteer = 0.6f;
            t.angularDrag = 1.2f;
            t.downforce = 1.2f;
            t.driftFactor = 0.5f;
            t.tyreForceLift = 0.45f;
            t.surfaceAlign = 0.5f;
            break;
        case BehaviorPreset::Fun:
            t.grip = 1.35f;
            t.steeringHelper = 0.5f;
            t.tractionControl = 1;
            t.abs = 1;
            t.stabilityControl = 0.8f;
            t.counterSteer = 0.5f;
            t.angularDrag = 2;
            t.downforce = 2.2f;
            t.driftFactor = 0.2f;
            t.tyreForceLift = 0.65f;
            t.surfaceAlign = 0.9f;
            break;
    }
    // A preset value that matches no case comes back with the plain defaults.
    return t;
}

}  // namespace vehicle
