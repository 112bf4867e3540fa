// POSIX implementation of the file helpers. Plain system calls rather than streams, so every
// failure carries the system's reason and partial writes can be undone.
#include "platform/files/files.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>

namespace engine::files {

namespace fs = std::filesystem;

namespace {

// Throws on every call, which is why callers such as DeleteFile can end on it without a return.
// The errno is passed as an argument, so it is read before the message is built and later calls
// cannot change it.
[[noreturn]] void Fail(const fs::path& path, std::string_view action, int error) {
    throw FileError(path, std::string(action) + " '" + path.string() +
                              "': " + std::system_category().message(error));
}

// A template because stat and statx use unrelated timestamp types that merely share the member
// names tv_sec and tv_nsec.
template <class Timestamp>
std::chrono::system_clock::time_point ToTimePoint(const Timestamp& t) {
    // The cast drops whatever is finer than the clock's tick, so files made within one tick
    // compare equal and are ordered by name.
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec)));
}

// Closes on every path out; Close() reports the error of an explicit close.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // Returns zero or the errno of the close. Call it only while the descriptor is open.
    int Close() {
        int fd = fd_;
        // Cleared before closing, so the destructor cannot close the same number again, even when
        // this close reports an error; by then the number may belong to another file.
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Zero on success, else the errno of the failed write.
int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // write may accept less than it was given: of 10 bytes it may take 4, and the next round
        // then offers the remaining 6.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int SyncFd(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

}  // namespace

// The error_code overload turns a missing or unreachable path into false where the plain one could
// throw.
bool DirectoryExists(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir, ec);
}

bool FileExists(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

void CreateDirectories(const fs::path& dir) {
    if (dir.empty()) throw FileError(dir, "Cannot create a folder with an empty path");
    std::error_code ec;
    fs::create_directories(dir, ec);
    // An error counts only if the folder is still absent afterwards; another process may have made
    // it in the meantime.
    if (ec && !DirectoryExists(dir)) Fail(dir, "Cannot create the folder", ec.value());
    // Covers the case where no error was reported but the path is still not a folder.
    if (!DirectoryExists(dir)) Fail(dir, "Cannot create the folder", ENOTDIR);
}

void SortOldestFirst(std::vector<FileEntry>& entries) {
    std::sort(entries.begin(), entries.end(), [](const FileEntry& a, const FileEntry& b) {
        if (a.created != b.created) return a.created < b.created;
        // Names within one folder are unique, so this makes the order complete and repeatable
        // although std::sort is not stable.
        return a.name < b.name;
    });
}

std::vector<FileEntry> ListFiles(const fs::path& dir) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) Fail(dir, "Cannot list the folder", ec.value());

    std::vector<FileEntry> entries;
    // A failed increment turns the iterator into the end iterator, so the loop stops as if
    // finished; the check of ec after it tells the two apart.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path path = it->path();
#ifndef STATX_BTIME
        // No birth times here (the browser's file system): the modification time orders.
        struct stat plain {};
        if (::stat(path.c_str(), &plain) != 0) {
            if (errno == ENOENT) continue;  // deleted meanwhile
            Fail(path, "Cannot read the attributes of", errno);
        }
        // stat follows symbolic links, so a link to a regular file is listed, while a dangling one
        // fails with ENOENT and was skipped above.
        if (!S_ISREG(plain.st_mode)) continue;
        FileEntry entry;
        entry.name = path.filename().string();
        entry.path = path;
        entry.createdIsBirthTime = false;
        entry.created = ToTimePoint(plain.st_mtim);
        entries.push_back(std::move(entry));
#else
        struct statx info {};
        if (::statx(AT_FDCWD, path.c_str(), AT_STATX_SYNC_AS_STAT,
                    STATX_TYPE | STATX_MTIME | STATX_BTIME, &info) != 0) {
            if (errno == ENOENT) continue;  // deleted meanwhile
            Fail(path, "Cannot read the attributes of", errno);
        }
        if (!S_ISREG(info.stx_mode)) continue;
        FileEntry entry;
        entry.name = path.filename().string();
        entry.path = path;
        // The kernel sets this bit only when it filled in the birth time, so the choice is made
        // for each file.
        entry.createdIsBirthTime = (info.stx_mask & STATX_BTIME) != 0;
        entry.created = ToTimePoint(entry.createdIsBirthTime ? info.stx_btime : info.stx_mtime);
        entries.push_back(std::move(entry));
#endif
    }
    if (ec) Fail(dir, "Cannot list the folder", ec.value());
    SortOldestFirst(entries);
    return entries;
}

void AppendText(const fs::path& file, std::string_view text, Sync sync) {
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (!fd.IsOpen()) Fail(file, "Cannot open for appending", errno);
    // The size before writing is the point to cut back to on failure. Text that another writer
    // appended in between would be cut as well, so appends to one file must not overlap.
    struct stat before {};
    if (::fstat(fd.Get(), &before) != 0) Fail(file, "Cannot append to", errno);

    int error = WriteAll(fd.Get(), text);
    // A failed sync is treated like a failed write: the text is taken out again and the caller
    // gets an exception.
    if (error == 0 && sync == Sync::Durable) error = SyncFd(fd.Get());
    if (error != 0) {
        // Take back a partial write, so the next append does not continue a broken line.
        if (::ftruncate(fd.Get(), before.st_size) != 0) {
            // Nothing more can be done; the original error is the one worth reporting.
        }
        Fail(file, "Cannot append to", error);
    }
    // Closed explicitly because the destructor would discard the error.
    if (int closeError = fd.Close(); closeError != 0) Fail(file, "Cannot append to", closeError);
}

std::string ReadAllText(const fs::path& file) {
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsOpen()) Fail(file, "Cannot read", errno);
    std::string content;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(file, "Cannot read", errno);
        }
        // Zero bytes means the end of the file, so an empty file gives an empty string.
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    return content;
}

bool DeleteFile(const fs::path& file) {
    if (::unlink(file.c_str()) == 0) return true;
    if (errno == ENOENT) return false;
    Fail(file, "Cannot delete", errno);
}

void WriteFileAtomically(const fs::path& file, std::string_view content) {
    static std::atomic<unsigned> counter{0};
    // The temporary file must share the target's folder, since rename cannot cross file systems. A
    // bare name such as "save.dat" has no parent and uses the current folder.
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // The process id and counter keep concurrent writers apart: process 1234 writing "save.dat"
    // first uses ".save.dat.tmp-1234-0", then a name ending in 1.
    const fs::path temp =
        dir / fmt::format(".{}.tmp-{}-{}", file.filename().string(), ::getpid(), counter++);

    FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!fd.IsOpen()) Fail(file, "Cannot write", errno);
    int error = WriteAll(fd.Get(), content);
    // The content must reach the device before the rename, or a crash could leave the final name
    // on an incomplete file.
    if (error == 0) error = SyncFd(fd.Get());
    // Closes in either case, but an earlier write or sync error is kept as the one to report.
    if (int closeError = fd.Close(); error == 0) error = closeError;
    if (error == 0 && ::rename(temp.c_str(), file.c_str()) != 0) error = errno;
    // The target has not been replaced at this point, so only the temporary file needs removing.
    if (error != 0) {
        ::unlink(temp.c_str());
        Fail(file, "Cannot write", error);
    }
    // Make the rename itself durable; a failure here leaves a complete file either way.
    FileDescriptor dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.IsOpen()) SyncFd(dirFd.Get());
}

}  // namespace engine::files
