// Trigger pair bookkeeping and the delivery of OnTriggerEnter / OnTriggerExit.
#include "platform/physics/trigger_contacts.h"

#include <algorithm>

#include "platform/physics/physics_world.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace engine {

// Tracks overlapping trigger pairs across steps and tells components when an overlap begins or
// ends. A step runs as BeginStep, then Touch for the overlaps found, then Deliver: Touch restamps
// known pairs and queues new ones, and Deliver takes a pair with an old stamp as ended. Ends are
// sent before beginnings, both in key order. Handlers can change the scene, so the pair is tested
// again before each handler call.
bool IsBeingDestroyed(const Component& component) {
    if (component.IsDestroyRequested()) return true;
    for (const GameObject* o = &component.GetGameObject(); o; o = o->Parent())
        if (o->IsDestroyRequested()) return true;
    return false;
}

bool TriggerContacts::InWorld(const Ref<Collider>& collider, std::uint64_t serial) {
    const Collider* c = collider.Get();
    // The serial must match too, or a collider that was removed and registered again would pass
    // for the old partner.
    return c && c->binding_ && c->binding_->serial == serial && !IsBeingDestroyed(*c);
}

bool TriggerContacts::PairLive(const Event& event) const {
    return InWorld(event.a, event.key.lo) && InWorld(event.b, event.key.hi);
}

void TriggerContacts::Touch(Collider& a, Collider& b) {
    std::uint64_t sa = a.binding_->serial;
    std::uint64_t sb = b.binding_->serial;
    // Serials 7 and 3 give the key {3, 7} in either argument order, with the collider of serial 3
    // first.
    Collider* first = sa < sb ? &a : &b;
    Collider* second = sa < sb ? &b : &a;
    Key key{std::min(sa, sb), std::max(sa, sb)};
    auto it = pairs_.find(key);
    if (it != pairs_.end())
        it->second.stamp = stamp_;
    else
        entered_.push_back(Event{key, Ref<Collider>(first), Ref<Collider>(second)});
}

void TriggerContacts::Deliver() {
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.stamp == stamp_) {
            ++it;
            continue;
        }
        // Ended. A pair whose collider left the world ends without a call.
        Event event{it->first, it->second.a, it->second.b};
        if (PairLive(event)) exited_.push_back(std::move(event));
        it = pairs_.erase(it);
    }
    auto byKey = [](const Event& x, const Event& y) { return x.key < y.key; };
    // The map has no defined order, so sorting makes the calls repeatable. It also puts repeated
    // touches of a new pair side by side, where the loop below skips them.
    std::sort(exited_.begin(), exited_.end(), byKey);
    std::sort(entered_.begin(), entered_.end(), byKey);

    for (const Event& event : exited_) DeliverPair(event, false);
    for (std::size_t i = 0; i < entered_.size(); ++i) {
        const Event& event = entered_[i];
        if (i > 0 && entered_[i - 1].key == event.key) continue;
        if (!PairLive(event)) continue;
        // Recorded before its handlers run, so a pair they break is already known and can end in a
        // later Deliver.
        pairs_.emplace(event.key, Entry{event.a, event.b, stamp_});
        DeliverPair(event, true);
    }
    exited_.clear();
    entered_.clear();
}

void TriggerContacts::DeliverPair(const Event& event, bool enter) {
    Collider& a = *event.a.Get();
    Collider& b = *event.b.Get();
    auto sendSide = [&](Collider& self, Collider& other) {
        if (!SendTo(self.GetGameObject(), other, event, enter)) return false;
        Rigidbody* body = self.AttachedRigidbody();
        // A body on the collider's own object was reached by the first SendTo; sending again would
        // call its components twice.
        if (body && &body->GetGameObject() != &self.GetGameObject())
            return SendTo(body->GetGameObject(), other, event, enter);
        return true;
    };
    if (sendSide(a, b)) sendSide(b, a);
}

bool TriggerContacts::SendTo(GameObject& target, Collider& other, const Event& event, bool enter) {
    // The count is taken once, so components that handlers append get no call for this event; the
    // check inside the loop covers removals.
    std::size_t count = target.ComponentCount();
    for (std::size_t i = 0; i < count; ++i) {
        if (!PairLive(event)) return false;
        if (i >= target.ComponentCount()) break;
        Component* c = target.ComponentAt(i);
        if (!c || !c->IsActiveAndEnabled() || IsBeingDestroyed(*c)) continue;
        if (enter)
            RunStep(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
        else
            RunStep(*c, "OnTriggerExit", [&] { c->OnTriggerExit(other); });
    }
    return PairLive(event);
}

}  // namespace engine
