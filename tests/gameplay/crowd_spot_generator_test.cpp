// Formation slots: the worked example of two batches on a fresh generator, the edge cases of
// the centre line and the side columns, and slot identity.
#include "gameplay/crowd_spot_generator.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/scene/game_object.h"

namespace {

using gameplay::CrowdSpotGenerator;
using gameplay::Spot;

struct Expected {
    float forward;
    float right;
    int index;
};

// A generator on an object outside any world: it takes its column spacing on first use.
struct GeneratorFixture {
    explicit GeneratorFixture(float queueLength = 6.0f, float forward = 1.5f, float right = 1.0f)
        : generator(object.AddComponent<CrowdSpotGenerator>()) {
        generator.queueLength = queueLength;
        generator.forwardOffset = forward;
        generator.rightOffset = right;
    }
    engine::GameObject object{"Generator"};
    CrowdSpotGenerator& generator;
};

void ExpectSpots(const std::vector<Spot>& actual, const std::vector<Expected>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        EXPECT_FLOAT_EQ(actual[i].forwardOffset, expected[i].forward);
        EXPECT_FLOAT_EQ(actual[i].rightOffset, expected[i].right);
        EXPECT_EQ(actual[i].index, expected[i].index);
    }
}

// Rows of side pairs: (offset, -column, index), (offset, +column, index) for each offset.
void AddPairs(std::vector<Expected>& out, std::initializer_list<float> offsets, float column,
              int index) {
    for (float offset : offsets) {
        out.push_back({offset, -column, index});
        out.push_back({offset, column, index});
    }
}

// A batch of 30 of the worked example: six centre slots, then side pairs in three columns
// counted from `firstColumn`.
std::vector<Expected> WorkedExampleBatch(float firstColumn) {
    std::vector<Expected> expected;
    for (int i = 0; i < 6; ++i) expected.push_back({1.5f * static_cast<float>(i), 0.0f, i});
    AddPairs(expected, {0.75f, 2.25f, 3.75f, 5.25f, 6.75f}, firstColumn, 6);
    AddPairs(expected, {1.125f, 2.625f, 4.125f, 5.625f, 7.125f, 8.625f}, firstColumn + 1.0f, 6);
    AddPairs(expected, {1.125f}, firstColumn + 2.0f, 6);
    return expected;
}

TEST(CrowdSpotGenerator, FirstBatchOfTheWorkedExample) {
    GeneratorFixture f;
    ExpectSpots(f.generator.GenerateSpots(30, 0.0f, 0), WorkedExampleBatch(1.0f));
    EXPECT_EQ(f.generator.EvenOrOddCount(), 24);
    EXPECT_FLOAT_EQ(f.generator.CurrentRightOffset(), 3.0f);
}

TEST(CrowdSpotGenerator, SecondBatchGoesOnInTheThirdColumn) {
    GeneratorFixture f;
    f.generator.GenerateSpots(30, 0.0f, 0);
    ExpectSpots(f.generator.GenerateSpots(30, 0.0f, 0), WorkedExampleBatch(3.0f));
    EXPECT_EQ(f.generator.EvenOrOddCount(), 48);
    EXPECT_FLOAT_EQ(f.generator.CurrentRightOffset(), 5.0f);
}

TEST(CrowdSpotGenerator, NoSlotsLeaveTheSideStateAsItIs) {
    GeneratorFixture f;
    f.generator.GenerateSpots(7, 0.0f, 0);  // one left slot: the count is odd
    for (int n : {0, -3}) {
        EXPECT_TRUE(f.generator.GenerateSpots(n, 5.0f, 2).empty());
        EXPECT_EQ(f.generator.EvenOrOddCount(), 1);
        EXPECT_FLOAT_EQ(f.generator.CurrentRightOffset(), 1.0f);
    }
}

TEST(CrowdSpotGenerator, AStartIndexPastTheQueueGivesOnlySideSlotsWithThatIndex) {
    GeneratorFixture f;
    std::vector<Expected> expected;
    AddPairs(expected, {0.75f, 2.25f}, 1.0f, 8);
    ExpectSpots(f.generator.GenerateSpots(4, 100.0f, 8), expected);
}

