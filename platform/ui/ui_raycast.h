// UI drawing order and hit testing. Graphics draw in hierarchy order (roots in order, an
// object before its children, its graphics in component order), so the topmost element under
// a point is the last one in that order that can be hit there.
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine {

class World;
class Graphic;

// Every active and enabled graphic of the world, first drawn first (from the world's list of
// UI graphics, without walking the tree).
std::vector<Graphic*> GraphicsInDrawOrder(const World& world);

// Whether the pointer can land on this graphic at the point: active and enabled, raycast
// target on, its rectangle contains the point, and no canvas group over it lets rays through.
bool IsHitBy(const Graphic& graphic, glm::vec2 point, glm::vec2 screenSize);

// The topmost graphic under the point (pixels, origin bottom-left), or nullptr. Visits the
// world's UI graphics only, topmost first, until one is hit.
Graphic* RaycastUi(const World& world, glm::vec2 point, glm::vec2 screenSize);
// Every graphic under the point, topmost first.
std::vector<Graphic*> RaycastAllUi(const World& world, glm::vec2 point, glm::vec2 screenSize);

}  // namespace engine
