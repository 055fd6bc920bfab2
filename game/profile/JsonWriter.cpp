#include "game/profile/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace game {

double JsonWriter::Float(float value) {
    // JSON has no NaN or infinity; nlohmann would write null, which reads back as a wrong type.
    if (!std::isfinite(value)) return 0.0;
    // to_chars and from_chars ignore the C locale, unlike printf and strtod.
    char buf[64];
    auto written = std::to_chars(buf, buf + sizeof(buf), value);
    double out = value;
    std::from_chars(buf, written.ptr, out);
    return out;
}

std::string JsonWriter::Dump(const nlohmann::ordered_json& document, bool prettyPrint) {
    return document.dump(prettyPrint ? 4 : -1, ' ', false,
                         nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace game
