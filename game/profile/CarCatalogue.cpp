#include "game/profile/CarCatalogue.h"

#include <climits>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/MeshRenderer.h"
#include "game/profile/CarInfoData.h"
#include "game/profile/JsonReader.h"
#include "vehicle/core/VehicleManager.h"

namespace game {

namespace {

// Empty until the first Cars() call; the optional tells "not read yet" apart from a read that
// found no templates.
std::optional<std::vector<CarInfoRecord>> gCars;

}  // namespace

CarInfoRecord CarCatalogue::Read(const nlohmann::json& info, const std::string& id,
                                 std::vector<std::string>& problems) {
    CarInfoRecord r;
    // The profile stores the template's id, so that is the car's name whatever "name" says.
    r.name = id;
    // Paths start with the car id, so a negative cash price of car_1 is noted as
    // car_1.info.priceCash.
    JsonReader in(info, id + ".info", problems);
    // Starting from id, a missing or mistyped name is not also reported as differing.
    std::string named = id;
    in.Read("name", named);
    if (named != id) problems.push_back(id + ".info.name differs from the car's id");
    in.Read("priceCash", r.priceCash, 0, INT_MAX);
    in.Read("priceDiamond", r.priceDiamond, 0, INT_MAX);
    in.Read("priceAds", r.priceAds, 0, INT_MAX);
    in.Read("speed", r.speed, 0, kMaxRating);
    in.Read("power", r.power, 0, kMaxRating);
    in.Read("brake", r.brake, 0, kMaxRating);
    in.Read("drift", r.drift, 0, kMaxRating);
    return r;
}

const std::vector<CarInfoRecord>& CarCatalogue::Cars() {
    if (!gCars) {
        std::vector<std::string> problems;
        std::vector<CarInfoRecord> cars;
        for (const vehicle::CarTemplate& t : vehicle::VehicleManager::Instance().templates())
            cars.push_back(Read(t.info, t.id, problems));
        if (!problems.empty()) {
            std::string list;
            for (const auto& p : problems) list += (list.empty() ? "" : ", ") + p;
            engine::Log::Warning("Cars: kept the defaults for " + list);
        }
        gCars = std::move(cars);
    }
    return *gCars;
}

int CarCatalogue::IndexOf(std::string_view id) {
    const auto& cars = Cars();
    for (std::size_t i = 0; i < cars.size(); ++i)
        if (cars[i].name == id) return static_cast<int>(i);
    return -1;
}

void CarCatalogue::Apply(const CarInfoRecord& r, CarInfoData& info) {
    info.name = r.name;
    info.priceCash = r.priceCash;
    info.priceDiamond = r.priceDiamond;
    info.priceAds = r.priceAds;
    info.speed = r.speed;
    info.power = r.power;
    info.brake = r.brake;
    info.drift = r.drift;
}

CarInfoData* CarCatalogue::Attach(engine::Node& carRoot, int index) {
    const auto& cars = Cars();
    if (index < 0 || index >= static_cast<int>(cars.size())) return nullptr;
    CarInfoData* info = carRoot.GetComponent<CarInfoData>();
    if (!info) info = carRoot.AddComponent<CarInfoData>();
    Apply(cars[static_cast<std::size_t>(index)], *info);
    // The body's first material is its paint, whichever look built it.
    if (engine::Node* body = carRoot.Find("Body"))
        if (auto* r = body->GetComponent<engine::MeshRenderer>())
            info->mainMaterial = r->sharedMaterial();
    return info;
}

void CarCatalogue::Reset() {
    gCars.reset();
}

}  // namespace game
