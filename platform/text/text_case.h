// Upper- and lower-casing of UTF-8 text by Unicode's language-independent simple case
// mappings (é <-> É, œ <-> Œ, ÿ <-> Ÿ, Greek, Cyrillic...). One code point maps to one code
// point, so "ß" stays "ß". Bytes that are not valid UTF-8 pass through unchanged.
#pragma once

#include <string>
#include <string_view>

namespace engine {

std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);

}  // namespace engine
