// The SQLite preference store: opening and checking the file, typed reads and durable writes.
// Keys and values always travel as bound parameters of prepared statements.
#include "platform/prefs/sqlite_preference_store.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <limits>
#include <optional>
#include <vector>

#include "platform/log/log.h"
#include "platform/prefs/memory_preference_store.h"

namespace engine {

namespace {

constexpr int kBusyTimeoutMs = 5000;

// The type column, by index of the alternative in PreferenceValue.
constexpr const char* kTypeNames[] = {"int", "float", "string"};

// Problems that say nothing about the file itself.
bool IsTransient(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT: return true;
        default: return false;
    }
}

std::string Describe(sqlite3* db, int code) {
    const char* message = db ? sqlite3_errmsg(db) : nullptr;
    return message ? std::string(message) : std::string(sqlite3_errstr(code));
}

// Runs a statement that needs no parameters and collects the first column of every row.
int Query(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(raw, 0);
        rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(raw);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Problems of a connection that may read but not write: the file, its folder (where the
// journal or the WAL index must be made) or the file system refuses writes.
bool IsRefusedWrite(int code) {
    switch (code & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM: return true;
        default: return false;
    }
}

struct Failure {
    PreferenceFileProblem problem;
    std::string error;
    // The file could not be written where it needed to be; a read-only connection may still
    // read it.
    bool refusedWrite = false;
};

Failure FromCode(sqlite3* db, int code, std::string_view what) {
    PreferenceFileProblem problem =
        IsTransient(code) ? PreferenceFileProblem::Unavailable : PreferenceFileProblem::Unusable;
    return {problem, fmt::format("{}: {}", what, Describe(db, code)), IsRefusedWrite(code)};
}

// How a connection reaches the file.
enum class Access {
    ReadWrite,
    // Reads through SQLite's locks and journal: works where the WAL index exists or can be made.
    ReadOnly,
    // Reads the file as it lies, without locks or WAL index: for a folder where nothing can be
    // made, and only when no WAL content waits to be read (it would be missed).
    Immutable,
};

// A URI naming `file` for SQLite, with the characters that URIs reserve escaped.
std::string FileUri(const std::filesystem::path& file, std::string_view query) {
    std::error_code ec;
    const std::string path = std::filesystem::absolute(file, ec).string();
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '?' || c == '#' || c == '%' || c < 0x20 || c >= 0x7f)
            uri += fmt::format("%{:02X}", c);
        else
            uri += static_cast<char>(c);
    }
    uri += "?";
    uri += query;
    return uri;
}

// The WAL of `file` holds frames a reader must see (left by a run that ended without closing).
bool HasWalContent(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path wal = file;
    wal += "-wal";
    const auto size = std::filesystem::file_size(wal, ec);
    return !ec && size > 0;
}

// A database this process may write can still refuse every write: a file whose header marks
// it read-only opens without complaint. A write that is rolled back tells, and leaves the file
// as it was.
std::optional<Failure> ProbeWrite(sqlite3* db) {
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        rc =
            sqlite3_exec(db, "CREATE TABLE crowdrunner_write_probe (x)", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) return std::nullopt;
    if ((rc & 0xff) == SQLITE_READONLY)
        return Failure{
            PreferenceFileProblem::Unusable,
            fmt::format("it refuses every write ({}); it is marked read-only", Describe(db, rc))};
    return FromCode(db, rc, "cannot write it");
}

// Checks that the file holds a sound database with our table, creating the table in an empty
// database. Returns the failure, if any.
std::optional<Failure> CheckAndPrepare(sqlite3* db, bool readOnly) {
    // The full check, not the quick one: a damaged key passes the quick check (which does not
    // compare the table with its key index) and would then read as absent at every launch.
    // Measured on the game's own store (13 keys): 8 us against 6 us for the quick check; on
    // 1,000 keys 0.18 ms against 0.06 ms.
    std::vector<std::string> rows;
    int rc = Query(db, "PRAGMA integrity_check", rows);
    if (rc != SQLITE_OK) return FromCode(db, rc, "cannot read it");
    if (rows.empty() || rows.front() != "ok")
        return Failure{
            PreferenceFileProblem::Unusable,
            "integrity check failed: " + (rows.empty() ? std::string("no result") : rows.front())};

    rows.clear();
    rc = Query(db, "SELECT name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%'", rows);
    if (rc != SQLITE_OK) return FromCode(db, rc, "cannot read its schema");
    bool hasTable = false;
    for (const std::string& name : rows) hasTable = hasTable || name == "preferences";
    if (!hasTable && !rows.empty())
        return Failure{PreferenceFileProblem::Unusable,
                       "wrong schema: it holds other data and no preferences table"};

    if (hasTable) {
        sqlite3_stmt* raw = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('preferences')", -1,
                                &raw, nullptr);
        if (rc != SQLITE_OK) return FromCode(db, rc, "cannot read its schema");
        std::vector<std::string> columns;
        std::string primaryKey;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            std::string name = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
            if (sqlite3_column_int(raw, 1) == 1) primaryKey = name;
            columns.push_back(std::move(name));
        }
        sqlite3_finalize(raw);
        if (rc != SQLITE_DONE) return FromCode(db, rc, "cannot read its schema");
        if (columns != std::vector<std::string>{"key", "type", "value"} || primaryKey != "key")
            return Failure{PreferenceFileProblem::Unusable,
                           "wrong schema: the preferences table does not have the columns key, "
                           "type and value with key as primary key"};
    }
    if (readOnly) return std::nullopt;
    if (hasTable)
        if (auto failure = ProbeWrite(db)) return failure;

    // WAL with full synchronisation: a commit is on disk when it returns, and a crash in the
    // middle of one leaves the last committed state. Where WAL is unavailable the rollback
    // journal with full synchronisation gives the same guarantee.
    rows.clear();
    rc = Query(db, "PRAGMA journal_mode=WAL", rows);
    if (rc != SQLITE_OK) return FromCode(db, rc, "cannot set its journal mode");
    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return FromCode(db, rc, "cannot set its synchronisation");
    if (!hasTable) {
        rc = sqlite3_exec(db,
                          "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, "
                          "type TEXT NOT NULL, value)",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return FromCode(db, rc, "cannot create its table");
    }
    return std::nullopt;
}

