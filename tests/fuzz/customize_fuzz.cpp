// Feeds arbitrary bytes to the customize menu's swatch reader as the text of
// content/config/customize.json. Whatever it keeps is a full menu the garage can sell.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/garage/customization/CustomizeCatalogue.h"
#include "game/profile/Constants.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<game::SwatchOffer> swatches = game::CustomizeCatalogue::Parse(text, "fuzz");
    if (swatches.size() != static_cast<std::size_t>(game::Constants::TOTAL_ITEM_COLOR))
        std::abort();
    for (const game::SwatchOffer& s : swatches) {
        if (s.price < 0 || s.price > game::CustomizeCatalogue::kMaxPrice) std::abort();
        for (int i = 0; i < 4; ++i)
            if (!std::isfinite(s.color[i]) || s.color[i] < 0 || s.color[i] > 1) std::abort();
        if (s.color.a != 1) std::abort();
    }
    return 0;
}
