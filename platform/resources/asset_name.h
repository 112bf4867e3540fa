// Asset names: '/'-separated paths under an asset folder, without extension. A name must stay
// inside its folder, so absolute paths and ".." are refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// What is wrong with the name, or nothing when it is a valid asset name. `allowEmpty` admits
// the empty name (the folder itself).
std::optional<std::string> AssetNameProblem(std::string_view name, bool allowEmpty = false);

}  // namespace engine
