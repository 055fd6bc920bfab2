#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace vehicle {

/// Reads checked values out of one JSON object that came from a content file. A value of the
/// wrong type or outside its range leaves the field at what it was (its default) and its path
/// goes to `problems`, so the caller can log once for the whole document.
class JsonFieldReader {
public:
    /// `object` may be anything: a non-object reads nothing. The reader keeps pointers to
    /// `object` and `problems`, which must outlive it.
    JsonFieldReader(const nlohmann::json& object, std::string path,
                    std::vector<std::string>& problems);

    bool isObject() const { return object_ != nullptr; }
    bool Has(const char* key) const;

    void Read(const char* key, float& out, float min, float max) const;
    void Read(const char* key, int& out, int min, int max) const;
    void Read(const char* key, bool& out) const;
    void Read(const char* key, std::string& out) const;
    /// A three-number array, each number in [min, max].
    void Read(const char* key, glm::vec3& out, float min, float max) const;
    /// A string among `names`; `out` becomes its index.
    void ReadChoice(const char* key, int& out, const std::vector<std::string_view>& names) const;

    /// A reader over the nested object `key`; when that is present but not an object, noted.
    JsonFieldReader Child(const char* key) const;
    /// The raw value of `key`, null when absent.
    const nlohmann::json* Find(const char* key) const;
    /// Records a problem with `key` found by the caller's own checks.
    void Note(const char* key, std::string_view what = {}) const;
    const std::string& path() const { return path_; }

private:
    const nlohmann::json* object_;
    std::string path_;
    std::vector<std::string>* problems_;
};

}  // namespace vehicle
