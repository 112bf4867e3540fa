// DataFolderLock: the persistent data folder held by one running game. Two games on one folder
// would send and delete each other's event files and overwrite each other's counters, so a
// game takes an exclusive lock on a file in the folder before it opens anything there. The
// lock is the system's (flock), so it goes with the process, however that ends: a crash leaves
// no stale lock behind.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct DataFolderClaim;

// The held folder; the lock goes with this object (or with the process).
class DataFolderLock {
public:
    static constexpr std::string_view kLockFileName = "running.lock";

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    // Gives the folder up.
    ~DataFolderLock();

    const std::filesystem::path& Folder() const { return folder_; }

private:
    friend DataFolderClaim ClaimDataFolder(const std::filesystem::path& folder);
    DataFolderLock(std::filesystem::path folder, int fd) : folder_(std::move(folder)), fd_(fd) {}
    void Release();

    std::filesystem::path folder_;
    int fd_ = -1;
};

enum class DataFolderOutcome {
    // The folder is ours until the lock goes.
    Held,
    // Another running game holds it: this one must not touch the folder.
    InUse,
    // The path names a file (or lies under one): there can be no folder there.
    NotAFolder,
    // The folder or its lock file cannot be made (a read-only place, say): nothing can be kept
    // there, so no second game can spoil it either; play goes on.
    CannotLock,
};

struct DataFolderClaim {
    DataFolderOutcome outcome = DataFolderOutcome::CannotLock;
    std::optional<DataFolderLock> lock;  // set exactly when the outcome is Held
    std::string message;                 // what went wrong, naming the folder
};

// Creates the folder when missing and takes its lock. Touches nothing in a folder that another
// game holds, and nothing at all for a path that is not a folder.
DataFolderClaim ClaimDataFolder(const std::filesystem::path& folder);

// Why `path` cannot be a folder (it, or the first of its parents that exists, is not a
// folder); nothing when it is one or could be made one.
std::optional<std::string> NotAFolderProblem(const std::filesystem::path& path);

}  // namespace engine
