// UI drawing order and hit testing.
#include "platform/ui/ui_raycast.h"

#include <span>

#include "platform/scene/world.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"

namespace engine {

namespace {

Graphic& AsGraphic(Component* c) { return static_cast<Graphic&>(*c); }

}  // namespace

// The world's graphics come from its list of them, which is kept in this order.
std::vector<Graphic*> GraphicsInDrawOrder(const World& world) {
    std::vector<Graphic*> out;
    for (Component* c : world.UiGraphics().InTreeOrder()) out.push_back(&AsGraphic(c));
    return out;
}

bool IsHitBy(const Graphic& graphic, glm::vec2 point, glm::vec2 screenSize) {
    return graphic.IsActiveAndEnabled() && graphic.RaycastTarget() &&
           graphic.ScreenRect(screenSize).Contains(point) &&
           GroupEffectOn(graphic.GetGameObject()).blocksRaycasts;
}

Graphic* RaycastUi(const World& world, glm::vec2 point, glm::vec2 screenSize) {
    // The topmost hit is the last one in draw order.
    std::span<Component* const> graphics = world.UiGraphics().InTreeOrder();
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
        if (Graphic& g = AsGraphic(*it); IsHitBy(g, point, screenSize)) return &g;
    return nullptr;
}

std::vector<Graphic*> RaycastAllUi(const World& world, glm::vec2 point, glm::vec2 screenSize) {
    std::vector<Graphic*> graphics = GraphicsInDrawOrder(world);
    std::vector<Graphic*> hits;
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
        if (IsHitBy(**it, point, screenSize)) hits.push_back(*it);
    return hits;
}

}  // namespace engine
