// WiredEvent: an event whose calls are wired in scene data, like a button's click list. Each
// call names a target object and an action: "GameObject.SetActive" with a "bool" argument, or
// "<ComponentType>.<ActionName>" for an action that the target's component of that type lists
// in its Describe (`fields.Action("Restart", [this] { Restart(); })`). Code listeners
// subscribe to `listeners` and run after the wired calls.
//
//   "onClick": {"calls": [{"target": "menu", "action": "GameObject.SetActive", "bool": false},
//                         {"target": "game", "action": "Game.Restart"}]}
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/serial/field_visitor.h"

namespace engine {

class Component;

struct WiredCall {
    Ref<GameObject> target;
    std::string action;
    bool boolArgument = false;  // "bool" in data: the argument of GameObject.SetActive

    void Describe(FieldVisitor& f) {
        f("target", target);
        f("action", action);
        f("bool", boolArgument);
    }
};

class WiredEvent {
public:
    std::vector<WiredCall> calls;
    Event<> listeners;

    // True when a call is wired or a listener subscribed.
    bool IsSet() const { return !calls.empty() || !listeners.IsNull(); }

    // Runs the wired calls in order, then the listeners. A call whose target (or whose
    // target's component of the named type) is gone is skipped; an action the component
    // does not list is reported as an error line and skipped.
    void Invoke() const;

    void Describe(FieldVisitor& f) { f("calls", calls); }

    struct Problem {
        std::size_t call = 0;
        std::string field;  // "target" or "action"
        std::string message;
    };
    // The first call that cannot work as wired: no target, a malformed action, a target
    // without a component of the named type, or an action that component does not list.
    std::optional<Problem> FirstProblem() const;
};

// The names of the actions a component lists in its Describe, in listed order.
std::vector<std::string> ActionNames(Component& component);

// Lets loaders tell a wired event apart from other records.
template <>
struct FieldTraits<WiredEvent> {
    struct Slot : RecordSlot {
        explicit Slot(WiredEvent& e) : event(e) {}
        void Describe(FieldVisitor& v) override { event.Describe(v); }
        WiredEvent& event;
    };
    static void Visit(FieldVisitor& v, std::string_view n, WiredEvent& x) {
        Slot slot(x);
        v.Record(n, slot);
    }
};

}  // namespace engine
