// The data folder held by one game: a second claim is refused and touches nothing, the lock
// goes with its holder (also when the holder dies), and paths that cannot be folders are told.
#include "platform/files/data_folder_lock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <filesystem>
#include <set>
#include <string>

#include "support/file_permissions.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using engine::ClaimDataFolder;
using engine::DataFolderOutcome;

// Checks that ClaimDataFolder gives a folder to one holder at a time. A claim carries an outcome,
// a message and, when held, a lock object that keeps the folder until it is destroyed. The lock is
// taken on running.lock inside the folder, which also records the holder's process id. Lifetimes
// drive the tests: a claim in a named variable holds the folder until its scope ends, while a
// temporary one lets go at the end of its statement.
std::set<std::string> FolderListing(const fs::path& folder) {
    std::set<std::string> names;
    // Subfolders are walked too, so two listings are equal only if the same names exist at every
    // depth. Contents are not compared.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(entry.path().lexically_relative(folder).string());
    return names;
}

TEST(DataFolderLock, AMissingFolderIsMadeAndHeldWithTheHolderWrittenInIt) {
    testing_support::TempDir dir("data-folder");
    fs::path folder = dir.Path() / "a" / "b";
    engine::DataFolderClaim claim = ClaimDataFolder(folder);
    ASSERT_EQ(claim.outcome, DataFolderOutcome::Held) << claim.message;
    // Stops the test here, because the next line reads through the optional.
    ASSERT_TRUE(claim.lock.has_value());
    EXPECT_EQ(claim.lock->Folder(), folder);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(testing_support::ReadFile(folder / "running.lock"),
              std::to_string(::getpid()) + "\n");
}

TEST(DataFolderLock, ASecondClaimIsRefusedNamingTheFolderAndTouchesNothing) {
    testing_support::TempDir dir("data-folder");
    // Has to stay alive to the end of the test, as its lock is what the second claim runs into.
    engine::DataFolderClaim first = ClaimDataFolder(dir.Path());
    ASSERT_EQ(first.outcome, DataFolderOutcome::Held);
    dir.Write("preferences.sqlite", "the first game's");
    const auto listing = FolderListing(dir.Path());
    const auto lockText = testing_support::ReadFile(dir.Path() / "running.lock");
    // The write time shows a rewrite that the text cannot: both claims come from this process, so
    // writing its id again would leave the same content.
    const auto lockTime = fs::last_write_time(dir.Path() / "running.lock");

    // The refusal works within one process because a flock lock belongs to the open file, not to
    // the process.
    engine::DataFolderClaim second = ClaimDataFolder(dir.Path());
    EXPECT_EQ(second.outcome, DataFolderOutcome::InUse);
    EXPECT_FALSE(second.lock.has_value());
    EXPECT_NE(second.message.find(
                  fmt::format("'{}' is in use by another running game", dir.Path().string())),
              std::string::npos)
        << second.message;
    EXPECT_NE(second.message.find("(process " + std::to_string(::getpid()) + ")"),
              std::string::npos)
        << second.message;

    EXPECT_EQ(FolderListing(dir.Path()), listing);
    EXPECT_EQ(testing_support::ReadFile(dir.Path() / "running.lock"), lockText);
    EXPECT_EQ(fs::last_write_time(dir.Path() / "running.lock"), lockTime);
    EXPECT_EQ(testing_support::ReadFile(dir.Path() / "preferences.sqlite"), "the first game's");
}

TEST(DataFolderLock, TheFolderIsFreeOnceItsLockGoesAndAMovedLockStillHoldsIt) {
    testing_support::TempDir dir("data-folder");
    std::optional<engine::DataFolderLock> kept;
    {
        engine::DataFolderClaim claim = ClaimDataFolder(dir.Path());
        ASSERT_EQ(claim.outcome, DataFolderOutcome::Held);
        // Only the lock is moved out. The emptied claim is destroyed at the end of the block, and
        // that must not free the folder.
        kept.emplace(std::move(*claim.lock));
    }
    EXPECT_EQ(ClaimDataFolder(dir.Path()).outcome, DataFolderOutcome::InUse);
    kept.reset();
    EXPECT_EQ(ClaimDataFolder(dir.Path()).outcome, DataFolderOutcome::Held);
}

