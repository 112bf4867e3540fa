// Registration of the render component types.
#include "platform/render/register_render_components.h"

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_bounds.h"
#include "platform/render/text_mesh.h"
#include "platform/render/virtual_camera.h"
#include "platform/serial/component_registry.h"

namespace engine {

// Pairs six render component types with name strings in the registry the caller passes in. Each
// string is spelled out here apart from its class, so renaming a class leaves the name that scene
// files use unchanged.
void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera");
    registry.Register<VirtualCamera>("VirtualCamera");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<RenderBounds>("RenderBounds");
    registry.Register<Light>("Light");
    registry.Register<TextMesh>("TextMesh");
}

}  // namespace engine
