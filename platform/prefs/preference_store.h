// The preference store: typed values under string keys that persist across launches.
// Reads of a missing key, or of a key that holds another type, give the default.
//
// Writes can be grouped into transactions (PreferenceTransaction): what one step of the game
// stores lands together or not at all, so a crash never leaves half a step on disk. Beside the
// values a store can keep staged texts: records that belong with the values of a step (the
// analytics event of that step, say) and are moved elsewhere by their owner afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A text kept beside the preferences until its owner has moved it elsewhere.
struct StagedText {
    std::int64_t id = 0;
    std::string text;
};

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual bool HasKey(std::string_view key) const = 0;
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key,
                                  std::string_view defaultValue = {}) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    // Deletes every value; staged texts stay.
    virtual void DeleteAll() = 0;
    // Outside a transaction every write is durable when it returns; Save exists for callers
    // that want to say so.
    virtual void Save() {}

    // ---- transactions (main thread) -----------------------------------------------------
    // Between BeginTransaction and its CommitTransaction the writes are held back and then
    // stored as one atomic, durable step. Pairs nest: an inner pair joins the outermost one.
    // Reads always see the latest values.
    void BeginTransaction();
    void CommitTransaction();
    bool InTransaction() const { return depth_ > 0; }
    // Whether the open transaction has written anything yet.
    bool HasPendingWrites() const { return pendingWrites_; }

    // Told at the end of every outermost transaction: BeforeCommit may still write (those
    // writes land with the step), AfterCommit runs once the step is stored (`committed` false:
    // it could not be, and an error line said so). Observers are not added or removed while
    // they are being told.
    class CommitObserver {
    public:
        virtual void BeforeCommit(PreferenceStore& store) = 0;
        virtual void AfterCommit(PreferenceStore& store, bool committed) = 0;

    protected:
        ~CommitObserver() = default;
    };
    void AddCommitObserver(CommitObserver& observer);
    void RemoveCommitObserver(CommitObserver& observer);

    // ---- staged texts -------------------------------------------------------------------
    // Texts of a named queue, stored like values: one staged inside a transaction lands with
    // that step or not at all. Their owner reads them back after a restart, moves them where
    // they belong and removes them. A store that cannot keep them returns no id (the caller
    // then goes on without) and lists none.
    virtual std::optional<std::int64_t> StageText(std::string_view queue, std::string_view text) {
        (void)queue;
        (void)text;
        return std::nullopt;
    }
    // The texts of `queue`, oldest first.
    virtual std::vector<StagedText> StagedTexts(std::string_view queue) const {
        (void)queue;
        return {};
    }
    virtual void RemoveStagedTexts(const std::vector<std::int64_t>& ids) { (void)ids; }

protected:
    // Every write of a derived store calls this (on the main thread), so that the transaction
    // knows it has something to store.
    void NoteWrite() {
        if (depth_ > 0) pendingWrites_ = true;
    }
    // The outermost transaction ends with writes to store: true when they are stored.
    virtual bool StoreTransaction() { return true; }

private:
    int depth_ = 0;
    bool pendingWrites_ = false;
    std::vector<CommitObserver*> observers_;
};

// Keeps a transaction open for its lifetime: the writes made meanwhile land together.
class PreferenceTransaction {
public:
    explicit PreferenceTransaction(PreferenceStore& store) : store_(store) {
        store_.BeginTransaction();
    }
    ~PreferenceTransaction() { store_.CommitTransaction(); }
    PreferenceTransaction(const PreferenceTransaction&) = delete;
    PreferenceTransaction& operator=(const PreferenceTransaction&) = delete;

private:
    PreferenceStore& store_;
};

}  // namespace engine
