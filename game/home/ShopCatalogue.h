#pragma once

#include <string>
#include <vector>

namespace game {

/// One pack the shop sells, as the store lists it: what it gives and what it costs.
struct ShopPack {
    enum class Currency { Cash, Diamond };
    std::string productId;
    Currency currency = Currency::Cash;
    int amount = 0;
    /// The price as the store writes it ("$0.99"); the buy button shows it whether or not the
    /// store can take a purchase now.
    std::string price;
};

/// The packs of the shop, from content/config/shop.json:
///   {"packs": [{"id": "cash_25k", "currency": "cash", "amount": 25000, "price": "$0.99"}, ...]}
/// `currency` is "cash" or "diamond", `amount` a whole number from 1 to 1,000,000,000, `price`
/// 1 to 16 characters; at most kMaxPerCurrency packs of each currency are kept, in file
/// order. A pack with a bad value is left out, an unknown key is named; a file that cannot be
/// read or leaves no pack gives the packs built in. Problems are logged once.
class ShopCatalogue {
public:
    static constexpr int kMaxPerCurrency = 6;
    static constexpr const char* kFile = "config/shop.json";

    /// The packs read from `text` (`source` names it in the log), cash packs first.
    static std::vector<ShopPack> Parse(const std::string& text, const std::string& source);
    /// The packs of the content folder's file, read once per process.
    static const std::vector<ShopPack>& Packs();
    /// The packs the game falls back on.
    static std::vector<ShopPack> Defaults();
};

}  // namespace game
