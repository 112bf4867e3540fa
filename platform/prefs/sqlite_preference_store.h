// The persistent preference store: one SQLite file in the persistent data folder. Outside a
// transaction every write is its own, committed in WAL mode with full synchronisation, so a
// value is on disk when the setter returns and a crash can neither lose nor corrupt what was
// stored; inside one (PreferenceTransaction) the writes of the step are committed together at
// its end, with the texts staged in it (table staged_texts, made on first use).
// OpenPreferenceStore is the entry point: it copes with missing folders, corrupt files and
// unwritable locations so that play always goes on.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/preference_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Why a preference file could not be opened for reading and writing.
enum class PreferenceFileProblem {
    None,
    // Not a database, corrupt, of another schema, refusing every write although this process
    // may write it (marked read-only in its header), or not openable at all: the file is bad.
    Unusable,
    // A sound store that this process cannot write (the store is still returned for reading).
    ReadOnly,
    // Sound, perhaps, but not usable right now: locked by another process, out of memory or
    // disk space. The file must be left alone.
    Unavailable,
};

class SqlitePreferenceStore final : public PreferenceStore {
public:
    struct OpenResult {
        // Set when problem is None or ReadOnly.
        std::unique_ptr<SqlitePreferenceStore> store;
        PreferenceFileProblem problem = PreferenceFileProblem::None;
        // What was wrong, for the log.
        std::string error;
    };

    // Opens the store in `file`, creating the file and its table when missing. Checks that
    // an existing file is a sound database (full integrity check) holding our table, and that
    // a file this process may write accepts writes. A sound file that cannot be written, or
    // whose folder refuses the files SQLite makes beside it (a read-only folder or mount), is
    // opened for reading only: problem ReadOnly, with the store.
    static OpenResult Open(const std::filesystem::path& file);

    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    const std::filesystem::path& File() const { return file_; }

    bool HasKey(std::string_view key) const override;
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    std::optional<std::int64_t> StageText(std::string_view queue, std::string_view text) override;
    std::vector<StagedText> StagedTexts(std::string_view queue) const override;
    void RemoveStagedTexts(const std::vector<std::int64_t>& ids) override;

    // Copies every stored value into `target`.
    void CopyTo(MemoryPreferenceStore& target) const;

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    explicit SqlitePreferenceStore(std::filesystem::path file);

    void Write(std::string_view key, const PreferenceValue& value);
    void ReportError(std::string_view action, std::string_view key) const;
    void FindUndecodedKeys();
    // Callers hold mutex_. Opens the SQLite transaction at the first write of a step.
    void BeginIfNeeded();
    bool StoreTransaction() override;
    // Callers hold mutex_. The statement, prepared on first use; null (with an error line)
    // when it cannot be.
    sqlite3_stmt* Prepared(Statement& statement, const char* sql);
    bool HasStagedTable() const;

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    Statement set_;
    Statement delete_;
    Statement deleteAll_;
    Statement stage_;
    Statement unstage_;
    // A SQLite transaction is open for the current step.
    bool begun_ = false;
    bool stagedTableMade_ = false;
    // Every value also lives here, filled when the file is opened and kept in step with each
    // write, so that reads (several per analytics event and per frame) never reach the disk.
    MemoryPreferenceStore cache_;
    // Keys whose stored rows hold no value of ours (written by something else): present, but
    // every typed read gives the default.
    std::set<std::string, std::less<>> undecodedKeys_;
    mutable std::mutex mutex_;
};

// Opens the preference store in `file`, creating its folder when needed. Never fails: a file
// that cannot be opened or is corrupt is logged as an error naming it, kept aside as
// "<name>.corrupt-<unix seconds>" (never deleted), and replaced by a fresh store; where nothing
// can be written, the store lives in memory and the error says that values will not persist.
std::unique_ptr<PreferenceStore> OpenPreferenceStore(const std::filesystem::path& file);

}  // namespace engine
