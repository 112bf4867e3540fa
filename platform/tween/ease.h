// Easing curves for tweens: each maps the linear progress of a tween (0 at its start, 1 at its
// end) to the eased progress. Every curve gives exactly 0 at 0 and exactly 1 at 1; the Back
// curves overshoot in between.
#pragma once

#include <array>

#include "platform/serial/field_visitor.h"

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InBack,
    OutBack,
    InOutBack,
};

// The ease of a tween that was not given one.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased progress at linear progress `t`; `t` is clamped to [0, 1].
float Evaluate(Ease ease, float t);

template <>
struct EnumNames<Ease> {
    static constexpr std::array<EnumEntry, 16> entries{{
        {"Linear", 0},
        {"InSine", 1},
        {"OutSine", 2},
        {"InOutSine", 3},
        {"InQuad", 4},
        {"OutQuad", 5},
        {"InOutQuad", 6},
        {"InCubic", 7},
        {"OutCubic", 8},
        {"InOutCubic", 9},
        {"InQuart", 10},
        {"OutQuart", 11},
        {"InOutQuart", 12},
        {"InBack", 13},
        {"OutBack", 14},
        {"InOutBack", 15},
    }};
};

}  // namespace engine
