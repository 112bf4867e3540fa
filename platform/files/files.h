// File-system helpers for small data files (event files, saved state): folders, listing with
// creation times, appending, whole-file reads, deletion and atomic replacement.
//
// Errors are reported by throwing FileError, whose message names the path and the system's
// reason; the only "expected" outcomes that are not errors are a missing file on deletion and
// a missing path on the existence tests. Every function may be called from any thread; none
// of them locks, so callers that share a file serialise their own access.
#pragma once

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileError : public std::runtime_error {
public:
    FileError(const std::filesystem::path& path, const std::string& message)
        : std::runtime_error(message), path_(path) {}
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

namespace files {

struct FileEntry {
    std::string name;            // file name without its folder
    std::filesystem::path path;  // full path
    // When the file was created: its birth time where the file system keeps one, else the
    // time of its last modification.
    std::chrono::system_clock::time_point created;
    bool createdIsBirthTime = false;
};

// Whether a write is forced to the storage device before the call returns.
enum class Sync { None, Durable };

bool DirectoryExists(const std::filesystem::path& dir);
bool FileExists(const std::filesystem::path& file);

// Creates the folder and any missing parents; nothing happens when it already exists.
void CreateDirectories(const std::filesystem::path& dir);

// The regular files directly inside `dir` (no folders, nothing from subfolders), oldest first,
// equal creation times in name order. A file deleted while the folder is read is left out.
std::vector<FileEntry> ListFiles(const std::filesystem::path& dir);
// The order ListFiles uses.
void SortOldestFirst(std::vector<FileEntry>& entries);

// Opens the file for appending (creating it, and not its folder, when missing), writes `text`
// and closes it. With Sync::Durable the data reaches the device before returning.
void AppendText(const std::filesystem::path& file, std::string_view text, Sync sync = Sync::None);

std::string ReadAllText(const std::filesystem::path& file);

// True when a file was removed, false when there was none. Other failures throw.
bool DeleteFile(const std::filesystem::path& file);

// Replaces the file's content as one step: readers see the old or the new content, never a
// mix, even after a crash. Writes a temporary file beside it, syncs it and renames it.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view content);

}  // namespace files
}  // namespace engine
