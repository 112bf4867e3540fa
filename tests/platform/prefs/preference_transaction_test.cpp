// Preference transactions and staged texts: the writes of one step land together or not at
// all, also when the process dies in the middle of the step, and a text staged in a step
// lands with its values.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/sqlite_preference_store.h"

namespace fs = std::filesystem;
using engine::PreferenceStore;
using engine::PreferenceTransaction;

namespace prefs_transaction_test {

// Runs one set of transaction and staged-text checks against both a memory store and a SQLite
// store, then checks what only a file can show: what a second connection reads during a step, and
// what a process that exits in mid-step leaves behind. The contract fixture opens its store
// through the StoreKind it is given, while the SQLite tests open the file themselves, as often as
// they need. A PreferenceTransaction spans a step by its own lifetime, so the inner braces in the
// tests matter: the step ends at the closing one.
fs::path MakeFolder() {
    std::random_device rd;
    fs::path folder = fs::temp_directory_path() / ("cr-prefs-txn-" + std::to_string(rd()));
    fs::create_directories(folder);
    return folder;
}

// A problem is recorded with EXPECT because gtest's ASSERT macros cannot be used in a function
// that returns a value; the test runs on with whatever store came back.
std::unique_ptr<engine::SqlitePreferenceStore> OpenSqlite(const fs::path& file) {
    auto opened = engine::SqlitePreferenceStore::Open(file);
    EXPECT_EQ(opened.problem, engine::PreferenceFileProblem::None) << opened.error;
    return std::move(opened.store);
}

// The integer under `key` as another connection reads it from the file, or -1 when absent.
int ReadFromFile(const fs::path& file, const char* key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    int value = -1;
    // Preparing fails when the table does not exist yet, which leaves -1, the same answer as for a
    // missing key.
    if (sqlite3_prepare_v2(db, "SELECT value FROM preferences WHERE key = ?1", -1, &st, nullptr) ==
        SQLITE_OK) {
        // SQLITE_STATIC makes SQLite use the caller's string without copying it, so `key` must
        // stay valid until the statement is finalized below.
        sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int(st, 0);
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    // Finalizing a null statement does nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
}

std::vector<std::string> Texts(const PreferenceStore& store, const char* queue) {
    std::vector<std::string> texts;
    for (const engine::StagedText& t : store.StagedTexts(queue)) texts.push_back(t.text);
    return texts;
}

// Records what a store tells its observers, and may write from BeforeCommit.
class RecordingObserver : public PreferenceStore::CommitObserver {
public:
    void BeforeCommit(PreferenceStore& store) override {
        // Noted before the hook runs, so the entry tells of the step's own writes and not of those
        // the hook adds.
        events.push_back(store.HasPendingWrites() ? "before:writes" : "before:none");
        if (writeBefore) writeBefore(store);
    }
    void AfterCommit(PreferenceStore& store, bool committed) override {
        events.push_back(committed ? "after:ok" : "after:failed");
        EXPECT_FALSE(store.InTransaction());
    }
    std::vector<std::string> events;
    // Left empty, the observer only records.
    std::function<void(PreferenceStore&)> writeBefore;
};

struct StoreKind {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    std::function<std::unique_ptr<PreferenceStore>(const fs::path& folder)> open;
};

class TransactionContract : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override { store_ = GetParam().open(folder_); }
    void TearDown() override {
        // The store closes before its folder is deleted; otherwise SQLite would still hold a file
        // that is being removed.
        store_.reset();
        fs::remove_all(folder_);
    }
    fs::path folder_ = MakeFolder();
    std::unique_ptr<PreferenceStore> store_;
};

TEST_P(TransactionContract, NestedScopesJoinTheOutermostAndObserversHearItsEndOnce) {
    PreferenceStore& s = *store_;
    RecordingObserver observer;
    s.AddCommitObserver(observer);
    s.AddCommitObserver(observer);  // a second add changes nothing
    {
        PreferenceTransaction outer(s);
        EXPECT_TRUE(s.InTransaction());
        EXPECT_FALSE(s.HasPendingWrites());
        {
            // The write is made in the inner scope but belongs to the outer one, so it must still
            // be pending after the inner scope has closed.
            PreferenceTransaction inner(s);
            s.SetInt("level", 4);
        }
        EXPECT_TRUE(observer.events.empty()) << "the inner scope's end is not a commit";
        EXPECT_TRUE(s.HasPendingWrites());
        EXPECT_EQ(s.GetInt("level"), 4) << "reads see the step's writes at once";
    }
    EXPECT_FALSE(s.InTransaction());
    EXPECT_EQ(observer.events, (std::vector<std::string>{"before:writes", "after:ok"}));

    { PreferenceTransaction idle(s); }
    // Two events from the first step and two from this one.
    EXPECT_EQ(observer.events.size(), 4u);
    EXPECT_EQ(observer.events[2], "before:none") << "a step without writes is told too";

    s.RemoveCommitObserver(observer);
    { PreferenceTransaction step(s); }
    EXPECT_EQ(observer.events.size(), 4u);
}

TEST_P(TransactionContract, TextsStagedBeforeTheCommitLandWithTheStep) {
    PreferenceStore& s = *store_;
    RecordingObserver observer;
    observer.writeBefore = [](PreferenceStore& store) {
        // Runs while the step is ending but not yet committed, so the text joins that same commit.
        // The test never opens a second step for it.
        if (store.HasPendingWrites()) store.StageText("events", "line of the step");
    };
    s.AddCommitObserver(observer);
    {
        PreferenceTransaction step(s);
        s.SetInt("games", 1);
    }
    // The observer is a local and the store lives until TearDown, so it is taken off while it
    // still exists.
    s.RemoveCommitObserver(observer);
    EXPECT_EQ(Texts(s, "events"), std::vector<std::string>{"line of the step"});
}

TEST_P(TransactionContract, StagedTextsKeepTheirOrderAndQueueAndGoWhenRemoved) {
    PreferenceStore& s = *store_;
    std::vector<std::int64_t> ids;
    for (const char* text : {"a", "b", "c"}) {
        auto id = s.StageText("events", text);
        ASSERT_TRUE(id.has_value());
        ids.push_back(*id);
    }
    ASSERT_TRUE(s.StageText("other", "x"));
    s.SetInt("kept", 1);
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("kept"));
    EXPECT_EQ(Texts(s, "events"), (std::vector<std::string>{"a", "b", "c"}))
        << "deleting every value leaves the staged texts";
    EXPECT_EQ(Texts(s, "other"), std::vector<std::string>{"x"});

