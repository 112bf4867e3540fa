// The balance report: its press patterns keep to their documented ranges and depend on their
// seed alone, a level's figures are summed up by the documented rules, and the report's lines
// are the same for any number of workers and run after run.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/balance.h"
#include "app/balance_pattern.h"
#include "app/command_line.h"
#include "app/game_run.h"
#include "support/files.h"

namespace {

using app::BalancePlay;
using app::ScriptedInput;

// Builds a play for the SumUpLevel cases from just the fields those cases depend on. The hold
// plays leave releases at 0, since a hold's count isn't what the cases vary.
BalancePlay Play(const char* outcome, int lost, int releases = 0) {
    BalancePlay p;
    p.outcome = outcome;
    p.lost = lost;
    p.releases = releases;
    return p;
}

}  // namespace

// Checks the shape of 200 patterns for one seed and level, differing only in the play index. Each
// range includes its minimum and excludes its maximum, so the checks pair GE with LT.
TEST(BalancePatterns, RandomPlaysAlternatePressesAndReleasesWithinTheirRanges) {
    const app::PressPatternRanges& r = app::kPressPatternRanges;
    for (int play = 0; play < 200; ++play) {
        std::vector<ScriptedInput> events = app::RandomPressPattern(7, 3, play, 120.0);
        // Fatal, because events[0] is read right below and an empty pattern would make that an
        // out-of-bounds access. Two events are one press and its release.
        ASSERT_GE(events.size(), 2u);
        EXPECT_GE(events[0].time, r.firstPressMin);
        EXPECT_LT(events[0].time, r.firstPressMax);
        for (std::size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].kind,
                      i % 2 == 0 ? ScriptedInput::Kind::Down : ScriptedInput::Kind::Up);
            // The bound is the length passed to RandomPressPattern above, so the two numbers must
            // change together. An event at exactly 120.0 would fail.
            EXPECT_LT(events[i].time, 120.0);
            if (i == 0) continue;
            const double gap = events[i].time - events[i - 1].time;
            // The gap is named by the event that ends it. Events 0, 1, 2 are down, up, down: the
            // gap ending at 1 is a hold, the one ending at 2 a pause between presses.
            const bool hold = i % 2 == 1;
            // The slack is for rounding: the gap is the difference of two absolute times, which
            // near 120 s are only accurate to about 1e-14, so a gap drawn right at a limit could
            // land just beyond it.
            EXPECT_GE(gap, (hold ? r.holdMin : r.releaseMin) - 1e-12) << play << " " << i;
            EXPECT_LT(gap, (hold ? r.holdMax : r.releaseMax) + 1e-12) << play << " " << i;
        }
    }
}

TEST(BalancePatterns, APlayDependsOnItsSeedLevelAndIndexOnly) {
    // Compares patterns by their times alone. The kinds add nothing, since the test above fixes
    // them by position as strictly alternating.
    auto times = [](std::uint64_t seed, int level, int play) {
        std::vector<double> t;
        for (const ScriptedInput& e : app::RandomPressPattern(seed, level, play, 60.0))
            t.push_back(e.time);
        return t;
    };
    EXPECT_EQ(times(1, 2, 5), times(1, 2, 5));
    // Each of these three changes a single argument against the same base play, so a generator
    // that ignored the seed, the level or the index would fail on its own line.
    EXPECT_NE(times(1, 2, 5), times(2, 2, 5));
    EXPECT_NE(times(1, 2, 5), times(1, 3, 5));
    EXPECT_NE(times(1, 2, 5), times(1, 2, 6));
}

