#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Texture2D;

enum class PropertyType { Float, Vector, Texture };

/// One named shader input: a float (in x), a vec4 (a colour is RGBA) or a texture.
struct PropertyValue {
    int id = 0;  ///< Shader::PropertyToID of the name
    PropertyType type = PropertyType::Float;
    glm::vec4 vector{0};
    std::shared_ptr<Texture2D> texture;
};

/// Typed values by property name or id; shared by materials and per-renderer overrides.
class PropertySheet {
public:
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    void SetVector(std::string_view name, const glm::vec4& value);
    void SetVector(int id, const glm::vec4& value);
    /// A colour is RGBA in 0..1 (values above 1 brighten).
    void SetColor(std::string_view name, const glm::vec4& value) { SetVector(name, value); }
    void SetColor(int id, const glm::vec4& value) { SetVector(id, value); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture2D> texture);
    void SetTexture(int id, std::shared_ptr<Texture2D> texture);

    /// The value set here; 0, zero or null when there is none.
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    glm::vec4 GetVector(std::string_view name) const;
    glm::vec4 GetVector(int id) const;
    glm::vec4 GetColor(std::string_view name) const { return GetVector(name); }
    glm::vec4 GetColor(int id) const { return GetVector(id); }
    std::shared_ptr<Texture2D> GetTexture(std::string_view name) const;
    std::shared_ptr<Texture2D> GetTexture(int id) const;

    bool HasProperty(std::string_view name) const;
    bool HasProperty(int id) const { return Find(id) != nullptr; }
    const PropertyValue* Find(int id) const;
    /// Removes one property; true when it was there.
    bool Remove(int id);
    void Clear() { values_.clear(); }
    bool isEmpty() const { return values_.empty(); }
    /// Sorted by id.
    const std::vector<PropertyValue>& values() const { return values_; }

private:
    PropertyValue& Slot(int id);
    std::vector<PropertyValue> values_;
};

}  // namespace engine
