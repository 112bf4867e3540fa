// Pointer event dispatch for the UI.
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/world.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_raycast.h"

namespace engine {

namespace {

// Turns the pointer's position and button edges into enter, exit, down, up and click events on UI
// objects. Once a frame BeforeUpdate runs Process, which settles the hover first and then the
// press and release. Targets come from a hit test followed by a walk up the parents, and Send
// delivers to the components of the object found. Press remembers its targets for Release, which
// clears them before it sends anything. Handlers may destroy objects, so targets needed after a
// handler has run are held as Ref and resolved again.
const char* StepName(PointerEventType type) {
    switch (type) {
        case PointerEventType::PointerDown: return "OnPointerDown";
        case PointerEventType::PointerUp: return "OnPointerUp";
        case PointerEventType::PointerClick: return "OnPointerClick";
        case PointerEventType::PointerEnter: return "OnPointerEnter";
        case PointerEventType::PointerExit: return "OnPointerExit";
    }
    return "OnPointerEvent";
}

bool HasHandler(const GameObject& object, PointerEventType type) {
    for (Component* c : object.Components())
        if (auto* h = dynamic_cast<PointerHandler*>(c);
            h && c->IsActiveAndEnabled() && h->HandlesPointer(type))
            return true;
    return false;
}

// A press goes to an object that takes the press or its release.
GameObject* FindPressHandler(GameObject* object) {
    // The nearest object with either step wins: a child that handles only PointerUp receives the
    // press ahead of a parent that handles PointerDown.
    for (GameObject* o = object; o; o = o->Parent())
        if (HasHandler(*o, PointerEventType::PointerDown) ||
            HasHandler(*o, PointerEventType::PointerUp))
            return o;
    return nullptr;
}

GameObject* HitObject(World& world, glm::vec2 position, glm::vec2 screenSize) {
    Graphic* hit = RaycastUi(world, position, screenSize);
    return hit ? &hit->GetGameObject() : nullptr;
}

std::vector<Ref<GameObject>> ChainOf(GameObject* object) {
    std::vector<Ref<GameObject>> chain;
    for (GameObject* o = object; o; o = o->Parent()) chain.emplace_back(o);
    return chain;
}

// Whether `chain` holds, live and in order, exactly `object` and its parents.
bool SameChain(const std::vector<Ref<GameObject>>& chain, const GameObject* object) {
    // A destroyed entry or a changed parent breaks the match, so reparenting the element under a
    // resting pointer also leads to enter and exit events. The final size test rejects a chain
    // with leftover ancestors, and a null object matches only an empty chain.
    std::size_t i = 0;
    for (const GameObject* o = object; o; o = o->Parent(), ++i)
        if (i >= chain.size() || chain[i].Get() != o) return false;
    return i == chain.size();
}

bool InChain(const std::vector<Ref<GameObject>>& chain, const GameObject* object) {
    return std::any_of(chain.begin(), chain.end(),
                       [object](const Ref<GameObject>& r) { return r.Get() == object; });
}

}  // namespace

bool EventSystem::Send(GameObject& target, PointerEventType type, const PointerEventData& data) {
    // Collected before any handler runs, since a handler that adds or removes components could
    // upset a walk over the live list.
    std::vector<Ref<Component>> handlers;
    for (Component* c : target.Components())
        if (dynamic_cast<PointerHandler*>(c)) handlers.emplace_back(c);
    bool handled = false;
    // Handlers may deactivate, disable or destroy anything, so each one is checked again just
    // before it runs.
    for (const Ref<Component>& ref : handlers) {
        Component* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        auto* handler = dynamic_cast<PointerHandler*>(c);
        if (!handler->HandlesPointer(type)) continue;
        // Set before the call, so a handler that throws still counts as having handled the event.
        handled = true;
        RunStep(*c, StepName(type), [&] { handler->OnPointerEvent(type, data); });
    }
    return handled;
}

GameObject* EventSystem::FindHandler(GameObject* object, PointerEventType type) {
    for (GameObject* o = object; o; o = o->Parent())
        if (HasHandler(*o, type)) return o;
    return nullptr;
}

void EventSystem::BeforeUpdate(Runtime& runtime) {
    Process(runtime.GetInput(), runtime.GetWorld());
}

EventSystem* EventSystem::Current() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? runtime->GetSystem<EventSystem>() : nullptr;
}

void EventSystem::Shutdown(Runtime& runtime) {
    (void)runtime;
    hovered_.Reset();
    hoverChain_.clear();
    pressing_ = false;
    pressObject_.Reset();
    clickObject_.Reset();
}