// Feeds hand-made plays to SumUpLevel, so each rule is checked without running the game. In the
// first case the random plays lost 10 and 4, giving a mean of 7, and none won, giving a rate of 0.
// Its holds lost 9, 5 and 5: the second wins the tie by being earlier.
TEST(BalanceSums, TheBestSingleHoldAndTheFewestReleasesFollowTheirRules) {
    struct Case {
        const char* name;
        std::vector<BalancePlay> random, holds;
        // The first two are taken over the random plays only. The third follows from the position
        // of the chosen hold, at 0.25 s a step: index 1 gives 0.25, index 2 gives 0.5.
        double winRate, meanLost, bestStart;
        const char* bestOutcome;
        // A winning hold counts as 0 releases, which is why the second case expects 0 although its
        // random wins needed 4 and 2. With no winning hold the random wins decide, as in the third
        // case (2), and -1 means that nothing won.
        int bestLost, fewestReleases;
    } cases[] = {
        {"no win anywhere: the hold that lost fewest, earliest on a tie",
         {Play("GameOver", 10, 3), Play("Timeout", 4, 9)},
         {Play("GameOver", 9), Play("GameOver", 5), Play("GameOver", 5)},
         0.0,
         7.0,
         0.25,
         "GameOver",
         5,
         -1},
        {"a win beats a loss that lost fewer; among wins the fewest lost",
         {Play("LevelCompleted", 2, 4), Play("LevelCompleted", 6, 2), Play("GameOver", 7, 1),
          Play("Timeout", 1, 0)},
         {Play("GameOver", 0), Play("LevelCompleted", 8), Play("LevelCompleted", 3),
          Play("LevelCompleted", 3)},
         0.5,
         4.0,
         0.5,
         "LevelCompleted",
         3,
         0},
        {"fewest releases among random wins when no hold wins",
         {Play("LevelCompleted", 2, 4), Play("LevelCompleted", 6, 2)},
         {Play("GameOver", 3)},
         1.0,
         4.0,
         0.0,
         "GameOver",
         3,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::BalanceLevelResult r = app::SumUpLevel("LevelX", c.random, c.holds);
        EXPECT_EQ(r.plays, static_cast<int>(c.random.size()));
        EXPECT_DOUBLE_EQ(r.winRate, c.winRate);
        EXPECT_DOUBLE_EQ(r.meanLost, c.meanLost);
        EXPECT_DOUBLE_EQ(r.bestHoldStart, c.bestStart);
        EXPECT_EQ(r.bestHoldOutcome, c.bestOutcome);
        EXPECT_EQ(r.bestHoldLost, c.bestLost);
        EXPECT_EQ(r.fewestReleases, c.fewestReleases);
    }
    // The -1 for "no win" must become null in the JSON, or a reader of the report could take it
    // for a count.
    nlohmann::json none = nlohmann::json::parse(
        app::BalanceLevelJson(app::SumUpLevel("L", {Play("GameOver", 1)}, {Play("GameOver", 1)})));
    EXPECT_TRUE(none["fewestReleases"].is_null());
}

TEST(BalanceCommandLine, CountsAndSeedsAreCheckedAndGoWithBalance) {
    struct Case {
        std::vector<std::string> args;
        // Only a part of the message, searched for below, so the rest of the wording is free to
        // change.
        const char* error;  // empty: valid
    } cases[] = {
        {{"--balance", "--plays", "200", "--seed", "18446744073709551615", "--workers", "2"}, ""},
        {{"--balance", "--plays", "0"}, "--plays: '0' is not a whole number from 1"},
        {{"--balance", "--plays", "1e3"}, "--plays: '1e3' is not a whole number"},
        {{"--balance", "--workers", "-1"}, "--workers: '-1' is not a whole number"},
        {{"--balance", "--seed", "-1"}, "--seed: '-1' is not a whole number"},
        {{"--balance", "--seed", "18446744073709551616"}, "--seed: '18446744073709551616'"},
        {{"--plays", "5"}, "--plays, --seed and --workers go with --balance"},
        {{"--balance", "--report-levels"}, "are separate runs"},
        {{"--balance", "--record-input", "x"}, "cannot go with --balance"},
        {{"--replay", "x", "--input", "1:down"}, "cannot go with --input"},
    };
    for (const Case& c : cases) {
        app::ParseResult r = app::ParseCommandLine(c.args);
        SCOPED_TRACE(c.args.back());
        // The expected values here belong to the one valid row. Another valid row with other
        // numbers would need its expectations moved into Case.
        if (std::string(c.error).empty()) {
            EXPECT_EQ(r.error, "");
            EXPECT_EQ(r.options.balancePlays, 200);
            // 18446744073709551615 is the largest 64-bit seed. The row with one more must be
            // refused, which shows that an overflowing seed isn't wrapped round to 0.
            EXPECT_EQ(r.options.balanceSeed, UINT64_MAX);
            EXPECT_EQ(r.options.workers, 2);
        } else {
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        }
    }
}

TEST(BalanceReport, TheLinesAreTheSameForAnyNumberOfWorkersAndRunAfterRun) {
    testing_support::TempDir dir("balance");
    auto run = [&](const std::string& args) {
        crtest::RunResult r =
            crtest::RunGame("--balance --scene Level8 --plays 6 " + args, dir.Path() / "err.txt");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r;
    };
    crtest::RunResult one = run("--workers 1");
    crtest::RunResult three = run("--workers 3");
    crtest::RunResult again = run("--workers 3");
    crtest::RunResult otherSeed = run("--workers 3 --seed 2");
    // The whole output is compared as text, so the order of the lines and the formatting of the
    // numbers must not depend on which worker finishes first.
    EXPECT_EQ(one.out, three.out);
    EXPECT_EQ(three.out, again.out);
    // The other runs pass no --seed, so this relies on the default seed being something other than
    // 2.
    EXPECT_NE(one.out, otherSeed.out);
    // The speed figure varies from run to run and therefore has to go to stderr; on stdout it
    // would break the equalities above.
    EXPECT_NE(one.err.find("game seconds per wall second per worker"), std::string::npos);

    // Parsing all of stdout also checks that one scene gives one line, as a second JSON value
    // after the first would make parse throw.
    nlohmann::json line = nlohmann::json::parse(one.out);
    EXPECT_EQ(line["scene"], "Level8");
    EXPECT_EQ(line["plays"], 6);
    EXPECT_GE(line["winRate"].get<double>(), 0.0);
    EXPECT_LE(line["winRate"].get<double>(), 1.0);
    EXPECT_TRUE(line["meanLost"].is_number());
    EXPECT_TRUE(line["bestSingleHold"]["start"].is_number());
    EXPECT_TRUE(line["bestSingleHold"]["outcome"].is_string());
    EXPECT_TRUE(line["fewestReleases"].is_null() || line["fewestReleases"].is_number_integer());
}

TEST(BalanceReport, OnlyALevelSceneOfTheBuildCanBeBalanced) {
    testing_support::TempDir dir("balance");
    // One scene that is no level and one name that is no scene at all: both get the same answer.
    for (const char* scene : {"Boot", "NoSuchLevel"}) {
        crtest::RunResult r = crtest::RunGame(std::string("--balance --plays 1 --scene ") + scene,
                                              dir.Path() / "err.txt");
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("is not a level scene of the build list"), std::string::npos);
        // Nothing may reach stdout on a refusal, so a consumer of the report lines never sees a
        // partial one.
        EXPECT_EQ(r.out, "");
    }
}
