// LevelManager: the stored counters and their advance at completions (with and without
// chapters) and endless game overs, the identifiers, the single instance and its events.
#include <gtest/gtest.h>

#include <ostream>

#include <climits>

#include "kit/games/game.h"
#include "kit/games/level_id_format.h"
#include "kit/games/level_manager.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/stored_count.h"
#include "session_test_support.h"

using kit::Game;
using kit::LevelManager;

namespace {

// Both components are spawned by member initialisers, so they are live before SetUp runs and a
// derived fixture can change their settings before the first completion.
class Levels : public session_test::SessionTest {
protected:
    Game& game = Spawn<Game>("Game");
    LevelManager& levels = Spawn<LevelManager>("Levels");

    // Restarting in place keeps the Game and the LevelManager alive, so the references above stay
    // valid through CompleteLevels. There is no trigger object here, so the first load is called
    // by hand.
    void SetUp() override {
        game.restartMode = kit::EGameRestartMode::ManageRestart;
        game.CallFirstLoadGame();
    }

    // The restart is part of each round: without it the Game would stay in the completed state,
    // ignore the next start and completion, and the counters would advance once whatever the
    // count.
    void CompleteLevels(int count) {
        for (int i = 0; i < count; ++i) {
            game.GameStart();
            game.LevelCompleted();
            game.Restart();
        }
    }
};

// The seed is the sum of level and chapter, here 3 + 2 = 5. Values written straight to the store
// are seen at once, and clearing the store brings back 0, so the counters keep no copy of their
// own.
TEST_F(Levels, CountersDefaultToZeroAndLiveInThePreferenceStore) {
    EXPECT_EQ(LevelManager::Level(), 0);
    EXPECT_EQ(LevelManager::Chapter(), 0);
    EXPECT_EQ(LevelManager::RealLevel(), 0);
    EXPECT_EQ(LevelManager::LevelSeed(), 0);
    EXPECT_EQ(LevelManager::LevelID(), "01");

    rt.Prefs().SetInt("KivGame_Level", 3);
    rt.Prefs().SetInt("KivGame_Chapter", 2);
    EXPECT_EQ(LevelManager::LevelSeed(), 5);
    LevelManager::SetRealLevel(8);
    EXPECT_EQ(rt.Prefs().GetInt("KivGame_LevelReal"), 8);

    rt.Prefs().DeleteAll();
    EXPECT_EQ(LevelManager::Level(), 0);
}

// Starting from zero, level, chapter and realLevel are the counters expected after the given
// number of completions. maxChapter is the last chapter of a level, itself included.
struct CounterCase {
    const char* name;
    bool useChapter;
    int maxChapter;
    int completions;
    int level, chapter, realLevel;
};
std::ostream& operator<<(std::ostream& os, const CounterCase& c) { return os << c.name; }

class CompletionCounters : public Levels, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(CompletionCounters, AdvanceAtTheEndOfEachCompletion) {
    const auto& c = GetParam();
    levels.useChapter = c.useChapter;
    levels.m_maxChapter = c.maxChapter;
    CompleteLevels(c.completions);
    EXPECT_EQ(LevelManager::Level(), c.level);
    EXPECT_EQ(LevelManager::Chapter(), c.chapter);
    EXPECT_EQ(LevelManager::RealLevel(), c.realLevel);
}

// With a last chapter of 5 a level takes six completions, chapters 0 to 5. Thirteen are two full
// levels and one more, which gives level 2, chapter 1. With a last chapter of 0 or below, each
// completion ends a level. The real level counts completions in every set-up.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompletionCounters,
    ::testing::Values(CounterCase{"NoChapters", false, 5, 3, 3, 0, 3},
                      CounterCase{"FiveChapterCompletions", true, 5, 5, 0, 5, 5},
                      CounterCase{"SixChapterCompletions", true, 5, 6, 1, 0, 6},
                      CounterCase{"ThirteenChapterCompletions", true, 5, 13, 2, 1, 13},
                      CounterCase{"MaxChapterZero", true, 0, 3, 3, 0, 3},
                      CounterCase{"MaxChapterNegative", true, -1, 2, 2, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The level is the one expected after a single game over, starting from 0.
struct GameOverCase {
    const char* name;
    bool leveling;
    bool incrementOnEndless;
    int level;
};
std::ostream& operator<<(std::ostream& os, const GameOverCase& c) { return os << c.name; }

class GameOverCounters : public Levels, public ::testing::WithParamInterface<GameOverCase> {};

// Chapter and real level start at nonzero values so that a reset would show as well as an advance.
TEST_P(GameOverCounters, OnlyTheEndlessSetUpAdvancesTheLevel) {
    const auto& c = GetParam();
    levels.leveling = c.leveling;
    levels.incrementLevelOnEndlessGameOver = c.incrementOnEndless;
    LevelManager::SetChapter(2);
    LevelManager::SetRealLevel(4);
    game.GameStart();
    game.GameOver();
    EXPECT_EQ(LevelManager::Level(), c.level);
    EXPECT_EQ(LevelManager::Chapter(), 2);
    EXPECT_EQ(LevelManager::RealLevel(), 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, GameOverCounters,
                         ::testing::Values(GameOverCase{"EndlessIncrement", false, true, 1},
                                           GameOverCase{"EndlessNoIncrement", false, false, 0},
                                           GameOverCase{"LevelingIncrement", true, true, 0},
                                           GameOverCase{"LevelingNoIncrement", true, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// One is added before formatting, so -2 becomes -1 and reads "-01", and -11 becomes -10. Two
// digits are a minimum: 99 gives "100".
TEST_F(Levels, LevelIdIsTheNextNumberInTwoDigits) {
    const std::vector<std::pair<int, std::string>> cases{{0, "01"},   {1, "02"},   {9, "10"},
                                                         {99, "100"}, {-2, "-01"}, {-11, "-10"}};
    for (const auto& [level, id] : cases) {
        LevelManager::SetLevel(level);
        EXPECT_EQ(LevelManager::LevelID(), id) << "Level " << level;
    }
    LevelManager::SetLevel(engine::kMaxStoredCount);
    EXPECT_EQ(LevelManager::LevelID(), "1000000001");
}

// A stored counter beyond the range of counts is corrupt: one error naming it, and the default
// in its place, so that nothing made from it wraps round.
TEST_F(Levels, OutOfRangeCountersAreCorruptAndReadAsZeroWithOneError) {
    const char* const keys[] = {LevelManager::LEVEL_KEY_SAVE, LevelManager::CHAPTER_KEY_SAVE,
                                LevelManager::LEVELREAL_KEY_SAVE};
    // The list holds the first value beyond each bound as well as the extremes of int.
    for (int bad : {INT_MAX, INT_MIN, engine::kMaxStoredCount + 1, -engine::kMaxStoredCount - 1}) {
        for (const char* key : keys) {
            SCOPED_TRACE(std::string(key) + " = " + std::to_string(bad));
            // Clears the bad value of the previous round, so that one key at a time is corrupt.
            rt.Prefs().DeleteAll();
            rt.Prefs().SetInt(key, bad);
            engine::LogCapture log;
            // The level is read three times below, by Level, LevelID and LevelSeed, and must still
            // give one error in total.
            EXPECT_EQ(LevelManager::Level(), 0);
            EXPECT_EQ(LevelManager::Chapter(), 0);
            EXPECT_EQ(LevelManager::RealLevel(), 0);
            EXPECT_EQ(LevelManager::LevelID(), "01");
            EXPECT_EQ(LevelManager::LevelSeed(), 0);
            const auto errors = log.Messages(engine::LogLevel::Error);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(key), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find(std::to_string(bad)), std::string::npos) << errors[0];
        }
    }
}

// A last chapter of INT_MAX keeps the completion inside the level, so the chapter is the counter
// that moves, from 0 to 1. At the bound the seed is 1000000000 + 1000000000, which is still below
// INT_MAX.
TEST_F(Levels, ACompletionFromTheLargestStoredLevelNeverWraps) {
    levels.useChapter = true;
    levels.m_maxChapter = INT_MAX;
    rt.Prefs().SetInt(LevelManager::LEVEL_KEY_SAVE, INT_MAX);
    CompleteLevels(1);
    EXPECT_EQ(LevelManager::Level(), 0) << "the corrupt level read as 0 and was not advanced";
    EXPECT_EQ(LevelManager::Chapter(), 1);

    // At the bound the counters stay; the sums stay inside an int.
    LevelManager::SetLevel(engine::kMaxStoredCount);
    LevelManager::SetChapter(engine::kMaxStoredCount);
    LevelManager::SetRealLevel(engine::kMaxStoredCount);
    CompleteLevels(1);
    EXPECT_EQ(LevelManager::Chapter(), engine::kMaxStoredCount);
    EXPECT_EQ(LevelManager::RealLevel(), engine::kMaxStoredCount);
    EXPECT_EQ(LevelManager::LevelSeed(), 2 * engine::kMaxStoredCount);
    // Without chapters the level becomes the counter a completion would raise, so this round tests
    // its bound.
    levels.useChapter = false;
    CompleteLevels(1);
    EXPECT_EQ(LevelManager::Level(), engine::kMaxStoredCount);
    EXPECT_EQ(LevelManager::LevelID(), "1000000001");
}

// The sign does not count towards the two digits. INT64_MIN is the edge case: its magnitude is one
// more than INT64_MAX, so it cannot be negated in the same type.
TEST(LevelIdFormat, PadsTheMagnitudeAndPutsTheSignInFront) {
    const std::vector<std::pair<std::int64_t, std::string>> cases{
        {0, "00"},
        {1, "01"},
        {10, "10"},
        {100, "100"},
        {-1, "-01"},
        {-10, "-10"},
        {INT64_MIN, "-9223372036854775808"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(kit::FormatLevelId(value), text) << value;
}

// Destroy takes effect at the next step. After it the levels reference dangles, so the rest of the
// test uses static members.
TEST_F(Levels, UseLevelingNeedsALiveInstanceWithLeveling) {
    EXPECT_FALSE(LevelManager::UseLeveling());
    levels.leveling = true;
    EXPECT_TRUE(LevelManager::UseLeveling());
    engine::Destroy(levels.GetGameObject());
    Step();
    EXPECT_EQ(LevelManager::Instance(), nullptr);
    EXPECT_FALSE(LevelManager::UseLeveling());
}

// Three starts are called and two are accepted, as the second comes during play. The handler
// refers to a local counter and the event is static, so it is unsubscribed before the test
// returns.
TEST_F(Levels, UseLevelingChangeFiresAtEveryGameStart) {
    int fired = 0;
    auto id = LevelManager::OnUseLevelingChange.Subscribe([&] { ++fired; });
    game.GameStart();
    game.GameStart();  // ignored by Game
    game.GameOver();
    game.Restart();
    game.GameStart();
    EXPECT_EQ(fired, 2);
    LevelManager::OnUseLevelingChange.Unsubscribe(id);
}

// The Ref turns empty when its object is destroyed, where a plain pointer would dangle. If the
// second manager went on listening, one completion would raise the level to 2.
TEST_F(Levels, SecondLevelManagerRemovesItsObjectAndCountersAdvanceOnce) {
    engine::Ref<engine::GameObject> second(&Spawn<LevelManager>("SecondLevels").GetGameObject());
    Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(LevelManager::Instance(), &levels);
    EXPECT_EQ(LevelManager::Level(), 0);
    CompleteLevels(1);
    EXPECT_EQ(LevelManager::Level(), 1);
}

// The flag makes a game over count as well, so a listener left behind would raise the level on
// either of the two events.
TEST_F(Levels, DestroyedLevelManagerStopsListening) {
    levels.incrementLevelOnEndlessGameOver = true;
    engine::Destroy(levels.GetGameObject());
    Step();
    CompleteLevels(1);
    game.GameOver();
    EXPECT_EQ(LevelManager::Level(), 0);
}

}  // namespace
