// Feeds arbitrary bytes to the shop's pack reader as the text of content/config/shop.json.
// Whatever it keeps is something the shop can show.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/home/ShopCatalogue.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<game::ShopPack> packs = game::ShopCatalogue::Parse(text, "fuzz");
    if (packs.empty() || packs.size() > std::size_t{2} * game::ShopCatalogue::kMaxPerCurrency)
        std::abort();
    bool diamonds = false;
    for (const game::ShopPack& p : packs) {
        if (p.amount < 1 || p.price.empty() || p.price.size() > 16 || p.productId.empty())
            std::abort();
        // Cash packs come first.
        if (p.currency == game::ShopPack::Currency::Diamond) diamonds = true;
        if (diamonds && p.currency == game::ShopPack::Currency::Cash) std::abort();
    }
    return 0;
}
