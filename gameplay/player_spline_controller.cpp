// The crowd controller: set-up in formation, running and stopping row by row, joins and
// departures with their slots, the camera and trigger sphere on the front member, the finish
// and the end of the session.
#include "gameplay/player_spline_controller.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "gameplay/hierarchy.h"
#include "gameplay/slot_refill.h"
#include "kit/games/game.h"
#include "platform/log/log.h"
#include "platform/runtime/engine.h"
#include "platform/serial/load_context.h"
#include "platform/tween/tweens.h"

namespace gameplay {

// Runs a crowd in formation behind a leader that follows a spline. Start gives the starting
// members their slots and sets setUp_, without which joins, input and the finish trigger are
// ignored. Presses and releases then go from Update to StartMove and StopCharacters, while
// AddCharacter and Character_OnRemove move slots between _availableSpots and _takenSpots and
// re-aim the camera and trigger sphere at the front member. _finished ends player control, and
// ended_ keeps the session from being told of the result twice.
void PlayerSplineController::Describe(engine::FieldVisitor& f) {
    Component::Describe(f);
    f("moveSpeed", moveSpeed);
    f("moveDelayPerOffset", moveDelayPerOffset);
    f("numberOfSlots", numberOfSlots);
    f("playerCollider", playerCollider);
    f("flockContainer", flockContainer);
    f("vCamera", vCamera);
    f("splineController", splineController);
    f("spotGenerator", spotGenerator);
    f("delay", delay);
}

std::optional<PlayerSplineController::Problem> PlayerSplineController::FindSetUpProblem() const {
    if (!splineController)
        return Problem{"splineController", "the crowd needs the leader's SplineFollower here"};
    if (!splineController->CurrentSpline())
        return Problem{"splineController", "the leader's SplineFollower has no spline"};
    if (!spotGenerator)
        return Problem{"spotGenerator", "the crowd needs a CrowdSpotGenerator here"};
    if (!playerCollider)
        return Problem{"playerCollider",
                       "the crowd needs the leader's trigger SphereCollider here"};
    if (!flockContainer)
        return Problem{"flockContainer", "the crowd needs the parent of its starting members here"};
    if (!(moveSpeed > 0.0f))
        return Problem{"moveSpeed",
                       fmt::format("the run speed must be above 0 (is {})", moveSpeed)};
    if (numberOfSlots < 1)
        return Problem{"numberOfSlots",
                       fmt::format("a batch needs at least 1 slot (is {})", numberOfSlots)};
    if (numberOfSlots > kMaxNumberOfSlots)
        return Problem{"numberOfSlots", fmt::format("a batch holds at most {} slots (is {})",
                                                    kMaxNumberOfSlots, numberOfSlots)};
    if (!(moveDelayPerOffset >= 0.0f))
        return Problem{
            "moveDelayPerOffset",
            fmt::format("the start delay per row must be 0 or more (is {})", moveDelayPerOffset)};
    if (ComponentsInActiveTree<SplineCharacter>(*flockContainer).empty())
        return Problem{
            "flockContainer",
            fmt::format("the crowd has no members: no active SplineCharacter at or under "
                        "'{}'",
                        flockContainer->Name())};
    return std::nullopt;
}

void PlayerSplineController::OnLoaded(engine::LoadContext& context) {
    (void)context;
    if (auto problem = FindSetUpProblem())
        throw engine::SceneDataError(problem->field, problem->message);
}

void PlayerSplineController::Start() {
    if (auto problem = FindSetUpProblem()) {
        engine::Log::Error(fmt::format("PlayerSplineController on '{}': {}: {}; the crowd cannot "
                                       "play",
                                       GetGameObject().Name(), problem->field, problem->message),
                           &GetGameObject());
        SetEnabled(false);
        return;
    }

    // 1. The camera moves on its own from now on.
    if (engine::VirtualCamera* camera = vCamera.Get()) {
        if (camera->GetGameObject().Parent()) camera->GetGameObject().SetParent(nullptr, true);
        _vCamTransposer = camera;
        _baseOffset = camera->FollowOffset();
    }

    // 2. The starting members, in hierarchy order.
    struct Starter {
        SplineCharacter* member;
        engine::EventId subscription;
    };
    std::vector<Starter> starters;
    for (SplineCharacter* member : ComponentsInActiveTree<SplineCharacter>(*flockContainer)) {
        engine::EventId subscription = 0;
        if (InitCharacter(*member, subscription)) starters.push_back(Starter{member, subscription});
    }

    if (starters.empty()) {
        engine::Log::Error(fmt::format("PlayerSplineController on '{}': no starting member can "
                                       "join; the crowd cannot play",
                                       GetGameObject().Name()),
                           &GetGameObject());
        SetEnabled(false);
        return;
    }

    // 3. The starting members no longer move with the leader.
    if (flockContainer->Parent()) flockContainer->SetParent(nullptr, true);

    // 4. The first formation: the n-th member found takes the n-th slot in fill order.
    BuildTrack();
    GenerateSpots();
    for (const Starter& s : starters) TakeSlot(*s.member);
    for (const Starter& s : starters)
        if (!_characters.Insert(*s.member, s.subscription))
            s.member->OnRemove.Unsubscribe(s.subscription);  // already in another crowd
    startCount_ = static_cast<int>(starters.size());
    setUp_ = true;
    SortSplineCharacters();
}

// Prepares a member to run with this crowd but neither lists it nor gives it a slot; the caller
// does both. On false nothing has been subscribed, so there is nothing to undo. On true the caller
// must keep the id, which is needed to unsubscribe when the member leaves.
bool PlayerSplineController::InitCharacter(SplineCharacter& character,
                                           engine::EventId& subscription) {
    engine::SplineFollower* own = character.splineController.Get();
    if (!own) {
        engine::Log::Error(fmt::format("PlayerSplineController on '{}': the member '{}' has no "
                                       "splineController; it cannot join the crowd",
                                       GetGameObject().Name(), character.GetGameObject().Name()),
                           &character.GetGameObject());
        return false;
    }
    character.referenceSpeed = moveSpeed;
    character.referenceSplineController = splineController;
    // The member's own follower starts on the spline the leader is on now, which for a late joiner
    // need not be the first one.
    if (engine::Spline* spline = splineController->CurrentSpline()) own->SetSpline(*spline);
    subscription = character.OnRemove.Subscribe(
        *this, [this](SplineCharacter& member) { Character_OnRemove(member); });
    return true;
}

void PlayerSplineController::BuildTrack() {
    track_.clear();
    std::set<const engine::Spline*> seen;
    const engine::SplineFollower* lead = splineController.Get();
    for (engine::Spline* s = lead ? lead->CurrentSpline() : nullptr; s && seen.insert(s).second;
         s = s->NextSpline())
        track_.emplace_back(s);
}

engine::Spline* PlayerSplineController::SplineBefore(const engine::Spline& spline) const {
    for (std::size_t i = 1; i < track_.size(); ++i)
        if (track_[i].Get() == &spline) return track_[i - 1].Get();
    return nullptr;
}

void PlayerSplineController::TakeSlot(SplineCharacter& member) {
    const Spot spot = GetFreeSpot();
    PutOnSplineOfSlot(member, spot);
    member.SetSpot(spot);
}

// The member's follower is on the leader's spline. A slot behind the start of that spline lies
// on a spline before it; the follower goes back there (as far back as a member's expected place
// is counted across splines: two splines), so that the member stands at its slot instead of at
// the start of the leader's spline. Behind the start of the track it stays at the start.
void PlayerSplineController::PutOnSplineOfSlot(SplineCharacter& member, const Spot& spot) {
    const engine::SplineFollower* lead = splineController.Get();
    engine::SplineFollower* own = member.splineController.Get();
    engine::Spline* spline = lead ? lead->CurrentSpline() : nullptr;
    if (!own || !spline) return;
    float place = lead->Position() - spot.forwardOffset;
    for (int back = 0; place < 0.0f && back < 2; ++back) {
        engine::Spline* before = SplineBefore(*spline);
        if (!before) break;
        before->EnsureBuilt();
        spline = before;
        place += before->Length();
    }
    if (spline != own->CurrentSpline()) own->SetSpline(*spline);
}

void PlayerSplineController::GenerateSpots() {
    _availableSpots.clear();
    AddBatch();
}

// A batch of free slots (see slot_refill.h).
void PlayerSplineController::AddBatch() {
    CrowdSpotGenerator* generator = spotGenerator.Get();
    if (!generator) {
        engine::Log::Error(
            fmt::format("PlayerSplineController on '{}': the slot generator is gone; "
                        "a member gets the leader's place",
                        GetGameObject().Name()),
            &GetGameObject());
        _availableSpots.push_back(Spot());
        return;
    }
    if (!AppendFreeBatch(*generator, BatchSize(), _takenSpots, centreLine_, _availableSpots))
        engine::Log::Error(fmt::format("PlayerSplineController on '{}': the formation settings of "
                                       "'{}' leave no free place; members share places",
                                       GetGameObject().Name(), generator->GetGameObject().Name()),
                           &GetGameObject());
}

// Moves one slot from the free list to _takenSpots, which later batches consult to avoid its
// place. An empty list is refilled first; otherwise slots that came back are sorted in, so that
// gaps with a low index are filled first. If 5 and 6 are free and slot 2 is returned, the list is
// 5, 6, 2, then sorted to 2, 5, 6, and the next joiner gets 2.
Spot PlayerSplineController::GetFreeSpot() {
    if (_availableSpots.empty()) {
        AddBatch();
        engine::Log::Info("adding new spot");
    } else if (!_sorted) {
        SortAvailableSpots();
    }
    Spot spot = _availableSpots.front();
    _availableSpots.pop_front();
    _takenSpots.Add(spot);
    return spot;
}

void PlayerSplineController::SortAvailableSpots() {
    if (_sorted) return;
    // The stable sort keeps slots of equal index in list order.
    std::stable_sort(_availableSpots.begin(), _availableSpots.end(),
                     [](const Spot& a, const Spot& b) { return a.index < b.index; });
    _sorted = true;
}

void PlayerSplineController::AddCharacter(SplineCharacter& character) {
    character.PrefetchForJoin();
    if (!setUp_) {
        engine::Log::Warning(fmt::format("PlayerSplineController on '{}' is not set up; '{}' does "
                                         "not join",
                                         GetGameObject().Name(), character.GetGameObject().Name()),
                             &GetGameObject());
        return;
    }
    // An ended crowd takes nobody; a member counts once, belongs to one crowd and never comes
    // back after leaving.
    if (ended_ || character.HasLeft() || CrowdOrder::IsListed(character)) return;
    engine::EventId subscription = 0;
    if (!InitCharacter(character, subscription)) return;
    character.SetEnabled(true);
    TakeSlot(character);
    _characters.Insert(character, subscription);
    ++pickedCount_;
    SortSplineCharacters();
}

// Does no sorting itself: it takes the front member of the ordered crowd and aims the camera and
// trigger sphere at it. Call it after a join or departure, as either can change who is in front.
void PlayerSplineController::SortSplineCharacters() {
    // The crowd is kept in running order as members join (see CrowdOrder).
    SplineCharacter* front = _characters.Front();
    if (!front) return;
    if (engine::VirtualCamera* camera = _vCamTransposer.Get()) {
        // The running tween is killed first, otherwise two tweens would write the same offset. The
        // new one starts from the offset the camera has at that moment.
        if (_cameraTween.IsActive()) _cameraTween.Kill(false);
        // Subtracting the front member's side offset keeps the camera on the leader's line: with a
        // base x of 0 and a member 1.5 to the right, the offset becomes -1.5.
        const glm::vec3 end(_baseOffset.x - front->spot.rightOffset, _baseOffset.y, _baseOffset.z);
        _cameraTween = engine::Tweens().To(
            *camera, [camera] { return camera->FollowOffset(); },
            [camera](const glm::vec3& offset) { camera->SetFollowOffset(offset); }, end, 0.3f);
    }
    if (engine::VirtualCamera* camera = vCamera.Get()) camera->SetFollow(&front->GetGameObject());
    if (engine::SphereCollider* sphere = playerCollider.Get())
        sphere->SetCenter(glm::vec3(0.0f, 0.0f, -front->spot.forwardOffset));
}

void PlayerSplineController::Init(engine::Spline& spline) {
    if (engine::SplineFollower* follower = splineController.Get()) follower->SetSpline(spline);
    // A spline of another track: that track from now on.
    if (std::none_of(track_.begin(), track_.end(), [&spline](const engine::Ref<engine::Spline>& s) {
            return s.Get() == &spline;
        }))
        BuildTrack();
}

// Without a game instance this is false, so presses don't start the crowd.
bool PlayerSplineController::SessionInPlay() const {
    const kit::Game* game = kit::Game::Instance();
    return game && game->IsGamePlay();
}

void PlayerSplineController::Update() {
    if (_finished || !setUp_) return;
    if (_delayDelta < delay) _delayDelta += engine::Time().DeltaTime();
    // The game's finger only: a press that a UI element or a dialog took is not read here.
    const engine::Input& input = engine::GetInput();
    const bool down = input.GetMouseButtonDown(0);
    const bool up = input.GetMouseButtonUp(0);
    // With both edges in one frame, the button's state at its end tells their order: still
    // held, the release ended an earlier press; not held, the new press was released at once.
    const bool releaseFirst = up && (!down || input.GetMouseButton(0));
    if (releaseFirst) Stop();
    if (down && delay <= _delayDelta && SessionInPlay()) StartMove();
    if (up && !releaseFirst) Stop();
}

void PlayerSplineController::Stop() {
    if (startRoutine_ != 0) StopRoutine(startRoutine_);
    StopCharacters();
}

void PlayerSplineController::StartMove() {
    if (startRoutine_ != 0) StopRoutine(startRoutine_);
    startRoutine_ = StartRoutine(C_SetVelocity(moveSpeed));
    _delayDelta = 0.0f;
}

// Sends a speed through the crowd, leader first, then row by row with a wait in proportion to the
// gap. With a delay of 0.1 and a spacing of 1, rows at 0, 1 and 3 start after 0, 0.1 and 0.3 s.
// The snapshot keeps the walk valid while members come and go during the waits; one that joins
// meanwhile is not reached by this wave.
engine::Routine PlayerSplineController::C_SetVelocity(float speed) {
    if (engine::SplineFollower* leader = splineController.Get()) leader->SetSpeed(speed);
    const std::vector<engine::Ref<SplineCharacter>> crowd = _characters.Snapshot();
    float b = 0.0f;
    for (const engine::Ref<SplineCharacter>& ref : crowd) {
        if (!ref) continue;
        const float c = ref->spot.forwardOffset;
        if (b < c) {
            const CrowdSpotGenerator* generator = spotGenerator.Get();
            const float spacing = generator ? generator->forwardOffset : 0.0f;
            // With no generator or no positive spacing there is no wait, which also avoids a
            // division by zero.
            if (spacing > 0.0f)
                co_await engine::WaitSeconds{moveDelayPerOffset * (c - b) / spacing};
            // The member may have been destroyed during the wait.
            if (!ref) continue;
        }
        ref->SetSpeed(speed);
        b = c;
    }
}

// Stops every member in the same call and staggers them through stopInertia instead of waits. It
// starts at twice the delay and grows by one delay for each deeper row, whatever the gap: with
// 0.1, rows at 0, 0, 1 and 3 get 0.2, 0.2, 0.3 and 0.4.
void PlayerSplineController::StopCharacters() {
    if (engine::SplineFollower* leader = splineController.Get()) leader->SetSpeed(0.0f);
    float a = 2.0f * moveDelayPerOffset;
    float b = 0.0f;
    _characters.ForEach([&](SplineCharacter& member) {
        if (b < member.spot.forwardOffset) a += moveDelayPerOffset;
        member.stopInertia = a;
        member.SetSpeed(0.0f);
        b = member.spot.forwardOffset;
    });
}

void PlayerSplineController::OnTriggerEnter(engine::Collider& other) {
    if (!setUp_ || _finished || !other.CompareTag("Finish")) return;
    ReachFinish();
}

void PlayerSplineController::ReachFinish() {
    engine::Log::Info("Finish");
    // Starts the run even if the player is not holding, without the delay or session test. Once
    // _finished is set, Update returns early, so a release can no longer stop the crowd.
    StartMove();
    _finished = true;
    if (engine::VirtualCamera* camera = vCamera.Get()) camera->ClearFollow();
}

void PlayerSplineController::Character_OnRemove(SplineCharacter& character) {
    // Removing the member from the list yields its subscription id, so a second call for the same
    // member finds nothing and changes no counts or slots.
    std::optional<engine::EventId> subscription = _characters.Remove(character);
    if (!subscription) return;  // not (or no longer) in this crowd
    character.OnRemove.Unsubscribe(*subscription);
    if (character.GetDeparture() == SplineCharacter::Departure::Removed) ++lostCount_;

    if (_finished) {
        // After the finish, slots are not returned and the crowd is not re-aimed.
        if (!_characters.Empty()) return;
        if (!ended_) {
            // Set before the call into the game, so that a nested removal cannot report the result
            // again.
            ended_ = true;
            if (kit::Game* game = kit::Game::Instance()) game->LevelCompleted();
        }
        SetEnabled(false);
        return;
    }

    // The slot goes back to the free list only if it was recorded as taken. Clearing _sorted makes
    // the next GetFreeSpot put it in order.
    if (_takenSpots.Remove(character.spot)) {
        _availableSpots.push_back(character.spot);
        _sorted = false;
    }
    if (!_characters.Empty()) {
        SortSplineCharacters();
        return;
    }
    // The last member left before the finish: the game is lost.
    if (!ended_) {
        ended_ = true;
        if (kit::Game* game = kit::Game::Instance()) game->GameOver();
    }
    if (engine::VirtualCamera* camera = vCamera.Get()) camera->ClearFollow();
    SetEnabled(false);
    // A lost crowd counts as finished too, which shuts off input and the finish trigger.
    _finished = true;
}

}  // namespace gameplay
