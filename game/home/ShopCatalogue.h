#pragma once

#include <array>
#include <string>

namespace game {

/// The packs the shop sells, as the store lists them: what a pack gives and what it costs.
/// The buy buttons show these prices whether or not the store can take a purchase now.
struct ShopPack {
    enum class Currency { Cash, Diamond };
    const char* productId;
    Currency currency;
    int amount;
    /// The price in cents of US dollars.
    int priceCents;
};

class ShopCatalogue {
public:
    /// The cash packs, then the diamond packs, each from the smallest up.
    static const std::array<ShopPack, 6>& Packs();
    /// A price as the store writes it: "$0.99", "$10", "$1,234.50".
    static std::string PriceText(int cents);
};

}  // namespace game
