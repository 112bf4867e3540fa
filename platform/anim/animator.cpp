// Animator parameters, triggers and the procedural motions.
#include "platform/anim/animator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/tween/ease.h"

namespace engine {

namespace {

// Keeps typed parameters in a short list and lays one procedural motion over the target's pose.
// The setters only store values; Play turns them into movement, with Run reading the speed and
// consuming the spin trigger. Each Play first undoes the previous one through Restore, then
// advances its clock, notes the pose it finds, writes the changed pose and notes that too. These
// found and written values, with one flag per part, link Play, Restore and OnDisable, so a part's
// flag must be set whenever that part is written.
constexpr float kTwoPi = 6.28318530718f;
constexpr float kPi = 3.14159265359f;

// The names are indexed by the numeric value of Kind, so their order must follow that enum; there
// is no range check.
const char* KindName(int kind) {
    static constexpr const char* kNames[] = {"float", "integer", "bool", "trigger"};
    return kNames[kind];
}

// Without a current Runtime the time reads 0, so triggers can still be set and consumed then,
// stamped with 0.
double GameTimeNow() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? runtime->Time().Time() : 0.0;
}

// Motion times are float sums of frame steps; a motion of N steps ends in step N.
constexpr float kEndSlack = 1e-4f;

// Keeps scene values usable: no negative or non-finite durations and rates.
float NonNegative(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

}  // namespace

void Animator::Describe(FieldVisitor& fields) {
    Component::Describe(fields);
    // Only the settings are visited; parameters, clocks and noted poses are run-time state.
    fields("motion", motion);
    fields("target", target);
    fields("useRealTime", useRealTime);
    fields("bobHeight", bobHeight);
    fields("bobRate", bobRate);
    fields("spinDuration", spinDuration);
    fields("pulseAmount", pulseAmount);
    fields("pulseRate", pulseRate);
    fields("popDuration", popDuration);
}

// --- Parameters ----------------------------------------------------------------------------

const Animator::Parameter* Animator::Find(ParameterId id) const {
    for (const Parameter& p : parameters_)
        if (p.id == id) return &p;
    return nullptr;
}

// The pointer returned leads into parameters_, so it holds only until another parameter is added.
Animator::Parameter* Animator::Use(ParameterId id, Kind kind) {
    for (Parameter& p : parameters_) {
        if (p.id != id) continue;
        if (p.kind == kind) return &p;
        Log::Error(
            fmt::format("Animator: parameter {:#010x} is a {}, not a {}; the call is ignored", id,
                        KindName(static_cast<int>(p.kind)), KindName(static_cast<int>(kind))),
            &GetGameObject());
        return nullptr;
    }
    // Taken before the entry is appended, so the current size is its index: with two parameters
    // present, "Speed" gets 2. If "Speed" was first used as another kind, the index stays -1 and
    // float writes keep reaching the error above.
    if (id == kSpeed && kind == Kind::Float) speedIndex_ = static_cast<int>(parameters_.size());
    Parameter& added = parameters_.emplace_back();
    added.id = id;
    added.kind = kind;
    return &added;
}

void Animator::SetFloat(ParameterId id, float value) {
    // "Speed" is set by every crowd member in every frame: no search for it, and its value
    // lives in the animator itself rather than in the list.
    if (id == kSpeed && speedIndex_ >= 0) {
        speed_ = value;
        return;
    }
    // The first write of "Speed" comes through here, since Use has yet to create the entry and set
    // speedIndex_; later writes take the short path.
    if (Parameter* p = Use(id, Kind::Float)) {
        if (id == kSpeed)
            speed_ = value;
        else
            p->number = value;
    }
}

float Animator::GetFloat(ParameterId id) const {
    // The list entry's number stays 0 for "Speed", so the value has to come from speed_.
    if (id == kSpeed && speedIndex_ >= 0) return speed_;
    const Parameter* p = Find(id);
    // Reading with the wrong kind gives 0 without a log line, unlike the setters.
    return p && p->kind == Kind::Float ? p->number : 0.0f;
}

void Animator::SetInteger(ParameterId id, int value) {
    if (Parameter* p = Use(id, Kind::Integer)) p->integer = value;
}

int Animator::GetInteger(ParameterId id) const {
    const Parameter* p = Find(id);
    return p && p->kind == Kind::Integer ? p->integer : 0;
}

void Animator::SetBool(ParameterId id, bool value) {
    if (Parameter* p = Use(id, Kind::Bool)) p->flag = value;
}

bool Animator::GetBool(ParameterId id) const {
    const Parameter* p = Find(id);
    return p && p->kind == Kind::Bool && p->flag;
}

void Animator::SetTrigger(ParameterId id) {
    if (Parameter* p = Use(id, Kind::Trigger)) {
        // Only the change to pending is counted. Two sets before a play leave pendingTriggers_ one
        // higher but setCount two higher, and the motion plays once.
        if (!p->trigger.pending) ++pendingTriggers_;
        p->trigger.pending = true;
        ++p->trigger.setCount;
        p->trigger.lastSetTime = GameTimeNow();
    }
}

void Animator::ResetTrigger(ParameterId id) {
    if (Parameter* p = Use(id, Kind::Trigger)) {
        if (p->trigger.pending) --pendingTriggers_;
        p->trigger.pending = false;
    }
}

bool Animator::ConsumeTrigger(ParameterId id) {
    // Run asks in every frame, so the usual case of nothing pending skips the search.
    if (pendingTriggers_ == 0) return false;
    for (Parameter& p : parameters_) {
        // Searches directly rather than through Use, so asking for an unknown trigger neither adds
        // it nor logs an error.
        if (p.id != id || p.kind != Kind::Trigger || !p.trigger.pending) continue;
        p.trigger.pending = false;
        --pendingTriggers_;
        ++p.trigger.playCount;
        p.trigger.lastPlayTime = GameTimeNow();
        return true;
    }
    return false;
}

Animator::TriggerRecord Animator::Trigger(ParameterId id) const {
    const Parameter* p = Find(id);
    return p && p->kind == Kind::Trigger ? p->trigger : TriggerRecord{};
}

// --- Motion --------------------------------------------------------------------------------

Transform* Animator::TargetTransform() {
    if (GameObject* t = target.Get()) {
        targetSeen_ = true;
        return &t->GetTransform();
    }
    // A target that was there and is gone stays gone; it never falls back to this object.
    if (targetSeen_) return nullptr;
    return &GetGameObject().GetTransform();
}

void Animator::Restore(Transform& t) {
    // A part is put back only if it still equals what was written. Found at height 2 and written
    // at 2.15, it returns to 2; if a tween has set 3 meanwhile, 3 stays.
    if (movedPosition_ && t.LocalPosition() == wrotePosition_) t.SetLocalPosition(foundPosition_);
    if (movedRotation_ && t.LocalRotation() == wroteRotation_) t.SetLocalRotation(foundRotation_);
    if (movedScale_ && t.LocalScale() == wroteScale_) t.SetLocalScale(foundScale_);
    movedPosition_ = movedRotation_ = movedScale_ = false;
}

void Animator::OnEnable() {
    // The clocks restart, but parameters and pending triggers survive a disable, so a "Spin" set
    // while disabled plays once Run is enabled.
    phase_ = 0.0f;
    spinTime_ = -1.0f;
    popTime_ = 0.0f;
    // The first pose shows at once (a pop starts from nothing), not one frame late.
    Play(0.0f);
}

void Animator::OnDisable() {
    if (Transform* t = TargetTransform()) Restore(*t);
    // Restore clears these itself; this covers a target that is gone, whose noted pose must not be
    // used later.
    movedPosition_ = movedRotation_ = movedScale_ = false;
}

void Animator::LateUpdate() {
    // With the motion switched to None, one more Play still runs while a part is displaced, so
    // that the target gets its pose back.
    if (motion == AnimatorMotion::None && !(movedPosition_ || movedRotation_ || movedScale_))
        return;
    const FrameTime& time = Runtime::Current().Time();
    Play(useRealTime ? time.UnscaledDeltaTime() : time.DeltaTime());
}

void Animator::Play(float dt) {
    Transform* t = TargetTransform();
    if (!t) {
        movedPosition_ = movedRotation_ = movedScale_ = false;
        return;
    }
    // Must come before any pose is read below, or each frame's offset would be added to the last
    // one's.
    Restore(*t);
    switch (motion) {
        case AnimatorMotion::None: return;
        case AnimatorMotion::Run: {
            // The absolute sine repeats every 1.0 of phase, so one unit is one bob; wrapping at 2,
            // a full sine period, keeps the sum small without a jump. At rate 3 and 60 frames per
            // second the phase grows by 0.05, giving a bob every 20 frames.
            phase_ = std::fmod(phase_ + dt * NonNegative(bobRate), 2.0f);
            float speed = speedIndex_ >= 0 ? speed_ : 0.0f;
            speed = std::isfinite(speed) ? std::clamp(speed, 0.0f, 2.0f) : 0.0f;
            // At "Speed" 0 there is no bob (and no sine to spend on it).
            const float lift =
                speed != 0.0f ? bobHeight * speed * std::abs(std::sin(kPi * phase_)) : 0.0f;

            // Advancing before the trigger is consumed makes a new spin start at exactly 0 in this
            // frame. A trigger during a spin starts it over.
            if (spinTime_ >= 0.0f) spinTime_ += dt;
            if (ConsumeTrigger(kSpin)) spinTime_ = 0.0f;
            float turn = 0.0f;
            if (spinTime_ >= 0.0f) {
                float duration = NonNegative(spinDuration);
                // A zero or invalid duration counts as finished, which avoids the division and
                // shows no turn.
                float f = duration > 0.0f ? spinTime_ / duration : 1.0f;
                if (f >= 1.0f - kEndSlack)
                    spinTime_ = -1.0f;  // a full turn: back where it started
                else
                    turn = kTwoPi * Evaluate(Ease::InOutSine, f);
            }

            if (lift != 0.0f) {
                foundPosition_ = t->LocalPosition();
                t->SetLocalPosition(foundPosition_ + glm::vec3(0.0f, lift, 0.0f));
                // Read back from the transform, so that Restore compares against exactly what it
                // holds.
                wrotePosition_ = t->LocalPosition();
                movedPosition_ = true;
            }
            if (turn != 0.0f) {
                foundRotation_ = t->LocalRotation();
                // Multiplied on the right, so the turn is about the target's own y axis, not its
                // parent's.
                t->SetLocalRotation(foundRotation_ *
                                    glm::angleAxis(turn, glm::vec3(0.0f, 1.0f, 0.0f)));
                wroteRotation_ = t->LocalRotation();
                movedRotation_ = true;
            }
            return;
        }
        case AnimatorMotion::Pulse: {
            phase_ = std::fmod(phase_ + dt * NonNegative(pulseRate), 1.0f);
            // At amount 0.06 the factor is 1.06 at phase 0.25 and 0.94 at phase 0.75.
            float factor = 1.0f + pulseAmount * std::sin(kTwoPi * phase_);
            if (factor == 1.0f) return;
            foundScale_ = t->LocalScale();
            t->SetLocalScale(foundScale_ * factor);
            wroteScale_ = t->LocalScale();
            movedScale_ = true;
            return;
        }
        case AnimatorMotion::Pop: {
            popTime_ += dt;
            float duration = NonNegative(popDuration);
            float f = duration > 0.0f ? popTime_ / duration : 1.0f;
            // Restore has already put the found scale back, so returning without a write ends the
            // pop at full size.
            if (f >= 1.0f - kEndSlack) return;  // done: the target keeps its own scale
            float factor = Evaluate(Ease::OutBack, f);
            // The found scale is stored rather than worked back from the written one, since the
            // first factor is 0 and could not be divided out.
            foundScale_ = t->LocalScale();
            t->SetLocalScale(foundScale_ * factor);
            wroteScale_ = t->LocalScale();
            movedScale_ = true;
            return;
        }
    }
}

}  // namespace engine
