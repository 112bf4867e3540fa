// One frame: scene (scaled up when drawn smaller), then 2D layer, into the content picture.
#include "platform/window/game_view.h"

#include <cmath>
#include <stdexcept>

#include "platform/app/application.h"
#include "platform/runtime/runtime.h"

namespace engine {

// Decides the size of the 3D scene's picture and passes each frame through up to two pictures.
// DrawScene fills sceneTarget_ when one exists and target_ otherwise, ComposeScene stretches the
// smaller picture over target_, and DrawOverlay adds the 2D layer last, since composing covers the
// whole of target_. The setters run between frames and swap these pictures, so the drawing steps
// only look at whether sceneTarget_ is set.
glm::ivec2 ScaledSceneSize(glm::ivec2 contentSize, float renderScale) {
    const float scale = std::isnan(renderScale) ? 1.0f : Application::ClampRenderScale(renderScale);
    // At a clamped scale of 0.75 a side of 1281 gives 960.75 and becomes 961.
    return glm::max(glm::ivec2(glm::round(glm::vec2(contentSize) * scale)), glm::ivec2(1));
}

GameView::GameView(glm::ivec2 contentSize, const std::filesystem::path& assetsRoot,
                   const std::filesystem::path& resourcesRoot)
    : target_(contentSize), overlay_(contentSize, assetsRoot, resourcesRoot) {}

GameView::~GameView() = default;

void GameView::SetRenderScale(float scale) {
    // Not a number keeps the present scale and picture, while ScaledSceneSize would take it as
    // full size.
    if (std::isnan(scale)) return;
    renderScale_ = Application::ClampRenderScale(scale);
    const glm::ivec2 size = ScaledSceneSize(target_.Size(), renderScale_);
    // Sizes are compared, not scales: 100 pixels at 0.999 round back to 100, and then the scene
    // needs no picture of its own.
    if (size == target_.Size())
        sceneTarget_.reset();
    else if (!sceneTarget_ || sceneTarget_->Size() != size) {
        try {
            sceneTarget_ = std::make_unique<RenderTarget>(size);
        } catch (const std::runtime_error&) {
            // Without a picture of the smaller size the scene is drawn at full size.
            sceneTarget_.reset();
            renderScale_ = 1.0f;
        }
    }
}

void GameView::SetDrawIntoWindow(bool on) {
    if (on == target_.IsWindowBuffer()) return;
    if (on) {
        target_ = RenderTarget::WindowBuffer(target_.Size());
        return;
    }
    try {
        // The new picture is complete before the assignment touches target_, so a throw leaves the
        // window buffer in place.
        target_ = RenderTarget(target_.Size());
    } catch (const std::runtime_error&) {
        // Without a picture of its own the view goes on drawing into the window.
    }
}

glm::ivec2 GameView::SceneSize() const {
    return sceneTarget_ ? sceneTarget_->Size() : target_.Size();
}

void GameView::Draw(Runtime& runtime, float deltaSeconds, const std::optional<HapticFlash>& flash) {
    DrawScene(runtime);
    ComposeScene();
    DrawOverlay(runtime, deltaSeconds, flash);
}

void GameView::DrawScene(Runtime& runtime) {
    const RenderTarget& sceneTarget = sceneTarget_ ? *sceneTarget_ : target_;
    // The scene renderer clears and draws into whatever framebuffer is bound, so the binding comes
    // first.
    sceneTarget.Bind();
    scene_.Draw(runtime.Render(), sceneTarget.Size(), overlay_.SceneLabelFont());
}

void GameView::ComposeScene() {
    if (!sceneTarget_) return;
    target_.Bind();
    copy_.Draw(sceneTarget_->ColorTexture(), sceneTarget_->Size(), target_.Size());
}

void GameView::DrawOverlay(Runtime& runtime, float deltaSeconds,
                           const std::optional<HapticFlash>& flash) {
    target_.Bind();
    overlay_.Draw(runtime, deltaSeconds, flash);
}

}  // namespace engine
