/*
 * Holds one process-wide table of 32 layer names and looks it up in both directions. Reads accept
 * any index or name and answer with -1 or an empty string when nothing fits, while writes are
 * limited to the layers from kFirstFreeLayer up.
 */
#include "engine/physics/Layers.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Built on the first call, so the built-in names are present even when another file's static
// initialiser asks for them.
std::array<std::string, Layers::kCount>& Names() {
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> n;
        n[Layers::kDefault] = "Default";
        n[Layers::kTransparentFX] = "TransparentFX";
        n[Layers::kIgnoreRaycast] = "Ignore Raycast";
        n[Layers::kWater] = "Water";
        n[Layers::kUI] = "UI";
        return n;
    }();
    return names;
}

// Layers 0..5 belong to the engine; 3 stays unnamed but reserved like the others.
constexpr int kFirstFreeLayer = 6;

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers are stored as empty strings, so without this test an empty name would match
    // layer 3.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kCount; ++i)
        if (names[i] == name) return i;
    // Names are not kept unique; when two layers share one, the loop has already returned the
    // lower index.
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Names()[layer];
}

bool Layers::SetLayerName(int layer, std::string name) {
    if (layer < kFirstFreeLayer || layer >= kCount) {
        Log::Warning("Layers: layer ", layer, " cannot be renamed (built in or out of range)");
        return false;
    }
    Names()[layer] = std::move(name);
    return true;
}

}  // namespace engine
