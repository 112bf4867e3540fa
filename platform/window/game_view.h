// GameView: draws a frame of the running game into the content picture: the 3D scene through
// the main camera, then the 2D layer over it. The 3D scene may be drawn smaller than the
// content (the render scale) and is then scaled up into the content picture in one filtered
// pass before the 2D layer, which always has the content's full size. The window shows the
// picture letterboxed; screenshots read it back. When the window has the content's size the
// content picture may be the window's own buffer, which spares the copy. Needs a current GL
// context.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "platform/window/gl/picture_copy.h"
#include "platform/window/gl/render_target.h"
#include "platform/window/gl/scene_renderer.h"
#include "platform/window/ui_overlay.h"

namespace engine {

class Runtime;

// The size the 3D scene is drawn at for `contentSize` and a render scale (clamped to the
// application's range): each side scaled and rounded, at least one pixel.
glm::ivec2 ScaledSceneSize(glm::ivec2 contentSize, float renderScale);

class GameView {
public:
    // Throws std::runtime_error when the driver cannot do what the view needs.
    GameView(glm::ivec2 contentSize, const std::filesystem::path& assetsRoot,
             const std::filesystem::path& resourcesRoot);
    ~GameView();

    // The share of the content's size at which the 3D scene is drawn (see
    // Application::RenderScale); a change takes effect with the next frame.
    void SetRenderScale(float scale);
    float RenderScale() const { return renderScale_; }
    // The size of the picture the 3D scene is drawn into.
    glm::ivec2 SceneSize() const;
    // Draws the content straight into the window's back buffer (when the window allows it,
    // Window::CanDrawContentDirectly) instead of into a picture of its own that the window
    // then copies; a change takes effect with the next frame.
    void SetDrawIntoWindow(bool on);
    bool DrawsIntoWindow() const { return target_.IsWindowBuffer(); }

    // The whole frame: DrawScene, ComposeScene, DrawOverlay.
    void Draw(Runtime& runtime, float deltaSeconds,
              const std::optional<HapticFlash>& flash = std::nullopt);
    // The steps of a frame, for timing them one by one: the 3D scene's draw calls; the scene
    // scaled up into the content picture (nothing when drawn at full size); the 2D layer.
    void DrawScene(Runtime& runtime);
    void ComposeScene();
    void DrawOverlay(Runtime& runtime, float deltaSeconds,
                     const std::optional<HapticFlash>& flash = std::nullopt);

    const RenderTarget& Target() const { return target_; }
    const SceneRenderer& Scene() const { return scene_; }
    SceneRenderer& Scene() { return scene_; }
    const UiOverlay& Overlay() const { return overlay_; }

private:
    RenderTarget target_;
    // The 3D scene's own picture while the render scale makes it smaller than the content.
    std::unique_ptr<RenderTarget> sceneTarget_;
    float renderScale_ = 1.0f;
    SceneRenderer scene_;
    UiOverlay overlay_;
    PictureCopy copy_;
};

}  // namespace engine
