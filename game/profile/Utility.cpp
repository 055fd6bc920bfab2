#include "game/profile/Utility.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace game {

namespace {
std::array<std::string, 30> MakeFormat() {
    std::array<std::string, 30> f{"K", "M", "B", "T"};
    for (int i = 0; i < 26; ++i) f[4 + i] = std::string("a") + static_cast<char>('a' + i);
    return f;
}
}  // namespace

const std::array<std::string, 30> Utility::format = MakeFormat();

std::string Utility::Grouped(long long value) {
    const bool negative = value < 0;
    // The magnitude as unsigned, so the most negative value has one too.
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                                  : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, ",");
    return negative ? "-" + digits : digits;
}

std::string Utility::FormatGeneral(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";

    // Shortest round-trip digits in scientific form, e.g. "-1.2345e+06", then laid out again.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    bool negative = sci.front() == '-';
    if (negative) sci.remove_prefix(1);
    std::size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits += c;
    int exponent = 0;
    std::string_view exp = sci.substr(e + 1);
    if (exp.front() == '+') exp.remove_prefix(1);
    std::from_chars(exp.data(), exp.data() + exp.size(), exponent);

    std::string out = negative ? "-" : "";
    // The invariant general format goes scientific when the decimal point would sit more than
    // 15 digits to the right of the first digit or more than four zeros to its left.
    if (exponent < -4 || exponent >= 15) {
        out += digits[0];
        if (digits.size() > 1) out.append(".").append(digits, 1);
        out += exponent < 0 ? "E-" : "E+";
        int magnitude = std::abs(exponent);
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
    } else if (exponent < 0) {
        out.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
    } else {
        auto intDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= intDigits) {
            out.append(digits).append(intDigits - digits.size(), '0');
        } else {
            out.append(digits, 0, intDigits).append(".").append(digits, intDigits);
        }
    }
    return out;
}

std::string Utility::Convert(double input) {
    // nearbyint in the default rounding mode rounds halves to even.
    if (input < 1000) return FormatGeneral(std::nearbyint(input));
    for (int k = 0; k < static_cast<int>(format.size()); ++k) {
        double a = input / std::pow(1000.0, k + 1);
        if (a < 1000) {
            double rounded = a < 100 ? std::nearbyint(a * 10) / 10 : std::nearbyint(a);
            return FormatGeneral(rounded) + format[static_cast<std::size_t>(k)];
        }
    }
    return FormatGeneral(input / std::pow(1000.0, static_cast<double>(format.size())));
}

}  // namespace game