    // Removing the first and third ids shows that removal goes by id and not by position; the
    // empty list after it must change nothing.
    s.RemoveStagedTexts({ids[0], ids[2]});
    s.RemoveStagedTexts({});
    EXPECT_EQ(Texts(s, "events"), std::vector<std::string>{"b"});
    EXPECT_TRUE(Texts(s, "none").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Stores, TransactionContract,
    ::testing::Values(StoreKind{"Memory",
                                [](const fs::path&) -> std::unique_ptr<PreferenceStore> {
                                    return std::make_unique<engine::MemoryPreferenceStore>();
                                }},
                      StoreKind{"Sqlite",
                                [](const fs::path& folder) -> std::unique_ptr<PreferenceStore> {
                                    return OpenSqlite(folder / "prefs.sqlite");
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// Holds no open store, so that each test decides when the file is opened and closed. Stores local
// to a test body are gone before TearDown removes the folder.
class SqliteTransaction : public ::testing::Test {
protected:
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_ = MakeFolder();
    // Built from `folder_`, so it must stay declared after it: members are initialised in order of
    // declaration.
    fs::path file_ = folder_ / "preferences.sqlite";
};

TEST_F(SqliteTransaction, TheFileHoldsTheStepOnlyOnceItIsCommitted) {
    auto s = OpenSqlite(file_);
    s->SetInt("level", 1);
    {
        PreferenceTransaction step(*s);
        s->SetInt("level", 2);
        s->SetInt("wins", 2);
        // Deleting a key that was never set must not spoil the step; both writes still land.
        s->DeleteKey("nothing");
        EXPECT_EQ(ReadFromFile(file_, "level"), 1) << "another reader sees the last step";
        EXPECT_EQ(ReadFromFile(file_, "wins"), -1);
    }
    EXPECT_EQ(ReadFromFile(file_, "level"), 2);
    EXPECT_EQ(ReadFromFile(file_, "wins"), 2);
}

// The process dies at a chosen point of a step that advances a level and its counter and
// stages the step's event; the file then holds the whole step or none of it.
struct DeathCase {
    const char* name;
    bool commitFirst;
};

// Takes the file and its cleanup from the plain fixture and adds only the parameter.
class SqliteDeathInAStep : public SqliteTransaction,
                           public ::testing::WithParamInterface<DeathCase> {};

TEST_P(SqliteDeathInAStep, LeavesTheWholeStepOrNoneOfIt) {
    {
        // The starting values are committed and the store closed before the child process opens
        // the same file.
        auto s = OpenSqlite(file_);
        s->SetInt("level", 5);
        s->SetInt("wins", 5);
    }
    const bool commitFirst = GetParam().commitFirst;
    // The statement runs in a child process, so its changes in memory never reach this one; only
    // the file carries them over. The transaction is held by pointer so that the child can end it
    // at will, or exit with it still open.
    EXPECT_EXIT(
        {
            auto s = OpenSqlite(file_);
            auto step = std::make_unique<PreferenceTransaction>(*s);
            s->SetInt("wins", 6);
            s->StageText("events", "level_completed");
            s->SetInt("level", 6);
            if (commitFirst) step.reset();
            std::_Exit(0);  // no destructor, no rollback, no close
        },
        ::testing::ExitedWithCode(0), "");
    // Capturing starts before the reopening, so an error logged while the file is opened after the
    // death is caught too.
    engine::LogCapture log;
    auto s = OpenSqlite(file_);
    EXPECT_TRUE(log.Messages(engine::LogLevel::Error).empty());
    // With the commit, level and wins are both 6 and one text is staged; without it both are back
    // at 5 and none is, although the child had already written all three.
    const int expected = commitFirst ? 6 : 5;
    EXPECT_EQ(s->GetInt("level"), expected);
    EXPECT_EQ(s->GetInt("wins"), expected);
    EXPECT_EQ(Texts(*s, "events").size(), commitFirst ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Moments, SqliteDeathInAStep,
                         ::testing::Values(DeathCase{"BeforeTheCommit", false},
                                           DeathCase{"AfterTheCommit", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteTransaction, StagedTextsSurviveReopeningAndRemovalsOutsideAStepAreStoredAtOnce) {
    std::int64_t first = 0;
    {
        auto s = OpenSqlite(file_);
        EXPECT_TRUE(s->StagedTexts("events").empty()) << "no table yet: nothing staged";
        first = s->StageText("events", "one").value_or(0);
        // Quotes and SQL in the text must come back unchanged, as data and not as part of a
        // statement.
        s->StageText("events", "two \"quoted\" ');DROP TABLE preferences;--");
    }
    auto s = OpenSqlite(file_);
    std::vector<std::string> texts = Texts(*s, "events");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "two \"quoted\" ');DROP TABLE preferences;--");
    s->RemoveStagedTexts({first});
    // The first store is still open here, so the second can see the removal only if it reached the
    // file without waiting for a close.
    auto other = OpenSqlite(file_);
    EXPECT_EQ(Texts(*other, "events").size(), 1u);
}

}  // namespace prefs_transaction_test
