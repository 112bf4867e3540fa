// TweenEngine: owns every tween and advances them once per frame. The runtime owns one
// (Runtime::Tweens(), or engine::Tweens() in component code) and ticks it after the frame's
// updates and routines, before the late updates, so a late update sees this frame's values.
//
// Rules every tween follows:
// - It is bound to a target (the object or component it changes). Once the target has been
//   destroyed the tween ends silently: it never touches the target again and calls nothing.
// - A tween made during a frame starts advancing in the next frame's tick, with that frame's
//   delta time; making one touches nothing.
// - It takes its start value from its target when it starts playing (after its delay), unless
//   it was given one (Tween::From).
// - Tweens advance in the order they were made; the same frames give the same values.
// - A tween keeps running while its target's object is inactive, and nothing stops a second
//   tween on the same value: the later-made one writes last.
// - Completion callbacks run on the main thread, inside the tick (or inside Complete() and
//   Kill(true)). They may make, kill and complete tweens and destroy objects.
//
// Cost: a tick visits only the live tweens; tweens live in fixed blocks that are reused, and
// small setters and callbacks are stored inside the tween, so a steady frame allocates
// nothing and making a tween is cheap.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/object.h"
#include "platform/runtime/frame_time.h"
#include "platform/tween/tween.h"

namespace engine {

class Transform;
class CanvasGroup;
class Graphic;

// The getters and setters of TweenEngine::To.
template <class G>
concept TweenNumberGetter = requires(G& get) {
    { get() } -> std::convertible_to<float>;
};
template <class S>
concept TweenNumberSetter = std::invocable<S&, float>;
template <class G>
concept TweenVectorGetter = std::same_as<std::decay_t<std::invoke_result_t<G&>>, glm::vec3>;
template <class S>
concept TweenVectorSetter = std::invocable<S&, const glm::vec3&>;

class TweenEngine {
public:
    // `time` is the clock the tweens follow; it must outlive the engine.
    explicit TweenEngine(const FrameTime& time);
    ~TweenEngine();
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    // Transform tweens are bound to the transform's object. Durations are in seconds.
    Tween LocalMove(Transform& transform, const glm::vec3& end, float duration);
    Tween Move(Transform& transform, const glm::vec3& worldEnd, float duration);
    Tween LocalRotate(Transform& transform, const glm::quat& end, float duration);
    Tween Rotate(Transform& transform, const glm::quat& worldEnd, float duration);
    Tween Scale(Transform& transform, const glm::vec3& end, float duration);
    Tween Scale(Transform& transform, float end, float duration);
    // Moves the local position to `end` along `jumps` arcs that rise `height` above the
    // straight line (along the parent's y axis); with `snapping` every position is rounded to
    // whole units. The ease applies to the whole way.
    Tween LocalJump(Transform& transform, const glm::vec3& end, float height, int jumps,
                    float duration, bool snapping = false);

    // Alpha tweens, kept in [0, 1]: a canvas group's alpha, or a UI graphic's colour alpha
    // (red, green and blue stay as they are).
    Tween Fade(CanvasGroup& group, float end, float duration);
    Tween Fade(Graphic& graphic, float end, float duration);

    // A number or vector reached through a getter and a setter (a material colour's alpha, a
    // camera's follow offset), bound to `target`: the getter and the setter are called only
    // while `target` is present.
    template <TweenNumberGetter Get, TweenNumberSetter Set>
    Tween To(Object& target, Get get, Set set, float end, float duration) {
        return MakeCustom(Kind::Float, target, Getter([g = std::move(get)]() mutable {
                              return glm::vec4(static_cast<float>(g()), 0.0f, 0.0f, 0.0f);
                          }),
                          Setter([s = std::move(set)](const glm::vec4& v) mutable { s(v.x); }),
                          glm::vec4(end, 0.0f, 0.0f, 0.0f), duration);
    }
    template <TweenVectorGetter Get, TweenVectorSetter Set>
    Tween To(Object& target, Get get, Set set, const glm::vec3& end, float duration) {
        return MakeCustom(
            Kind::Vec3, target,
            Getter([g = std::move(get)]() mutable { return glm::vec4(g(), 0.0f); }),
            Setter([s = std::move(set)](const glm::vec4& v) mutable { s(glm::vec3(v)); }),
            glm::vec4(end, 0.0f), duration);
    }

    // Kills every tween bound to `target` (a transform's tweens are bound to its object).
    // With `complete`, each first jumps to its end state and calls its completion callback.
    // Returns how many were active.
    std::size_t KillAll(const Object& target, bool complete = false);
    std::size_t KillAll(const Transform& transform, bool complete = false);
    // Kills every tween silently.
    void Clear();

    // Tweens made and not yet ended. One whose target is gone counts until the next tick.
    std::size_t ActiveCount() const;

    // Advances every tween by the frame time of the clock it follows. The runtime calls it
    // once per frame.
    void Tick();

private:
    friend class Tween;

    enum class Kind : std::uint8_t {
        Float,
        Vec3,
        LocalPosition,
        Position,
        LocalRotation,
        Rotation,
        LocalScale,
        LocalJump,
        CanvasGroupAlpha,
        GraphicAlpha,
    };

    // What a tween's values are: Value::Number uses x, Vector x, y and z, Rotation a
    // quaternion as (x, y, z, w).
    enum class Value : std::uint8_t { Number, Vector, Rotation };
    static Value ValueOf(Kind kind);

    using Getter = InlineFunction<glm::vec4()>;
    using Setter = InlineFunction<void(const glm::vec4&)>;
    struct Slot;
    struct Block;
    struct Entry {
        std::uint32_t index;
        std::uint32_t generation;
    };

    Tween Make(Kind kind, const Object& target, void* subject, const glm::vec4& end,
               float duration);
    Tween MakeCustom(Kind kind, Object& target, Getter getter, Setter setter, const glm::vec4& end,
                     float duration);
    std::uint32_t Allocate();
    void Release(std::uint32_t index);
    Slot& At(std::uint32_t index) const;
    // The live slot a handle names, or nullptr. A slot whose target is gone is released here.
    Slot* Live(std::uint32_t index, std::uint32_t generation);
    bool Advance(const Entry& entry, long frame, double scaledDelta, double realDelta);
    void StartPlaying(Slot& slot);
    void Apply(Slot& slot, float eased);
    void Write(Slot& slot, const glm::vec4& value);
    // Jumps to the end state, releases the slot and then calls the callback when asked to.
    void Finish(std::uint32_t index, bool callCompletion);
    void Fail(std::uint32_t index, const char* what);
    void SetFrom(std::uint32_t index, std::uint32_t generation, Value value, const glm::vec4& from);

    const FrameTime& time_;
    std::shared_ptr<LifeToken> token_;
    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<std::uint32_t> free_;
    std::vector<Entry> active_;  // in creation order; stale entries are dropped by Tick
    bool ticking_ = false;
};

}  // namespace engine
