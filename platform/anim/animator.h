// Animator: named parameters (floats, integers, bools and triggers) that game code sets and a
// small procedural motion, chosen in the scene, that plays from them while the component is
// enabled. There are no animation clips; the motions are:
// - Run: the target bobs up and down with a height that follows the "Speed" parameter (1 at
//   full run), and turns once around its y axis when the "Spin" trigger fires.
// - Pulse: the target's scale breathes gently (instructions on screens).
// - Pop: the target scales in from nothing once, each time the animator is enabled (screen
//   content).
//
// The motion is applied on top of the target's pose in the late update, after game code and
// tweens have written theirs: in the next late update (or when the animator is disabled) the
// animator first puts back the pose it found, unless something else has written the target
// since, whose value then stands. So tweens and followers on the same transform keep working.
//
// Parameters are kept by id (Animator::IdOf(name), computable at compile time), so a per-frame
// SetFloat(kSpeed, ...) does no string work; the name forms hash the name on each call.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/component.h"

namespace engine {

enum class AnimatorMotion { None, Run, Pulse, Pop };

template <>
struct EnumNames<AnimatorMotion> {
    static constexpr std::array<EnumEntry, 4> entries{{
        {"None", 0},
        {"Run", 1},
        {"Pulse", 2},
        {"Pop", 3},
    }};
};

// The id of an animator parameter name (32-bit FNV-1a of its bytes).
constexpr std::uint32_t AnimatorParameterId(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

class Animator : public Component {
    // The state a frame's late update and SetFloat("Speed") read comes first, in the object's
    // first cache lines, which the step lists fetch ahead.
    int speedIndex_ = -1;      // index of "Speed" in parameters_, once it exists
    float speed_ = 0.0f;       // the value of "Speed" (its entry in parameters_ holds the kind)
    int pendingTriggers_ = 0;  // triggers set and not yet played, so a frame need not look
    float phase_ = 0.0f;
    float spinTime_ = -1.0f;  // seconds into the current spin; negative: none
    bool targetSeen_ = false;
    // The pose the last application found and the pose it wrote, per part it changed.
    bool movedPosition_ = false;
    bool movedRotation_ = false;
    bool movedScale_ = false;
    glm::vec3 foundPosition_{0.0f}, wrotePosition_{0.0f};

public:
    using ParameterId = std::uint32_t;

    static constexpr ParameterId IdOf(std::string_view name) { return AnimatorParameterId(name); }
    static constexpr ParameterId kSpeed = AnimatorParameterId("Speed");
    static constexpr ParameterId kSpin = AnimatorParameterId("Spin");

    // What is known about a trigger: how often and when (game time, seconds) it was set, and
    // how often and when the motion played it. `pending` while set and not yet played.
    struct TriggerRecord {
        bool pending = false;
        int setCount = 0;
        double lastSetTime = 0.0;
        int playCount = 0;
        double lastPlayTime = 0.0;
    };

    // Settings.
    AnimatorMotion motion = AnimatorMotion::None;
    // The transform the motion moves; unset: this animator's own object.
    Ref<GameObject> target;
    // Follow the real time instead of the scaled game time.
    bool useRealTime = false;
    // Run: bob height at "Speed" 1 (world units), bobs per second, seconds of one spin.
    float bobHeight = 0.15f;
    float bobRate = 3.0f;
    float spinDuration = 0.6f;
    // Pulse: scale change (0.06: between 0.94 and 1.06 times), pulses per second.
    float pulseAmount = 0.06f;
    float pulseRate = 1.0f;
    // Pop: seconds of the scale-in.
    float popDuration = 0.3f;

    void Describe(FieldVisitor& fields) override;

    // A parameter takes its kind (float, integer, bool or trigger) from its first use; a use
    // as another kind is an error that is logged and ignored. Unknown parameters read as 0 or
    // false.
    void SetFloat(ParameterId id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(IdOf(name), value); }
    float GetFloat(ParameterId id) const;
    float GetFloat(std::string_view name) const { return GetFloat(IdOf(name)); }
    void SetInteger(ParameterId id, int value);
    void SetInteger(std::string_view name, int value) { SetInteger(IdOf(name), value); }
    int GetInteger(ParameterId id) const;
    int GetInteger(std::string_view name) const { return GetInteger(IdOf(name)); }
    void SetBool(ParameterId id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(IdOf(name), value); }
    bool GetBool(ParameterId id) const;
    bool GetBool(std::string_view name) const { return GetBool(IdOf(name)); }

    // A trigger stays pending until the motion plays it (Run plays "Spin"), until whatever
    // else plays it calls ConsumeTrigger, or until ResetTrigger.
    void SetTrigger(ParameterId id);
    void SetTrigger(std::string_view name) { SetTrigger(IdOf(name)); }
    void ResetTrigger(ParameterId id);
    void ResetTrigger(std::string_view name) { ResetTrigger(IdOf(name)); }
    bool IsTriggerPending(ParameterId id) const { return Trigger(id).pending; }
    bool IsTriggerPending(std::string_view name) const { return IsTriggerPending(IdOf(name)); }
    // Takes a pending trigger: true (and counted as played) once per pending trigger.
    bool ConsumeTrigger(ParameterId id);
    TriggerRecord Trigger(ParameterId id) const;
    TriggerRecord Trigger(std::string_view name) const { return Trigger(IdOf(name)); }

    bool HasParameter(ParameterId id) const { return Find(id) != nullptr; }
    bool HasParameter(std::string_view name) const { return HasParameter(IdOf(name)); }

    // Run: a spin is under way.
    bool IsSpinning() const { return spinTime_ >= 0.0f; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    enum class Kind : std::uint8_t { Float, Integer, Bool, Trigger };
    struct Parameter {
        ParameterId id = 0;
        Kind kind = Kind::Float;
        float number = 0.0f;
        int integer = 0;
        bool flag = false;
        TriggerRecord trigger;
    };

    const Parameter* Find(ParameterId id) const;
    // The parameter of that kind, added when missing; nullptr (with an error line) when the
    // id is used by a parameter of another kind.
    Parameter* Use(ParameterId id, Kind kind);
    Transform* TargetTransform();
    // Puts back what the last application found, where the target still holds what it wrote.
    void Restore(Transform& t);
    void Play(float dt);

    std::vector<Parameter> parameters_;
    float popTime_ = 0.0f;
    // The rest of the pose found and written (see foundPosition_).
    glm::quat foundRotation_{1.0f, 0.0f, 0.0f, 0.0f}, wroteRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 foundScale_{1.0f}, wroteScale_{1.0f};
};

}  // namespace engine
