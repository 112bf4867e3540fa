// Whether one flat square lies under every pixel of a camera's picture. The window's renderer
// asks it of the opaque planes it draws (a ground under the whole view): where one does, every
// pixel is drawn over this frame, and the picture needs no colour clear first. Pure
// arithmetic, no GL.
#pragma once

#include <glm/glm.hpp>

namespace engine {

// True when the plane mesh (the square from -0.5 to 0.5 in x and z at y = 0, its front towards
// +y) placed by `world` lies under every pixel of the picture of `viewProjection` (an OpenGL
// view-projection matrix, clip depth -1 to 1), between the near and far planes, with its front
// towards the camera. A mirroring or flattened `world` never covers (its front side is not
// known to face the camera). Conservative: a square that only just reaches a picture edge
// answers false.
bool PlaneCoversView(const glm::mat4& viewProjection, const glm::mat4& world);

}  // namespace engine
