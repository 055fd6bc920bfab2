#include "game/home/ShopCatalogue.h"

#include "game/profile/Utility.h"

namespace game {

const std::array<ShopPack, 6>& ShopCatalogue::Packs() {
    using C = ShopPack::Currency;
    static const std::array<ShopPack, 6> packs{{
        {"cash_25k", C::Cash, 25000, 99},
        {"cash_100k", C::Cash, 100000, 299},
        {"cash_500k", C::Cash, 500000, 999},
        {"diamond_100", C::Diamond, 100, 99},
        {"diamond_550", C::Diamond, 550, 499},
        {"diamond_1200", C::Diamond, 1200, 999},
    }};
    return packs;
}

std::string ShopCatalogue::PriceText(int cents) {
    if (cents < 0) cents = 0;
    std::string text = "$" + Utility::Grouped(cents / 100);
    const int rest = cents % 100;
    // Whole dollars read without the cents, as the stores show them.
    if (rest == 0) return text;
    return text + "." + std::to_string(rest / 10) + std::to_string(rest % 10);
}

}  // namespace game
