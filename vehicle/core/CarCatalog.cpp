#include "vehicle/core/CarCatalog.h"

#include "engine/core/FileRead.h"
#include "engine/core/JsonFields.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentPaths.h"
#include "vehicle/core/CarSettingsReader.h"

namespace vehicle {

namespace {

// A garage never holds this many cars; a longer list is a broken file.
constexpr std::size_t kMaxCars = 256;

}  // namespace

std::vector<CarTemplate> CarCatalog::Parse(std::string_view text,
                                           std::vector<std::string>& problems) {
    std::vector<CarTemplate> cars;
    // With exceptions turned off, malformed text gives a discarded value, which the next check
    // catches.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) {
        problems.push_back("cars: not a JSON array");
        return cars;
    }
    // The limit counts accepted cars, so skipped entries do not use it up.
    for (std::size_t i = 0; i < doc.size() && cars.size() < kMaxCars; ++i) {
        const nlohmann::json& entry = doc[i];
        std::string where = "cars[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            problems.push_back(where + " (not an object, skipped)");
            continue;
        }
        auto id = entry.find("id");
        // The order matters: the iterator must be valid before it is followed, and get_ref throws
        // when the value is not a string.
        if (id == entry.end() || !id->is_string() || id->get_ref<const std::string&>().empty() ||
            id->get_ref<const std::string&>().size() > 64) {
            problems.push_back(where + ".id (missing or not a name, skipped)");
            continue;
        }
        CarTemplate car;
        car.id = id->get<std::string>();
        bool duplicate = false;
        // The first car with an id wins; later ones are dropped whole, not merged.
        for (const CarTemplate& c : cars) duplicate = duplicate || c.id == car.id;
        if (duplicate) {
            problems.push_back(where + ".id (" + car.id + " twice, skipped)");
            continue;
        }
        // The index is the place among accepted cars, not in the file: if the second of three
        // entries is skipped, the third gets index 1.
        car.index = static_cast<int>(cars.size());
        auto physics = entry.find("physics");
        static const nlohmann::json kEmpty = nlohmann::json::object();
        // A car without physics still goes through the reader, as an empty object, so its settings
        // come from the same place as the others.
        car.physics = CarSettingsReader::Read(physics != entry.end() ? *physics : kEmpty,
                                              car.id + ".physics", problems);
        if (auto look = entry.find("look"); look != entry.end()) {
            if (look->is_object())
                car.look = *look;
            else
                problems.push_back(car.id + ".look (not an object)");
        }
        // Unlike a bad look, an info value that is not an object is dropped without a reported
        // problem.
        if (auto info = entry.find("info"); info != entry.end() && info->is_object())
            car.info = *info;
        cars.push_back(std::move(car));
    }
    if (doc.size() > kMaxCars) problems.push_back("cars (list too long, rest skipped)");
    return cars;
}

std::vector<CarTemplate> CarCatalog::Load(const std::string& path) {
    std::string text, error;
    if (!engine::ReadRegularFile(path, engine::FileCaps::kCars, text, error)) {
        engine::Log::WarningOnce("cars.json:" + path, "cars: ", path, " ", error);
        return {};
    }
    std::vector<std::string> problems;
    std::vector<CarTemplate> cars = Parse(text, problems);
    engine::JsonFields::WarnOnce("cars.json problems:" + path,
                                 "cars in " + path + ": kept the defaults for ", problems);
    return cars;
}

std::string CarCatalog::DefaultPath() {
    return engine::ContentPaths::File("cars.json");
}

}  // namespace vehicle
