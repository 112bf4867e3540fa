// Running and checking scene-wired calls.
#include "platform/serial/wired_event.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/serial/null_field_visitor.h"

namespace engine {

namespace {

constexpr std::string_view kSetActive = "GameObject.SetActive";

// Passed to a component's Describe, it gathers the names of the listed actions. Given a wanted
// name, it also keeps the callable listed under it; without one, `found` stays empty.
class ActionCollector final : public NullFieldVisitor {
public:
    explicit ActionCollector(std::string_view wanted = {}) : wanted_(wanted) {}
    void Action(std::string_view name, const std::function<void()>& action) override {
        names.emplace_back(name);
        // The first match wins if a name is listed twice. The callable is copied because the
        // reference may be to a temporary that ends with this call.
        if (!found && !wanted_.empty() && name == wanted_) found = action;
    }
    std::vector<std::string> names;
    std::function<void()> found;

private:
    // Only a view: the text must outlive the collector. In Invoke it points into the snapshot's
    // own string.
    std::string_view wanted_;
};

struct ActionName {
    std::string_view type;
    std::string_view name;
};

// Cuts at the first dot: "Game.Restart" gives "Game" and "Restart", while "A.b.c" gives "A" and
// "b.c". "Game", ".Restart" and "Game." give nullopt. The parts are views into `action`, so they
// last only as long as its text.
std::optional<ActionName> Split(std::string_view action) {
    std::size_t dot = action.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == action.size()) return std::nullopt;
    return ActionName{action.substr(0, dot), action.substr(dot + 1)};
}

// With several components of one type, the first in component order is taken, so a wired call
// can't reach the others.
Component* ComponentOfType(const GameObject& object, std::string_view type) {
    for (Component* c : object.Components())
        if (c->TypeName() == type) return c;
    return nullptr;
}

std::string JoinNames(const std::vector<std::string>& names) {
    if (names.empty()) return "none";
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

std::vector<std::string> ActionNames(Component& component) {
    ActionCollector collector;
    component.Describe(collector);
    return collector.names;
}

void WiredEvent::Invoke() const {
    // A call may rewire this event; run the calls as they were when the firing began.
    std::vector<WiredCall> snapshot = calls;
    // The target is looked up just before its own call runs, so an object that an earlier call
    // removed is skipped.
    for (const WiredCall& call : snapshot) {
        GameObject* target = call.target.Get();
        if (!target) continue;
        // Tested before splitting because GameObject is not a component type; this is the one
        // action it offers, and any other "GameObject." name is reported below.
        if (call.action == kSetActive) {
            target->SetActive(call.boolArgument);
            continue;
        }
        auto parts = Split(call.action);
        if (!parts || parts->type == "GameObject") {
            Log::Error(fmt::format("Wired call on '{}': unknown action \"{}\"", target->Name(),
                                   call.action),
                       target);
            continue;
        }
        Component* component = ComponentOfType(*target, parts->type);
        if (!component) continue;
        // Describe runs again at each firing, so nothing about the action is cached between
        // firings and the callable comes from the component found just now.
        ActionCollector collector(parts->name);
        component->Describe(collector);
        if (!collector.found) {
            Log::Error(fmt::format("Wired call on '{}': {} has no action \"{}\"", target->Name(),
                                   parts->type, parts->name),
                       target);
            continue;
        }
        collector.found();
    }
    // Reached even when some or all wired calls were skipped.
    listeners.Invoke();
}

// Makes the same checks in the same order as Invoke but runs no action, and reports the missing
// target or component that Invoke passes over silently. `Problem::call` is the index into `calls`.
std::optional<WiredEvent::Problem> WiredEvent::FirstProblem() const {
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const WiredCall& call = calls[i];
        GameObject* target = call.target.Get();
        if (!target) return Problem{i, "target", "a wired call needs a target object"};
        if (call.action == kSetActive) continue;
        auto parts = Split(call.action);
        if (!parts || parts->type == "GameObject")
            return Problem{i, "action",
                           fmt::format("unknown action \"{}\" (expected \"GameObject.SetActive\" "
                                       "or \"<ComponentType>.<Action>\")",
                                       call.action)};
        Component* component = ComponentOfType(*target, parts->type);
        if (!component)
            return Problem{
                i, "action",
                fmt::format("the target '{}' has no {} component", target->Name(), parts->type)};
        std::vector<std::string> names = ActionNames(*component);
        if (std::find(names.begin(), names.end(), parts->name) == names.end())
            return Problem{i, "action",
                           fmt::format("{} has no action \"{}\" (its actions: {})", parts->type,
                                       parts->name, JoinNames(names))};
    }
    return std::nullopt;
}

}  // namespace engine
