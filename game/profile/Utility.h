#pragma once

#include <array>
#include <string>

namespace game {

/// Number labels shown on currency counters.
class Utility {
public:
    /// Suffixes by power of a thousand: entry k stands for 1000^(k+1) ("K", "M", "B", "T",
    /// then "aa" … "az").
    static const std::array<std::string, 30> format;

    /// The abbreviated label of a number: below 1000 the number rounded to an integer (so
    /// negative numbers are never abbreviated); above, one decimal below 100 of the unit and
    /// none from 100, then the suffix (1500 -> "1.5K", 999999 -> "1000K"). Halves round to
    /// even; digits use "." whatever the C locale says.
    static std::string Convert(double input);
    /// A whole number in full with its thousands grouped by commas, the one way every screen
    /// writes an amount out ("2,000", "-12,500", "950").
    static std::string Grouped(long long value);
    /// A double as the invariant culture's general format writes it: the shortest text that
    /// reads back as the same double, fixed unless the decimal exponent is below -4 or from
    /// 15 up ("1E+15", "1E-05", "0.0001"); "NaN", "Infinity", "-Infinity"; negative zero as "0".
    static std::string FormatGeneral(double value);
};

}  // namespace game
