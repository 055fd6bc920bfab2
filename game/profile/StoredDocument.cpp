#include "game/profile/StoredDocument.h"

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "game/profile/JsonReader.h"

namespace game {
namespace {
// A log line lists this many unreadable values at most; a broken document may have thousands.
constexpr std::size_t kProblemsListed = 8;
}  // namespace

void StoredDocument::Load(
    const std::function<void(const nlohmann::json&, std::vector<std::string>&)>& read) const {
    const std::string text = engine::Prefs::GetString(key);
    if (text.empty()) return;
    const nlohmann::json document = JsonReader::Parse(text);
    if (!document.is_object()) {
        // Kept aside, committed at once: the next save writes a fresh document over the key.
        engine::Prefs::SetString(brokenKey, text);
        const bool kept = engine::Prefs::Save();
        engine::Log::Warning(key, " is not a readable document (", text.size(), " bytes); ",
                             kept ? "kept it under " : "could not keep it under ", brokenKey, "; ",
                             whenBroken);
        return;
    }
    std::vector<std::string> problems;
    read(document, problems);
    if (!problems.empty())
        engine::Log::Warning(key, ": kept the rest, ", whenPartlyRead, " ",
                             engine::JsonFields::Joined(problems, kProblemsListed));
}

}  // namespace game
