#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace game {

/// One colour swatch of the customize menu and what it costs to buy it for a car.
struct SwatchOffer {
    enum class Currency { Cash, Diamond };
    glm::vec4 color{1};
    Currency currency = Currency::Cash;
    int price = 500;
};

/// The swatches of the customize menu, from content/config/customize.json:
///   {"swatches": [{"color": "#E53935", "currency": "cash", "price": 500}, ...]}
/// exactly Constants::TOTAL_ITEM_COLOR of them in menu order. `color` is "#RRGGBB", `currency`
/// "cash" or "diamond", `price` a whole number from 0 to 10,000,000. A swatch with a bad value,
/// or missing from a short list, takes the built-in one at its place; an unknown key is named;
/// problems are logged once per file.
class CustomizeCatalogue {
public:
    static constexpr const char* kFile = "config/customize.json";
    static constexpr int kMaxPrice = 10000000;

    /// The swatches read from `text` (`source` names it in the log), always 20.
    static std::vector<SwatchOffer> Parse(const std::string& text, const std::string& source,
                                          std::vector<std::string>* problems = nullptr);
    /// The content folder's swatches, read once per process.
    static const std::vector<SwatchOffer>& Swatches();
    static std::vector<SwatchOffer> Defaults();
    /// "#RRGGBB" as a colour (alpha 1); false for anything else.
    static bool ParseHex(const std::string& text, glm::vec4& out);
};

}  // namespace game
