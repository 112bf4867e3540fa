// Internal to platform/physics: checks shared by the collider setters.
#pragma once

#include <cmath>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

namespace engine {

inline float CheckedColliderSize(float value, const char* what) {
    if (!std::isfinite(value) || value < 0.0f)
        throw std::invalid_argument(
            fmt::format("collider {} must be finite and not negative, got {}", what, value));
    return value;
}

}  // namespace engine
