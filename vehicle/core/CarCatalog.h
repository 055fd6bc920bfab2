#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vehicle/core/CarTemplate.h"

namespace vehicle {

/// Reads the garage's car list (content/cars.json: an array of {"id", "physics", "look",
/// "info"} in garage order). Entries that are not objects or have no usable id are skipped;
/// bad physics values keep their defaults. Each document's problems are logged once.
class CarCatalog {
public:
    /// Never throws; `problems` lists what was skipped or defaulted.
    static std::vector<CarTemplate> Parse(std::string_view text,
                                          std::vector<std::string>& problems);
    /// Reads and parses a file; an unreadable file gives an empty list (logged).
    static std::vector<CarTemplate> Load(const std::string& path);
    /// content/cars.json under the content root.
    static std::string DefaultPath();
};

}  // namespace vehicle
