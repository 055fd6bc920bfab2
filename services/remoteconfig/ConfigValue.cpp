/*
 * Parses a configuration text on demand as an integer, a double or a flag, giving nullopt unless
 * the whole trimmed text fits. The integer getter falls back to the double one for fractions and
 * exponents.
 */
#include "services/remoteconfig/ConfigValue.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace services {
namespace {

std::string_view Trim(std::string_view text) {
    // The cast matters: isspace is undefined for negative char values.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<std::int64_t> ConfigValue::TryLongValue() const {
    std::string_view text = Trim(text_);
    // from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int64_t whole = 0;
    // Whole numbers are parsed directly to stay exact; 9007199254740993 would become
    // 9007199254740992 as a double.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), whole);
    if (ec == std::errc() && end == text.data() + text.size()) return whole;
    std::optional<double> d = TryDoubleValue();
    if (!d) return std::nullopt;
    // "12.9" gives 12, "-1.5" gives -1 and "1e3" gives 1000.
    double t = std::trunc(*d);
    // 2^63 is exactly representable; anything at or past it is no int64.
    if (t < -9223372036854775808.0 || t >= 9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(t);
}

std::optional<double> ConfigValue::TryDoubleValue() const {
    std::string_view text = Trim(text_);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars also accepts "inf" and "nan", which the finite test turns away.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<bool> ConfigValue::TryBooleanValue() const {
    std::string text(Trim(text_));
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return std::nullopt;
}

}  // namespace services
