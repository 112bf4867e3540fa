// PlayerSplineController: runs the player's crowd. It sits on the crowd's leader (tagged
// "Player") with the lead follower and the leader's trigger sphere, keeps the crowd in running
// order with its free and taken slots, and points the virtual camera at the front member.
//
// While the session is in play, a press runs the crowd (row after row, front to back) and a
// release stops it (the leader at once, every member gliding into its slot, rows further back
// taking longer). At the "Finish" contact the crowd runs on by itself; when the last member has
// left after the finish the level is completed, and when the last one leaves before it the game
// is over. Each of the two is called once.
//
// The tap input steps earlier in the frame (GameScreenButton, execution order -1100), so the
// press that starts the session is seen here in the same frame, in play, and runs the crowd. A
// press that the tap input does not count (outside its band on the title, or while the debug
// menu is open) leaves the session on the title and the crowd standing. The controller reads
// the game's finger: a press on a button, an input field or a dialog belongs to the UI and is
// neither a press nor a release here. A press released within the frame it began in starts and
// stops the crowd in that frame, so the crowd stays standing.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "gameplay/crowd_order.h"
#include "gameplay/crowd_spot_generator.h"
#include "gameplay/slot_refill.h"
#include "gameplay/spline_character.h"
#include "gameplay/taken_spots.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/virtual_camera.h"
#include "platform/runtime/routine.h"
#include "platform/scene/component.h"
#include "platform/splines/spline_follower.h"
#include "platform/tween/tween.h"

namespace gameplay {

class PlayerSplineController : public engine::Component {
public:
    // The most slots a batch may hold. A batch is made whole whenever the free slots run out,
    // so its size bounds what one refill allocates; the largest crowds played fill a few
    // hundred slots.
    static constexpr int kMaxNumberOfSlots = 10000;

    float moveSpeed = 3.0f;           // run speed of the leader and every member
    float moveDelayPerOffset = 0.1f;  // start delay per row spacing; stop smoothing step; >= 0
    int numberOfSlots = 30;           // slots per batch asked from the generator, 1 to 10000
    engine::Ref<engine::SphereCollider> playerCollider;    // the leader's trigger sphere
    engine::Ref<engine::GameObject> flockContainer;        // parent of the starting members
    engine::Ref<engine::VirtualCamera> vCamera;            // the camera that follows the crowd
    engine::Ref<engine::SplineFollower> splineController;  // the lead follower
    engine::Ref<CrowdSpotGenerator> spotGenerator;
    float delay = 0.0f;  // cool-down after the scene start and after each accepted press

    void Describe(engine::FieldVisitor& f) override;
    void OnLoaded(engine::LoadContext& context) override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Takes a member into the crowd (pickups call it). A member already in the crowd, one that
    // has left a crowd before, or any member once the crowd has ended is refused.
    void AddCharacter(SplineCharacter& character);
    // Re-aims the camera and the trigger sphere at the front member (the crowd is always in
    // running order).
    void SortSplineCharacters();
    // Puts the lead follower on the spline.
    void Init(engine::Spline& spline);

    // Read-only views, for the run summary and tests.
    std::size_t MemberCount() { return _characters.CountPresent(); }
    SplineCharacter* FrontMember() { return _characters.Front(); }
    std::vector<engine::Ref<SplineCharacter>> Members() { return _characters.Snapshot(); }
    const std::deque<Spot>& AvailableSpots() const { return _availableSpots; }
    const TakenSpots& TakenSlots() const { return _takenSpots; }
    bool IsFinished() const { return _finished; }
    bool IsSetUp() const { return setUp_; }
    glm::vec3 BaseOffset() const { return _baseOffset; }
    int StartCount() const { return startCount_; }
    int PickedCount() const { return pickedCount_; }
    int LostCount() const { return lostCount_; }

private:
    // Whether the scene gives the crowd what it needs; the problem otherwise, with the field.
    struct Problem {
        const char* field;
        std::string message;
    };
    std::optional<Problem> FindSetUpProblem() const;

    bool InitCharacter(SplineCharacter& character, engine::EventId& subscription);
    void BuildTrack();
    engine::Spline* SplineBefore(const engine::Spline& spline) const;
    // Gives the member the next free slot, on the spline where the slot lies.
    void TakeSlot(SplineCharacter& member);
    void PutOnSplineOfSlot(SplineCharacter& member, const Spot& spot);
    void GenerateSpots();
    Spot GetFreeSpot();
    void AddBatch();
    void SortAvailableSpots();
    void StartMove();
    void Stop();  // the start routine ends and the crowd stops
    engine::Routine C_SetVelocity(float speed);
    void StopCharacters();
    void ReachFinish();
    void Character_OnRemove(SplineCharacter& character);
    bool SessionInPlay() const;
    int BatchSize() const { return numberOfSlots > 0 ? numberOfSlots : 1; }

    // The leader's track: its spline at set-up and the splines that follow it.
    std::vector<engine::Ref<engine::Spline>> track_;
    CrowdOrder _characters;            // the crowd, front first
    TakenSpots _takenSpots;            // slots held by members
    std::deque<Spot> _availableSpots;  // free slots, taken from the front
    float _delayDelta = 0.0f;
    engine::RoutineId startRoutine_ = 0;                 // the last start routine, 0 for none
    engine::Ref<engine::VirtualCamera> _vCamTransposer;  // the camera's follow-offset part
    glm::vec3 _baseOffset{0.0f};
    engine::Tween _cameraTween;
    bool _sorted = true;
    bool _finished = false;

    bool setUp_ = false;
    bool ended_ = false;        // GameOver or LevelCompleted has been called
    CentreLineEnd centreLine_;  // the deepest centre-line slot made
    int startCount_ = 0;
    int pickedCount_ = 0;
    int lostCount_ = 0;
};

}  // namespace gameplay
