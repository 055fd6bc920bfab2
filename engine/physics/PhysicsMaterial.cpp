#include "engine/physics/PhysicsMaterial.h"

#include <algorithm>

namespace engine {
namespace {

int Precedence(PhysicsMaterialCombine mode) {
    switch (mode) {
        case PhysicsMaterialCombine::Average:
            return 0;
        case PhysicsMaterialCombine::Minimum:
            return 1;
        case PhysicsMaterialCombine::Multiply:
            return 2;
        case PhysicsMaterialCombine::Maximum:
            return 3;
    }
    return 0;
}

}  // namespace

float PhysicsMaterial::Combine(float a, PhysicsMaterialCombine modeA, float b,
                               PhysicsMaterialCombine modeB) {
    PhysicsMaterialCombine mode = Precedence(modeA) >= Precedence(modeB) ? modeA : modeB;
    switch (mode) {
        case PhysicsMaterialCombine::Average:
            return (a + b) * 0.5f;
        case PhysicsMaterialCombine::Minimum:
            return std::min(a, b);
        case PhysicsMaterialCombine::Multiply:
            return a * b;
        case PhysicsMaterialCombine::Maximum:
            return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

const PhysicsMaterial& PhysicsMaterial::Default() {
    // One shared instance, created on first use and handed out by const reference.
    static const PhysicsMaterial material("Default");
    return material;
}

}  // namespace engine
