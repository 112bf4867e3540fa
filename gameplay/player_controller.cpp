// The free-steering crowd: set-up, speed routines row after row, turns.
#include "gameplay/player_controller.h"

#include <algorithm>

#include "gameplay/hierarchy.h"
#include "platform/log/log.h"
#include "platform/runtime/engine.h"

namespace gameplay {

// Steers a crowd as one body. Start collects the members, sorts them front to back and subscribes
// to the front one's turn events, which are then passed on to everyone. Update turns button edges
// into C_SetVelocity routines, which rely on the sorted order to spread a speed from row to row.
void PlayerController::Describe(engine::FieldVisitor& f) {
    Component::Describe(f);
    f("moveSpeed", moveSpeed);
    f("moveDelayPerOffset", moveDelayPerOffset);
    f("direction", direction);
    f("flockContainer", flockContainer);
    f("mainCharacter", mainCharacter);
}

void PlayerController::Start() {
    engine::GameObject* container = flockContainer.Get();
    if (!container) {
        engine::Log::Error("PlayerController on '" + GetGameObject().Name() +
                               "': flockContainer is not set; the crowd has no members",
                           &GetGameObject());
        return;
    }
    // Cleared first so that a repeated Start does not list members twice.
    _characters.clear();
    for (Character* member : ComponentsInActiveTree<Character>(*container))
        _characters.emplace_back(member);
    // Must come before SetMainCharacter, which is given the front of the list.
    SortCharacters();
    for (const engine::Ref<Character>& member : _characters) {
        member->SetCurrentDirection(direction);
        member->referenceSpeed = moveSpeed;
    }
    if (!_characters.empty()) SetMainCharacter(*_characters.front());
    if (container->Parent()) container->SetParent(nullptr, true);
}

void PlayerController::SortCharacters() {
    std::stable_sort(_characters.begin(), _characters.end(),
                     [](const engine::Ref<Character>& a, const engine::Ref<Character>& b) {
                         return a->GetTransform().Position().z > b->GetTransform().Position().z;
                     });
}

void PlayerController::SetMainCharacter(Character& character) {
    // Has to run before the ids are overwritten, or the old member's subscriptions could no longer
    // be removed.
    UnsubscribeMain();
    mainCharacter = &character;
    subscribedTo_ = &character;
    turnRightId_ = character.OnTurnRight.Subscribe(*this, [this] { Character_OnTurnRight(); });
    turnLeftId_ = character.OnTurnLeft.Subscribe(*this, [this] { Character_OnTurnLeft(); });
}

void PlayerController::UnsubscribeMain() {
    // Goes by subscribedTo_ because mainCharacter is public and may have been pointed at another
    // member since.
    if (Character* main = subscribedTo_.Get()) {
        main->OnTurnRight.Unsubscribe(turnRightId_);
        main->OnTurnLeft.Unsubscribe(turnLeftId_);
    }
    subscribedTo_.Reset();
}

void PlayerController::Update() {
    const engine::Input& input = engine::GetInput();
    const bool down = input.GetMouseButtonDown(0);
    const bool up = input.GetMouseButtonUp(0);
    // Both edges in one frame run in the order they came: still held at the end, the release
    // ended an earlier press; not held, the new press was released at once. The later routine
    // reaches each member last.
    const bool releaseFirst = up && (!down || input.GetMouseButton(0));
    // With both edges in one frame and the button held, the stop starts first and the run second,
    // so members end at moveSpeed.
    if (releaseFirst) StartRoutine(C_SetVelocity(0.0f));
    if (down) StartRoutine(C_SetVelocity(moveSpeed));
    if (up && !releaseFirst) StartRoutine(C_SetVelocity(0.0f));
}

engine::Routine PlayerController::C_SetVelocity(float speed) {
    // A copy, because the routine spans many frames and the member list could change between them.
    const std::vector<engine::Ref<Character>> crowd = _characters;
    float p = 0.0f;
    bool first = true;
    for (const engine::Ref<Character>& ref : crowd) {
        if (!ref) continue;
        if (first) {
            p = ref->GetTransform().Position().z;
            first = false;
        }
        // Waits only when a member stands behind the last one handled: z values 5, 5, 3, 3 give
        // one wait, before the third.
        if (ref->GetTransform().Position().z < p) {
            co_await engine::WaitSeconds{moveDelayPerOffset};
            // The member may have gone during the wait, so the reference is tested again.
            if (!ref) continue;
        }
        ref->targetSpeed = speed;
        // Read afresh, since members move while the routine waits.
        p = ref->GetTransform().Position().z;
    }
    co_await engine::WaitFrames{1};
}

void PlayerController::Character_OnTurnLeft() {
    for (const engine::Ref<Character>& member : _characters)
        if (member) member->TurnLeft();
}

void PlayerController::Character_OnTurnRight() {
    for (const engine::Ref<Character>& member : _characters)
        if (member) member->TurnRight();
}

}  // namespace gameplay
