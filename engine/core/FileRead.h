#pragma once

#include <cstddef>
#include <string>

namespace engine {

/// The largest file of each kind the game reads: far above what it ships, small enough that a
/// wrong file in its place cannot take the memory.
struct FileCaps {
    static constexpr std::size_t kLevel = 4u << 20;
    static constexpr std::size_t kCars = 4u << 20;
    static constexpr std::size_t kSettings = 1u << 20;
    static constexpr std::size_t kScript = 1u << 20;
    static constexpr std::size_t kPicture = 16u << 20;
    static constexpr std::size_t kRemoteConfig = 1u << 20;
    static constexpr std::size_t kGhost = 16u << 20;
};

/// Reads the whole of a regular file of at most `maxBytes` into `out`. A FIFO, a device, a
/// folder or a file that grows past the cap while read is refused at once (never blocks):
/// false, with `error` saying why ("is not a regular file", "is larger than 1 MiB").
bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out,
                     std::string& error);

}  // namespace engine
