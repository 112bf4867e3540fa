// A crowd member: speed smoothing, the glide into its slot, the hop to a new slot, and leaving.
#include "gameplay/spline_character.h"

#include "gameplay/smooth_damp.h"
#include "platform/core/prefetch.h"
#include "platform/runtime/engine.h"
#include "platform/serial/load_context.h"
#include "platform/tween/tweens.h"

namespace gameplay {

void SplineCharacter::Describe(engine::FieldVisitor& f) {
    Component::Describe(f);
    f("targetSpeed", targetSpeed);
    f("referenceSpeed", referenceSpeed);
    f("referenceSplineController", referenceSplineController);
    f("splineController", splineController);
    f("spot", spot);
    f("modelTransform", modelTransform);
    f("startInertia", startInertia);
    f("stopInertia", stopInertia);
    // The scene wires a hit (CarCollisionDetection.OnCarHit) to Remove.
    f.Action("Remove", [this] { Remove(); });
    f.Action("Collect", [this] { Collect(); });
}

void SplineCharacter::OnLoaded(engine::LoadContext& context) {
    (void)context;
    if (!splineController)
        throw engine::SceneDataError("splineController",
                                     "a crowd member needs its SplineFollower here");
    if (!modelTransform)
        throw engine::SceneDataError("modelTransform",
                                     "a crowd member needs its visible model (a child object)");
}

void SplineCharacter::Awake() {
    _animator = GetGameObject().GetComponentInChildren<engine::Animator>();
}

void SplineCharacter::PrefetchForJoin() const {
    engine::PrefetchObject(this);
    engine::PrefetchObject(&GetGameObject());
    splineController.Prefetch();
    modelTransform.Prefetch();
    _animator.Prefetch();
    OnRemove.Prefetch();
}

void SplineCharacter::Update() {
    if (_removed) return;
    engine::SplineFollower* follower = splineController.Get();
    if (!follower) return;
    const float dt = engine::Time().DeltaTime();
    if (targetSpeed != 0.0f) {
        const float speed = SmoothDamp(_currentSpeed, targetSpeed, _smoothSpeed, startInertia, dt);
        // At a steady speed the follower and the animator already hold what this would give
        // them (nothing else writes either), and a large crowd's step saves reaching into
        // two more objects per member.
        if (speed != _currentSpeed || AnimatorSpeed(speed) != _animatorSpeed) UpdateSpeed(speed);
    } else {
        Glide(*follower, dt);
    }
}

void SplineCharacter::Glide(engine::SplineFollower& follower, float deltaTime) {
    engine::Spline* spline = follower.CurrentSpline();
    if (!spline || !referenceSplineController) return;
    expectedPosition = GetExpectedPosition();
    float p =
        SmoothDamp(follower.Position(), expectedPosition, _smoothSpeed, stopInertia, deltaTime);
    const float length = spline->Length();
    if (p > length) {
        if (follower.MoveToNextSpline()) {
            p -= length;
        } else {
            // The end of the last spline: the member stops there.
            p = length;
            _smoothSpeed = 0.0f;
        }
    } else if (p < 0.0f) {
        // Nothing lies before the start of the track: stop there too, so no hidden backward
        // velocity is kept for the next run.
        p = 0.0f;
        _smoothSpeed = 0.0f;
    }
    follower.SetPosition(p);
}

float SplineCharacter::GetExpectedPosition() const {
    const engine::SplineFollower* leader = referenceSplineController.Get();
    const engine::SplineFollower* own = splineController.Get();
    if (!leader) return own ? own->Position() : 0.0f;
    const engine::Spline* leaderSpline = leader->CurrentSpline();
    const engine::Spline* ownSpline = own ? own->CurrentSpline() : nullptr;
    if (!ownSpline || ownSpline == leaderSpline) return leader->Position() - spot.forwardOffset;
    // The leader is on a later spline.
    float result = ownSpline->Length() + leader->Position() - spot.forwardOffset;
    const engine::Spline* next = ownSpline->NextSpline();
    if (next && next != leaderSpline) result += next->Length();
    return result;
}

float SplineCharacter::AnimatorSpeed(float speed) const {
    return referenceSpeed != 0.0f ? speed / referenceSpeed : 0.0f;
}

void SplineCharacter::UpdateSpeed(float speed) {
    _animatorSpeed = AnimatorSpeed(speed);
    if (engine::Animator* animator = _animator.Get())
        animator->SetFloat(engine::Animator::kSpeed, _animatorSpeed);
    _currentSpeed = speed;
    if (engine::SplineFollower* follower = splineController.Get()) follower->SetSpeed(speed);
}

void SplineCharacter::SetSpeed(float speed) {
    targetSpeed = speed;
    if (speed != 0.0f) return;
    // The glide starts with the running speed as its velocity.
    _smoothSpeed = _currentSpeed;
    UpdateSpeed(0.0f);
    expectedPosition = GetExpectedPosition();
}

void SplineCharacter::SetSpot(const Spot& newSpot) {
    spot = newSpot;
    expectedPosition = GetExpectedPosition();
    engine::SplineFollower* follower = splineController.Get();
    if (follower) {
        follower->SetPosition(expectedPosition);
        follower->SetOffset(spot.rightOffset);
    }

    engine::GameObject* model = modelTransform.Get();
    glm::vec3 modelPosition(0.0f);
    glm::quat modelRotation(1.0f, 0.0f, 0.0f, 0.0f);
    if (model) {
        modelPosition = model->GetTransform().Position();
        modelRotation = model->GetTransform().Rotation();
    }

    // Standing crowd: at once in glide mode at the slot. Running crowd: heads for the run speed.
    const engine::SplineFollower* leader = referenceSplineController.Get();
    SetSpeed(leader ? leader->Speed() : 0.0f);

    if (follower) {
        follower->SetEnabled(true);
        follower->ApplyElapsed(engine::Time().DeltaTime());
    }

    if (!model) return;
    // The object has moved to the slot; the model still stands where the animal was, and hops.
    engine::Transform& t = model->GetTransform();
    t.SetPosition(modelPosition);
    t.SetRotation(modelRotation);
    engine::TweenEngine& tweens = engine::Tweens();
    tweens.LocalRotate(t, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 0.45f).SetEase(engine::Ease::InSine);
    tweens.LocalJump(t, glm::vec3(0.0f), 6.5f, 1, 0.45f, false).SetEase(engine::Ease::Linear);
}

void SplineCharacter::Remove() {
    if (departure_ == Departure::Removed) return;
    departure_ = Departure::Removed;
    // The crowd lets the member go before anything below happens.
    OnRemove.Invoke(*this);
    if (engine::SplineFollower* follower = splineController.Get()) follower->SetEnabled(false);
    engine::GameObject* object = &GetGameObject();
    // The completion runs only while the object is present (the tween is bound to it).
    engine::Tweens().Scale(GetTransform(), 0.0f, 0.2f).SetDelay(2.0f).OnComplete([object] {
        engine::Destroy(*object);
    });
    _removed = true;
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger(engine::Animator::kSpin);
}

void SplineCharacter::Collect() {
    if (departure_ == Departure::None) departure_ = Departure::Collected;
    OnRemove.Invoke(*this);
}

}  // namespace gameplay
