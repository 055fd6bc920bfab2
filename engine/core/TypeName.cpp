#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdlib>
#include <memory>

namespace engine {
namespace {

bool IsIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

}  // namespace

std::string TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && demangled ? demangled.get() : type.name();

    // Drop every "qualifier::", also inside template arguments: copy the text, and at each
    // "::" take back the qualifier just copied.
    const std::string anonymous = "(anonymous namespace)";
    std::string out;
    out.reserve(full.size());
    for (std::size_t i = 0; i < full.size(); ++i) {
        if (full.compare(i, 2, "::") == 0) {
            if (out.size() >= anonymous.size() &&
                out.compare(out.size() - anonymous.size(), anonymous.size(), anonymous) == 0)
                out.resize(out.size() - anonymous.size());
            else if (!out.empty() && out.back() == ')')
                // A function scope, "f()::Local": drop up to the start of the function name.
                while (!out.empty() && out.back() != ' ' && out.back() != '<' && out.back() != ',')
                    out.pop_back();
            else
                while (!out.empty() && IsIdentifierChar(out.back())) out.pop_back();
            ++i;
            continue;
        }
        out += full[i];
    }
    return out;
}

}  // namespace engine
