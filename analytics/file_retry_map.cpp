// The retry map of the event files: taking files up, rounds of requests, back-off.
#include "analytics/file_retry_map.h"

#include <algorithm>
#include <utility>

#include "analytics/analytics_diagnostics.h"
#include "platform/files/files.h"

namespace analytics {

// Keeps one record per event file and moves it between in process and waiting. TryTake claims a
// file, StartRound sets how many requests must report, and the OnRequestDone call that brings the
// count to zero decides between delivered and waiting. A fully delivered file stays in process
// until Forget drops it or RetryNow frees it. The methods that touch the map lock the mutex
// themselves, and it is not recursive, so they must not call one another; BackOffDelay and Key
// take no lock and can be used under it.
std::int32_t FileRetryMap::BackOffDelay(std::int32_t numberOfTries) {
    const auto last = static_cast<std::int32_t>(BACK_OFF_DELAY.size()) - 1;
    // The clamp keeps the index inside the table: a count of 0 reads entry 1 (4 seconds), and a
    // count of 9 reads entry 6 (90 seconds).
    return BACK_OFF_DELAY[static_cast<std::size_t>(std::clamp(numberOfTries, 1, last))];
}

std::string FileRetryMap::Key(std::string_view fileName) {
    std::string key(FILE_PREFIX);
    key += fileName;
    return key;
}

bool FileRetryMap::TryTake(const std::string& fileName, AnalyticsClock::Elapsed::time_point now) {
    const std::string key = Key(fileName);
    std::lock_guard lock(mutex_);
    auto it = _queue.find(key);
    if (it == _queue.end()) {
        // A new record starts as InProcess by default, so inserting it already claims the file.
        _queue.emplace(key, FileProcessInfo{});
        return true;
    }
    FileProcessInfo& info = it->second;
    if (info.Status == FileProcessStatus::InProcess) {
        Diag("The file '" + fileName + "' is being processed");
        return false;
    }
    if (!info.IsDue(now)) {
        Diag("Too early to reprocess the file '" + fileName + "'");
        return false;
    }
    // Only the status changes: the tries and the delivered lines carry over, so the delay keeps
    // growing and the next round can skip what has arrived.
    info.Status = FileProcessStatus::InProcess;
    return true;
}

std::vector<std::string> FileRetryMap::Undelivered(const std::string& fileName,
                                                   std::vector<std::string> lines) const {
    std::lock_guard lock(mutex_);
    auto it = _queue.find(Key(fileName));
    if (it == _queue.end() || it->second.DeliveredLines.empty()) return lines;
    const std::set<std::string>& delivered = it->second.DeliveredLines;
    // Lines are compared by their whole text, so identical lines are dropped together once one of
    // them is delivered.
    std::erase_if(lines,
                  [&delivered](const std::string& line) { return delivered.contains(line); });
    return lines;
}

void FileRetryMap::StartRound(const std::string& fileName, std::size_t requests) {
    std::lock_guard lock(mutex_);
    FileProcessInfo& info = _queue[Key(fileName)];
    info.Status = FileProcessStatus::InProcess;
    // The count must be in place before the first request reports, because OnRequestDone ignores
    // reports while it is zero.
    info.RequestsInFlight = requests;
    info.RoundFailed = false;
}

FileRetryMap::Outcome FileRetryMap::OnRequestDone(const std::string& fileName,
                                                  const std::string& line, bool delivered,
                                                  AnalyticsClock::Elapsed::time_point now) {
    std::lock_guard lock(mutex_);
    auto it = _queue.find(Key(fileName));
    // The zero check also keeps the unsigned count below from wrapping around.
    if (it == _queue.end() || it->second.RequestsInFlight == 0) return Outcome::Ignored;
    FileProcessInfo& info = it->second;
    --info.RequestsInFlight;
    if (delivered) {
        info.DeliveredLines.insert(line);
    } else {
        // Tries count failed requests, not rounds: three failures in a file's first round give 3
        // tries and a wait of 15 seconds.
        ++info.NumberOfTries;
        info.RoundFailed = true;
        Diag("Retry pushing '" + fileName + "' file in " +
             std::to_string(BackOffDelay(info.NumberOfTries)) + " seconds");
    }
    if (info.RequestsInFlight > 0) return Outcome::Running;
    if (!info.RoundFailed) return Outcome::AllDelivered;
    info.Status = FileProcessStatus::Waiting;
    // The wait runs from the end of the round's last request, even if that one succeeded and an
    // earlier one failed.
    info.NextProcessDate = now + std::chrono::seconds(BackOffDelay(info.NumberOfTries));
    return Outcome::Waiting;
}

void FileRetryMap::MarkFailed(const std::string& fileName,
                              AnalyticsClock::Elapsed::time_point now) {
    std::lock_guard lock(mutex_);
    auto it = _queue.find(Key(fileName));
    if (it == _queue.end() || it->second.RequestsInFlight > 0) return;
    FileProcessInfo& info = it->second;
    ++info.NumberOfTries;
    const std::int32_t delay = BackOffDelay(info.NumberOfTries);
    Diag("Retry pushing '" + fileName + "' file in " + std::to_string(delay) + " seconds");
    info.Status = FileProcessStatus::Waiting;
    info.NextProcessDate = now + std::chrono::seconds(delay);
}

void FileRetryMap::RetryNow(const std::string& fileName) {
    std::lock_guard lock(mutex_);
    if (auto it = _queue.find(Key(fileName)); it != _queue.end()) {
        it->second.Status = FileProcessStatus::Waiting;
        // Without a date the file is due at once; the number of tries is kept for a later failure.
        it->second.NextProcessDate.reset();
    }
}

void FileRetryMap::Forget(const std::string& fileName) {
    std::lock_guard lock(mutex_);
    _queue.erase(Key(fileName));
}

void FileRetryMap::ForgetWaitingExcept(const std::vector<engine::files::FileEntry>& listed) {
    std::set<std::string, std::less<>> keys;
    for (const engine::files::FileEntry& file : listed) keys.insert(Key(file.name));
    std::lock_guard lock(mutex_);
    std::erase_if(_queue, [&keys](const auto& entry) {
        // Files in process stay even when not listed, since their running requests still have to
        // find the record when they report.
        return entry.second.Status == FileProcessStatus::Waiting && !keys.contains(entry.first);
    });
}

std::optional<FileProcessInfo> FileRetryMap::Find(std::string_view fileName) const {
    std::lock_guard lock(mutex_);
    auto it = _queue.find(Key(fileName));
    if (it == _queue.end()) return std::nullopt;
    // The record is copied while the lock is held, so the caller can read it after other threads
    // change the map.
    return it->second;
}

}  // namespace analytics
