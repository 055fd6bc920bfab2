#include "game/profile/CarCustomizeKeeper.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/profile/CarLooks.h"
#include "vehicle/look/CarStyling.h"

namespace game {
namespace {

using vehicle::CarStyling;

struct PropertyIds {
    int mainColor = engine::Shader::PropertyToID(CarStyling::kMainColor);
    int decalColor = engine::Shader::PropertyToID(CarStyling::kDecalColor);
    int mainTex = engine::Shader::PropertyToID(CarStyling::kMainTex);
};

/// Looked up once per run.
const PropertyIds& Ids() {
    static const PropertyIds ids;
    return ids;
}

glm::vec4 Clamped(const glm::vec4& c, const glm::vec4& fallback) {
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(c[i])) return fallback;
    return glm::clamp(c, glm::vec4(0), glm::vec4(1));
}

void KnownOrDefault(std::string& id, const std::string& fallback, int index, const char* what) {
    if (index >= 0) return;
    engine::Log::WarningOnce(std::string("car look ") + what + " " + id, "car looks: no ", what,
                             " \"", id, "\"; the car wears \"", fallback, "\"");
    id = fallback;
}

void DressModel(engine::Node& carRoot, const CarCustomizeProperty& look) {
    CarStyling::SetWheels(carRoot, CarStyling::RimIndex(look.rimId),
                          CarStyling::TyreIndex(look.tireId));
    CarStyling::SetLift(carRoot, look.suspension * CarCustomizeProperty::maxSuspensionDistance);
}

}  // namespace

void CarCustomizeKeeper::UpdateMaterialProperty() {
    const PropertyIds& ids = Ids();
    const auto decal = CarStyling::DecalTexture(DecalIndex(property));
    engine::MaterialPropertyBlock block;
    const std::size_t n = std::min(renderers.size(), materialIndices.size());
    for (std::size_t i = 0; i < n; ++i) {
        engine::MeshRenderer* r = renderers[i].get();
        if (!r) continue;
        block.Clear();
        r->GetPropertyBlock(block, materialIndices[i]);
        block.SetColor(ids.mainColor, property.mainColor);
        block.SetColor(ids.decalColor, property.decorColor);
        // The decal goes with the colours: a car wears its look the same everywhere.
        block.SetTexture(ids.mainTex, decal);
        r->SetPropertyBlock(block, materialIndices[i]);
    }
}

CarCustomizeProperty CarCustomizeKeeper::Sanitized(const CarCustomizeProperty& look) {
    const CarCustomizeProperty stock;
    CarCustomizeProperty out = look;
    out.mainColor = Clamped(look.mainColor, stock.mainColor);
    out.decorColor = Clamped(look.decorColor, stock.decorColor);
    out.suspension = std::isfinite(look.suspension) ? std::clamp(look.suspension, 0.0f, 1.0f) : 0;
    KnownOrDefault(out.rimId, stock.rimId, CarStyling::RimIndex(out.rimId), "rim");
    KnownOrDefault(out.tireId, stock.tireId, CarStyling::TyreIndex(out.tireId), "tyre");
    if (!out.decalTextureId.empty())
        KnownOrDefault(out.decalTextureId, stock.decalTextureId,
                       CarStyling::DecalIndex(out.decalTextureId), "decal");
    return out;
}

int CarCustomizeKeeper::DecalIndex(const CarCustomizeProperty& look) {
    return look.decalTextureId.empty() ? -1 : CarStyling::DecalIndex(look.decalTextureId);
}

CarCustomizeKeeper* CarCustomizeKeeper::Dress(engine::Node& carRoot, std::string_view carId) {
    const CarLooks::Entry* entry = CarLooks::Current().Find(carId);
    if (!entry || !entry->customized) return nullptr;
    auto* keeper = carRoot.GetComponent<CarCustomizeKeeper>();
    if (!keeper) keeper = carRoot.AddComponent<CarCustomizeKeeper>();
    keeper->property = Sanitized(entry->look);
    keeper->property.carId = std::string(carId);
    keeper->renderers.clear();
    keeper->materialIndices.clear();
    for (const auto& [renderer, slot] : CarStyling::PaintSlots(carRoot)) {
        keeper->renderers.emplace_back(renderer);
        keeper->materialIndices.push_back(slot);
    }
    keeper->UpdateMaterialProperty();
    DressModel(carRoot, keeper->property);
    return keeper;
}

bool CarCustomizeKeeper::DressMaterial(engine::Node& carRoot, std::string_view carId,
                                       engine::Material& paint) {
    const CarLooks::Entry* entry = CarLooks::Current().Find(carId);
    if (!entry || !entry->customized) return false;
    const CarCustomizeProperty look = Sanitized(entry->look);
    paint.SetColor(CarStyling::kMainColor, look.mainColor);
    paint.SetColor(CarStyling::kDecalColor, look.decorColor);
    paint.SetTexture(CarStyling::kMainTex, CarStyling::DecalTexture(DecalIndex(look)));
    DressModel(carRoot, look);
    return true;
}

void CarCustomizeKeeper::DeclareRefs(engine::RefList& refs) {
    refs(renderers);
}

}  // namespace game
