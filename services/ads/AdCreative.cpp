/*
 * Holds the fixed list of placeholder adverts and hands them out by index. The list is built on
 * first use and kept until the program ends, so references returned by At stay valid.
 */
#include "services/ads/AdCreative.h"

#include <vector>

namespace services {
namespace {

// Splits 0xRRGGBB into channels from 0 to 1 with full alpha: 0xFF2E63 gives 255, 46 and 99, or
// about 1.00, 0.18 and 0.39.
glm::vec4 Hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
            1.0f};
}

// Invented products only: the adverts are placeholders for whatever a real network serves.
const std::vector<AdCreative>& Catalogue() {
    // Values follow the field order of AdCreative, so reordering its fields means reordering each
    // row. The last four are the top background, bottom background, accent and ink; icon stays
    // empty for art other than AppIcon.
    static const std::vector<AdCreative> all = {
        {"fizzlr-energy", "FIZZLR ENERGY", "The drink that fizzes at 200 km/h", "GRAB A CAN",
         "NEW!", AdCreative::Art::Can, "", 4.6f, Hex(0xFF2E63), Hex(0x6A0572), Hex(0xFFD23F),
         Hex(0xFFFFFF)},
        {"gem-tumble", "GEM TUMBLE", "Match three. Crush a thousand.", "PLAY FREE", "FREE",
         AdCreative::Art::AppIcon, "diamond", 4.8f, Hex(0x00C9FF), Hex(0x2E1A87), Hex(0x92FE9D),
         Hex(0xFFFFFF)},
        {"burger-blast", "BURGER BLAST 3000", "Triple stack. Zero regrets.", "ORDER NOW", "-50%",
         AdCreative::Art::Burger, "", 4.4f, Hex(0xFFB400), Hex(0xE4572E), Hex(0x2EC4B6),
         Hex(0xFFFFFF)},
        {"puffin-pilot", "PUFFIN PILOT", "Flap, loop and land on the iceberg", "INSTALL", "TOP 10",
         AdCreative::Art::AppIcon, "star", 4.7f, Hex(0x3A86FF), Hex(0x0B132B), Hex(0xFF006E),
         Hex(0xFFFFFF)},
        {"zing-cola", "ZING COLA", "Ice cold. Lightning fast.", "FIND A STORE", "2 FOR 1",
         AdCreative::Art::Can, "", 4.3f, Hex(0x06D6A0), Hex(0x073B4C), Hex(0xEF476F),
         Hex(0xFFFFFF)},
        {"treasure-tap", "TREASURE TAP", "Tap the chest. Claim the loot.", "PLAY NOW", "+500",
         AdCreative::Art::AppIcon, "gift", 4.9f, Hex(0xF72585), Hex(0x3A0CA3), Hex(0xFFBE0B),
         Hex(0xFFFFFF)},
    };
    return all;
}

}  // namespace

std::size_t AdCreative::Count() {
    return Catalogue().size();
}

const AdCreative& AdCreative::At(std::size_t index) {
    // With six entries, index 7 gives 7 % 6 = 1, the second one. The list must not become empty,
    // since the modulo would then divide by zero.
    return Catalogue()[index % Catalogue().size()];
}

}  // namespace services
