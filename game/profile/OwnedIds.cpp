/*
 * Maintains a full list of acquired ids beside a capped list of the newest ones, and tops up lists
 * that are too short.
 */
#include "game/profile/OwnedIds.h"

#include <algorithm>

namespace game::OwnedIds {

void Add(std::vector<std::string>& owned, std::vector<std::string>& recent, std::string_view id,
         int maxRecent) {
    if (id.empty() || std::find(owned.begin(), owned.end(), id) != owned.end()) return;
    owned.emplace_back(id);
    recent.emplace_back(id);
    // A negative cap counts as 0. With cap 3, adding d to a, b, c leaves b, c, d.
    while (recent.size() > static_cast<std::size_t>(std::max(maxRecent, 0)))
        recent.erase(recent.begin());
}

void EnsureDefaults(std::vector<std::string>& list, const std::vector<std::string>& defaults,
                    int minCount) {
    if (list.size() < static_cast<std::size_t>(std::max(minCount, 0)))
        list.insert(list.end(), defaults.begin(), defaults.end());
}

}  // namespace game::OwnedIds
