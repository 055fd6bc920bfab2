#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

/// The owned-and-recent id lists shared by cars and drivers: `owned` holds every id ever
/// acquired, `recent` the last `maxRecent` of them, oldest first.
namespace OwnedIds {

/// Adds a new id to both lists, dropping the oldest recent ids beyond `maxRecent`. An empty or
/// already owned id changes nothing.
void Add(std::vector<std::string>& owned, std::vector<std::string>& recent, std::string_view id,
         int maxRecent);
/// Appends all of `defaults` when `list` has fewer than `minCount` entries.
void EnsureDefaults(std::vector<std::string>& list, const std::vector<std::string>& defaults,
                    int minCount);

}  // namespace OwnedIds
}  // namespace game
