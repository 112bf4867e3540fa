// One frame: scene, then 2D layer, into the content picture.
#include "platform/window/game_view.h"

#include "platform/runtime/runtime.h"

namespace engine {

GameView::GameView(glm::ivec2 contentSize, const std::filesystem::path& assetsRoot,
                   const std::filesystem::path& resourcesRoot)
    : target_(contentSize), overlay_(contentSize, assetsRoot, resourcesRoot) {}

void GameView::Draw(Runtime& runtime, float deltaSeconds, const std::optional<HapticFlash>& flash) {
    target_.Bind();
    scene_.Draw(runtime.Render(), target_.Size(), overlay_.SceneLabelFont());
    overlay_.Draw(runtime, deltaSeconds, flash);
}

}  // namespace engine
