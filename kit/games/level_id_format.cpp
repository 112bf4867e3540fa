// Two-digit level identifiers.
#include "kit/games/level_id_format.h"

#include <fmt/format.h>

namespace kit {

std::string FormatLevelId(std::int64_t value) {
    // The magnitude is taken unsigned so that the most negative value has one too.
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return fmt::format("{}{:02}", value < 0 ? "-" : "", magnitude);
}

}  // namespace kit
