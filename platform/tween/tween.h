// Tween: the handle of one running tween. It observes the tween without owning it, reads as
// inactive once the tween has ended, been killed or lost its target, and is safe to keep and
// use after that (every call on an inactive handle does nothing). The options are meant to be
// set right after the tween is made, before its first tick:
//
//   engine::Tween pop = engine::Tweens().Scale(label, 1.5f, 0.2f)
//                           .SetLoops(2, engine::LoopType::Yoyo)
//                           .OnComplete([this] { ... });
#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/object.h"
#include "platform/tween/ease.h"
#include "platform/tween/inline_function.h"

namespace engine {

class TweenEngine;

// How the plays of a looping tween follow each other: each from the start again, or back and
// forth (every second play runs backwards).
enum class LoopType { Restart, Yoyo };

// Which clock a tween follows: the scaled game time (stops while the time scale is 0) or the
// real time.
enum class TimeMode { Scaled, Real };

// Called once, on the main thread, when a tween completes.
using TweenCallback = InlineFunction<void()>;

class Tween {
public:
    Tween() = default;

    // Running or waiting for its delay: not completed, not killed, and its target is present.
    bool IsActive() const;
    // Active, past its delay and not paused: it changes its target in every tick.
    bool IsPlaying() const;

    // Seconds before the tween starts; it takes its start value when the delay is over.
    Tween& SetDelay(float seconds);
    // Without a call, the tween uses kDefaultEase.
    Tween& SetEase(Ease ease);
    // Number of plays (1 without a call); -1 plays for ever. 0 and other negative counts read
    // as 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Without a call, the tween follows the scaled game time.
    Tween& SetTimeMode(TimeMode mode);
    // The start value, instead of the value the target has when the tween starts. The kind
    // must match the tween (a number for alpha and number tweens, a vector for position,
    // scale, jump and vector tweens, a rotation for rotation tweens); a mismatch is logged and
    // ignored.
    Tween& From(float value);
    Tween& From(const glm::vec3& value);
    Tween& From(const glm::quat& value);
    // Replaces the completion callback. It is called once, when the last play ends, or by
    // Complete() and Kill(true); never after the target has been destroyed.
    Tween& OnComplete(TweenCallback callback);

    // A paused tween keeps its value and its time until Play().
    void Pause();
    void Play();

    // Stops the tween. With `complete`, it first jumps to its end state and calls its
    // completion callback, like Complete().
    void Kill(bool complete = false);
    // Jumps to the end state (the state after the last play; for a tween that loops for ever,
    // the end of a forward play), ends the tween and calls its completion callback.
    void Complete();

private:
    friend class TweenEngine;
    Tween(TweenEngine* engine, std::shared_ptr<const LifeToken> engineToken, std::uint32_t index,
          std::uint32_t generation)
        : engine_(engine),
          engineToken_(std::move(engineToken)),
          index_(index),
          generation_(generation) {}

    TweenEngine* Engine() const { return engineToken_ && engineToken_->alive ? engine_ : nullptr; }

    TweenEngine* engine_ = nullptr;
    std::shared_ptr<const LifeToken> engineToken_;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
