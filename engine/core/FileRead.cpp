#include "engine/core/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

std::string SizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

/// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out,
                     std::string& error) {
    out.clear();
    error.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = std::string("cannot be read (") + std::strerror(errno) + ")";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "is not a regular file";
        return false;
    }
    if (static_cast<std::size_t>(st.st_size) > maxBytes) {
        error = "is larger than " + SizeText(maxBytes);
        return false;
    }
    // Non-blocking: the path may have been swapped for a FIFO since the stat.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) {
        error = std::string("cannot be read (") + std::strerror(errno) + ")";
        return false;
    }
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "is not a regular file";
        return false;
    }
    // One byte past the cap tells a file that grew beyond it (while read) from one that ends
    // there.
    const std::size_t limit = maxBytes + 1;
    out.resize(std::min(static_cast<std::size_t>(st.st_size) + 1, limit));
    std::size_t have = 0;
    for (;;) {
        if (have == out.size()) {
            if (out.size() >= limit) break;
            out.resize(std::min(out.size() * 2, limit));
        }
        ssize_t n = ::read(file.fd, out.data() + have, out.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::string("cannot be read (") + std::strerror(errno) + ")";
            out.clear();
            return false;
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    if (have > maxBytes) {
        error = "is larger than " + SizeText(maxBytes);
        out.clear();
        return false;
    }
    out.resize(have);
    return true;
}

}  // namespace engine
