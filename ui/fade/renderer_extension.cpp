// Mesh renderer fades through the alpha of the renderer's own material.
#include "ui/fade/renderer_extension.h"

#include <algorithm>

#include "platform/tween/tweens.h"

namespace ui {

namespace {

engine::Tween FadeAlpha(engine::MeshRenderer& target, float end, float duration) {
    // The tween calls these only while the renderer is present.
    engine::MeshRenderer* renderer = &target;
    return engine::Tweens().To(
        target, [renderer] { return renderer->Alpha(); },
        [renderer](float alpha) { renderer->SetAlpha(std::clamp(alpha, 0.0f, 1.0f)); }, end,
        duration);
}

}  // namespace

void RendererExtension::Appear(engine::MeshRenderer& target) {
    target.GetGameObject().SetActive(true);
    target.SetAlpha(1.0f);
}

engine::Tween RendererExtension::Appear(engine::MeshRenderer& target, float duration) {
    target.GetGameObject().SetActive(true);
    target.SetAlpha(0.0f);
    return FadeAlpha(target, 1.0f, duration).From(0.0f);
}

void RendererExtension::Disappear(engine::MeshRenderer& target) {
    target.GetGameObject().SetActive(true);
    target.SetAlpha(0.0f);
}

engine::Tween RendererExtension::Disappear(engine::MeshRenderer& target, float duration) {
    target.GetGameObject().SetActive(true);
    return FadeAlpha(target, 0.0f, duration);
}

}  // namespace ui
