#include "game/profile/ReadableTypeName.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdlib>
#include <memory>

namespace game {

namespace {
bool IsIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}
}  // namespace

std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && demangled ? demangled.get() : type.name();

    // Drop every "qualifier::" (also inside template arguments): copy the text, and at each
    // "::" take back the identifier just copied.
    std::string out;
    out.reserve(full.size());
    for (std::size_t i = 0; i < full.size(); ++i) {
        if (full.compare(i, 2, "::") == 0) {
            while (!out.empty() && IsIdentifierChar(out.back())) out.pop_back();
            ++i;
            continue;
        }
        out += full[i];
    }
    return out;
}

}  // namespace game
