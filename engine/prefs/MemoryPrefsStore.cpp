/*
 * Keeps preferences in a map from each key to one value of three possible types. The typed getters
 * go through GetAs and the setters through Set, so the rule for types and the rule for replacing
 * each live in one place. A value is found only under the type it was last stored with.
 */
#include "engine/prefs/MemoryPrefsStore.h"

namespace engine {

template <class T>
std::optional<T> MemoryPrefsStore::GetAs(std::string_view key) const {
    const Value* v = Find(key);
    if (!v) return std::nullopt;
    // Nothing is converted: after SetInt stores 3, GetFloat gives nullopt for that key while
    // HasKey stays true.
    if (const T* t = std::get_if<T>(v)) return *t;
    return std::nullopt;
}

std::optional<std::string> MemoryPrefsStore::GetString(std::string_view key) const {
    return GetAs<std::string>(key);
}

std::optional<int> MemoryPrefsStore::GetInt(std::string_view key) const {
    return GetAs<int>(key);
}

std::optional<float> MemoryPrefsStore::GetFloat(std::string_view key) const {
    return GetAs<float>(key);
}

void MemoryPrefsStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void MemoryPrefsStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}

void MemoryPrefsStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

bool MemoryPrefsStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void MemoryPrefsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemoryPrefsStore::DeleteAll() {
    values_.clear();
}

bool MemoryPrefsStore::Flush() {
    ++flushCount_;
    return true;
}

const MemoryPrefsStore::Value* MemoryPrefsStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void MemoryPrefsStore::Set(std::string_view key, Value value) {
    // Searching by the view first means that a key string is built only for a new entry.
    auto it = values_.find(key);
    if (it != values_.end())
        it->second = std::move(value);
    else
        values_.emplace(std::string(key), std::move(value));
}

}  // namespace engine
