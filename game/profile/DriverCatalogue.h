#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "vehicle/rig/DriverLook.h"

namespace game {

class ActorData;

/// One selectable driver as content/drivers.json gives it: what it wears and what it costs.
struct DriverRecord {
    std::string id;
    std::string name;  ///< shown to the player
    vehicle::DriverLook look;
    int priceCash = 0;
    int priceDiamond = 0;
    int priceAds = 0;
};

/// The drivers in content/drivers.json, in garage order; the first is the profile's default.
class DriverCatalogue {
public:
    /// Reads a "drivers" document. An entry without an id, a repeated id and a value of the
    /// wrong type (colours are "#RRGGBB") are noted in `problems`; a bad value keeps its
    /// default, an entry without a usable id is left out. The default driver is always first,
    /// added with its defaults when the document lacks it.
    static std::vector<DriverRecord> Parse(const nlohmann::json& doc,
                                           std::vector<std::string>& problems);
    /// The shipped catalogue, read once (problems logged once; a missing or broken file gives
    /// the default driver alone).
    static const std::vector<DriverRecord>& Drivers();
    /// The entry for `id`, or the default driver's for an id the catalogue does not know.
    static const DriverRecord& Find(std::string_view id);
    /// The driver the profile has chosen: its shown index into the selected ids, else the
    /// first selected, else the default.
    static std::string CurrentId(const ActorData& actors);
    /// Dresses the drivers of the cars built from now on as the profile's chosen driver.
    static void WearCurrent(const ActorData& actors);
};

}  // namespace game
