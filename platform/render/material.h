// Material: how a mesh renderer colours its mesh. Every renderer has its own material, so
// changing one renderer's colour (a fade, a highlight) leaves every other renderer as it is.
#pragma once

#include <glm/glm.hpp>

namespace engine {

struct Material {
    // RGBA, each in [0, 1]; alpha below 1 is drawn blended.
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace engine
