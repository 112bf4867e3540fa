// Demangled, unqualified type names.
#include "platform/core/type_name.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {

std::string UnqualifiedTypeName(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // Only the namespaces before the template arguments go.
    std::size_t args = name.find('<');
    std::size_t colon = name.rfind("::", args);
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace engine
