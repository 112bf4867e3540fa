// Preference stores: the typed contract shared by the memory and SQLite stores, persistence
// across reopening, and how opening copes with corrupt files and unwritable places.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <sstream>

#include "platform/log/log.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/sqlite_preference_store.h"
#include "support/file_permissions.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::PreferenceStore;

namespace {

// The random number in the name keeps test runs apart on one machine. create_directories accepts a
// folder that already exists, so two equal numbers would share a folder without an error.
fs::path MakeTempFolder() {
    std::random_device rd;
    fs::path folder = fs::temp_directory_path() / ("cr-prefs-test-" + std::to_string(rd()));
    fs::create_directories(folder);
    return folder;
}

// Copies the bytes untranslated, so tests can compare files exactly. A file that can't be opened
// gives an empty string rather than a failure, so a check that must prove a file exists needs more
// than an inequality on this result.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole content of an existing file and creates a missing one, even for empty bytes.
// The parent folder must exist, because ofstream doesn't create folders.
void WriteFile(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Files in `folder` whose name starts with `prefix`.
std::vector<fs::path> FilesStartingWith(const fs::path& folder, std::string_view prefix) {
    // The search doesn't go into subfolders, and directory_iterator throws if the folder is
    // missing. An empty prefix matches every entry, which the read-only test uses to list a whole
    // folder.
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    // Directory order is unspecified, so sorting makes results comparable. It also puts a database
    // before its companions: a name sorts ahead of the same name with "-shm" or "-wal" added,
    // which is why tests can take aside[0] as the main file.
    std::sort(found.begin(), found.end());
    return found;
}

// Runs SQL on a database file outside the store.
void Exec(const fs::path& file, const char* sql) {
    // sqlite3_open creates the file if it is missing, so this helper can also build a database
    // from nothing. A failed ASSERT here returns from Exec alone; the calling test runs on, marked
    // as failed.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // SQLite allocates the error text, so it is copied before being freed. The result is asserted
    // after the close, so that a failing statement doesn't leave the connection open.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// GoogleTest builds a new fixture object for each test, so the member initializer gives every test
// its own folder and no file passes from one test to the next.
class TempFolder : public ::testing::Test {
protected:
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_ = MakeTempFolder();
};

// The typed contract, run on both stores.
struct StoreKind {
    // Becomes the suffix of the test name, so it must be unique within the suite and made of
    // letters and digits.
    const char* name;
    std::function<std::unique_ptr<PreferenceStore>(const fs::path& folder)> open;
};

// Runs each contract test once per StoreKind, against the PreferenceStore interface alone. A rule
// that holds for one store and not the other therefore shows up as a failure with that store's
// name in it.
class PreferenceContract : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override { store_ = GetParam().open(folder_); }
    void TearDown() override {
        // The store goes first, so that no database connection is open on files in the folder
        // while the folder is being deleted.
        store_.reset();
        fs::remove_all(folder_);
    }
    fs::path folder_ = MakeTempFolder();
    std::unique_ptr<PreferenceStore> store_;
};

TEST_P(PreferenceContract, TypedValuesReadBackAndMissingKeysGiveTheDefault) {
    PreferenceStore& s = *store_;
    EXPECT_FALSE(s.HasKey("level"));
    EXPECT_EQ(s.GetInt("level"), 0);
    EXPECT_EQ(s.GetInt("level", 7), 7);
    // Getters don't store the default they return: "score" and "name" are still missing after
    // these reads.
    EXPECT_EQ(s.GetFloat("score", 1.5f), 1.5f);
    EXPECT_EQ(s.GetString("name", "none"), "none");

    // The two ends of the int range show that the sign and all the bits survive storage.
    s.SetInt("level", std::numeric_limits<int>::min());
    s.SetInt("max", std::numeric_limits<int>::max());
    // 0.1f has no exact binary form, so a store that went through short decimal text could return
    // a neighbouring float. Widening to double and narrowing again is lossless, which is why the
    // check below can use exact equality.
    s.SetFloat("score", 0.1f);
    s.SetString("name", "Zoé");
    // An empty string is a stored value, not an absent one: HasKey must be true and the caller's
    // default must not be returned.
    s.SetString("empty", "");
    EXPECT_TRUE(s.HasKey("level"));
    EXPECT_TRUE(s.HasKey("empty"));
    EXPECT_EQ(s.GetInt("level", 7), std::numeric_limits<int>::min());
    EXPECT_EQ(s.GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(s.GetFloat("score"), 0.1f) << "a float reads back bit for bit";
    EXPECT_EQ(s.GetString("name"), "Zoé");
    EXPECT_EQ(s.GetString("empty", "default"), "");

    s.SetInt("level", 3);
    EXPECT_EQ(s.GetInt("level"), 3) << "a second set replaces the value";
}

// Each value carries the type it was set with, and a getter of another type acts as if the key
// were missing. The defaults here differ from both the stored values and the built-in 0, so a
// silent conversion can't pass for a default.
TEST_P(PreferenceContract, AReadOfAnotherTypeGivesTheDefault) {
    PreferenceStore& s = *store_;
    s.SetInt("i", 5);
    s.SetFloat("f", 2.5f);
    // SQLite's column functions would turn the text "12" into the number 12, so the store has to
    // compare the type before it reads the value.
    s.SetString("s", "12");
    EXPECT_EQ(s.GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(s.GetString("i", "d"), "d");
    EXPECT_EQ(s.GetInt("f", -1), -1);
    EXPECT_EQ(s.GetString("f", "d"), "d");
    EXPECT_EQ(s.GetInt("s", -1), -1) << "a numeric string is still a string";
    EXPECT_EQ(s.GetFloat("s", -1.0f), -1.0f);

    s.SetString("i", "now text");
    EXPECT_EQ(s.GetInt("i", -1), -1) << "setting another type replaces the type too";
    EXPECT_EQ(s.GetString("i"), "now text");
}

TEST_P(PreferenceContract, SpecialFloatsAndBinaryStringsSurvive) {
    PreferenceStore& s = *store_;
    // SQLite turns a NaN bound as a double into NULL, so a store that simply bound the number
    // would lose this value.
    s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    s.SetFloat("inf", -std::numeric_limits<float>::infinity());
    s.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    // The length is given because the text holds a zero byte: a, zero, b, newline, single quote
    // and double quote make 6. Without it the string would end after "a" and the test would prove
    // nothing about binary data.
    std::string binary("a\0b\n'\"", 6);
    s.SetString("bin", binary);
    // NaN is unequal even to itself, hence isnan instead of EXPECT_EQ. The default of 1.0f makes a
    // lost value visible.
    EXPECT_TRUE(std::isnan(s.GetFloat("nan", 1.0f)));
    EXPECT_EQ(s.GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(s.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(s.GetString("bin"), binary);
}

TEST_P(PreferenceContract, KeysWithQuotesAndSqlAreStoredLiterally) {
    PreferenceStore& s = *store_;
    // Quotes and SQL text would break a statement built by joining strings, and "%" and "_" would
    // act as wildcards under LIKE. The empty key is as valid as the others.
    const std::vector<std::string> keys = {
        "it's",        "\"quoted\"", "a'; DROP TABLE preferences; --",
        "%",           "_",          "x' OR '1'='1",
        "line\nbreak", "",           "ключ",
    };
    // All keys are written before any is read, so two keys treated as one would show as a wrong
    // number. Adding 100 keeps the values, 100 to 108, away from 0, which GetInt returns for a
    // missing key.
    for (std::size_t i = 0; i < keys.size(); ++i) s.SetInt(keys[i], static_cast<int>(i) + 100);
    s.SetString("plain", "value with 'quotes'; DELETE FROM preferences;");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(s.HasKey(keys[i])) << keys[i];
        EXPECT_EQ(s.GetInt(keys[i]), static_cast<int>(i) + 100) << keys[i];
    }
    EXPECT_EQ(s.GetString("plain"), "value with 'quotes'; DELETE FROM preferences;");
    // The keys "%" and "_" are stored at this point, and either one would match "x" if stored keys
    // were used as patterns.
    EXPECT_FALSE(s.HasKey("x")) << "wildcards are not patterns";
    EXPECT_FALSE(s.HasKey("its"));

    // As a pattern, "%" would match every key and empty the store, so the keys checked next show
    // that deletion compares exactly.
    s.DeleteKey("%");
    EXPECT_FALSE(s.HasKey("%"));
    EXPECT_TRUE(s.HasKey("_")) << "deleting one key leaves the others";
    EXPECT_TRUE(s.HasKey("it's"));
}

TEST_P(PreferenceContract, DeleteKeyAndDeleteAll) {
    PreferenceStore& s = *store_;
    s.SetInt("a", 1);
    s.SetFloat("b", 2.0f);
    s.SetString("c", "3");
    s.DeleteKey("a");
    // Deleting a key that was never set is allowed and changes nothing.
    s.DeleteKey("never set");
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_EQ(s.GetInt("a", 9), 9);
    EXPECT_TRUE(s.HasKey("b"));
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("b"));
    EXPECT_FALSE(s.HasKey("c"));
    // Reuses a key that was deleted earlier, so neither DeleteKey nor DeleteAll may leave anything
    // behind that blocks a new value.
    s.SetInt("a", 4);
    EXPECT_EQ(s.GetInt("a"), 4) << "the store works on after DeleteAll";
}

INSTANTIATE_TEST_SUITE_P(
    Stores, PreferenceContract,
    ::testing::Values(StoreKind{"Memory",
                                [](const fs::path&) -> std::unique_ptr<PreferenceStore> {
                                    return std::make_unique<engine::MemoryPreferenceStore>();
                                }},
                      StoreKind{"Sqlite",
                                [](const fs::path& folder) -> std::unique_ptr<PreferenceStore> {
                                    // Calls Open directly instead of OpenPreferenceStore, which
                                    // can fall back to a memory store. With the fallback, a broken
                                    // SQLite store could pass the whole contract as a second
                                    // memory run.
                                    auto opened = engine::SqlitePreferenceStore::Open(
                                        folder / "prefs.sqlite");
                                    // EXPECT is needed because ASSERT returns without a value,
                                    // which a lambda returning a pointer can't do.
                                    EXPECT_EQ(opened.problem, engine::PreferenceFileProblem::None)
                                        << opened.error;
                                    // The move is required: a member of a local object isn't moved
                                    // implicitly on return, and a unique_ptr can't be copied.
                                    return std::move(opened.store);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

using SqlitePrefs = TempFolder;

TEST_F(SqlitePrefs, ValuesSurviveClosingAndReopeningAndDeletionsToo) {
    // Two folder levels are missing, so creating just the last one wouldn't be enough.
    fs::path file = folder_ / "nested" / "deeper" / "preferences.sqlite";
    {
        LogCapture log;
        auto s = engine::OpenPreferenceStore(file);
        EXPECT_TRUE(fs::exists(file)) << "the folder is created";
        s->SetInt("KivGame_Level", 12);
        s->SetFloat("KivAnalytics_HighScore", 1234.5f);
        s->SetString("SelectedLanguageCode", "fr");
        s->SetString("gone", "x");
        s->DeleteKey("gone");
        EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
    }
    LogCapture log;
    auto s = engine::OpenPreferenceStore(file);
    // OpenPreferenceStore returns the interface type, so the cast is how a test tells a SQLite
    // store from the memory fallback.
    EXPECT_NE(dynamic_cast<engine::SqlitePreferenceStore*>(s.get()), nullptr);
    EXPECT_EQ(s->GetInt("KivGame_Level"), 12);
    EXPECT_EQ(s->GetFloat("KivAnalytics_HighScore"), 1234.5f);
    EXPECT_EQ(s->GetString("SelectedLanguageCode"), "fr");
    EXPECT_FALSE(s->HasKey("gone"));
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
    EXPECT_TRUE(FilesStartingWith(file.parent_path(), "preferences.sqlite.corrupt").empty());
}

TEST_F(SqlitePrefs, EveryWriteIsCommittedWhenItReturnsInWalModeWithFullSync) {
    fs::path file = folder_ / "preferences.sqlite";
    auto s = engine::OpenPreferenceStore(file);
    s->SetInt("level", 5);

    // Another connection sees the value while the store is still open: nothing waits in a
    // transaction or a cache.
    sqlite3* db = nullptr;
    // The second connection is read-only, so it can't create the file or change what it is
    // checking.
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM preferences WHERE key = 'level'", -1, &st,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 5);
    sqlite3_finalize(st);
    // WAL mode is recorded in the database file, so a separate connection reports the mode the
    // store chose.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST_F(SqlitePrefs, AValueSetJustBeforeTheProcessDiesIsKept) {
    fs::path file = folder_ / "preferences.sqlite";
    // The block runs in a child process, which exits without unwinding. The child must write to
    // the parent's folder_, which holds while the death test simply forks; the "threadsafe" style
    // reruns the test from its start and would choose another random folder.
    EXPECT_EXIT(
        {
            auto s = engine::OpenPreferenceStore(file);
            s->SetInt("KivGame_Level", 41);
            s->SetInt("KivGame_Level", 42);
            s->SetString("SelectedLanguageCode", "de");
            std::_Exit(0);  // no destructor, no close, no checkpoint
        },
        ::testing::ExitedWithCode(0), "");
    LogCapture log;
    // The child left its writes in the WAL, so this open has to recover them. Expecting 42 rather
    // than 41 shows that the last write was kept, not just an earlier one.
    auto s = engine::OpenPreferenceStore(file);
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
    EXPECT_EQ(s->GetInt("KivGame_Level"), 42);
    EXPECT_EQ(s->GetString("SelectedLanguageCode"), "de");
}

TEST_F(SqlitePrefs, ACorruptFileIsKeptAsideWithItsJournalAndAnEmptyWorkingStoreResults) {
    fs::path file = folder_ / "preferences.sqlite";
    const std::string garbage = "this is not a database, it is garbage that must not be lost";
    WriteFile(file, garbage);
    // SQLite finds a journal by the database's name. If this one stayed behind, it would sit
    // beside the fresh database as though it belonged to it.
    WriteFile(fs::path(file.string() + "-wal"), "stale journal");

    LogCapture log;
    auto s = engine::OpenPreferenceStore(file);
    ASSERT_NE(s, nullptr);
    std::vector<std::string> errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("not a database"), std::string::npos) << errors[0];

    // The file, its journal, and the shared-memory index SQLite made while looking at it.
    std::vector<fs::path> aside = FilesStartingWith(folder_, "preferences.sqlite.corrupt-");
    // At least two rather than exactly two, because a "-shm" file may have been moved as well. The
    // sort in FilesStartingWith puts the database itself first.
    ASSERT_GE(aside.size(), 2u);
    EXPECT_EQ(ReadFile(aside[0]), garbage) << "the bad file is kept byte for byte";
    EXPECT_EQ(ReadFile(aside[0].string() + "-wal"), "stale journal");
    // ReadFile gives an empty string for a missing file, so this holds whether the fresh store has
    // a WAL of its own or none.
    EXPECT_NE(ReadFile(file.string() + "-wal"), "stale journal") << "the fresh store never sees it";
    EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << "the error says where";

    EXPECT_FALSE(s->HasKey("anything"));
    s->SetInt("level", 2);
    // Closes the store before the same path is opened again, so the value read next comes from
    // disk.
    s.reset();
    LogCapture again;
    auto reopened = engine::OpenPreferenceStore(file);
    EXPECT_EQ(reopened->GetInt("level"), 2) << "the fresh store persists";
    EXPECT_TRUE(again.Messages(LogLevel::Error).empty());
}

TEST_F(SqlitePrefs, ASecondCorruptionInTheSameSecondKeepsBothFiles) {
    fs::path file = folder_ / "preferences.sqlite";
    LogCapture log;
    WriteFile(file, "first garbage, not a database at all");
    // The reset closes the fresh store at once, so the next WriteFile replaces a database that no
    // connection has open.
    engine::OpenPreferenceStore(file).reset();
    WriteFile(file, "second garbage, not a database either");
    engine::OpenPreferenceStore(file).reset();
    std::vector<fs::path> aside = FilesStartingWith(folder_, "preferences.sqlite.corrupt-");
    std::vector<std::string> contents;
    // Journal companions may be moved aside too, so they are skipped and just the main files are
    // compared.
    for (const fs::path& p : aside)
        if (p.string().find("-wal") == std::string::npos &&
            p.string().find("-shm") == std::string::npos)
            contents.push_back(ReadFile(p));
    // The names of the kept files needn't sort in the order the files were damaged, so the
    // contents are sorted before the comparison.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first garbage, not a database at all",
                                                  "second garbage, not a database either"}));
}

// The SQL builds a valid SQLite database that isn't a preference store, so the problem can't be
// found from the file format alone.
struct WrongSchemaCase {
    const char* name;
    const char* sql;
};

class SqliteWrongSchema : public TempFolder,
                          public ::testing::WithParamInterface<WrongSchemaCase> {};

TEST_P(SqliteWrongSchema, IsKeptAsideAndReplaced) {
    fs::path file = folder_ / "preferences.sqlite";
    // The file doesn't exist yet; Exec creates it and closes it again before the store opens it.
    Exec(file, GetParam().sql);
    LogCapture log;
    auto s = engine::OpenPreferenceStore(file);
    std::vector<std::string> errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file.string()), std::string::npos);
    EXPECT_NE(errors[0].find("wrong schema"), std::string::npos) << errors[0];
    // Exactly one entry: Exec closed its connection without using WAL mode, so the database has no
    // journal to move with it.
    EXPECT_EQ(FilesStartingWith(folder_, "preferences.sqlite.corrupt-").size(), 1u);
    s->SetString("k", "v");
    EXPECT_EQ(s->GetString("k"), "v");
}

// The cases come step by step closer to the real table: another table, the right table with other
// columns, then the right column names without a primary key. The last one shows that comparing
// names isn't enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqliteWrongSchema,
    ::testing::Values(
        WrongSchemaCase{"OtherTable", "CREATE TABLE scores (player TEXT, points INTEGER)"},
        WrongSchemaCase{"OtherColumns", "CREATE TABLE preferences (name TEXT PRIMARY KEY, data)"},
        WrongSchemaCase{"NoPrimaryKey", "CREATE TABLE preferences (key TEXT, type TEXT, value)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqlitePrefs, AnEmptyFileIsAFreshDatabaseNotACorruption) {
    fs::path file = folder_ / "preferences.sqlite";
    // SQLite treats a file of zero length as a new, empty database, so there is nothing to keep
    // aside.
    WriteFile(file, "");
    LogCapture log;
    auto s = engine::OpenPreferenceStore(file);
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
    EXPECT_NE(dynamic_cast<engine::SqlitePreferenceStore*>(s.get()), nullptr);
    EXPECT_TRUE(FilesStartingWith(folder_, "preferences.sqlite.corrupt").empty());
}

TEST_F(SqlitePrefs, RowsOfUnknownOrMismatchedTypeReadAsDefaults) {
    fs::path file = folder_ / "preferences.sqlite";
    // Opening and closing once creates the table with the store's own schema, so that Exec can add
    // rows the store's setters would never write.
    engine::OpenPreferenceStore(file).reset();
    Exec(file,
         "INSERT INTO preferences VALUES ('odd', 'blob', x'00'), ('bad int', 'int', 'text'), "
         "('huge', 'int', 9999999999)");
    LogCapture log;
    auto s = engine::OpenPreferenceStore(file);
    // HasKey reports that the row exists, whatever its type. A key can therefore be present while
    // every typed getter returns the default.
    EXPECT_TRUE(s->HasKey("odd"));
    EXPECT_EQ(s->GetString("odd", "d"), "d");
    EXPECT_EQ(s->GetInt("bad int", -1), -1);
    // 9999999999 is above the int maximum of 2147483647. Cutting it to 32 bits would give
    // 1410065407, a believable but wrong number, so the default is returned instead.
    EXPECT_EQ(s->GetInt("huge", -1), -1) << "out of the int range";
}

TEST_F(SqlitePrefs, AnUnwritableLocationFallsBackToMemoryWithAClearError) {
    // A regular file where the folder should be: no process, root included, can create it.
    WriteFile(folder_ / "blocker", "a file, not a folder");
    fs::path file = folder_ / "blocker" / "data" / "preferences.sqlite";
    LogCapture log;
    auto s = engine::OpenPreferenceStore(file);
    ASSERT_NE(s, nullptr);
    // The caller still gets a usable store rather than null, so game code needs no special path
    // for a failed open.
    EXPECT_NE(dynamic_cast<engine::MemoryPreferenceStore*>(s.get()), nullptr);
    std::vector<std::string> errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("will not persist"), std::string::npos) << errors[0];
    s->SetInt("level", 3);
    EXPECT_EQ(s->GetInt("level"), 3) << "play goes on";
    EXPECT_EQ(ReadFile(folder_ / "blocker"), "a file, not a folder");
}

TEST_F(SqlitePrefs, AFolderInPlaceOfTheFileIsMovedAsideNotDeleted) {
    fs::path file = folder_ / "preferences.sqlite";
    // Creates a folder under the database's own name, which SQLite can't open as a file.
    fs::create_directories(file);
    WriteFile(file / "inside.txt", "keep me");
    LogCapture log;
    auto s = engine::OpenPreferenceStore(file);
    EXPECT_EQ(log.Messages(LogLevel::Error).size(), 1u);
    std::vector<fs::path> aside = FilesStartingWith(folder_, "preferences.sqlite.corrupt-");
    // One entry means the folder was moved whole, with its content still inside.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0] / "inside.txt"), "keep me");
    s->SetInt("a", 1);
    EXPECT_EQ(s->GetInt("a"), 1);
    EXPECT_NE(dynamic_cast<engine::SqlitePreferenceStore*>(s.get()), nullptr);
}

}  // namespace

// Files damaged in ways that open without complaint: each is kept aside byte for byte, a fresh
// store takes its place and persists, and one error names the file and what is wrong.
struct DamagedFileCase {
    // Each case pairs a change to the raw bytes with the words the error must contain, so the test
    // checks that the right fault was found and not merely that opening failed.
    const char* name;
    // Damages the closed store file.
    void (*damage)(std::string& bytes);
    const char* problem;
};
// Without this, GoogleTest prints a parameter as raw bytes, which here are pointers that can
// differ from run to run.
std::ostream& operator<<(std::ostream& os, const DamagedFileCase& c) { return os << c.name; }

class SqliteDamagedFile : public TempFolder,
                          public ::testing::WithParamInterface<DamagedFileCase> {};

TEST_P(SqliteDamagedFile, IsKeptAsideAndAFreshStorePersists) {
    fs::path file = folder_ / "preferences.sqlite";
    {
        auto s = engine::OpenPreferenceStore(file);
        s->SetInt("KivGame_Level", 7);
        s->SetInt("KivAnalytics_GameCount", 31);
        s->SetString("SelectedLanguageCode", "fr");
    }
    // The inner block has closed the store. Closing the last connection moves the WAL's content
    // into the main file, so these bytes hold the three values and the damage lands on real data.
    std::string bytes = ReadFile(file);
    GetParam().damage(bytes);
    WriteFile(file, bytes);

    LogCapture log;
    auto s = engine::OpenPreferenceStore(file);
    ASSERT_NE(dynamic_cast<engine::SqlitePreferenceStore*>(s.get()), nullptr);
    std::vector<std::string> errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(log.Messages());
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().problem), std::string::npos) << errors[0];
    std::vector<fs::path> aside = FilesStartingWith(folder_, "preferences.sqlite.corrupt-");
    ASSERT_GE(aside.size(), 1u);
    // Comparing with the damaged bytes also shows that the checks made while opening didn't alter
    // the file before it was moved.
    EXPECT_EQ(ReadFile(aside[0]), bytes) << "the damaged file is kept byte for byte";

    EXPECT_FALSE(s->HasKey("KivGame_Level")) << "a fresh store";
    s->SetInt("KivAnalytics_GameCount", 1);
    s.reset();
    LogCapture again;
    auto reopened = engine::OpenPreferenceStore(file);
    EXPECT_EQ(reopened->GetInt("KivAnalytics_GameCount"), 1) << "the fresh store keeps writes";
    EXPECT_TRUE(again.Messages(LogLevel::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqliteDamagedFile,
    ::testing::Values(
        // The write version in the header: above 2, SQLite reads the file but refuses writes.
        DamagedFileCase{"HeaderMarkedReadOnly", [](std::string& b) { b[18] = 3; },
                        "marked read-only"},
        // One byte of a stored key: the quick check passes, the key index no longer matches.
        DamagedFileCase{"OneByteOfAKeyChanged",
                        [](std::string& b) {
                            // The first match is one stored copy of the key, in the table or in
                            // its index; the other copy stays as it was, so the two disagree. The
                            // name becomes "KivXnalytics_GameCount", of the same length, so the
                            // page layout remains valid.
                            std::size_t at = b.find("KivAnalytics_GameCount");
                            // ASSERT is allowed here because the lambda returns nothing. It guards
                            // the write below against npos if the key isn't found in the file.
                            ASSERT_NE(at, std::string::npos);
                            b[at + 3] = 'X';
                        },
                        "integrity check failed"}),
    [](const auto& info) { return std::string(info.param.name); });

// A data folder that cannot be written (a read-only folder or mount, a copied install): the
// stored values are read and used, one error says that nothing new is kept, and the file is
// left exactly as it was.
// (A killed run's WAL that is itself writable keeps the store writable, folder or not.)
struct ReadOnlyCase {
    const char* name;
    bool killed;        // the last run ended without closing the store (its WAL is left)
    bool fileReadOnly;  // the file itself is read-only too
};
// GoogleTest uses this to show the case by its name instead of by its raw bytes.
void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }

