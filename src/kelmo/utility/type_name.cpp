/*
 * Demangles a type's name, then drops the namespaces in front of it; if demangling fails, the raw
 * name goes through the same cut.
 */
#include "kelmo/utility/type_name.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace Kelmo::Utility {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string full = (status == 0 && demangled) ? demangled.get() : type.name();
    // Cut at the last "::" that is not inside template arguments.
    std::size_t cut = 0;
    // Counts open angle brackets: "a::B<c::D>" is cut after "a::" only, leaving "B<c::D>".
    int depth = 0;
    for (std::size_t i = 0; i + 1 < full.size(); ++i) {
        const char c = full[i];
        if (c == '<') ++depth;
        if (c == '>') --depth;
        if (depth == 0 && c == ':' && full[i + 1] == ':') cut = i + 2;
    }
    return full.substr(cut);
}

}  // namespace Kelmo::Utility
