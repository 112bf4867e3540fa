// The tween store, the per-frame advance and the tween handle.
#include "platform/tween/tween_engine.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

#include "platform/log/log.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"

namespace engine {

namespace {

// Frame times are sums of float steps: a tween of exactly N steps must end in step N.
constexpr double kTimeSlack = 1e-6;
// Slots per block. At() splits an index by this number: index 300 is slot 44 of block 1.
// Allocate() and ActiveCount() count in the same unit.
constexpr std::uint32_t kBlockSize = 256;

// glm's constructor takes w first, while the tween's vectors store it last; FromQuat() is the
// exact reverse.
glm::quat ToQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }
glm::vec4 FromQuat(const glm::quat& q) { return glm::vec4(q.x, q.y, q.z, q.w); }

// NaN fails the comparison and becomes 0, so a broken value cannot reach the colour; 1.3 becomes 1
// and -0.2 becomes 0.
float Clamp01(float v) { return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; }

}  // namespace

// What a tween calls: kept apart from the numbers a tick reads for every tween.
struct TweenCalls {
    // The getter and setter are filled by MakeCustom() alone; for the other kinds they stay empty
    // and the slot's subject is used instead.
    InlineFunction<glm::vec4()> getter;
    InlineFunction<void(const glm::vec4&)> setter;
    TweenCallback onComplete;
};

// The state of one tween, reused for later ones. Make() sets each field anew except `generation`,
// which must carry over from use to use, and `calls`, whose contents Release() has already
// emptied.
struct TweenEngine::Slot {
    // Raised by Release(), so handles and entries that still carry the old number no longer match
    // once the slot is freed or reused.
    std::uint32_t generation = 0;
    bool alive = false;
    Kind kind = Kind::Float;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    TimeMode timeMode = TimeMode::Scaled;
    bool paused = false;
    bool started = false;
    bool hasFrom = false;
    bool snapping = false;
    // Number of plays: -1 or a positive count, which SetLoops() ensures.
    int loops = 1;
    int jumps = 1;
    float delay = 0.0f;
    float duration = 0.0f;
    float jumpHeight = 0.0f;
    // The frame in which the tween was made; Advance() skips the tween in that frame.
    long bornFrame = 0;
    // Time on the tween's own clock, delay included. It is a double so that many small steps add
    // up with little rounding error.
    double elapsed = 0.0;
    // Shared with the target, so it can still be read after the target is gone; check it before
    // using `targetObject` or `subject`.
    std::shared_ptr<LifeToken> targetToken;
    const Object* targetObject = nullptr;  // for log lines; valid while the token is alive
    void* subject = nullptr;               // Transform, CanvasGroup or Graphic, by kind
    glm::vec4 from{0.0f};
    glm::vec4 to{0.0f};
    TweenCalls* calls = nullptr;  // this slot's entry in its block, set once

    bool TargetAlive() const { return targetToken && targetToken->alive; }
    Transform& AsTransform() const { return *static_cast<Transform*>(subject); }
};

// The slots point into the `calls` array of the same block, so a block must stay at one address.
// It is therefore held by pointer, and growing `blocks_` moves the pointers, not the blocks.
struct TweenEngine::Block {
    Block() {
        for (std::uint32_t i = 0; i < kBlockSize; ++i) slots[i].calls = &calls[i];
    }
    std::array<Slot, kBlockSize> slots;
    std::array<TweenCalls, kBlockSize> calls;
};

TweenEngine::TweenEngine(const FrameTime& time)
    : time_(time), token_(std::make_shared<LifeToken>()) {}

// Handles share this token. Marking it dead makes Tween::Engine() return nullptr, so handles that
// outlive the engine do nothing instead of following a dangling pointer.
TweenEngine::~TweenEngine() { token_->alive = false; }

// --- Making tweens -------------------------------------------------------------------------

Tween TweenEngine::LocalMove(Transform& transform, const glm::vec3& end, float duration) {
    return Make(Kind::LocalPosition, transform.Owner(), &transform, glm::vec4(end, 0.0f), duration);
}

Tween TweenEngine::Move(Transform& transform, const glm::vec3& worldEnd, float duration) {
    return Make(Kind::Position, transform.Owner(), &transform, glm::vec4(worldEnd, 0.0f), duration);
}

