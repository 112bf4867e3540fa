// The tutorial hand: shown on press, moved with the held pointer, hidden on release.
#include "gameplay/hand_tracking.h"

#include "platform/runtime/engine.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/ui_rect.h"

namespace gameplay {

void HandTracking::Describe(engine::FieldVisitor& f) {
    Component::Describe(f);
    f("m_hand", m_hand);
}

void HandTracking::Start() {
    m_camera = engine::Camera::Main();
    if (engine::Image* hand = m_hand.Get()) hand->SetEnabled(false);
}

void HandTracking::Update() {
    engine::Image* hand = m_hand.Get();
    if (!hand) return;
    const engine::Input& input = engine::GetInput();
    const bool pressed = input.GetMouseButtonDown(0);
    if (pressed) hand->SetEnabled(true);
    // A press released within the same frame still shows the hand at the pointer first.
    if (pressed || input.GetMouseButton(0)) MoveHandTo(*hand, input.MousePosition());
    if (input.GetMouseButtonUp(0)) hand->SetEnabled(false);
}

void HandTracking::MoveHandTo(engine::Image& hand, glm::vec2 pointer) {
    engine::UIRect* rect = hand.GetComponent<engine::UIRect>();
    if (!rect) return;
    const glm::vec2 screen = engine::CurrentScreenSize();
    // Offsets are UI units, so the hand keeps its size on every screen.
    const glm::vec2 size = rect->ScreenRect(screen).Size() / engine::CanvasScaleFactor(screen);
    const engine::PixelRect area = engine::ParentAreaOf(hand.GetGameObject(), screen);
    const glm::vec2 areaSize = area.Size();
    glm::vec2 anchor(0.0f);
    for (int i = 0; i < 2; ++i)
        anchor[i] = areaSize[i] != 0.0f ? (pointer[i] - area.min[i]) / areaSize[i] : 0.0f;
    rect->SetAnchors(anchor, anchor);
    rect->SetOffsets(-size * 0.5f, size * 0.5f);
}

}  // namespace gameplay
