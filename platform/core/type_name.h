// Readable names of C++ types for messages: the class name as scene files write it, without
// its namespaces.
#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// "kit::GameState" gives "GameState"; template arguments are kept as they stand.
std::string UnqualifiedTypeName(const std::type_info& type);

}  // namespace engine
