// PlayerController: runs the free-steering crowd. A press starts a speed routine that sets the
// members' target speed to `moveSpeed` row after row, front to back; a release starts one that
// sets it to 0 the same way. Earlier routines are not stopped, so each member keeps the speed
// that reached it last. The main member's turn markers turn every member by a quarter turn.
// This crowd has no slots, no pickups, no finish and no session calls.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "gameplay/character.h"
#include "platform/runtime/routine.h"
#include "platform/scene/component.h"

namespace gameplay {

class PlayerController : public engine::Component {
public:
    float moveSpeed = 3.0f;
    float moveDelayPerOffset = 0.1f;        // wait before each member behind the one before it
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // every member's starting direction
    engine::Ref<engine::GameObject> flockContainer;
    engine::Ref<Character> mainCharacter;  // the member whose markers steer the crowd

    void Describe(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;

    std::vector<engine::Ref<Character>> Members() const { return _characters; }

private:
    void SortCharacters();
    void SetMainCharacter(Character& character);
    void UnsubscribeMain();
    engine::Routine C_SetVelocity(float speed);
    void Character_OnTurnLeft();
    void Character_OnTurnRight();

    std::vector<engine::Ref<Character>> _characters;  // front (largest world z) first
    engine::EventId turnLeftId_ = 0;
    engine::EventId turnRightId_ = 0;
    engine::Ref<Character> subscribedTo_;  // the member whose events carry the subscriptions
};

}  // namespace gameplay
