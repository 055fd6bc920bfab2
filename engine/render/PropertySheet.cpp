/*
 * Stores typed shader values in a vector sorted by property id. Setters go through Slot, which
 * finds or inserts the entry, and getters go through Find, which relies on the sorting to stop
 * early. Overloads taking a name turn it into an id and forward.
 */
#include "engine/render/PropertySheet.h"

#include <algorithm>

#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Inserts at the lower bound, so ids stay sorted and unique. The reference holds until the next
// insertion or removal, which may move the elements.
PropertyValue& PropertySheet::Slot(int id) {
    auto it = std::lower_bound(values_.begin(), values_.end(), id,
                               [](const PropertyValue& v, int key) { return v.id < key; });
    if (it != values_.end() && it->id == id) return *it;
    PropertyValue v;
    v.id = id;
    return *values_.insert(it, std::move(v));
}

const PropertyValue* PropertySheet::Find(int id) const {
    // Sheets hold a handful of values; a straight scan beats a search at that size.
    for (const PropertyValue& v : values_) {
        if (v.id == id) return &v;
        // Ids ascend, so a larger one proves that the id is absent.
        if (v.id > id) break;
    }
    return nullptr;
}

bool PropertySheet::Remove(int id) {
    auto it = std::find_if(values_.begin(), values_.end(),
                           [id](const PropertyValue& v) { return v.id == id; });
    if (it == values_.end()) return false;
    values_.erase(it);
    return true;
}

void PropertySheet::SetFloat(std::string_view name, float value) {
    SetFloat(Shader::PropertyToID(name), value);
}

void PropertySheet::SetFloat(int id, float value) {
    PropertyValue& v = Slot(id);
    v.type = PropertyType::Float;
    v.vector = glm::vec4(value, 0, 0, 0);
    // Changing a slot's type drops its texture reference, so the sheet does not keep an unused
    // texture alive.
    v.texture.reset();
}

void PropertySheet::SetVector(std::string_view name, const glm::vec4& value) {
    SetVector(Shader::PropertyToID(name), value);
}

void PropertySheet::SetVector(int id, const glm::vec4& value) {
    PropertyValue& v = Slot(id);
    v.type = PropertyType::Vector;
    v.vector = value;
    v.texture.reset();
}

void PropertySheet::SetTexture(std::string_view name, std::shared_ptr<Texture2D> texture) {
    SetTexture(Shader::PropertyToID(name), std::move(texture));
}

void PropertySheet::SetTexture(int id, std::shared_ptr<Texture2D> texture) {
    PropertyValue& v = Slot(id);
    v.type = PropertyType::Texture;
    v.vector = glm::vec4(0);
    // A null texture still occupies the slot: HasProperty is true, and as an override it hides the
    // material's texture.
    v.texture = std::move(texture);
}

float PropertySheet::GetFloat(std::string_view name) const {
    return GetFloat(Shader::PropertyToID(name));
}

float PropertySheet::GetFloat(int id) const {
    const PropertyValue* v = Find(id);
    // Floats and vectors share storage, so after SetVector with (2, 3, 4, 5) this returns 2; a
    // texture reads as 0.
    return v && v->type != PropertyType::Texture ? v->vector.x : 0.0f;
}

glm::vec4 PropertySheet::GetVector(std::string_view name) const {
    return GetVector(Shader::PropertyToID(name));
}

glm::vec4 PropertySheet::GetVector(int id) const {
    const PropertyValue* v = Find(id);
    return v && v->type != PropertyType::Texture ? v->vector : glm::vec4(0);
}

std::shared_ptr<Texture2D> PropertySheet::GetTexture(std::string_view name) const {
    return GetTexture(Shader::PropertyToID(name));
}

std::shared_ptr<Texture2D> PropertySheet::GetTexture(int id) const {
    const PropertyValue* v = Find(id);
    return v && v->type == PropertyType::Texture ? v->texture : nullptr;
}

bool PropertySheet::HasProperty(std::string_view name) const {
    return HasProperty(Shader::PropertyToID(name));
}

}  // namespace engine
