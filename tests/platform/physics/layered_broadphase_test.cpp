// The physics world's broadphase on its own: which proxies pair by layers and boxes, whatever
// tree each lives in, how pairs end, and the queries that look into every tree.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/physics/layered_broadphase.h"

namespace broadphase_test {
namespace {

using engine::LayeredBroadphase;

// All bits set, so a mask of kAll accepts every group.
constexpr int kAll = ~0;
constexpr int kCrowd = 1 << 3;
constexpr int kCars = 1 << 4;
constexpr int kOther = 1 << 5;

// group holds the bits a proxy belongs to, and mask the bits of the groups it is willing to meet.
struct Layers {
    int group;
    int mask;
};
constexpr Layers kMember{kCrowd, ~kCrowd};  // a crowd whose members pass through each other
constexpr Layers kCar{kCars, kAll};

// Both sides have to accept each other. Two kMember proxies fail because 8 & ~8 is 0, while
// kMember and kCar pass in both directions. The random test uses this as its reference answer.
bool LayersMeet(Layers a, Layers b) { return (a.group & b.mask) && (b.group & a.mask); }

class LayeredBroadphaseTest : public ::testing::Test {
protected:
    // Makes a cube around the centre, one unit wide by default, so two default cubes overlap while
    // their centres are at most 1 apart on each axis. Pairs with boxes already there can be
    // checked at once, without a Step.
    btBroadphaseProxy* Add(btVector3 centre, Layers l, float half = 0.5f) {
        btVector3 h(half, half, half);
        return broadphase.createProxy(centre - h, centre + h, 0, nullptr, l.group, l.mask, nullptr);
    }
    // The size is given anew with each move, so a proxy added with another half must be moved with
    // that same half or it changes size.
    void Move(btBroadphaseProxy* proxy, btVector3 centre, float half = 0.5f) {
        btVector3 h(half, half, half);
        broadphase.setAabb(proxy, centre - h, centre + h, nullptr);
    }
    // Brings the pair list up to date after moves. The tests call it before they expect a pair to
    // have ended.
    void Step() { broadphase.calculateOverlappingPairs(nullptr); }
    bool Paired(btBroadphaseProxy* a, btBroadphaseProxy* b) {
        return broadphase.getOverlappingPairCache()->findPair(a, b) != nullptr;
    }
    int PairCount() { return broadphase.getOverlappingPairCache()->getNumOverlappingPairs(); }

