// A runtime with physics for the physics tests, scene objects placed in one line, and a
// component that writes the trigger contacts it receives into a journal.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/game_object.h"

namespace physics_test {

using Journal = std::vector<std::string>;

// Writes "<frame> <object> enter|exit <other object>(<other tag>)" for every contact.
class ContactLog : public engine::Component {
public:
    ContactLog() = default;
    // The journal is borrowed, so it must stay alive for as long as contacts can arrive.
    explicit ContactLog(Journal* journal) : journal_(journal) {}

    void OnTriggerEnter(engine::Collider& other) override {
        // The line is written before onEnter runs, so it comes ahead of whatever the callback adds
        // to the same journal.
        Note("enter", other);
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(engine::Collider& other) override { Note("exit", other); }

    std::function<void(engine::Collider&)> onEnter;

private:
    void Note(const char* what, engine::Collider& other) {
        // A log made without a journal writes nothing but still calls onEnter, which lets a test
        // use it as a plain handler.
        if (!journal_) return;
        // The number is that of the frame being stepped: a contact in the first Step after start
        // is written with 1.
        journal_->push_back(std::to_string(engine::Runtime::Current().Time().FrameCount()) + " " +
                            GetGameObject().Name() + " " + what + " " +
                            other.GetGameObject().Name() + "(" + other.GetGameObject().Tag() + ")");
    }
    Journal* journal_ = nullptr;
};

inline engine::RuntimeOptions PhysicsTestOptions() {
    engine::RuntimeOptions o;
    o.inMemoryPreferences = true;
    return o;
}

constexpr double kPhysicsFrame = 1.0 / 60.0;
constexpr float kStep = static_cast<float>(engine::PhysicsSystem::kFixedTimeStep);

class PhysicsTest : public ::testing::Test {
protected:
    engine::GameObject& Make(const std::string& name, glm::vec3 position,
                             const std::string& tag = "Untagged") {
        engine::GameObject& o = rt.GetWorld().CreateObject(name);
        // The object is placed before it gets any collider, so it does not enter the physics world
        // at the origin and then jump.
        o.GetTransform().SetPosition(position);
        o.SetTag(tag);
        return o;
    }
    // Components of one object hear a contact in the order they were added, so it matters whether
    // a test calls this before or after adding its own handler.
    ContactLog& Log(engine::GameObject& o) { return o.AddComponent<ContactLog>(&journal); }
    void Frames(int n) {
        // Contacts arrive inside Step, so moving an object has no effect on the journal until a
        // frame has run.
        for (int i = 0; i < n; ++i) rt.Step(kPhysicsFrame);
    }
    engine::PhysicsSystem& Physics() { return rt.Physics(); }
    long Frame() { return rt.Time().FrameCount(); }

    engine::Runtime rt{PhysicsTestOptions()};
    Journal journal;
};

}  // namespace physics_test
