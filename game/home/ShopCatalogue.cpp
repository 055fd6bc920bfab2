#include "game/home/ShopCatalogue.h"

#include <algorithm>

#include "engine/core/FileRead.h"
#include "engine/core/JsonFields.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentPaths.h"

namespace game {
namespace {

constexpr std::size_t kMaxPriceLength = 16;
constexpr int kMaxAmount = 1000000000;

bool ShortText(std::string_view text) {
    if (text.empty() || text.size() > kMaxPriceLength) return false;
    // Printable text only: a control character would break the label.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F; });
}

void CashFirst(std::vector<ShopPack>& packs) {
    std::stable_partition(packs.begin(), packs.end(),
                          [](const ShopPack& p) { return p.currency == ShopPack::Currency::Cash; });
}

}  // namespace

std::vector<ShopPack> ShopCatalogue::Defaults() {
    using C = ShopPack::Currency;
    return {
        {"cash_25k", C::Cash, 25000, "$0.99"},     {"cash_100k", C::Cash, 100000, "$2.99"},
        {"cash_500k", C::Cash, 500000, "$9.99"},   {"diamond_100", C::Diamond, 100, "$0.99"},
        {"diamond_550", C::Diamond, 550, "$4.99"}, {"diamond_1200", C::Diamond, 1200, "$9.99"},
    };
}

std::vector<ShopPack> ShopCatalogue::Parse(const std::string& text, const std::string& source) {
    const nlohmann::json doc = engine::JsonFields::Parse(text);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::WarningOnce("shop " + source, "shop ", source,
                                 ": not a JSON object; the built-in packs are sold");
        return Defaults();
    }
    std::vector<std::string> problems;
    engine::JsonFields fields(doc, "", problems);
    fields.NoteUnknownKeys({"packs"});
    std::vector<ShopPack> packs;
    int perCurrency[2] = {0, 0};
    for (const engine::JsonFields& item : fields.Elements("packs")) {
        item.NoteUnknownKeys({"id", "currency", "amount", "price"});
        ShopPack pack;
        int currency = -1;
        const bool ok =
            item.ReadText(
                "id", pack.productId, [](std::string_view id) { return ShortText(id); },
                "1 to 16 printable characters") &&
            item.ReadChoice("currency", currency, {"cash", "diamond"}) &&
            item.Read("amount", pack.amount, 1, kMaxAmount) &&
            item.ReadText("price", pack.price, ShortText, "1 to 16 printable characters");
        if (!ok) {
            item.NoteAt(item.path(), "a pack needs an id, a currency, an amount and a price");
            continue;
        }
        pack.currency = currency == 0 ? ShopPack::Currency::Cash : ShopPack::Currency::Diamond;
        if (perCurrency[currency] >= kMaxPerCurrency) {
            item.NoteAt(item.path(), "more packs of its currency than the shop shows");
            continue;
        }
        ++perCurrency[currency];
        packs.push_back(std::move(pack));
    }
    engine::JsonFields::WarnOnce("shop " + source,
                                 "shop " + source + ": values left out: ", problems);
    if (packs.empty()) {
        engine::Log::WarningOnce("shop empty " + source, "shop ", source,
                                 ": no pack to sell; the built-in packs are sold");
        return Defaults();
    }
    CashFirst(packs);
    return packs;
}

const std::vector<ShopPack>& ShopCatalogue::Packs() {
    static const std::vector<ShopPack> packs = [] {
        const std::string path = engine::ContentPaths::File(kFile);
        std::string text, error;
        if (!engine::ReadRegularFile(path, engine::FileCaps::kSettings, text, error)) {
            engine::Log::WarningOnce("shop " + path, "shop ", path, ": ", error,
                                     "; the built-in packs are sold");
            return Defaults();
        }
        return Parse(text, path);
    }();
    return packs;
}

}  // namespace game
