#include "game/garage/customization/CustomizeCatalogue.h"

#include <cctype>

#include "engine/core/FileRead.h"
#include "engine/core/JsonFields.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentPaths.h"
#include "game/profile/Constants.h"

namespace game {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool CustomizeCatalogue::ParseHex(const std::string& text, glm::vec4& out) {
    if (text.size() != 7 || text[0] != '#') return false;
    glm::vec4 c{0, 0, 0, 1};
    for (int i = 0; i < 3; ++i) {
        const int hi = HexDigit(text[1 + 2 * i]);
        const int lo = HexDigit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = c;
    return true;
}

std::vector<SwatchOffer> CustomizeCatalogue::Defaults() {
    // Four rows of five: reds and oranges, yellows and greens, blues and purples, then the
    // neutrals and two metallic tones.
    static const char* const kColours[Constants::TOTAL_ITEM_COLOR] = {
        "#E53935", "#B71C1C", "#FF7043", "#FF9800", "#FFC107",  //
        "#FFEB3B", "#C0CA33", "#43A047", "#1B5E20", "#00BFA5",  //
        "#00ACC1", "#1E88E5", "#0D47A1", "#5E35B1", "#AB47BC",  //
        "#EC407A", "#FAFAFA", "#9E9E9E", "#263238", "#8D6E63",
    };
    std::vector<SwatchOffer> swatches;
    for (int i = 0; i < Constants::TOTAL_ITEM_COLOR; ++i) {
        SwatchOffer offer;
        ParseHex(kColours[i], offer.color);
        // The last row is the rare one: bought with diamonds.
        if (i >= 15) {
            offer.currency = SwatchOffer::Currency::Diamond;
            offer.price = 10;
        }
        swatches.push_back(offer);
    }
    return swatches;
}

std::vector<SwatchOffer> CustomizeCatalogue::Parse(const std::string& text,
                                                   const std::string& source,
                                                   std::vector<std::string>* problemsOut) {
    std::vector<SwatchOffer> swatches = Defaults();
    const nlohmann::json doc = engine::JsonFields::Parse(text);
    std::vector<std::string> problems;
    if (doc.is_discarded() || !doc.is_object()) {
        problems.emplace_back("(not a JSON object)");
    } else {
        engine::JsonFields fields(doc, "", problems);
        fields.NoteUnknownKeys({"swatches"});
        const nlohmann::json* list = fields.Find("swatches");
        if (!list || !list->is_array()) {
            fields.Note("swatches", "a list of 20 swatches");
        } else {
            if (list->size() != swatches.size())
                fields.Note("swatches", "exactly 20 swatches; the missing take the built-in ones");
            for (std::size_t i = 0; i < list->size() && i < swatches.size(); ++i) {
                const std::string at = "swatches[" + std::to_string(i) + "]";
                if (!(*list)[i].is_object()) {
                    fields.NoteAt(at, "a swatch object");
                    continue;
                }
                engine::JsonFields item((*list)[i], at, problems);
                item.NoteUnknownKeys({"color", "currency", "price"});
                SwatchOffer offer = swatches[i];
                std::string hex;
                int currency = offer.currency == SwatchOffer::Currency::Cash ? 0 : 1;
                bool ok = true;
                if (item.Has("color")) {
                    const bool read = item.Read("color", hex);
                    if (read && !ParseHex(hex, offer.color))
                        item.Note("color", "a colour written #RRGGBB");
                    if (!read || !ParseHex(hex, offer.color)) ok = false;
                }
                if (item.Has("currency") &&
                    !item.ReadChoice("currency", currency, {"cash", "diamond"}))
                    ok = false;
                if (item.Has("price") && !item.Read("price", offer.price, 0, kMaxPrice)) ok = false;
                if (!ok) continue;  // the built-in swatch stays at this place
                offer.currency =
                    currency == 0 ? SwatchOffer::Currency::Cash : SwatchOffer::Currency::Diamond;
                swatches[i] = offer;
            }
        }
    }
    engine::JsonFields::WarnOnce(
        "customize " + source,
        "customize " + source + ": values left out (the built-in swatches stand in): ", problems);
    if (problemsOut) *problemsOut = problems;
    return swatches;
}

const std::vector<SwatchOffer>& CustomizeCatalogue::Swatches() {
    static const std::vector<SwatchOffer> swatches = [] {
        const std::string path = engine::ContentPaths::File(kFile);
        std::string text, error;
        if (!engine::ReadRegularFile(path, engine::FileCaps::kSettings, text, error)) {
            engine::Log::WarningOnce("customize " + path, "customize ", path, ": ", error,
                                     "; the built-in swatches are sold");
            return Defaults();
        }
        return Parse(text, path);
    }();
    return swatches;
}

}  // namespace game
