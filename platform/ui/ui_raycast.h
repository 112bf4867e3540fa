// UI drawing order and hit testing. Graphics draw in hierarchy order (roots in order, an
// object before its children, its graphics in component order), so the topmost element under
// a point is the last one in that order that can be hit there.
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine {

class World;
class GameObject;
class Graphic;

// Every active and enabled graphic of the world, first drawn first.
std::vector<Graphic*> GraphicsInDrawOrder(const World& world);
void CollectGraphicsInDrawOrder(const GameObject& root, std::vector<Graphic*>& out);

// Whether the pointer can land on this graphic at the point: active and enabled, raycast
// target on, its rectangle contains the point, and no canvas group over it lets rays through.
bool IsHitBy(const Graphic& graphic, glm::vec2 point, glm::vec2 screenSize);

// The topmost graphic under the point (pixels, origin bottom-left), or nullptr.
Graphic* RaycastUi(const World& world, glm::vec2 point, glm::vec2 screenSize);
// Every graphic under the point, topmost first.
std::vector<Graphic*> RaycastAllUi(const World& world, glm::vec2 point, glm::vec2 screenSize);

}  // namespace engine