class SqliteReadOnlyFolder : public TempFolder, public ::testing::WithParamInterface<ReadOnlyCase> {
protected:
    void TearDown() override {
        fs::permissions(folder_, fs::perms::owner_all);
        TempFolder::TearDown();
    }
};

TEST_P(SqliteReadOnlyFolder, TheStoredValuesAreReadAndOneErrorSaysNothingNewIsKept) {
    // The read-only folder is a subfolder, so folder_ itself stays writable and can be cleaned up.
    const fs::path data = folder_ / "data";
    const fs::path file = data / "preferences.sqlite";
    if (GetParam().killed) {
        EXPECT_EXIT(
            {
                auto s = engine::OpenPreferenceStore(file);
                s->SetInt("KivGame_Level", 6);
                s->SetString("SelectedLanguageCode", "fr");
                std::_Exit(0);  // no close, no checkpoint: the values are in the WAL
            },
            ::testing::ExitedWithCode(0), "");
        // Confirms the setup: without a leftover WAL this case would be the same as a closed
        // store.
        ASSERT_TRUE(fs::exists(fs::path(file.string() + "-wal")));
    } else {
        auto s = engine::OpenPreferenceStore(file);
        s->SetInt("KivGame_Level", 6);
        s->SetString("SelectedLanguageCode", "fr");
    }
    if (GetParam().fileReadOnly)
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    // Read and execute without write: files in the folder can be listed and opened, but none can
    // be created, renamed or removed. That rules out both new SQLite companion files and moving
    // the database aside.
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    // The listing and the bytes are taken after the setup and before the open, so any difference
    // found later was made by the store.
    const std::vector<fs::path> before = FilesStartingWith(data, "");
    const std::string bytes = ReadFile(file);

    {
        testing_support::ObeyFileModes obey;
        LogCapture log;
        auto s = engine::OpenPreferenceStore(file);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetInt("KivGame_Level"), 6) << "the stored level plays";
        EXPECT_EQ(s->GetString("SelectedLanguageCode"), "fr");
        // Overwrites a value that was read from the file, so the copy in memory must win over the
        // stored one for the rest of the run.
        s->SetInt("KivGame_Level", 7);
        EXPECT_EQ(s->GetInt("KivGame_Level"), 7) << "play goes on in memory";
        const std::vector<std::string> errors = log.Messages(LogLevel::Error);
        // The message is built when the check fails, and the list may then be empty, so the second
        // error is read only if there is one.
        ASSERT_EQ(errors.size(), 1u) << (errors.size() < 2 ? "" : errors[1]);
        EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("will not persist"), std::string::npos) << errors[0];
        // A database that merely can't be written is still good, so the error must not describe it
        // in the words for a bad file.
        EXPECT_EQ(errors[0].find("unusable"), std::string::npos) << errors[0];
    }
    EXPECT_EQ(FilesStartingWith(data, ""), before) << "nothing moved aside or made";
    EXPECT_EQ(ReadFile(file), bytes);

    // Writable again, the store holds what it held.
    fs::permissions(data, fs::perms::owner_all);
    // Applies to all cases; where the file was never made read-only, it still leaves it readable
    // and writable by the owner.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    LogCapture log;
    auto s = engine::OpenPreferenceStore(file);
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
    // The result is 6 and not 7: the value set during the read-only run lived in memory and was
    // never written later. For the killed run, this open also recovers the values from the WAL.
    EXPECT_EQ(s->GetInt("KivGame_Level"), 6);
}

INSTANTIATE_TEST_SUITE_P(Cases, SqliteReadOnlyFolder,
                         ::testing::Values(ReadOnlyCase{"ClosedStore", false, false},
                                           ReadOnlyCase{"ClosedReadOnlyFile", false, true},
                                           ReadOnlyCase{"KilledRunReadOnlyFile", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });
