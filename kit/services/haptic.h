// Haptic: the kit's haptic types. Values 0 to 6 are the haptics package's first seven
// predefined types and are handed to it as these numbers.
#pragma once

#include <array>

#include "platform/serial/field_visitor.h"

namespace kit {

enum class Haptic {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    // Passed on as 7 like the others; the package plays its further impact type for it.
    None = 7,
};

}  // namespace kit

template <>
struct engine::EnumNames<kit::Haptic> {
    static constexpr std::array<engine::EnumEntry, 8> entries{{
        {"Selection", 0},
        {"Success", 1},
        {"Warning", 2},
        {"Failure", 3},
        {"LightImpact", 4},
        {"MediumImpact", 5},
        {"HeavyImpact", 6},
        {"None", 7},
    }};
};
