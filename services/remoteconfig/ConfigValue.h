#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace services {

/// Where a remote-configuration value came from.
enum class ValueSource {
    StaticValue = 0,   ///< no default and nothing fetched: the empty value
    RemoteValue = 1,   ///< fetched and activated
    DefaultValue = 2,  ///< from SetDefaultsAsync
};

/// One remote-configuration value. Values travel as text, as the service sends them; the
/// typed getters read that text. A text that is not of the asked type gives the type's zero
/// from the plain getters and nullopt from the Try getters, so a caller can keep what it had.
class ConfigValue {
public:
    ConfigValue() = default;
    ConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}

    /// A whole number in [INT64_MIN, INT64_MAX]: decimal digits with an optional sign and
    /// surrounding white space, or a finite decimal number, truncated toward zero.
    std::optional<std::int64_t> TryLongValue() const;
    /// A finite decimal number.
    std::optional<double> TryDoubleValue() const;
    /// "true"/"false" (any case), "1"/"0".
    std::optional<bool> TryBooleanValue() const;

    std::int64_t LongValue() const { return TryLongValue().value_or(0); }
    double DoubleValue() const { return TryDoubleValue().value_or(0.0); }
    bool BooleanValue() const { return TryBooleanValue().value_or(false); }
    const std::string& StringValue() const { return text_; }
    ValueSource Source() const { return source_; }

private:
    std::string text_;
    ValueSource source_ = ValueSource::StaticValue;
};

}  // namespace services
