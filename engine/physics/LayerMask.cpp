/*
 * Turns layer names into a bit mask by looking each one up in Layers.
 */
#include "engine/physics/LayerMask.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Layers.h"

namespace engine {

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t bits = 0;
    for (std::string_view name : names) {
        int layer = Layers::NameToLayer(name);
        if (layer < 0) {
            Log::WarningOnce(std::string("LayerMask:") + std::string(name),
                             "LayerMask: no layer is named '", name, "'");
            continue;
        }
        // Layers 2 and 4 give 4 | 16 = 20; a repeated name changes nothing. The unsigned 1 keeps
        // the shift valid for layer 31.
        bits |= 1u << layer;
    }
    return LayerMask(bits);
}

}  // namespace engine
