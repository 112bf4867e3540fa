// Makes the render component types known to scene files by their type names.
#pragma once

namespace engine {

class ComponentRegistry;

// Registers Camera, VirtualCamera, MeshRenderer, Light and TextMesh.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
