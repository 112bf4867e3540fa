// ShuffleIntList: cycle structure of the built sequence and the in-place shuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "kit/games/shuffle_int_list.h"
#include "platform/random/random.h"

namespace {

using kit::ShuffleIntList;

// The generator is process-wide: every test seeds it and puts the previous state back.
class ShuffleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The state must be saved before seeding; the other way round, TearDown would put back the
        // seeded state instead of the one found.
        saved_ = engine::Random::GetState();
        engine::Random::InitState(1234);
    }
    void TearDown() override { engine::Random::SetState(saved_); }

private:
    engine::Random::State saved_;
};

// Works on its own copy and drops one occurrence: {4, 4, 5} without 4 gives {4, 5}. A value that
// is not in the list leaves it unchanged.
std::vector<int> WithoutFirst(std::vector<int> values, int value) {
    auto it = std::find(values.begin(), values.end(), value);
    if (it != values.end()) values.erase(it);
    return values;
}

// Sorts copies, so the order does not matter but the number of occurrences does.
bool SameMultiset(std::vector<int> a, std::vector<int> b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// Splits a built sequence into its 1 + loopCount cycles, checking on the way that each cycle
// holds exactly the values it may hold. Returns the cycles, or fails the test.
std::vector<std::vector<int>> SplitCycles(const std::vector<int>& sequence,
                                          const std::vector<int>& values, int loopCount) {
    std::vector<std::vector<int>> cycles;
    std::size_t pos = 0;
    int last = 0;
    // The bound is inclusive because the opening cycle comes on top of the loops. A loopCount of
    // -1 gives no cycles at all, and the sequence must then be empty.
    for (int c = 0; c <= loopCount; ++c) {
        // The opening cycle holds the whole list; a later one leaves out one occurrence of the
        // value that ended the cycle before it.
        std::vector<int> expected = c == 0 ? values : WithoutFirst(values, last);
        EXPECT_LE(pos + expected.size(), sequence.size()) << "cycle " << c << " is cut short";
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded above and this return avoids forming iterators past the end.
        if (pos + expected.size() > sequence.size()) return cycles;
        std::vector<int> cycle(
            sequence.begin() + static_cast<std::ptrdiff_t>(pos),
            sequence.begin() + static_cast<std::ptrdiff_t>(pos + expected.size()));
        EXPECT_TRUE(SameMultiset(cycle, expected)) << "cycle " << c << " has the wrong values";
        pos += cycle.size();
        // An empty cycle has no last value, so 0 is taken instead. For {7} the cycles are [7], [],
        // [7], [], since removing 0 changes nothing; for {0} they stay empty after the first,
        // since 0 is removed.
        last = cycle.empty() ? 0 : cycle.back();
        cycles.push_back(std::move(cycle));
    }
    EXPECT_EQ(pos, sequence.size()) << "elements after the last cycle";
    return cycles;
}

// One row of the build table. length is the size of the whole sequence: usually n + loops * (n -
// 1) for n values, but more when an empty cycle is followed by a full one.
struct BuildCase {
    const char* name;
    std::vector<int> values;
    int loopCount;
    std::vector<std::vector<int>> exactCycles;  // checked when not empty
    std::size_t length;
};

class ShuffleBuildTest : public ShuffleTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(ShuffleBuildTest, BuildsTheExpectedCycles) {
    const BuildCase& c = GetParam();
    for (int seed = 0; seed < 50; ++seed) {
        // Replaces the fixture's seed, so the structure is checked over many different shuffles
        // and a failure can be repeated from the printed seed.
        engine::Random::InitState(seed);
        ShuffleIntList list(c.loopCount, c.values);
        ASSERT_EQ(list.Values().size(), c.length) << "seed " << seed;
        // With fewer than one loop the list builds nothing, not even the opening cycle. Passing 0
        // on would make SplitCycles expect one full cycle, so it becomes -1.
        auto cycles = SplitCycles(list.Values(), c.values, c.loopCount < 1 ? -1 : c.loopCount);
        // Exact cycles are given just for lists with at most one value, where the shuffle cannot
        // change the result.
        if (!c.exactCycles.empty()) {
            EXPECT_EQ(cycles, c.exactCycles) << "seed " << seed;
        }
    }
}

// Lengths follow from the cycles: three values and one loop give 3 + 2 = 5, {4, 4, 5} with two
// loops gives 3 + 2 + 2 = 7, and five values with six loops give 5 + 6 * 4 = 29.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ShuffleBuildTest,
    ::testing::Values(BuildCase{"zero_loops", {0, 1, 2}, 0, {}, 0},
                      BuildCase{"negative_loops", {0, 1, 2}, -3, {}, 0},
                      BuildCase{"three_values_one_loop", {0, 1, 2}, 1, {}, 5},
                      BuildCase{"single_seven", {7}, 3, {{7}, {}, {7}, {}}, 2},
                      BuildCase{"single_zero", {0}, 2, {{0}, {}, {}}, 1},
                      BuildCase{"no_values", {}, 2, {{}, {}, {}}, 0},
                      BuildCase{"duplicates", {4, 4, 5}, 2, {}, 7},
                      BuildCase{"five_values_many_loops", {10, 11, 12, 13, 14}, 6, {}, 29}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShuffleTest, NoCycleStartsWithTheValueThatEndedThePreviousOne) {
    // The values are distinct on purpose. With a duplicate, the second occurrence could rightly
    // open the next cycle.
    const std::vector<int> values = {3, 1, 4, 5, 9, 2};
    for (int seed = 0; seed < 200; ++seed) {
        engine::Random::InitState(seed);
        ShuffleIntList list(4, values);
        auto cycles = SplitCycles(list.Values(), values, 4);
        ASSERT_EQ(cycles.size(), 5u);
        for (std::size_t c = 1; c < cycles.size(); ++c) {
            ASSERT_EQ(cycles[c].size(), values.size() - 1);
            EXPECT_NE(cycles[c].front(), cycles[c - 1].back()) << "seed " << seed << " cycle " << c;
            // The left-out value is exactly the previous cycle's last one.
            EXPECT_EQ(std::count(cycles[c].begin(), cycles[c].end(), cycles[c - 1].back()), 0);
        }
    }
}

TEST_F(ShuffleTest, ThreeValuesOneLoopFourthDiffersFromThird) {
    for (int seed = 0; seed < 100; ++seed) {
        engine::Random::InitState(seed);
        // One loop over 0 to 2: the indices 0 to 2 are the first cycle, and 3 and 4 are the
        // second, which lacks the value at index 2.
        ShuffleIntList list(1, 0, 2);
        const auto& v = list.Values();
        ASSERT_EQ(v.size(), 5u);
        EXPECT_NE(v[3], v[2]) << "seed " << seed;
        EXPECT_NE(v[4], v[2]) << "seed " << seed;
    }
}

TEST_F(ShuffleTest, DuplicatesLoseOnlyOneOccurrence) {
    // With only equal values, every later cycle is one shorter and still starts with the value.
    ShuffleIntList list(2, std::vector<int>{6, 6, 6});
    // The sizes are 3 + 2 + 2 = 7, and equal values make the result independent of the shuffle.
    EXPECT_EQ(list.Values(), (std::vector<int>{6, 6, 6, 6, 6, 6, 6}));
}

TEST_F(ShuffleTest, RangeConstructorUsesInclusiveBounds) {
    ShuffleIntList list(1, 2, 5);
    SplitCycles(list.Values(), {2, 3, 4, 5}, 1);
    EXPECT_EQ(list.Values().size(), 7u);

    // A first bound above the last gives no values, so three loops still produce an empty
    // sequence.
    ShuffleIntList reversed(3, 5, 2);
    EXPECT_TRUE(reversed.Values().empty());

    ShuffleIntList single(2, -1, -1);
    EXPECT_EQ(single.Values(), (std::vector<int>{-1, -1}));  // [-1], [] (0 is not a value), [-1]
}

TEST_F(ShuffleTest, LeavesTheGivenListUnchanged) {
    const std::vector<int> original = {9, 8, 7, 6, 5};
    // The list is passed as a non-const variable, so a constructor that shuffled its argument in
    // place would be noticed.
    std::vector<int> given = original;
    ShuffleIntList list(3, given);
    EXPECT_EQ(given, original);
}

TEST_F(ShuffleTest, SameSeedSameSequence) {
    engine::Random::InitState(77);
    ShuffleIntList a(5, 0, 9);
    // Seeding again rewinds the generator; without it the second list would continue from where
    // the first stopped drawing.
    engine::Random::InitState(77);
    ShuffleIntList b(5, 0, 9);
    EXPECT_EQ(a.Values(), b.Values());
}

TEST_F(ShuffleTest, ShortListsDrawNothing) {
    const engine::Random::State before = engine::Random::GetState();
    std::vector<int> empty;
    std::vector<std::string> one = {"only"};
    ShuffleIntList::Shuffle(empty);
    ShuffleIntList::Shuffle(one);
    // An unchanged generator state shows that no number was drawn, so shuffling such lists does
    // not shift later random results.
    EXPECT_EQ(engine::Random::GetState(), before);
    EXPECT_EQ(one, std::vector<std::string>{"only"});
}

TEST_F(ShuffleTest, ShuffleReachesEveryPermutation) {
    // A bound off by one (drawing in [0, n - 1)) would only give the cyclic permutations.
    std::set<std::array<int, 3>> seen;
    // Starting from the same order each time, 300 shuffles are ample for six outcomes, and the
    // fixed seed makes the result repeatable.
    for (int i = 0; i < 300; ++i) {
        std::array<int, 3> a = {0, 1, 2};
        ShuffleIntList::Shuffle(a);
        seen.insert(a);
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(ShuffleTest, ShuffleWorksOnAnyIndexableList) {
    std::deque<std::string> words = {"a", "b", "c", "d", "e"};
    ShuffleIntList::Shuffle(words);
    std::vector<std::string> sorted(words.begin(), words.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"a", "b", "c", "d", "e"}));

    int raw[4] = {1, 2, 3, 4};
    ShuffleIntList::Shuffle(raw);
    std::sort(std::begin(raw), std::end(raw));
    // After sorting, the elements act as decimal digits: 1 + 20 + 300 + 4000 = 4321, so one
    // comparison covers all four.
    EXPECT_EQ(raw[0] + raw[1] * 10 + raw[2] * 100 + raw[3] * 1000, 4321);
}

}  // namespace