Tween TweenEngine::LocalRotate(Transform& transform, const glm::quat& end, float duration) {
    // The end is made a unit quaternion here because slerp expects one and Apply() writes the end
    // without further change.
    return Make(Kind::LocalRotation, transform.Owner(), &transform, FromQuat(glm::normalize(end)),
                duration);
}

Tween TweenEngine::Rotate(Transform& transform, const glm::quat& worldEnd, float duration) {
    return Make(Kind::Rotation, transform.Owner(), &transform, FromQuat(glm::normalize(worldEnd)),
                duration);
}

Tween TweenEngine::Scale(Transform& transform, const glm::vec3& end, float duration) {
    return Make(Kind::LocalScale, transform.Owner(), &transform, glm::vec4(end, 0.0f), duration);
}

Tween TweenEngine::Scale(Transform& transform, float end, float duration) {
    return Scale(transform, glm::vec3(end), duration);
}

Tween TweenEngine::LocalJump(Transform& transform, const glm::vec3& end, float height, int jumps,
                             float duration, bool snapping) {
    Tween tween =
        Make(Kind::LocalJump, transform.Owner(), &transform, glm::vec4(end, 0.0f), duration);
    // These come after Make(), which resets them to their defaults. At() is enough here: the slot
    // was taken a moment ago, so it needs no liveness check.
    Slot& slot = At(tween.index_);
    slot.jumpHeight = height;
    // A count of 0 or less would leave no arc to follow, so it reads as one jump.
    slot.jumps = std::max(1, jumps);
    slot.snapping = snapping;
    return tween;
}

Tween TweenEngine::Fade(CanvasGroup& group, float end, float duration) {
    return Make(Kind::CanvasGroupAlpha, group, &group, glm::vec4(end, 0.0f, 0.0f, 0.0f), duration);
}

Tween TweenEngine::Fade(Graphic& graphic, float end, float duration) {
    return Make(Kind::GraphicAlpha, graphic, &graphic, glm::vec4(end, 0.0f, 0.0f, 0.0f), duration);
}

Tween TweenEngine::MakeCustom(Kind kind, Object& target, Getter getter, Setter setter,
                              const glm::vec4& end, float duration) {
    // There is no subject: StartPlaying() and Write() reach the value through the getter and
    // setter for the Float and Vec3 kinds.
    Tween tween = Make(kind, target, nullptr, end, duration);
    Slot& slot = At(tween.index_);
    slot.calls->getter = std::move(getter);
    slot.calls->setter = std::move(setter);
    return tween;
}

// Takes a slot, resets it and appends its entry to `active_`, which fixes its place in the tick
// order. The target's value is not read here; StartPlaying() does that later.
Tween TweenEngine::Make(Kind kind, const Object& target, void* subject, const glm::vec4& end,
                        float duration) {
    std::uint32_t index = Allocate();
    Slot& slot = At(index);
    slot.alive = true;
    slot.kind = kind;
    slot.ease = kDefaultEase;
    slot.loopType = LoopType::Restart;
    slot.timeMode = TimeMode::Scaled;
    slot.paused = false;
    slot.started = false;
    slot.hasFrom = false;
    slot.snapping = false;
    slot.loops = 1;
    slot.jumps = 1;
    slot.delay = 0.0f;
    // A negative, infinite or NaN duration becomes 0, which Advance() treats as a tween that ends
    // as soon as its delay is over.
    slot.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    slot.jumpHeight = 0.0f;
    slot.bornFrame = time_.FrameCount();
    slot.elapsed = 0.0;
    slot.targetToken = target.Token();
    slot.targetObject = &target;
    slot.subject = subject;
    slot.from = glm::vec4(0.0f);
    slot.to = end;
    active_.push_back(Entry{index, slot.generation});
    return Tween(this, token_, index, slot.generation);
}

// --- Storage -------------------------------------------------------------------------------

TweenEngine::Slot& TweenEngine::At(std::uint32_t index) const {
    return blocks_[index / kBlockSize]->slots[index % kBlockSize];
}

