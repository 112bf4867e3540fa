// GameView: draws a frame of the running game into the content picture: the 3D scene through
// the main camera, then the 2D layer over it. The window shows the picture letterboxed;
// screenshots read it back. Needs a current GL context.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "platform/window/gl/render_target.h"
#include "platform/window/gl/scene_renderer.h"
#include "platform/window/ui_overlay.h"

namespace engine {

class Runtime;

class GameView {
public:
    // Throws std::runtime_error when the driver cannot do what the view needs.
    GameView(glm::ivec2 contentSize, const std::filesystem::path& assetsRoot,
             const std::filesystem::path& resourcesRoot);

    void Draw(Runtime& runtime, float deltaSeconds,
              const std::optional<HapticFlash>& flash = std::nullopt);

    const RenderTarget& Target() const { return target_; }
    const SceneRenderer& Scene() const { return scene_; }
    const UiOverlay& Overlay() const { return overlay_; }

private:
    RenderTarget target_;
    SceneRenderer scene_;
    UiOverlay overlay_;
};

}  // namespace engine
