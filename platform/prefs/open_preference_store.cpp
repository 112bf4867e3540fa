// Choosing the preference store at start-up: the SQLite file when it is sound, a fresh file in
// place of a bad one (kept aside, never deleted), and memory when nothing can be written.
#include <fmt/format.h>

#include <chrono>
#include <system_error>
#include <variant>

#include "platform/log/log.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/sqlite_preference_store.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kNotPersisted =
    "preferences are kept in memory for this run and will not persist";

// The files SQLite keeps beside a database; they belong to it and move with it, or a fresh
// database would pick up a stale journal.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
    fs::path result = p;
    result += std::string(suffix);
    return result;
}

// Renames the bad file (and its companions) to "<name>.corrupt-<unix seconds>", adding a
// counter when that name is taken. Returns the new path, or the error.
std::variant<fs::path, std::error_code> MoveAside(const fs::path& file) {
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    std::string base = file.filename().string() + ".corrupt-" + std::to_string(seconds);
    fs::path aside = file.parent_path() / base;
    for (int n = 2; Exists(aside) || Exists(WithSuffix(aside, "-wal")); ++n)
        aside = file.parent_path() / (base + "-" + std::to_string(n));

    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) return ec;
    for (const char* suffix : kCompanionSuffixes) {
        fs::path companion = WithSuffix(file, suffix);
        if (!Exists(companion)) continue;
        fs::rename(companion, WithSuffix(aside, suffix), ec);
        if (ec) return ec;
    }
    return aside;
}

std::unique_ptr<PreferenceStore> InMemory(const std::string& message) {
    Log::Error(message);
    return std::make_unique<MemoryPreferenceStore>();
}

}  // namespace

std::unique_ptr<PreferenceStore> OpenPreferenceStore(const fs::path& file) {
    const std::string name = file.string();
    std::error_code ec;
    if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), ec);
    if (ec)
        return InMemory(fmt::format("Preference store {}: cannot create its folder {}: {}; {}",
                                    name, file.parent_path().string(), ec.message(),
                                    kNotPersisted));

    SqlitePreferenceStore::OpenResult opened = SqlitePreferenceStore::Open(file);
    switch (opened.problem) {
        case PreferenceFileProblem::None: return std::move(opened.store);
        case PreferenceFileProblem::ReadOnly: {
            Log::Error(
                fmt::format("Preference store {}: {}; its values are used, but changes "
                            "are kept in memory for this run and will not persist",
                            name, opened.error));
            auto memory = std::make_unique<MemoryPreferenceStore>();
            opened.store->CopyTo(*memory);
            return memory;
        }
        case PreferenceFileProblem::Unavailable:
            return InMemory(fmt::format("Preference store {}: {}; the file is left as it is and {}",
                                        name, opened.error, kNotPersisted));
        case PreferenceFileProblem::Unusable: break;
    }

    if (!Exists(file))
        return InMemory(fmt::format("Preference store {}: cannot create it ({}); {}", name,
                                    opened.error, kNotPersisted));

    auto moved = MoveAside(file);
    if (auto* error = std::get_if<std::error_code>(&moved))
        return InMemory(
            fmt::format("Preference store {} is unusable ({}) and cannot be moved "
                        "aside: {}; the file is left as it is and {}",
                        name, opened.error, error->message(), kNotPersisted));
    Log::Error(
        fmt::format("Preference store {} is unusable ({}); it was kept as {} and play goes "
                    "on with empty preferences",
                    name, opened.error, std::get<fs::path>(moved).string()));

    SqlitePreferenceStore::OpenResult fresh = SqlitePreferenceStore::Open(file);
    if (fresh.problem == PreferenceFileProblem::None) return std::move(fresh.store);
    return InMemory(fmt::format("Preference store {}: cannot create a fresh file ({}); {}", name,
                                fresh.error, kNotPersisted));
}

}  // namespace engine
