// FileRetryMap: what the sending side remembers, for the run, about the event files a pass has
// taken up: which are in process, which wait and until when, how often each has failed, and
// which of their lines the collector already has. The retry dates follow the back-off table
// and are measured on the analytics clock's elapsed time, so a suspended device counts toward
// them and a change of the wall clock does not.
//
// Its own lock makes it safe from any thread; in the game it is used on the main thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/analytics_clock.h"
#include "analytics/file_process_info.h"

namespace engine::files {
struct FileEntry;
}

namespace analytics {

class FileRetryMap {
public:
    // Prefix of the keys of the map; never part of a file name.
    static constexpr std::string_view FILE_PREFIX = "KivAnalytics-FileInProcess-";
    // Retry delays in seconds after the n-th failure of a file (index n; 0 is never used, from
    // the seventh failure on the last one applies).
    static constexpr std::array<std::int32_t, 7> BACK_OFF_DELAY = {0, 4, 8, 15, 30, 60, 90};

    // The delay after the `numberOfTries`-th failure.
    static std::int32_t BackOffDelay(std::int32_t numberOfTries);

    // Whether a pass takes the file up at `now`: a file new to the map, or one whose wait is
    // over, becomes in process; one in process or still waiting is left (with a diagnostic).
    bool TryTake(const std::string& fileName, AnalyticsClock::Elapsed::time_point now);

    // The lines of a file taken up that the collector does not have yet, in their order.
    std::vector<std::string> Undelivered(const std::string& fileName,
                                         std::vector<std::string> lines) const;

    // A round of `requests` requests for the file starts.
    void StartRound(const std::string& fileName, std::size_t requests);

    enum class Outcome {
        Ignored,       // the file is no longer in a round (deleted, abandoned): nothing changes
        Running,       // other requests of the round are still running
        Waiting,       // the round is over and a request failed: the file waits for its retry
        AllDelivered,  // the round is over and every line has been delivered
    };
    // One request of the file's round ended. A failure counts one more try; the date of the
    // next try is set when the round is over.
    Outcome OnRequestDone(const std::string& fileName, const std::string& line, bool delivered,
                          AnalyticsClock::Elapsed::time_point now);

    // A failure that did not come from a request (an unreadable file): counts a try and waits
    // like one. Nothing happens while the file's requests run.
    void MarkFailed(const std::string& fileName, AnalyticsClock::Elapsed::time_point now);
    // Every line is delivered but the file could not be deleted: the next pass that takes it
    // up tries again at once.
    void RetryNow(const std::string& fileName);

    void Forget(const std::string& fileName);
    // Forgets the waiting files that are not among `listed` (removed from the folder).
    void ForgetWaitingExcept(const std::vector<engine::files::FileEntry>& listed);

    std::optional<FileProcessInfo> Find(std::string_view fileName) const;

private:
    static std::string Key(std::string_view fileName);

    mutable std::mutex mutex_;
    // Key FILE_PREFIX + file name.
    std::map<std::string, FileProcessInfo, std::less<>> _queue;
};

}  // namespace analytics