std::uint32_t TweenEngine::Allocate() {
    if (free_.empty()) {
        // Blocks never move, so a slot stays where it is while callbacks make more tweens.
        auto first = static_cast<std::uint32_t>(blocks_.size() * kBlockSize);
        blocks_.push_back(std::make_unique<Block>());
        // The free list can never hold more than the total number of slots, so with this room
        // reserved the push in Release() does not allocate.
        free_.reserve(blocks_.size() * kBlockSize);
        // Pushed from high to low because indices are taken from the back: a second block pushes
        // 511 down to 256, and 256 is handed out first.
        for (std::uint32_t i = kBlockSize; i > 0; --i) free_.push_back(first + i - 1);
    }
    std::uint32_t index = free_.back();
    free_.pop_back();
    return index;
}

void TweenEngine::Release(std::uint32_t index) {
    Slot& slot = At(index);
    // A second release must do nothing; otherwise the index would enter the free list twice and
    // two tweens would share one slot.
    if (!slot.alive) return;
    slot.alive = false;
    // From here on, old handles fail the check in Live(), and the entry in `active_` is stale
    // until Tick() drops it.
    ++slot.generation;
    slot.targetToken.reset();
    slot.targetObject = nullptr;
    slot.subject = nullptr;
    // Emptying the functions now frees what they captured when the tween ends, not when the slot
    // is next used.
    slot.calls->getter.Reset();
    slot.calls->setter.Reset();
    slot.calls->onComplete.Reset();
    free_.push_back(index);
}

// The gate between a handle or entry and its slot: the index must exist, the slot must be in use
// and the generations must match. It can release a slot, so even a query such as Tween::IsActive()
// may end a tween whose target is gone.
TweenEngine::Slot* TweenEngine::Live(std::uint32_t index, std::uint32_t generation) {
    if (index >= blocks_.size() * kBlockSize) return nullptr;
    Slot& slot = At(index);
    if (!slot.alive || slot.generation != generation) return nullptr;
    if (!slot.TargetAlive()) {
        Release(index);
        return nullptr;
    }
    return &slot;
}

// A slot is either on the free list or in use, so two blocks with 500 free slots mean 512 - 500 =
// 12 tweens.
std::size_t TweenEngine::ActiveCount() const { return blocks_.size() * kBlockSize - free_.size(); }

std::size_t TweenEngine::KillAll(const Object& target, bool complete) {
    std::size_t killed = 0;
    // Read once, before a callback can destroy the target. Later passes compare this pointer and
    // do not touch `target` again.
    const LifeToken* token = target.Token().get();
    // Completion callbacks may add entries; only the tweens present now are candidates.
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy, not a reference: a completion callback may add tweens and make `active_`
        // reallocate.
        Entry entry = active_[i];
        Slot* slot = Live(entry.index, entry.generation);
        if (!slot || slot->targetToken.get() != token) continue;
        ++killed;
        if (complete)
            Finish(entry.index, true);
        else
            Release(entry.index);
    }
    return killed;
}

std::size_t TweenEngine::KillAll(const Transform& transform, bool complete) {
    return KillAll(transform.Owner(), complete);
}

void TweenEngine::Clear() {
    // A stale entry no longer matches its slot's generation, so a tween that has since reused the
    // slot is not released through the old entry but through its own.
    for (const Entry& entry : active_)
        if (At(entry.index).generation == entry.generation) Release(entry.index);
    // During a tick the list must keep its length, because Tick() is still indexing it; the stale
    // entries are dropped there instead.
    if (!ticking_) active_.clear();
}

// --- Advancing -----------------------------------------------------------------------------

void TweenEngine::Tick() {
    const long frame = time_.FrameCount();
    const double scaled = time_.DeltaTime();
    const double real = time_.UnscaledDeltaTime();
    const std::size_t count = active_.size();
    std::size_t kept = 0;
    ticking_ = true;
    for (std::size_t i = 0; i < count; ++i) {
        Entry entry = active_[i];
        if (Advance(entry, frame, scaled, real)) active_[kept++] = entry;
    }
    // Tweens made by callbacks during this tick wait for the next one.
    for (std::size_t i = count; i < active_.size(); ++i) {
        Entry entry = active_[i];
        const Slot& slot = At(entry.index);
        if (slot.alive && slot.generation == entry.generation) active_[kept++] = entry;
    }
    active_.resize(kept);
    ticking_ = false;
}

