// A strict check of JSON text, by the JSON library's own parser: one JSON text of RFC 8259 in
// UTF-8, with nothing before or after it but white space, numbers within the range of a
// double, and no NUL byte or byte-order mark anywhere (the library would stop reading at a NUL
// and skip a leading mark; a strict reader must not). On top of the grammar: a nesting limit
// and, optionally, member names that are unique within their object and an object at the top.
// It builds nothing; safe from any thread.
#pragma once

#include <string_view>

namespace engine {

struct StrictJsonRules {
    // The most arrays and objects open at once; the outermost value counts as one.
    int maxDepth = 64;
    // An object may not name a member twice (a reader would keep only one of the values).
    bool uniqueNames = true;
    // The text must be an object, not any other value.
    bool objectOnly = false;
};

bool IsStrictJson(std::string_view text, const StrictJsonRules& rules);

}  // namespace engine
