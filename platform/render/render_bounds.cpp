// RenderBounds settings, listing, and the renderers below it that must look for their bounds
// again when it comes or goes.
#include "platform/render/render_bounds.h"

#include <algorithm>

#include "platform/render/mesh_renderer.h"
#include "platform/render/render_registry.h"
#include "platform/scene/game_object.h"

namespace engine {

namespace {
// Renderers below `object` that already chose their bounds choose again: a RenderBounds that
// comes or goes may be nearer to them than the one they have.
void ForgetBoundsBelow(const GameObject& object) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i)
        if (auto* renderer = dynamic_cast<MeshRenderer*>(object.ComponentAt(i)))
            renderer->ForgetRenderBounds();
    for (std::size_t i = 0; i < object.ChildCount(); ++i) ForgetBoundsBelow(object.Child(i));
}
}  // namespace

RenderBounds::~RenderBounds() { Unlist(*this, slot_); }

void RenderBounds::Describe(FieldVisitor& fields) {
    fields("center", center_);
    fields("radius", radius_);
}

void RenderBounds::OnEnable() {
    ListInCurrentRegistry(*this, slot_);
    ForgetBoundsBelow(GetGameObject());
}

// The renderers below keep a handle that reads as gone once this is unlisted, so they look
// again on their own.
void RenderBounds::OnDisable() { Unlist(*this, slot_); }

BoundingSphere RenderBounds::WorldSphere() const {
    return WorldBoundingSphere({center_, std::max(radius_, 0.0f)},
                               GetTransform().LocalToWorldMatrix());
}

}  // namespace engine