// Moves one tween forward; the result tells Tick() whether to keep the entry. Waiting and paused
// tweens return true, ended and failed ones false.
bool TweenEngine::Advance(const Entry& entry, long frame, double scaledDelta, double realDelta) {
    Slot* found = Live(entry.index, entry.generation);
    if (!found) return false;
    Slot& slot = *found;
    // Returning before the time is added means that neither the frame of creation nor a pause
    // counts, not even towards the delay.
    if (slot.bornFrame == frame || slot.paused) return true;
    slot.elapsed += slot.timeMode == TimeMode::Real ? realDelta : scaledDelta;
    if (slot.elapsed + kTimeSlack < slot.delay) return true;
    // An exception from a getter, setter or target ends this tween through Fail(), and the tick
    // goes on with the next one.
    try {
        if (!slot.started) StartPlaying(slot);
        // Time beyond the delay counts for the play: with a delay of 0.5 and 0.6 elapsed, 0.1 has
        // already been played.
        const double played = std::max(0.0, slot.elapsed - slot.delay);
        const double duration = slot.duration;
        // The zero check comes first: it guards the division below and also ends a zero-length
        // tween that loops for ever. Otherwise the end is the total length, so 3 loops of 0.5
        // seconds finish at 1.5.
        if (duration <= 0.0 || (slot.loops > 0 && played + kTimeSlack >= slot.loops * duration)) {
            Finish(entry.index, true);
            return false;
        }
        const double plays = played / duration;
        float t;
        // The check above has ended a single play before it reaches 1, so no wrapping is needed.
        if (slot.loops == 1) {
            t = static_cast<float>(plays);
        } else {
            // The whole part is the index of the play, the rest its progress. With a duration of
            // 0.5 and 0.7 played, plays is 1.4: play 1 at 0.4. Play 1 is odd, so a yoyo runs it
            // backwards, at 0.6.
            const double loop = std::floor(plays);
            t = static_cast<float>(plays - loop);
            if (slot.loopType == LoopType::Yoyo && (static_cast<long long>(loop) & 1) != 0)
                t = 1.0f - t;
        }
        Apply(slot, Evaluate(slot.ease, t));
    } catch (const std::exception& e) {
        Fail(entry.index, e.what());
        return false;
    }
    return true;
}

// Runs once per tween, from Advance() when the delay is over or from Finish() when the tween is
// completed earlier. Apply() and Finish() rely on `from` being set by it or by SetFrom().
void TweenEngine::StartPlaying(Slot& slot) {
    slot.started = true;
    if (slot.hasFrom) return;
    switch (slot.kind) {
        case Kind::Float:
        case Kind::Vec3: slot.from = slot.calls->getter(); break;
        case Kind::LocalPosition:
        case Kind::LocalJump:
            slot.from = glm::vec4(slot.AsTransform().LocalPosition(), 0.0f);
            break;
        case Kind::Position: slot.from = glm::vec4(slot.AsTransform().Position(), 0.0f); break;
        case Kind::LocalRotation: slot.from = FromQuat(slot.AsTransform().LocalRotation()); break;
        case Kind::Rotation: slot.from = FromQuat(slot.AsTransform().Rotation()); break;
        case Kind::LocalScale: slot.from = glm::vec4(slot.AsTransform().LocalScale(), 0.0f); break;
        case Kind::CanvasGroupAlpha:
            slot.from = glm::vec4(static_cast<CanvasGroup*>(slot.subject)->Alpha(), 0, 0, 0);
            break;
        case Kind::GraphicAlpha:
            slot.from = glm::vec4(static_cast<Graphic*>(slot.subject)->Alpha(), 0, 0, 0);
            break;
    }
}

