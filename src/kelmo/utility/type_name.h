// Readable type names for log lines: "TransitionHandlerMain", "runtime_error" (the class name
// without its namespaces, template arguments kept).
#pragma once

#include <string>
#include <typeinfo>

namespace Kelmo::Utility {

std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string TypeNameOf(const T& object) {
    return ShortTypeName(typeid(object));
}

}  // namespace Kelmo::Utility
