// Feeds arbitrary bytes to the garage's car list reader as the text of content/cars.json. Every
// car it keeps has an id of its own.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "vehicle/core/CarCatalog.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    std::vector<vehicle::CarTemplate> cars = vehicle::CarCatalog::Parse(text, problems);
    std::set<std::string> ids;
    for (const vehicle::CarTemplate& car : cars)
        if (car.id.empty() || !ids.insert(car.id).second) std::abort();
    return 0;
}