void TweenEngine::Apply(Slot& slot, float eased) {
    // The ends are written exactly as given.
    if (eased == 0.0f) return Write(slot, slot.from);
    if (eased == 1.0f) return Write(slot, slot.to);
    switch (slot.kind) {
        case Kind::LocalRotation:
        case Kind::Rotation:
            // Rotations go through slerp because mixing the four components one by one would not
            // keep a unit quaternion or an even turning speed.
            return Write(slot, FromQuat(glm::slerp(ToQuat(slot.from), ToQuat(slot.to), eased)));
        case Kind::LocalJump: {
            glm::vec4 p = glm::mix(slot.from, slot.to, eased);
            // The fraction of this product is the progress within one jump, and 4a(1 - a) is a
            // parabola that is 0 at both ends and 1 in the middle. With 2 jumps, eased 0.25 gives
            // arc 0.5 and the full height; eased 0.5 gives arc 0, a landing between the jumps.
            float arc = eased * static_cast<float>(slot.jumps);
            arc -= std::floor(arc);
            p.y += slot.jumpHeight * 4.0f * arc * (1.0f - arc);
            return Write(slot, p);
        }
        default: return Write(slot, glm::mix(slot.from, slot.to, eased));
    }
}

void TweenEngine::Write(Slot& slot, const glm::vec4& value) {
    switch (slot.kind) {
        case Kind::Float:
        case Kind::Vec3: slot.calls->setter(value); break;
        case Kind::LocalPosition: slot.AsTransform().SetLocalPosition(glm::vec3(value)); break;
        case Kind::LocalJump:
            // Rounding happens at the write, so `from` and `to` keep their exact values and
            // rounding does not build up from frame to frame.
            slot.AsTransform().SetLocalPosition(slot.snapping ? glm::round(glm::vec3(value))
                                                              : glm::vec3(value));
            break;
        case Kind::Position: slot.AsTransform().SetPosition(glm::vec3(value)); break;
        case Kind::LocalRotation: slot.AsTransform().SetLocalRotation(ToQuat(value)); break;
        case Kind::Rotation: slot.AsTransform().SetRotation(ToQuat(value)); break;
        case Kind::LocalScale: slot.AsTransform().SetLocalScale(glm::vec3(value)); break;
        case Kind::CanvasGroupAlpha:
            static_cast<CanvasGroup*>(slot.subject)->SetAlpha(value.x);
            break;
        case Kind::GraphicAlpha:
            static_cast<Graphic*>(slot.subject)->SetAlpha(Clamp01(value.x));
            break;
    }
}

// The common end for a tween that ran out, Tween::Complete(), Kill(true) and KillAll() with
// `complete`. It takes no generation, so callers must have checked the slot with Live() first.
void TweenEngine::Finish(std::uint32_t index, bool callCompletion) {
    Slot& slot = At(index);
    if (!slot.TargetAlive()) return Release(index);
    try {
        // A tween completed during its delay has no start value yet, and a yoyo that ends at its
        // start needs one.
        if (!slot.started) StartPlaying(slot);
        // A yoyo with an even number of plays ends where it started.
        bool backAtStart = slot.loopType == LoopType::Yoyo && slot.loops > 0 && slot.loops % 2 == 0;
        // Written without the ease, so the end state is exact. A yoyo of 2 plays ends at `from`,
        // one of 3 at `to`.
        Write(slot, backAtStart ? slot.from : slot.to);
    } catch (const std::exception& e) {
        return Fail(index, e.what());
    }
    // The callback, target and token are taken out first because Release() clears all three in the
    // slot.
    TweenCallback callback = std::move(slot.calls->onComplete);
    const Object* target = slot.targetObject;
    std::shared_ptr<LifeToken> targetToken = slot.targetToken;
    // The handle reads as inactive inside its own callback, and the callback may reuse the slot.
    Release(index);
    if (!callCompletion || !callback) return;
    try {
        callback();
    } catch (const std::exception& e) {
        Log::Error(fmt::format("a tween's completion callback failed: {}", e.what()),
                   targetToken->alive ? target : nullptr);
    }
}

void TweenEngine::Fail(std::uint32_t index, const char* what) {
    const Slot& slot = At(index);
    // Logged before the release, which clears the target pointer this line needs.
    Log::Error(fmt::format("a tween failed and was stopped: {}", what),
               slot.TargetAlive() ? slot.targetObject : nullptr);
    Release(index);
}