// Resets a statement when a read or write is over, whatever way it ends.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

int BindKey(sqlite3_stmt* statement, std::string_view key) {
    return sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const void* bytes = sqlite3_column_blob(statement, column);
    int size = sqlite3_column_bytes(statement, column);
    return bytes ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size))
                 : std::string();
}

// The value of a row whose columns 0 and 1 are type and value; none when the row does not hold
// a well-formed value of a known type.
std::optional<PreferenceValue> DecodeRow(sqlite3_stmt* s) {
    std::string type = ColumnText(s, 0);
    int storage = sqlite3_column_type(s, 1);
    if (type == kTypeNames[0]) {
        if (storage != SQLITE_INTEGER) return std::nullopt;
        sqlite3_int64 v = sqlite3_column_int64(s, 1);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return std::nullopt;
        return PreferenceValue(static_cast<int>(v));
    }
    if (type == kTypeNames[1]) {
        // SQLite keeps a NaN as NULL.
        if (storage == SQLITE_NULL) return PreferenceValue(std::numeric_limits<float>::quiet_NaN());
        if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) return std::nullopt;
        return PreferenceValue(static_cast<float>(sqlite3_column_double(s, 1)));
    }
    if (type == kTypeNames[2]) {
        if (storage != SQLITE_TEXT) return std::nullopt;
        return PreferenceValue(ColumnText(s, 1));
    }
    return std::nullopt;
}

}  // namespace

