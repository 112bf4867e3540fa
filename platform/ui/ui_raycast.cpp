// UI drawing order and hit testing.
#include "platform/ui/ui_raycast.h"

#include "platform/scene/world.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"

namespace engine {

namespace {

// `object` is known to be active in the hierarchy.
void CollectActive(const GameObject& object, std::vector<Graphic*>& out) {
    for (Graphic* g : object.GetComponents<Graphic>())
        if (g->IsActiveAndEnabled()) out.push_back(g);
    for (const GameObject* child : object.Children())
        if (child->ActiveSelf()) CollectActive(*child, out);
}

// The last graphic in draw order under the point, walking `object` (active in the hierarchy)
// without collecting: the hover test runs every frame.
void LastHitIn(const GameObject& object, glm::vec2 point, glm::vec2 screenSize, Graphic*& hit) {
    object.ForEachComponent([&](Component& c) {
        if (auto* g = dynamic_cast<Graphic*>(&c); g && IsHitBy(*g, point, screenSize)) hit = g;
    });
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        if (const GameObject& child = object.Child(i); child.ActiveSelf())
            LastHitIn(child, point, screenSize, hit);
}

}  // namespace

void CollectGraphicsInDrawOrder(const GameObject& root, std::vector<Graphic*>& out) {
    if (root.ActiveInHierarchy()) CollectActive(root, out);
}

std::vector<Graphic*> GraphicsInDrawOrder(const World& world) {
    std::vector<Graphic*> out;
    for (const GameObject* root : world.Roots()) CollectGraphicsInDrawOrder(*root, out);
    return out;
}

bool IsHitBy(const Graphic& graphic, glm::vec2 point, glm::vec2 screenSize) {
    return graphic.IsActiveAndEnabled() && graphic.RaycastTarget() &&
           graphic.ScreenRect(screenSize).Contains(point) &&
           GroupEffectOn(graphic.GetGameObject()).blocksRaycasts;
}

Graphic* RaycastUi(const World& world, glm::vec2 point, glm::vec2 screenSize) {
    Graphic* hit = nullptr;
    for (std::size_t i = 0; i < world.RootCount(); ++i)
        if (const GameObject& root = world.RootAt(i); root.ActiveInHierarchy())
            LastHitIn(root, point, screenSize, hit);
    return hit;
}

std::vector<Graphic*> RaycastAllUi(const World& world, glm::vec2 point, glm::vec2 screenSize) {
    std::vector<Graphic*> graphics = GraphicsInDrawOrder(world);
    std::vector<Graphic*> hits;
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
        if (IsHitBy(**it, point, screenSize)) hits.push_back(*it);
    return hits;
}

}  // namespace engine