void EventSystem::Process(Input& input, World& world) {
    glm::vec2 screenSize(static_cast<float>(input.ScreenWidth()),
                         static_cast<float>(input.ScreenHeight()));
    glm::vec2 position = input.MousePosition();

    PointerEventData hoverData;
    hoverData.position = position;
    // Release leaves pressPosition_ as it is, so with no press in progress this is where the last
    // one began, or (0, 0) before the first.
    hoverData.pressPosition = pressPosition_;
    hoverData.pressObject = pressObject_;
    GameObject* hit = HitObject(world, position, screenSize);
    hoverData.hitObject = hit;
    // Hover goes first, so an element that the pointer reaches and presses in the same frame gets
    // its enter before its down.
    UpdateHover(hit, hoverData);

    bool down = input.ButtonDown(PointerLayer::Ui);
    bool up = input.ButtonUp(PointerLayer::Ui);
    if (down && up && input.ButtonHeld(PointerLayer::Ui)) {
        // Both edges in one frame with the button held now: the earlier press ended first.
        Release(world, position, screenSize, true);
        Press(input, world, position, screenSize);
    } else {
        // With both edges here the button is up now, so the press came first: a tap within one
        // frame gets down, up and then its click.
        if (down) Press(input, world, position, screenSize);
        if (up) Release(world, position, screenSize, true);
    }
}

void EventSystem::UpdateHover(GameObject* hit, const PointerEventData& data) {
    if (SameChain(hoverChain_, hit)) {
        // Nothing entered or left (the usual frame): no event and no new list.
        hovered_ = hit;
        return;
    }
    std::vector<Ref<GameObject>> chain = ChainOf(hit);
    // Moving from a label to an icon in the same button compares {label, button} with {icon,
    // button}: the label gets an exit, the icon an enter, and the shared button nothing. The loops
    // use local lists, and the members are updated before the first event, so handlers asking for
    // HoveredObject get the new element.
    std::vector<Ref<GameObject>> previous = std::move(hoverChain_);
    hovered_ = hit;
    hoverChain_ = chain;
    for (const Ref<GameObject>& old : previous)
        if (GameObject* o = old.Get(); o && !InChain(chain, o))
            Send(*o, PointerEventType::PointerExit, data);
    for (const Ref<GameObject>& now : chain)
        if (GameObject* o = now.Get(); o && !InChain(previous, o))
            Send(*o, PointerEventType::PointerEnter, data);
}

void EventSystem::Press(Input& input, World& world, glm::vec2 position, glm::vec2 screenSize) {
    // A press without the release of the previous one (not seen by this system) ends that one
    // first, without a click.
    if (pressing_) Release(world, position, screenSize, false);

    // Hit-tested after the Release above, whose handlers may have moved or destroyed what lay
    // under the pointer.
    Graphic* hitGraphic = RaycastUi(world, position, screenSize);
    GameObject* hit = hitGraphic ? &hitGraphic->GetGameObject() : nullptr;
    // Taken before any handler runs, so that a handler that hides the element changes nothing.
    if (hitGraphic && !hitGraphic->PassesPressToGame()) input.TakeNewPress(PointerLayer::Ui);
    // The two walks may stop at different objects: an icon that handles only PointerDown inside a
    // button takes the down and up, while the button remains the click target.
    GameObject* clickTarget = FindHandler(hit, PointerEventType::PointerClick);
    GameObject* pressTarget = FindPressHandler(hit);
    // An object that handles only clicks still becomes the press object, so PressedObject reports
    // it even though the down event finds no handler there.
    if (!pressTarget) pressTarget = clickTarget;

    pressing_ = true;
    pressPosition_ = position;
    pressObject_ = pressTarget;
    clickObject_ = clickTarget;

    PointerEventData data;
    data.position = position;
    data.pressPosition = position;
    data.hitObject = hit;
    data.pressObject = pressTarget;
    if (pressTarget) Send(*pressTarget, PointerEventType::PointerDown, data);
}

void EventSystem::Release(World& world, glm::vec2 position, glm::vec2 screenSize, bool allowClick) {
    // A release whose press was not seen here, such as one a modal overlay took, has no targets
    // and sends nothing.
    if (!pressing_) return;
    pressing_ = false;
    // Copied and cleared before sending, so handlers of the up and click events find no press in
    // progress.
    Ref<GameObject> press = pressObject_;
    Ref<GameObject> click = clickObject_;
    pressObject_.Reset();
    clickObject_.Reset();

    // The click compares handlers rather than hit objects, so pressing a button's icon and
    // releasing on its label still clicks the button. The test for a null click target is needed
    // because a press and a release that both find no handler would otherwise compare equal.
    GameObject* hit = HitObject(world, position, screenSize);
    // Decided before the release is sent, from what lies under the pointer now.
    bool clicked =
        allowClick && click && FindHandler(hit, PointerEventType::PointerClick) == click.Get();

    PointerEventData data;
    data.position = position;
    data.pressPosition = pressPosition_;
    data.hitObject = hit;
    data.pressObject = press;
    if (GameObject* p = press.Get()) Send(*p, PointerEventType::PointerUp, data);
    // Resolved again here because the PointerUp handler may have destroyed the click target.
    if (clicked)
        if (GameObject* c = click.Get()) Send(*c, PointerEventType::PointerClick, data);
}

}  // namespace engine
