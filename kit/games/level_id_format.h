// The two-digit form of level identifiers: the magnitude gets leading zeros up to two digits
// and negative values get a minus sign in front (1 -> "01", 100 -> "100", -1 -> "-01").
#pragma once

#include <cstdint>
#include <string>

namespace kit {

std::string FormatLevelId(std::int64_t value);

}  // namespace kit