    LayeredBroadphase broadphase;
};

struct LayerCase {
    const char* name;
    Layers a;
    Layers b;
    bool pair;
};
// GoogleTest finds this by its name and prints the case name in its messages, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

class LayeredBroadphasePairs : public LayeredBroadphaseTest,
                               public ::testing::WithParamInterface<LayerCase> {};

// Each case three ways: made overlapping, `a` moved onto `b`, and `b` moved onto `a` (the
// mover is the one that searches, in its own tree or the other's).
TEST_P(LayeredBroadphasePairs, PairWhenLayersMeetWhoeverMoves) {
    const LayerCase& c = GetParam();
    btBroadphaseProxy* a = Add({0, 0, 0}, c.a);
    btBroadphaseProxy* b = Add({0.5f, 0, 0}, c.b);
    EXPECT_EQ(Paired(a, b), c.pair) << "made overlapping";

    // The three trials stay far apart along z, at 0, at 50 to 100 and at 200 to 250, so no proxy
    // can pair with one from another trial.
    btBroadphaseProxy* a2 = Add({0, 0, 50}, c.a);
    btBroadphaseProxy* b2 = Add({0, 0, 100}, c.b);
    // Small steps, as a moving body would make, and not one jump. A quarter is exact in binary, so
    // the last move lands precisely on 100.
    for (float z = 50; z <= 100; z += 0.25f) Move(a2, {0, 0, z});
    Step();
    EXPECT_EQ(Paired(a2, b2), c.pair) << "a moved onto b";

    btBroadphaseProxy* a3 = Add({0, 0, 200}, c.a);
    btBroadphaseProxy* b3 = Add({0, 0, 250}, c.b);
    for (float z = 250; z >= 200; z -= 0.25f) Move(b3, {0, 0, z});
    Step();
    EXPECT_EQ(Paired(a3, b3), c.pair) << "b moved onto a";
    // One pair for each trial or none at all, which also rules out pairs across trials.
    EXPECT_EQ(PairCount(), c.pair ? 3 : 0);
}

// The leader case shows that one side is not enough: the member accepts cars, but the leader's
// mask ~kCrowd refuses the member. The cases cover layers that meet themselves and layers that do
// not, since these are kept in different trees.
INSTANTIATE_TEST_SUITE_P(
    Layers, LayeredBroadphasePairs,
    ::testing::Values(
        LayerCase{"TwoMembersOfOneCrowd", kMember, kMember, false},
        LayerCase{"MemberAndCar", kMember, kCar, true}, LayerCase{"TwoCars", kCar, kCar, true},
        LayerCase{"MemberAndLeaderThatIgnoresTheCrowd", kMember, {kCars, ~kCrowd}, false},
        LayerCase{"TwoCrowdsThatMeetEachOtherOnly", {kCrowd, kCars}, {kCars, kCrowd}, true},
        LayerCase{"TwoCrowdsThatMeetNeither", {kCrowd, kOther}, {kCars, kOther}, false},
        LayerCase{"CrowdThatMeetsCarsAndCar", {kCrowd, kCars}, kCar, true},
        LayerCase{"CrowdThatMeetsOthersAndCar", {kCrowd, kOther}, kCar, false}),
    [](const ::testing::TestParamInfo<LayerCase>& info) { return std::string(info.param.name); });

TEST_F(LayeredBroadphaseTest, LayersThatDoNotMeetThemselvesGetATreeOfTheirOwn) {
    Add({0, 0, 0}, kCar);
    Add({0, 0, 0}, kCar);
    // Cars accept their own group, so both live in one tree.
    EXPECT_EQ(broadphase.TreeCount(), 1u);
    Add({0, 0, 0}, kMember);
    Add({1, 0, 0}, kMember);
    // The two members ignore each other and share one new tree, so a tree is not made for each
    // proxy.
    EXPECT_EQ(broadphase.TreeCount(), 2u);
    // Same group as kMember but another mask, and that is enough for a third tree.
    Add({0, 0, 0}, {kCrowd, kCars});
    EXPECT_EQ(broadphase.TreeCount(), 3u);
    EXPECT_EQ(broadphase.ProxyCount(), 5u);
}

TEST_F(LayeredBroadphaseTest, PairsEndWhenBoxesPartOrAProxyGoes) {
    btBroadphaseProxy* member = Add({0, 0, 0}, kMember);
    btBroadphaseProxy* car = Add({0.5f, 0, 0}, kCar);
    btBroadphaseProxy* other = Add({0, 0.5f, 0}, kCar);
    ASSERT_TRUE(Paired(member, car));
    // The car is shifted by half a unit in x and the other by half in y, so all three boxes
    // overlap one another.
    ASSERT_EQ(PairCount(), 3);

    Move(car, {30, 0, 0});
    Step();
    EXPECT_FALSE(Paired(member, car));
    EXPECT_TRUE(Paired(member, other));
    EXPECT_EQ(PairCount(), 1);

    broadphase.destroyProxy(other, nullptr);
    // Destroying a proxy takes its pairs along at once, with no Step in between.
    EXPECT_EQ(PairCount(), 0);
    EXPECT_EQ(broadphase.ProxyCount(), 2u);
    Move(car, {0, 0, 0});  // the proxies left behind still pair
    EXPECT_TRUE(Paired(member, car));
}

// Random crowds, cars and others walking and jumping about, proxies made and destroyed (enough
// of them that the crowds' trees are rebuilt on the way): after every step each two proxies
// whose boxes overlap and whose layers meet are paired, none whose layers do not meet are, and
// no pair outlives boxes far apart.
TEST_F(LayeredBroadphaseTest, PairsMatchABruteForceCheckThroughRandomMoves) {
    // The index distribution below runs from 0 to 4, so it must change when a kind is added or
    // removed.
    const Layers kinds[] = {kMember, kCar, {kCrowd, kCars}, {kOther, kAll}, {kCars, ~kCrowd}};
    struct Item {
        btBroadphaseProxy* proxy;
        Layers layers;
        btVector3 centre;
    };
    // A fixed seed, so that a failure comes back on the next run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> place(0.0f, 16.0f), step(-0.3f, 0.3f);
    std::uniform_int_distribution<int> kind(0, 4), roll(0, 99);
    std::vector<Item> items;
    auto make = [&] {
        Item it{nullptr, kinds[kind(rng)], btVector3(place(rng), place(rng), place(rng))};
        it.proxy = Add(it.centre, it.layers);
        items.push_back(it);
    };
    for (int i = 0; i < 400; ++i) make();

    for (int frame = 0; frame < 60; ++frame) {
        for (Item& it : items) {
            // Of the 100 possible rolls, 3 jump, 67 drift by up to 0.3 on each axis and 30 stay
            // put, but Move is called in each case.
            int r = roll(rng);
            if (r < 3)
                it.centre = btVector3(place(rng), place(rng), place(rng));  // a jump
            else if (r < 70)
                it.centre += btVector3(step(rng), step(rng), step(rng));
            Move(it.proxy, it.centre);
        }
        // True in frames 5, 15 and so on up to 55. The oldest item goes and a new one comes, so
        // the number stays at 400.
        if (frame % 10 == 5) {
            // The proxy is destroyed while the item still holds its pointer, and before Step could
            // look at it again.
            broadphase.destroyProxy(items.front().proxy, nullptr);
            items.erase(items.begin());
            make();
        }
        Step();

        for (std::size_t i = 0; i < items.size(); ++i)
            for (std::size_t j = i + 1; j < items.size(); ++j) {
                const Item& a = items[i];
                const Item& b = items[j];
                btVector3 d = (a.centre - b.centre).absolute();
                // Half a unit on each side makes 1, the largest centre distance at which two boxes
                // still touch.
                bool overlap = d.x() <= 1.0f && d.y() <= 1.0f && d.z() <= 1.0f;
                // Meeting proxies between 1 and 6 apart are not checked either way, because a
                // broadphase may keep pairs of boxes that are merely near each other.
                bool far = d.x() > 6.0f || d.y() > 6.0f || d.z() > 6.0f;
                bool meet = LayersMeet(a.layers, b.layers);
                bool paired = Paired(a.proxy, b.proxy);
                if (meet && overlap) {
                    ASSERT_TRUE(paired) << "frame " << frame << ", " << i << " and " << j;
                }
                if (!meet || far) {
                    ASSERT_FALSE(paired) << "frame " << frame << ", " << i << " and " << j;
                }
            }
    }
}

// Collects what a query reports.
struct Found : btBroadphaseRayCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        // A set, so a proxy that is reported twice counts once, and the order in which trees are
        // searched does not matter.
        hits.insert(proxy);
        return true;
    }
    std::set<const btBroadphaseProxy*> hits;
};

