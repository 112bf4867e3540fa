// Checks of a level's content that a scene file's structure cannot express, run on the object
// trees of a freshly built scene before it enters the world, so that a level failing them is
// never played. Each check is about a level that could never end or whose crowd could not stand
// where its slots say:
// - the leader's first spline has a length (a spline without points, with one point or with its
//   points in one place would stand the whole crowd on one point);
// - no two members share a place: the slots the crowd hands out, as its members join, stand on
//   places of their own (a formation whose row and column spacings are both 0 does not);
// - the crowd starts on its track: the leader's start position on its first spline leaves room
//   behind it for the deepest starting member's slot;
// - the crowd never trails its leader by more than one spline: every spline of the leader's
//   chain between the first and the last is longer than the crowd can trail the leader (a
//   member's slot is found across at most one spline). The crowd trails by its deepest slot
//   plus what its back rows fall behind while running: each row starts moveDelayPerOffset
//   seconds per row spacing after the front and eases into the run speed. The deepest slot is
//   bounded by the members the level can give the crowd (the starting ones and every pickup's
//   animals): each batch of slots continues the centre line one batch further back;
// - the crowd reaches the finish: the leader's trigger sphere, carried along the track, meets a
//   trigger of an object tagged "Finish" before the track ends;
// - every member reaches the collector: after the finish, a member's body (its collider tagged
//   "Animal" on a child), carried along the track at each side offset the formation can give
//   it, meets the trigger of an AnimalCollector before the track ends.
// The slots are those the crowd hands out when every member the level holds joins and none is
// lost: losing members only returns slots, which are handed out again before new ones.
//
// Counts that size what a load allocates are bounded where the file is read, before anything
// is made: PlayerSplineController::kMaxNumberOfSlots slots per batch and
// AdditionalCharacter::kMaxAnimalCount animals per pickup.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/game_object.h"

namespace gameplay {

class PlayerSplineController;

struct LevelProblem {
    // The object, as its path of names from the scene root ("Crowd/Leader"), and the component
    // type concerned.
    std::string place;
    std::string message;
};

std::vector<LevelProblem> CheckLevel(const std::vector<std::unique_ptr<engine::GameObject>>& roots);

// How far behind its leader the crowd of `controller` can run, in world units, when `members`
// animals may join it over the level.
float CrowdTrailBound(const PlayerSplineController& controller, int members);

// "Crowd/Leader: PlayerSplineController: ...".
std::string Describe(const LevelProblem& problem);

}  // namespace gameplay
