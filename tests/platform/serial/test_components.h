// Small components and a data asset that use every field kind, for the serial tests.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/serial/component_registry.h"
#include "platform/serial/field_visitor.h"
#include "platform/serial/wired_event.h"
#include "support/test_support.h"

namespace serial_test {

// The enumerators take the values 0, 1 and 2 by position, and the name table below repeats those
// numbers by hand, so a new or moved enumerator needs the same change there.
enum class Mode { Soft, Hard, NextScene };

}  // namespace serial_test

// Must be seen before any code that visits a Mode field, because a specialization has to be
// declared before its first use.
template <>
struct engine::EnumNames<serial_test::Mode> {
    static constexpr std::array<EnumEntry, 3> entries{{{"Soft", 0}, {"Hard", 1}, {"NextScene", 2}}};
};

namespace serial_test {

// Steps and actions seen by the test components, in order.
inline std::vector<std::string>& Steps() {
    // One list for the whole test program, since a static inside an inline function is shared by
    // all files that include it. Nothing here empties it, so a test that compares it must clear it
    // first.
    static std::vector<std::string> steps;
    return steps;
}

class Mover : public engine::Component {
public:
    static constexpr int kExecutionOrder = -100;

    // Live goes up here and down in the destructor, while Made only grows. A Mover that is built
    // and destroyed therefore leaves Live as it was and Made one higher.
    Mover() {
        ++Live();
        ++Made();
    }
    ~Mover() override { --Live(); }
    // Movers currently in existence, to show that failed loads leave none behind.
    static int& Live() {
        static int live = 0;
        return live;
    }
    // Movers ever made, to show that a load refused nothing before it built anything.
    static long& Made() {
        static long made = 0;
        return made;
    }

    float speed = 1.0f;
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    Mode mode = Mode::Soft;
    int restarts = 0;

    // The count belongs to this Mover, but the step goes to the shared list, told apart by object
    // name: on an object named Player it reads "Restart Player".
    void Restart() {
        ++restarts;
        Steps().push_back("Restart " + GetGameObject().Name());
    }

    // The base class describes its own fields first. restarts is left out, so it is a plain
    // run-time count and not a described setting.
    void Describe(engine::FieldVisitor& f) override {
        Component::Describe(f);
        f("speed", speed);
        f("direction", direction);
        f("mode", mode);
        // The lambda holds a bare this, so the action may only run while this Mover exists.
        f.Action("Restart", [this] { Restart(); });
    }

    void Awake() override { Steps().push_back("Awake " + GetGameObject().Name()); }
    void OnEnable() override { Steps().push_back("OnEnable " + GetGameObject().Name()); }
};

// A plain struct with no base fields to describe; Spawner keeps a list of them, which puts
// references inside list elements.
struct Waypoint {
    std::string label;
    engine::Ref<engine::GameObject> target;
    engine::Ref<Mover> mover;
    float wait = 1.0f;

    void Describe(engine::FieldVisitor& f) {
        f("label", label);
        f("target", target);
        f("mover", mover);
        f("wait", wait);
    }
};

struct Settings {
    int a = 0;
    std::vector<float> b;
    void Describe(engine::FieldVisitor& f) {
        f("a", a);
        f("b", b);
    }
};

class Spawner : public engine::Component {
public:
    bool armed = false;
    int count = 0;
    float rate = 0.0f;
    std::string label;
    glm::vec2 size{0.0f};
    glm::vec4 color{1.0f};
    // glm takes w first here, so this is the identity rotation.
    glm::quat spin{1.0f, 0.0f, 0.0f, 0.0f};
    Mode mode = Mode::Soft;
    engine::Ref<engine::GameObject> target;
    engine::Ref<Mover> mover;
    std::vector<Waypoint> route;
    std::vector<int> numbers;
    std::vector<engine::Ref<engine::GameObject>> extras;
    Settings settings;
    engine::WiredEvent onFire;

    // Declares fields but no action, so listing the actions of a Spawner gives an empty list.
    void Describe(engine::FieldVisitor& f) override {
        Component::Describe(f);
        f("armed", armed);
        f("count", count);
        f("rate", rate);
        f("label", label);
        f("size", size);
        f("color", color);
        f("spin", spin);
        f("mode", mode);
        f("target", target);
        f("mover", mover);
        f("route", route);
        f("numbers", numbers);
        f("extras", extras);
        f("settings", settings);
        f("onFire", onFire);
    }
};

// Not registered: copies of it must be refused.
class Stranger : public engine::Component {};

inline void RegisterTestComponents(engine::ComponentRegistry& registry) {
    registry.Register<Mover>("Mover");
    registry.Register<Spawner>("Spawner");
}

class SoundSettings : public engine::Object {
public:
    float volume = 1.0f;
    bool muted = false;
    std::string title = "default";
    Mode mode = Mode::Soft;
    std::vector<std::string> tracks;

    void Describe(engine::FieldVisitor& f) {
        f("volume", volume);
        f("muted", muted);
        f("title", title);
        f("mode", mode);
        f("tracks", tracks);
    }
};

class OtherAsset : public engine::Object {
public:
    void Describe(engine::FieldVisitor&) {}
};

// Options for a test runtime: preferences in memory, resources from `assets` when given.
inline std::filesystem::path Fixtures() {
    return std::filesystem::path(CROWDRUNNER_SOURCE_DIR) / "tests" / "platform" / "serial" /
           "fixtures";
}

}  // namespace serial_test