TEST_F(LayeredBroadphaseTest, QueriesLookIntoEveryTree) {
    btBroadphaseProxy* member = Add({0, 0, 0}, kMember);
    btBroadphaseProxy* car = Add({0, 0, 5}, kCar);
    btBroadphaseProxy* apart = Add({10, 0, 0}, {kCrowd, kCars});
    Add({40, 40, 40}, kCar);

    Found box;
    // Reaches the member, the car at z 5 and the third proxy at x 10, each with different layers.
    // The one at 40 is outside, and comparing the exact set proves it is not reported.
    broadphase.aabbTest(btVector3(-1, -1, -1), btVector3(11, 1, 6), box);
    EXPECT_EQ(box.hits, (std::set<const btBroadphaseProxy*>{member, car, apart}));

    // A ray along z from below the member through the car.
    Found ray;
    btVector3 from(0, 0, -5), to(0, 0, 10);
    btVector3 dir = (to - from).normalized();
    // rayTest reads these fields from the callback, so they are filled in beforehand. The ray has
    // no x or y part, and the large value stands in for a division by zero there.
    for (int i = 0; i < 3; ++i) {
        ray.m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
        ray.m_signs[i] = ray.m_rayDirectionInverse[i] < 0.0f;
    }
    // The direction has length 1, so this is the length of the ray: 15, from z -5 to z 10.
    ray.m_lambda_max = dir.dot(to - from);
    broadphase.rayTest(from, to, ray, btVector3(0, 0, 0), btVector3(0, 0, 0));
    EXPECT_EQ(ray.hits, (std::set<const btBroadphaseProxy*>{member, car}));

    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    // Inequalities, because the reported bounds may be wider than the boxes. The member reaches
    // down to -0.5 and the far car up to 40.5.
    EXPECT_LE(lo.x(), -0.5f);
    EXPECT_GE(hi.x(), 40.5f);
}

}  // namespace
}  // namespace broadphase_test