TEST(DataFolderLock, AHolderThatDiesWithoutCleaningUpLeavesTheFolderFree) {
    testing_support::TempDir dir("data-folder");
    // Built before the fork so that the child has no memory to allocate.
    const std::string lockFile = (dir.Path() / "running.lock").string();
    int ready[2];
    // The pipe tells the parent that the child has the lock. Without it the parent could claim the
    // folder first.
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only system calls here: the lock the game takes, then wait to be killed.
        int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // _exit skips the destructors and exit handlers copied from the parent, which are not the
        // child's to run.
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) ::_exit(1);
        char byte = 1;
        if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    pollfd wait{ready[0], POLLIN, 0};
    // If the child exits without writing, the pipe is closed at both write ends, so poll returns
    // and the read gives 0 bytes, which makes held false.
    bool held = ::poll(&wait, 1, 30000) == 1;
    char byte = 0;
    held = held && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);

    // Not an ASSERT, since returning here would leave the child paused for good.
    EXPECT_TRUE(held) << "the holder did not take the lock";
    if (held) {
        EXPECT_EQ(ClaimDataFolder(dir.Path()).outcome, DataFolderOutcome::InUse);
    }

    ::kill(child, SIGKILL);
    int status = 0;
    // The kernel drops the lock when it closes the dead child's files, so the child must be gone
    // before the folder is claimed again.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(ClaimDataFolder(dir.Path()).outcome, DataFolderOutcome::Held);
}

// A read-only folder that an earlier run left its lock file in is still held by one game at a
// time; a read-only folder without one cannot be held, and play goes on.
TEST(DataFolderLock, AReadOnlyFolderWithItsLockFileIsStillHeldByOneGame) {
    testing_support::TempDir dir("data-folder");
    const fs::path folder = dir.Path() / "data";
    const fs::path empty = dir.Path() / "empty";
    fs::create_directories(empty);
    // This temporary claim makes the folder, then lets go at once and leaves running.lock behind
    // for the claims below.
    ASSERT_EQ(ClaimDataFolder(folder).outcome, DataFolderOutcome::Held);
    const std::string holder = testing_support::ReadFile(folder / "running.lock");
    // The exec bit stays so that files in the folder can still be opened. Without write permission
    // none can be created.
    const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec;
    fs::permissions(folder / "running.lock", fs::perms::owner_read);
    fs::permissions(folder, readOnly);
    fs::permissions(empty, readOnly);
    {
        testing_support::ObeyFileModes obey;
        engine::DataFolderClaim first = ClaimDataFolder(folder);
        EXPECT_EQ(first.outcome, DataFolderOutcome::Held) << first.message;
        engine::DataFolderClaim second = ClaimDataFolder(folder);
        EXPECT_EQ(second.outcome, DataFolderOutcome::InUse) << second.message;
        // There is no lock file here and none can be made, which is told apart from a folder in
        // use.
        EXPECT_EQ(ClaimDataFolder(empty).outcome, DataFolderOutcome::CannotLock);
    }
    EXPECT_EQ(testing_support::ReadFile(folder / "running.lock"), holder);
    // Write permission is given back so that the contents can be deleted again.
    fs::permissions(folder, fs::perms::owner_all);
    fs::permissions(empty, fs::perms::owner_all);
}

TEST(DataFolderLock, PathsThatCannotBeFoldersAreToldAndLeftAlone) {
    testing_support::TempDir dir("data-folder");
    fs::path file = dir.Write("file", "not a folder");
    fs::create_directories(dir.Path() / "real");
    fs::create_symlink(dir.Path() / "real", dir.Path() / "link");

    struct Case {
        fs::path path;
        std::string problem;  // empty: it is, or can be made, a folder
    };
    // For file/sub/deeper the nearest part that exists is the file, so the message names it as the
    // obstacle. A missing path under a real folder is no problem, and a link to a folder counts as
    // one.
    const Case cases[] = {
        {file, fmt::format("'{}' is not a folder", file.string())},
        {file / "sub" / "deeper", fmt::format("'{}' is not a folder: '{}' is a file",
                                              (file / "sub" / "deeper").string(), file.string())},
        {dir.Path() / "missing" / "deeper", ""},
        {dir.Path() / "real", ""},
        {dir.Path() / "link", ""},
    };
    for (const Case& c : cases) {
        // Asked before the claim, because claiming creates missing/deeper and the question would
        // then be about an existing folder.
        EXPECT_EQ(engine::NotAFolderProblem(c.path).value_or(""), c.problem) << c.path;
        // Lives for one round of the loop. "real" and "link" lead to the same folder, so a lock
        // kept from one row would make the next one InUse.
        engine::DataFolderClaim claim = ClaimDataFolder(c.path);
        if (c.problem.empty()) {
            EXPECT_EQ(claim.outcome, DataFolderOutcome::Held) << c.path << claim.message;
        } else {
            EXPECT_EQ(claim.outcome, DataFolderOutcome::NotAFolder) << c.path;
            EXPECT_EQ(claim.message, c.problem);
        }
    }
    EXPECT_EQ(testing_support::ReadFile(file), "not a folder");
}

}  // namespace
