#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Replaces the file at `path` with `bytes` so that a crash or a power cut at any moment leaves
/// either the old file or the whole new one: written to a temporary file in the same folder,
/// flushed to the disk, then renamed over `path` (and the folder flushed). False, with `error`
/// saying why, when any step fails; the temporary file is removed then.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace engine