TEST(CrowdSpotGenerator, ACentreLineBatchLeavesTheSideStateUntouched) {
    GeneratorFixture f;
    // Indices 2 to 5, placed from the start offset on.
    ExpectSpots(f.generator.GenerateSpots(4, 10.0f, 2),
                {{10.0f, 0, 2}, {11.5f, 0, 3}, {13.0f, 0, 4}, {14.5f, 0, 5}});
    EXPECT_EQ(f.generator.EvenOrOddCount(), 0);
    EXPECT_FLOAT_EQ(f.generator.CurrentRightOffset(), 1.0f);
}

TEST(CrowdSpotGenerator, AFractionalQueueLengthCountsInFloatingPoint) {
    GeneratorFixture f(6.5f);
    std::vector<Spot> spots = f.generator.GenerateSpots(7 + 12 + 14 + 2, 0.0f, 0);
    std::vector<Expected> expected;
    for (int i = 0; i < 7; ++i) expected.push_back({1.5f * static_cast<float>(i), 0.0f, i});
    // The first column has six rows, every later one seven.
    AddPairs(expected, {0.75f, 2.25f, 3.75f, 5.25f, 6.75f, 8.25f}, 1.0f, 7);
    AddPairs(expected, {1.125f, 2.625f, 4.125f, 5.625f, 7.125f, 8.625f, 10.125f}, 2.0f, 7);
    AddPairs(expected, {1.125f}, 3.0f, 7);
    ExpectSpots(spots, expected);
}

TEST(CrowdSpotGenerator, AQueueLengthOfOneClosesAColumnWithEveryPair) {
    GeneratorFixture f(1.0f);
    std::vector<Expected> expected{{0.0f, 0.0f, 0}};
    AddPairs(expected, {0.75f}, 1.0f, 1);
    AddPairs(expected, {1.125f}, 2.0f, 1);
    AddPairs(expected, {1.125f}, 3.0f, 1);
    ExpectSpots(f.generator.GenerateSpots(7, 0.0f, 0), expected);
}

TEST(CrowdSpotGenerator, AQueueLengthOfZeroHasNoCentreLine) {
    GeneratorFixture f(0.0f);
    std::vector<Expected> expected;
    AddPairs(expected, {0.75f}, 1.0f, 0);
    AddPairs(expected, {1.125f}, 2.0f, 0);
    ExpectSpots(f.generator.GenerateSpots(4, 3.0f, 0), expected);
}

TEST(CrowdSpotGenerator, ABatchEndingAfterALeftSlotIsFollowedByTheRightOne) {
    GeneratorFixture f;
    std::vector<Spot> first = f.generator.GenerateSpots(9, 0.0f, 0);
    EXPECT_FLOAT_EQ(first.back().rightOffset, -1.0f);  // (2.25, -1) closes the batch
    EXPECT_EQ(f.generator.EvenOrOddCount(), 3);
    // The next batch's side part begins with the right slot of the same column, at its own
    // first row.
    std::vector<Spot> second = f.generator.GenerateSpots(8, 0.0f, 0);
    ExpectSpots({second.begin() + 6, second.end()}, {{0.75f, 1.0f, 6}, {2.25f, -1.0f, 6}});
}

TEST(CrowdSpotGenerator, EverySlotIsASlotOfItsOwnEvenWithEqualFields) {
    GeneratorFixture f;
    std::vector<Spot> a = f.generator.GenerateSpots(30, 0.0f, 0);
    std::vector<Spot> b = f.generator.GenerateSpots(30, 0.0f, 0);
    // Both batches begin with the same centre-line slot...
    EXPECT_EQ(a[0].forwardOffset, b[0].forwardOffset);
    EXPECT_EQ(a[0].index, b[0].index);
    // ...yet they are two slots; a copy is the same slot.
    EXPECT_FALSE(a[0].IsSameSlot(b[0]));
    Spot copy = a[0];
    EXPECT_TRUE(copy.IsSameSlot(a[0]));
    std::set<std::uint64_t> ids;
    for (const Spot& s : a) ids.insert(s.Id());
    for (const Spot& s : b) ids.insert(s.Id());
    EXPECT_EQ(ids.size(), 60u);
    EXPECT_EQ(ids.count(0), 0u);
    // A record from data has no identity and is no slot of anyone's.
    EXPECT_FALSE(Spot().IsSameSlot(Spot()));
}

}  // namespace
