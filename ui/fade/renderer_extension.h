// RendererExtension: shows or hides a mesh renderer by the alpha of its own material's colour
// (red, green and blue stay as they are), at once or with a fade. Every operation activates
// the renderer's object and none deactivates it.
#pragma once

#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"

namespace ui {

class RendererExtension {
public:
    RendererExtension() = delete;

    // Alpha 1 at once.
    static void Appear(engine::MeshRenderer& target);
    // Alpha 0, then a fade to 1 over `duration` seconds.
    static engine::Tween Appear(engine::MeshRenderer& target, float duration);
    // Alpha 0 at once.
    static void Disappear(engine::MeshRenderer& target);
    // A fade from the current alpha to 0 over `duration` seconds.
    static engine::Tween Disappear(engine::MeshRenderer& target, float duration);
};

}  // namespace ui