TweenEngine::Value TweenEngine::ValueOf(Kind kind) {
    switch (kind) {
        case Kind::Float:
        case Kind::CanvasGroupAlpha:
        case Kind::GraphicAlpha: return Value::Number;
        case Kind::LocalRotation:
        case Kind::Rotation: return Value::Rotation;
        // The remaining kinds, Vec3, positions, scale and jump, use x, y and z. A new kind of
        // another sort needs its own case above, or From() will accept the wrong type for it.
        default: return Value::Vector;
    }
}

void TweenEngine::SetFrom(std::uint32_t index, std::uint32_t generation, Value value,
                          const glm::vec4& from) {
    Slot* slot = Live(index, generation);
    if (!slot) return;
    if (ValueOf(slot->kind) != value) {
        // Indexed by Value, so the order must match that enum.
        static constexpr const char* kNames[] = {"number", "vector", "rotation"};
        Log::Error(
            fmt::format("a tween of a {} was given a {} as its start value; it keeps its own",
                        kNames[static_cast<int>(ValueOf(slot->kind))],
                        kNames[static_cast<int>(value)]),
            slot->targetObject);
        return;
    }
    slot->from = from;
    // Makes StartPlaying() skip reading the target, so the given value is kept when the delay
    // ends.
    slot->hasFrom = true;
}

// --- The handle ----------------------------------------------------------------------------

bool Tween::IsActive() const {
    TweenEngine* engine = Engine();
    return engine && engine->Live(index_, generation_);
}

bool Tween::IsPlaying() const {
    TweenEngine* engine = Engine();
    const TweenEngine::Slot* slot = engine ? engine->Live(index_, generation_) : nullptr;
    // `started` is set when the delay is over, so a tween that is still waiting is active but not
    // playing.
    return slot && slot->started && !slot->paused;
}

Tween& Tween::SetDelay(float seconds) {
    if (TweenEngine* engine = Engine())
        if (auto* slot = engine->Live(index_, generation_))
            slot->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenEngine* engine = Engine())
        if (auto* slot = engine->Live(index_, generation_)) slot->ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenEngine* engine = Engine()) {
        if (auto* slot = engine->Live(index_, generation_)) {
            // -1 and positive counts are kept; 0 or -5 becomes 1.
            slot->loops = loops == -1 || loops > 0 ? loops : 1;
            slot->loopType = type;
        }
    }
    return *this;
}

Tween& Tween::SetTimeMode(TimeMode mode) {
    if (TweenEngine* engine = Engine())
        if (auto* slot = engine->Live(index_, generation_)) slot->timeMode = mode;
    return *this;
}

Tween& Tween::From(float value) {
    if (TweenEngine* engine = Engine())
        engine->SetFrom(index_, generation_, TweenEngine::Value::Number,
                        glm::vec4(value, 0.0f, 0.0f, 0.0f));
    return *this;
}

Tween& Tween::From(const glm::vec3& value) {
    if (TweenEngine* engine = Engine())
        engine->SetFrom(index_, generation_, TweenEngine::Value::Vector, glm::vec4(value, 0.0f));
    return *this;
}

Tween& Tween::From(const glm::quat& value) {
    if (TweenEngine* engine = Engine())
        engine->SetFrom(index_, generation_, TweenEngine::Value::Rotation,
                        FromQuat(glm::normalize(value)));
    return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
    if (TweenEngine* engine = Engine())
        if (auto* slot = engine->Live(index_, generation_))
            slot->calls->onComplete = std::move(callback);
    return *this;
}

void Tween::Pause() {
    if (TweenEngine* engine = Engine())
        if (auto* slot = engine->Live(index_, generation_)) slot->paused = true;
}

void Tween::Play() {
    if (TweenEngine* engine = Engine())
        if (auto* slot = engine->Live(index_, generation_)) slot->paused = false;
}

void Tween::Kill(bool complete) {
    TweenEngine* engine = Engine();
    // This check must come before both calls below: they take a bare index, and a stale handle
    // would otherwise end whichever tween now uses the slot.
    if (!engine || !engine->Live(index_, generation_)) return;
    if (complete)
        engine->Finish(index_, true);
    else
        engine->Release(index_);
}

void Tween::Complete() { Kill(true); }

}  // namespace engine
