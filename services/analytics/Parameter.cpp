/*
 * Reads a parameter's variant value as text or number without throwing on a type mismatch: the
 * typed getters fall back to an empty text or 0.
 */
#include "services/analytics/Parameter.h"

#include <charconv>
#include <cmath>

namespace services {

const std::string& Parameter::text() const {
    // Static because the getter returns a reference, which must outlive the call.
    static const std::string empty;
    const auto* s = std::get_if<std::string>(&value_);
    return s ? *s : empty;
}

double Parameter::number() const {
    if (const auto* i = std::get_if<std::int64_t>(&value_)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&value_)) return *d;
    return 0.0;
}

std::string Parameter::ToString() const {
    if (const auto* s = std::get_if<std::string>(&value_)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&value_)) return std::to_string(*i);
    double d = std::get<double>(value_);
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    // The longest shortest-form double, such as -2.2250738585072014e-308, takes 24 characters.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

}  // namespace services
