/*
 * Forwards the static preference calls to one process-wide store, and makes an in-memory one when
 * none is installed. Fallbacks are applied here, so a store only has to report that it holds no
 * value of the requested type.
 */
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/PrefsStore.h"

namespace engine {
namespace {

std::unique_ptr<PrefsStore>& Installed() {
    // Built at the first call, so preferences already work for code that runs during static
    // initialisation.
    static std::unique_ptr<PrefsStore> store;
    return store;
}

}  // namespace

PrefsStore& Prefs::Store() {
    auto& store = Installed();
    if (!store) store = std::make_unique<MemoryPrefsStore>();
    return *store;
}

void Prefs::Install(std::unique_ptr<PrefsStore> store) {
    // The previous store is destroyed without a Flush call from here, and references obtained from
    // Store() end with it. After a null store, the next call starts an empty in-memory one.
    Installed() = std::move(store);
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
    return Store().GetString(key).value_or(std::string(fallback));
}

int Prefs::GetInt(std::string_view key, int fallback) {
    return Store().GetInt(key).value_or(fallback);
}

float Prefs::GetFloat(std::string_view key, float fallback) {
    return Store().GetFloat(key).value_or(fallback);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
}

void Prefs::SetInt(std::string_view key, int value) {
    Store().SetInt(key, value);
}

void Prefs::SetFloat(std::string_view key, float value) {
    Store().SetFloat(key, value);
}

bool Prefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}

void Prefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}

void Prefs::DeleteAll() {
    Store().DeleteAll();
}

bool Prefs::Save() {
    return Store().Flush();
}

}  // namespace engine