void SqlitePreferenceStore::StatementDeleter::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path file) : file_(std::move(file)) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    set_.reset();
    delete_.reset();
    deleteAll_.reset();
    stage_.reset();
    unstage_.reset();
    if (db_) sqlite3_close_v2(db_);
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::Open(const std::filesystem::path& file) {
    struct Attempt {
        OpenResult result;
        bool refusedWrite = false;
    };
    auto attempt = [&file](Access access) {
        Attempt out;
        OpenResult& result = out.result;
        std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(file));
        auto fail = [&](Failure failure) {
            result.problem = failure.problem;
            result.error = std::move(failure.error);
            out.refusedWrite = failure.refusedWrite;
            return std::move(out);
        };

        int rc = SQLITE_OK;
        switch (access) {
            case Access::ReadWrite:
                rc = sqlite3_open_v2(file.c_str(), &store->db_,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
                break;
            case Access::ReadOnly:
                rc = sqlite3_open_v2(file.c_str(), &store->db_, SQLITE_OPEN_READONLY, nullptr);
                break;
            case Access::Immutable:
                rc = sqlite3_open_v2(FileUri(file, "immutable=1").c_str(), &store->db_,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
                break;
        }
        if (rc != SQLITE_OK) return fail(FromCode(store->db_, rc, "cannot open it"));
        sqlite3_extended_result_codes(store->db_, 1);
        sqlite3_busy_timeout(store->db_, kBusyTimeoutMs);
        // Until the file has passed the checks, closing must not checkpoint a journal into it
        // or delete the journal: a bad file is kept as it was found.
        sqlite3_db_config(store->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        bool readOnly = sqlite3_db_readonly(store->db_, "main") == 1;
        if (auto failure = CheckAndPrepare(store->db_, readOnly)) return fail(std::move(*failure));
        sqlite3_db_config(store->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

        struct {
            Statement& target;
            const char* sql;
        } statements[] = {
            {store->set_,
             "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3) "
             "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
            {store->delete_, "DELETE FROM preferences WHERE key = ?1"},
            {store->deleteAll_, "DELETE FROM preferences"},
        };
        for (auto& s : statements) {
            sqlite3_stmt* raw = nullptr;
            rc =
                sqlite3_prepare_v3(store->db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
            if (rc != SQLITE_OK)
                return fail(FromCode(store->db_, rc, "cannot prepare its statements"));
            s.target.reset(raw);
        }

        if (readOnly) {
            result.problem = PreferenceFileProblem::ReadOnly;
            result.error = "the file cannot be written";
        }
        store->CopyTo(store->cache_);
        store->FindUndecodedKeys();
        result.store = std::move(store);
        return out;
    };

    Attempt readWrite = attempt(Access::ReadWrite);
    if (!readWrite.refusedWrite) return std::move(readWrite.result);
    // Something refused a write that reading and writing needs (a read-only folder, where the
    // WAL index cannot be made, or a read-only mount). What is stored can still be read.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::move(readWrite.result);
    Attempt reading = attempt(Access::ReadOnly);
    if (!reading.result.store && reading.refusedWrite && !HasWalContent(file))
        reading = attempt(Access::Immutable);
    if (!reading.result.store) {
        // A fault of the file itself outranks the refused write.
        if (!reading.refusedWrite) return std::move(reading.result);
        return std::move(readWrite.result);
    }
    reading.result.problem = PreferenceFileProblem::ReadOnly;
    reading.result.error = "the file cannot be written (" + readWrite.result.error + ")";
    return std::move(reading.result);
}

void SqlitePreferenceStore::ReportError(std::string_view action, std::string_view key) const {
    Log::Error(fmt::format("Preference store {}: cannot {} '{}': {}", file_.string(), action, key,
                           sqlite3_errmsg(db_)));
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return cache_.HasKey(key) || undecodedKeys_.find(key) != undecodedKeys_.end();
}

int SqlitePreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    return cache_.GetInt(key, defaultValue);
}

float SqlitePreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    return cache_.GetFloat(key, defaultValue);
}

std::string SqlitePreferenceStore::GetString(std::string_view key,
                                             std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    return cache_.GetString(key, defaultValue);
}

void SqlitePreferenceStore::SetInt(std::string_view key, int value) { Write(key, value); }

void SqlitePreferenceStore::SetFloat(std::string_view key, float value) { Write(key, value); }

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
    Write(key, std::string(value));
}

void SqlitePreferenceStore::Write(std::string_view key, const PreferenceValue& value) {
    NoteWrite();
    std::lock_guard lock(mutex_);
    BeginIfNeeded();
    sqlite3_stmt* s = set_.get();
    ResetOnExit reset{s};
    BindKey(s, key);
    sqlite3_bind_text(s, 2, kTypeNames[value.index()], -1, SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(s, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(s, 3, static_cast<double>(*f));
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    if (sqlite3_step(s) != SQLITE_DONE) ReportError("store", key);
    cache_.Set(key, value);
    if (auto it = undecodedKeys_.find(key); it != undecodedKeys_.end()) undecodedKeys_.erase(it);
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
    NoteWrite();
    std::lock_guard lock(mutex_);
    BeginIfNeeded();
    sqlite3_stmt* s = delete_.get();
    ResetOnExit reset{s};
    BindKey(s, key);
    if (sqlite3_step(s) != SQLITE_DONE) ReportError("delete", key);
    cache_.DeleteKey(key);
    if (auto it = undecodedKeys_.find(key); it != undecodedKeys_.end()) undecodedKeys_.erase(it);
}

void SqlitePreferenceStore::DeleteAll() {
    NoteWrite();
    std::lock_guard lock(mutex_);
    BeginIfNeeded();
    sqlite3_stmt* s = deleteAll_.get();
    ResetOnExit reset{s};
    if (sqlite3_step(s) != SQLITE_DONE)
        Log::Error(fmt::format("Preference store {}: cannot delete all values: {}", file_.string(),
                               sqlite3_errmsg(db_)));
    cache_.DeleteAll();
    undecodedKeys_.clear();
}

// ---- transactions ---------------------------------------------------------------------------

void SqlitePreferenceStore::BeginIfNeeded() {
    if (begun_ || !InTransaction()) return;
    // IMMEDIATE: the write lock is taken now, so the commit at the end of the step cannot
    // find the file busy.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK)
        begun_ = true;
    else
        Log::Error(
            fmt::format("Preference store {}: cannot begin a transaction: {}; the "
                        "writes of this step are stored one by one",
                        file_.string(), sqlite3_errmsg(db_)));
}

bool SqlitePreferenceStore::StoreTransaction() {
    std::lock_guard lock(mutex_);
    if (!begun_) return true;
    begun_ = false;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    Log::Error(
        fmt::format("Preference store {}: cannot store the values of this step: {}; "
                    "they are kept for this run only",
                    file_.string(), sqlite3_errmsg(db_)));
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// ---- staged texts ---------------------------------------------------------------------------

sqlite3_stmt* SqlitePreferenceStore::Prepared(Statement& statement, const char* sql) {
    if (!statement) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) !=
            SQLITE_OK) {
            ReportError("prepare", sql);
            return nullptr;
        }
        statement.reset(raw);
    }
    return statement.get();
}

bool SqlitePreferenceStore::HasStagedTable() const {
    if (stagedTableMade_) return true;
    std::vector<std::string> rows;
    return Query(db_,
                 "SELECT name FROM sqlite_schema WHERE type = 'table' AND "
                 "name = 'staged_texts'",
                 rows) == SQLITE_OK &&
           !rows.empty();
}

std::optional<std::int64_t> SqlitePreferenceStore::StageText(std::string_view queue,
                                                             std::string_view text) {
    NoteWrite();
    std::lock_guard lock(mutex_);
    BeginIfNeeded();
    if (!stagedTableMade_) {
        if (sqlite3_exec(db_,
                         "CREATE TABLE IF NOT EXISTS staged_texts (id INTEGER PRIMARY KEY, "
                         "queue TEXT NOT NULL, text TEXT NOT NULL)",
                         nullptr, nullptr, nullptr) != SQLITE_OK) {
            ReportError("stage a text of", queue);
            return std::nullopt;
        }
        stagedTableMade_ = true;
    }
    sqlite3_stmt* s = Prepared(stage_, "INSERT INTO staged_texts (queue, text) VALUES (?1, ?2)");
    if (!s) return std::nullopt;
    ResetOnExit reset{s};
    BindKey(s, queue);
    sqlite3_bind_text(s, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    if (sqlite3_step(s) != SQLITE_DONE) {
        ReportError("stage a text of", queue);
        return std::nullopt;
    }
    return sqlite3_last_insert_rowid(db_);
}

std::vector<StagedText> SqlitePreferenceStore::StagedTexts(std::string_view queue) const {
    std::lock_guard lock(mutex_);
    std::vector<StagedText> texts;
    if (!HasStagedTable()) return texts;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT id, text FROM staged_texts WHERE queue = ?1 ORDER BY id",
                           -1, &raw, nullptr) != SQLITE_OK) {
        ReportError("read the staged texts of", queue);
        return texts;
    }
    Statement s(raw);
    BindKey(raw, queue);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
        texts.push_back(StagedText{sqlite3_column_int64(raw, 0), ColumnText(raw, 1)});
    if (rc != SQLITE_DONE) ReportError("read the staged texts of", queue);
    return texts;
}

void SqlitePreferenceStore::RemoveStagedTexts(const std::vector<std::int64_t>& ids) {
    if (ids.empty()) return;
    NoteWrite();
    std::lock_guard lock(mutex_);
    if (!HasStagedTable()) return;
    BeginIfNeeded();
    sqlite3_stmt* s = Prepared(unstage_, "DELETE FROM staged_texts WHERE id = ?1");
    if (!s) return;
    // One statement per id; outside a step they still go as one transaction.
    const bool own = !begun_ && sqlite3_get_autocommit(db_) &&
                     sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (std::int64_t id : ids) {
        ResetOnExit reset{s};
        sqlite3_bind_int64(s, 1, id);
        if (sqlite3_step(s) != SQLITE_DONE) ReportError("remove a staged text", std::to_string(id));
    }
    if (own && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        ReportError("remove the staged texts", "*");
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void SqlitePreferenceStore::FindUndecodedKeys() {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key FROM preferences", -1, &raw, nullptr) != SQLITE_OK) {
        ReportError("read", "*");
        return;
    }
    Statement s(raw);
    while (sqlite3_step(raw) == SQLITE_ROW) {
        std::string key = ColumnText(raw, 0);
        if (!cache_.HasKey(key)) undecodedKeys_.insert(std::move(key));
    }
}

void SqlitePreferenceStore::CopyTo(MemoryPreferenceStore& target) const {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT type, value, key FROM preferences", -1, &raw, nullptr) !=
        SQLITE_OK) {
        ReportError("read", "*");
        return;
    }
    Statement s(raw);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        if (std::optional<PreferenceValue> value = DecodeRow(raw))
            target.Set(ColumnText(raw, 2), std::move(*value));
    }
    if (rc != SQLITE_DONE) ReportError("read", "*");
}

}  // namespace engine
