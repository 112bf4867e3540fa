// Random version-4 UUIDs as text: 36 characters, lower-case hexadecimal digits in groups of
// 8-4-4-4-12 separated by hyphens.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// A new random identifier; safe from any thread.
std::string NewUuidV4();

// True for text of exactly that form with the version digit 4 and the RFC 4122 variant
// (8, 9, a or b at the start of the fourth group).
bool IsUuidV4Text(std::string_view text);

}  // namespace engine
