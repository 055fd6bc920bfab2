#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace services {

/// One parameter of an analytics event: a name and a text, 64-bit integer or double value.
/// Parameters keep the order they were given in, and so does everything that stores them.
class Parameter {
public:
    using Value = std::variant<std::string, std::int64_t, double>;

    Parameter(std::string name, std::string value)
        : name_(std::move(name)), value_(std::move(value)) {}
    Parameter(std::string name, const char* value)
        : name_(std::move(name)), value_(std::string(value ? value : "")) {}
    Parameter(std::string name, std::int64_t value) : name_(std::move(name)), value_(value) {}
    Parameter(std::string name, int value)
        : name_(std::move(name)), value_(static_cast<std::int64_t>(value)) {}
    Parameter(std::string name, double value) : name_(std::move(name)), value_(value) {}

    const std::string& name() const { return name_; }
    const Value& value() const { return value_; }

    bool isText() const { return std::holds_alternative<std::string>(value_); }
    bool isInteger() const { return std::holds_alternative<std::int64_t>(value_); }
    bool isDouble() const { return std::holds_alternative<double>(value_); }
    /// The text value; empty for a number.
    const std::string& text() const;
    /// The number (an integer widened to double); 0 for a text.
    double number() const;
    /// The value as text: a text as it is, an integer in decimal, a double in the shortest form
    /// that reads back to the same value ("0.012", "1e-07").
    std::string ToString() const;

    bool operator==(const Parameter& o) const { return name_ == o.name_ && value_ == o.value_; }

private:
    std::string name_;
    Value value_;
};

}  // namespace services
