// The crowd's slots as members join and leave: refill batches in generation order, returned
// slots before free side slots, no two members on one place, and slots told apart by identity.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <set>
#include <utility>
#include <vector>

#include "crowd_fixture.h"
#include "gameplay/taken_spots.h"

namespace gameplay_test {
namespace {

using gameplay::SplineCharacter;
using gameplay::Spot;

// A pickup animal made during play, joining the crowd at once.
SplineCharacter& Join(CrowdScene& scene, const std::string& name) {
    // The world owns the adopted object, so the returned reference lives only as long as the
    // member does. AddCharacter runs directly, without a frame or a trigger contact, so a caller
    // can read the new slot straight away. The start place (3, 0, 0) is not the slot.
    engine::GameObject& o = scene.World().Adopt(MakeMember(name, glm::vec3(3.0f, 0, 0), false));
    SplineCharacter& member = *o.GetComponent<SplineCharacter>();
    scene.Controller().AddCharacter(member);
    return member;
}

// Leaves out index and identity on purpose: two different slots on one place give equal pairs. The
// exact float comparison works because the offsets compared here, such as 0.75 and 1.125, are
// exact in binary.
std::pair<float, float> PlaceOf(const SplineCharacter& m) {
    return {m.spot.forwardOffset, m.spot.rightOffset};
}

TEST(CrowdSlots, ARefillContinuesTheCentreLineBehindTheDeepestOneInGenerationOrder) {
    CrowdScene scene({.members = 30});
    scene.Boot();
    // The 30 starting members use up the batch of 30, so the very first Join has to trigger a
    // refill. With slots left over, the places below would come from the first batch instead.
    ASSERT_TRUE(scene.Controller().AvailableSpots().empty());
    std::vector<std::pair<float, float>> places;
    for (int i = 0; i < 8; ++i) places.push_back(PlaceOf(Join(scene, "New" + std::to_string(i))));
    EXPECT_TRUE(scene.Logs().Contains(engine::LogLevel::Info, "adding new spot"));
    // The first centre line ended at 7.5; the side part goes on in the third column, which the
    // first batch began at 1.125.
    EXPECT_EQ(places, (std::vector<std::pair<float, float>>{{9.0f, 0.0f},
                                                            {10.5f, 0.0f},
                                                            {12.0f, 0.0f},
                                                            {13.5f, 0.0f},
                                                            {15.0f, 0.0f},
                                                            {16.5f, 0.0f},
                                                            {0.75f, -3.0f},
                                                            {0.75f, 3.0f}}));
    // Only joins after set-up count as picked: the 8 new members, not the 30 that started.
    EXPECT_EQ(scene.Controller().PickedCount(), 8);
}

struct FormationCase {
    const char* name;
    float queueLength;
    int numberOfSlots;
    float rightOffset;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FormationCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const FormationCase& c, std::ostream* os) { *os << c.name; }

class NoSharedPlace : public testing::TestWithParam<FormationCase> {};

TEST_P(NoSharedPlace, EveryMemberHasAPlaceOfItsOwnHoweverTheCrowdGrows) {
    const FormationCase& c = GetParam();
    CrowdScene scene({.members = 5,
                      .numberOfSlots = c.numberOfSlots,
                      .queueLength = c.queueLength,
                      .rightOffset = c.rightOffset});
    scene.Boot();
    // Far more joins than one batch holds, so refills happen in every formation. With batches of
    // 30, the 25 slots left after set-up cover only the first 25 of the 120 joins.
    for (int i = 0; i < 120; ++i) Join(scene, "New" + std::to_string(i));
    // Some leave and their places are taken again.
    std::vector<engine::Ref<SplineCharacter>> crowd = scene.Crowd();
    // Walks the copy taken above, because Remove changes the controller's own list. Of 125
    // members, those at 0, 7, ... 119 leave, which makes 18; the 40 late ones outnumber them, so
    // at least 22 need places other than the vacated ones.
    for (std::size_t i = 0; i < crowd.size(); i += 7) crowd[i]->Remove();
    for (int i = 0; i < 40; ++i) Join(scene, "Late" + std::to_string(i));

    std::set<std::pair<float, float>> places;
    for (const auto& m : scene.Crowd()) {
        SCOPED_TRACE(m->GetGameObject().Name());
        // insert reports false when the pair is already in the set, so the failure names both the
        // member and the shared place.
        EXPECT_TRUE(places.insert(PlaceOf(*m)).second)
            << "two members at (" << m->spot.forwardOffset << ", " << m->spot.rightOffset << ")";
    }
    EXPECT_EQ(places.size(), scene.Controller().MemberCount());
    // A difference here would mean that a leaver kept its slot or that a member stands without a
    // registered one.
    EXPECT_EQ(scene.Controller().TakenSlots().Size(), scene.Controller().MemberCount());
}

// Each name also becomes part of the test's name, so it must be unique and use only letters,
// digits and underscores. In ShortBatches, 8 slots are six on the centre line and one side pair,
// while a column needs five pairs to close; 9 slots leave three side slots, so the batch ends on a
// left one.
INSTANTIATE_TEST_SUITE_P(
    Formations, NoSharedPlace,
    testing::Values(FormationCase{"Defaults", 6.0f, 30, 1.0f},
                    // Side parts too short to close their first column: every refill would
                    // begin that column again on the places the first batch holds.
                    FormationCase{"ShortBatches", 6.0f, 8, 1.0f},
                    FormationCase{"BatchesEndingOnALeftSlot", 6.0f, 9, 1.0f},
                    FormationCase{"FractionalQueue", 6.5f, 10, 1.0f},
                    FormationCase{"SingleSlotQueue", 1.0f, 5, 1.0f},
                    FormationCase{"NoCentreLine", 0.0f, 4, 1.0f},
                    FormationCase{"OneSlotBatches", 6.0f, 1, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CrowdSlots, AReturnedCentreLineSlotIsHandedOutBeforeAnyFreeSideSlot) {
    CrowdScene scene({.members = 8});
    scene.Boot();
    SplineCharacter& leaving = scene.Member(2);  // (3, 0), index 2
    // The copy keeps the slot's identity, so the slot can still be looked up once its member has
    // left.
    const Spot slot = leaving.spot;
    leaving.Remove();
    EXPECT_FALSE(scene.Controller().TakenSlots().Contains(slot));
    ASSERT_FALSE(scene.Controller().AvailableSpots().empty());
    // The next slot to hand out is at the back. Index 2 goes ahead of the 22 free side slots,
    // which all have index 6.
    EXPECT_TRUE(scene.Controller().AvailableSpots().back().IsSameSlot(slot));
    SplineCharacter& joined = Join(scene, "New");
    EXPECT_TRUE(joined.spot.IsSameSlot(slot));
    EXPECT_EQ(PlaceOf(joined), (std::pair<float, float>{3.0f, 0.0f}));
}

TEST(CrowdSlots, AReturnedSideSlotComesAfterTheSideSlotsOfItsIndexStillFree) {
    CrowdScene scene({.members = 8});
    scene.Boot();
    SplineCharacter& leaving = scene.Member(6);  // (0.75, -1), index 6
    const Spot slot = leaving.spot;
    leaving.Remove();
    // The next free side slot is the first one the batch had left, (2.25, -1).
    EXPECT_EQ(PlaceOf(Join(scene, "A")), (std::pair<float, float>{2.25f, -1.0f}));
    // 23 slots are free after the removal: 22 from the batch and the returned one. A takes the
    // first and these 21 the rest of the batch, so only the returned slot is left for Last.
    for (int i = 0; i < 21; ++i) Join(scene, fmt::format("B{}", i));  // the rest of the batch
    EXPECT_TRUE(Join(scene, "Last").spot.IsSameSlot(slot));
}

// The crowd stands with its leader 3 units into the second of two 40-unit splines; the
// starting members have glided into their slots across the two splines.
CrowdScene& StandingAcrossTwoSplines(CrowdScene& scene) {
    scene.Boot();
    // The spline is set first because the position is meant along it. The leader is then 43 units
    // along the whole run, so the slots at 4.5 and 6 fall on the first spline, at 38.5 and 37.
    scene.Lead().SetSpline(scene.SplineAt(1));
    scene.Lead().SetPosition(3.0f);
    scene.Seconds(3.0);
    return scene;
}

TEST(CrowdJoin, AMemberWhoseSlotLiesBehindTheLeadersSplineStandsAtItOnTheSplineBefore) {
    CrowdScene scene({.members = 5, .splines = {40.0f, 40.0f}});
    StandingAcrossTwoSplines(scene);
    SplineCharacter& ahead = scene.Member(4);  // (6, 0): 3 units before the second spline
    ASSERT_EQ(ahead.splineController->CurrentSpline(), &scene.SplineAt(0));
    ASSERT_NEAR(ahead.GetTransform().Position().z, 37.0f, 1e-3f);

    SplineCharacter& joined = Join(scene, "New");
    // The five starting members hold 0 to 6, so the next slot is 7.5 behind the leader: 43 - 7.5 =
    // 35.5, on the first spline. The checks before the next frame show that the member is put
    // there at once and doesn't glide in.
    ASSERT_EQ(PlaceOf(joined), (std::pair<float, float>{7.5f, 0.0f}));
    EXPECT_EQ(joined.splineController->CurrentSpline(), &scene.SplineAt(0));
    EXPECT_NEAR(joined.splineController->Position(), 35.5f, 1e-4f);
    EXPECT_NEAR(joined.ExpectedPosition(), 35.5f, 1e-4f);
    scene.Seconds(2.0);
    EXPECT_NEAR(joined.GetTransform().Position().z, 35.5f, 1e-3f);
    EXPECT_NEAR(ahead.GetTransform().Position().z - joined.GetTransform().Position().z, 1.5f,
                1e-3f);
}

TEST(CrowdJoin, AMemberJoiningARunningCrowdBehindTheLeadersSplineStartsAtItsSlot) {
    CrowdScene scene({.members = 5, .splines = {40.0f, 40.0f}});
    StandingAcrossTwoSplines(scene);
    scene.Press();
    SplineCharacter& joined = Join(scene, "New");
    // The sum below adds the first spline's 40 units to the leader's position, which holds only
    // while the leader is on the second one. It reads the live position because the press has
    // already set the leader moving.
    ASSERT_EQ(scene.Lead().CurrentSpline(), &scene.SplineAt(1));
    EXPECT_EQ(joined.splineController->CurrentSpline(), &scene.SplineAt(0));
    EXPECT_NEAR(joined.splineController->Position(), 40.0f + scene.Lead().Position() - 7.5f, 1e-3f);
}

TEST(TakenSpots, TellsSlotsApartByIdentityNotByValue) {
    engine::GameObject object("Generator");
    auto& generator = object.AddComponent<gameplay::CrowdSpotGenerator>();
    // Copies the slot out of the temporary vector, which is gone at the end of the statement; the
    // copy is still the same slot.
    const Spot a = generator.GenerateSpots(1, 0.0f, 0)[0];
    const Spot b = generator.GenerateSpots(1, 0.0f, 0)[0];  // the same fields: (0, 0, 0)
    ASSERT_EQ(a.forwardOffset, b.forwardOffset);
    ASSERT_EQ(a.rightOffset, b.rightOffset);
    ASSERT_EQ(a.index, b.index);

    gameplay::TakenSpots taken;
    EXPECT_TRUE(taken.Add(a));
    EXPECT_FALSE(taken.Add(a));
    EXPECT_TRUE(taken.Add(b));
    EXPECT_EQ(taken.Size(), 2u);
    EXPECT_TRUE(taken.Remove(b));
    EXPECT_TRUE(taken.Contains(a));
    EXPECT_FALSE(taken.Contains(b));
    EXPECT_FALSE(taken.Remove(b));
    // Negative and positive zero are one place, as they compare equal, though their bits differ.
    EXPECT_TRUE(taken.IsPlaceTaken(0.0f, -0.0f));
    // A record from data is nobody's slot, whatever its fields.
    const Spot record(0.0f, 0.0f, 0);
    EXPECT_FALSE(taken.Contains(record));
    EXPECT_FALSE(taken.Remove(record));
    EXPECT_FALSE(taken.Add(record));
    EXPECT_TRUE(taken.Remove(a));
    EXPECT_FALSE(taken.IsPlaceTaken(0.0f, 0.0f));
}

TEST(TakenSpots, SlotsOfTwoGeneratorsWithTheSameNumberAreTwoSlots) {
    engine::GameObject object("Generators");
    auto& first = object.AddComponent<gameplay::CrowdSpotGenerator>();
    auto& second = object.AddComponent<gameplay::CrowdSpotGenerator>();
    const Spot a = first.GenerateSpots(1, 0.0f, 0)[0];
    const Spot b = second.GenerateSpots(1, 0.0f, 0)[0];
    // Guards the point of the test: each generator numbers its own slots, so the number alone
    // can't tell these two apart.
    ASSERT_EQ(a.Id(), b.Id());
    EXPECT_FALSE(a.IsSameSlot(b));

    gameplay::TakenSpots taken;
    EXPECT_TRUE(taken.Add(a));
    EXPECT_FALSE(taken.Contains(b));
    EXPECT_TRUE(taken.Add(b));
    EXPECT_FALSE(taken.Add(b));
    EXPECT_TRUE(taken.Remove(a));
    EXPECT_FALSE(taken.Contains(a));
    EXPECT_TRUE(taken.Contains(b));
    // A place stays taken until the last slot on it is removed, so taking away one of two must not
    // clear it.
    EXPECT_TRUE(taken.IsPlaceTaken(0.0f, 0.0f));  // b still stands there
    EXPECT_TRUE(taken.Remove(b));
    EXPECT_EQ(taken.Size(), 0u);
    EXPECT_FALSE(taken.IsPlaceTaken(0.0f, 0.0f));
}

TEST(CrowdSlots, AMemberOfOneCrowdCannotJoinAnother) {
    CrowdScene scene({.members = 2});
    scene.Boot();
    engine::GameObject& other = scene.World().CreateObject("OtherLeader");
    auto& lead = other.AddComponent<engine::SplineFollower>();
    lead.SetSpline(*scene.Lead().CurrentSpline());
    auto& generator = other.AddComponent<gameplay::CrowdSpotGenerator>();
    auto& second = other.AddComponent<gameplay::PlayerSplineController>();
    // All references and the flock have to be in place before the next frame, in which the
    // controller sets itself up. The flock gets a member of its own because a crowd without
    // members does not set up.
    second.splineController = &lead;
    second.spotGenerator = &generator;
    second.playerCollider = &other.AddComponent<engine::SphereCollider>();
    engine::GameObject& flock = other.CreateChild("OtherFlock");
    flock.AdoptChild(MakeMember("Own", glm::vec3(0.0f), false));
    second.flockContainer = &flock;
    scene.Frame();
    ASSERT_TRUE(second.IsSetUp());
    // Member 0 still belongs to the first crowd, so the call changes nothing: the second keeps its
    // one member and counts no pick.
    second.AddCharacter(scene.Member(0));
    EXPECT_EQ(second.MemberCount(), 1u);
    EXPECT_EQ(second.PickedCount(), 0);
    // Leaving the first crowd touches only that crowd's slots.
    scene.Member(0).Remove();
    EXPECT_EQ(scene.Controller().MemberCount(), 1u);
    EXPECT_EQ(second.TakenSlots().Size(), 1u);
}

TEST(CrowdSlots, AMemberWithADataRecordEqualToATakenSlotDoesNotFreeIt) {
    CrowdScene scene({.members = 3});
    scene.Boot();
    // A member outside the crowd whose own record has the fields of Member1's slot.
    engine::GameObject& o = scene.World().Adopt(MakeMember("Stranger", glm::vec3(0.0f), false));
    SplineCharacter& stranger = *o.GetComponent<SplineCharacter>();
    // Equal in every field to Member1's slot, but built from data and so without an identity.
    // Matching by value would put Member1's slot back among the free ones, and the next to join
    // would stand on top of Member1.
    stranger.spot = Spot(1.5f, 0.0f, 1);
    const std::size_t free = scene.Controller().AvailableSpots().size();
    stranger.Remove();
    EXPECT_EQ(scene.Controller().AvailableSpots().size(), free);
    EXPECT_TRUE(scene.Controller().TakenSlots().Contains(scene.Member(1).spot));
    EXPECT_EQ(scene.Controller().MemberCount(), 3u);
}

TEST(CrowdSlots, AMemberJoinsOnceAndNeverAgainAfterLeaving) {
    CrowdScene scene({.members = 2});
    scene.Boot();
    SplineCharacter& joined = Join(scene, "New");
    // Adding a current member again is ignored, so it takes no second slot and is picked only
    // once.
    scene.Controller().AddCharacter(joined);
    EXPECT_EQ(scene.Controller().MemberCount(), 3u);
    EXPECT_EQ(scene.Controller().PickedCount(), 1);
    joined.Remove();
    // Having left counts for good: the crowd stays at its two starting members and the loss is
    // counted once.
    scene.Controller().AddCharacter(joined);
    EXPECT_EQ(scene.Controller().MemberCount(), 2u);
    EXPECT_EQ(scene.Controller().LostCount(), 1);
}

}  // namespace
}  // namespace gameplay_test
