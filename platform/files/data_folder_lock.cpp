// Holding the data folder: an flock on "running.lock" in it, with the holder's process id
// written there for whoever finds the folder in use.
#include "platform/files/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string SystemReason(int error) { return std::generic_category().message(error); }

// The process id the holder wrote, or nothing readable.
std::optional<long> HolderOf(int fd) {
    char text[32] = {};
    ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return std::nullopt;
    char* end = nullptr;
    long pid = std::strtol(text, &end, 10);
    if (end == text || pid <= 0) return std::nullopt;
    return pid;
}

void WriteHolder(int fd) {
    std::string text = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0) return;
    // Only for people who look: a failed write changes nothing about the lock.
    [[maybe_unused]] ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
}

}  // namespace

std::optional<std::string> NotAFolderProblem(const fs::path& path) {
    // The path itself, then its parents up to the first that exists.
    for (fs::path probe = path; !probe.empty(); probe = probe.parent_path()) {
        std::error_code ec;
        fs::file_status status = fs::status(probe, ec);
        if (fs::exists(status)) {
            if (fs::is_directory(status)) return std::nullopt;
            if (probe == path) return fmt::format("'{}' is not a folder", path.string());
            return fmt::format("'{}' is not a folder: '{}' is a file", path.string(),
                               probe.string());
        }
        // Missing, or under a file (ENOTDIR): look further up. Anything else cannot be told
        // from here; creating the folder will say.
        if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
            return std::nullopt;
        if (probe.parent_path() == probe) break;
    }
    return std::nullopt;
}

DataFolderClaim ClaimDataFolder(const fs::path& folder) {
    DataFolderClaim claim;
    if (auto problem = NotAFolderProblem(folder)) {
        claim.outcome = DataFolderOutcome::NotAFolder;
        claim.message = *problem;
        return claim;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        claim.message = fmt::format("the data folder '{}' cannot be created: {}", folder.string(),
                                    ec.message());
        return claim;
    }

    fs::path file = folder / DataFolderLock::kLockFileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A read-only folder (or lock file) from an earlier run: the lock works on a descriptor
    // open for reading too, so the folder is still held by one game at a time.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        if (int readOnly = ::open(file.c_str(), O_RDONLY | O_CLOEXEC); readOnly >= 0) fd = readOnly;
    if (fd < 0) {
        claim.message = fmt::format("the data folder '{}' cannot be held: {}: {}", folder.string(),
                                    file.string(), SystemReason(errno));
        return claim;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        if (error == EWOULDBLOCK) {
            std::optional<long> holder = HolderOf(fd);
            ::close(fd);
            claim.outcome = DataFolderOutcome::InUse;
            claim.message = fmt::format(
                "the data folder '{}' is in use by another running game{}; one folder serves "
                "one game at a time (give this one another folder with --data-dir)",
                folder.string(), holder ? fmt::format(" (process {})", *holder) : "");
            return claim;
        }
        ::close(fd);
        claim.message = fmt::format("the data folder '{}' cannot be held: {}: {}", folder.string(),
                                    file.string(), SystemReason(error));
        return claim;
    }
    WriteHolder(fd);
    claim.outcome = DataFolderOutcome::Held;
    claim.lock.emplace(DataFolderLock(folder, fd));
    return claim;
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : folder_(std::move(other.folder_)), fd_(std::exchange(other.fd_, -1)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        folder_ = std::move(other.folder_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

DataFolderLock::~DataFolderLock() { Release(); }

void DataFolderLock::Release() {
    // Closing the only descriptor of the open file ends the lock. The file stays: removing it
    // would race with a game that has just opened it to wait for the lock.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace engine
