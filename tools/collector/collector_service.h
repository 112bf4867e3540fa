// The collector's request handling, free of any network code: the collector path (checks,
// store, faults), the control paths that steer the faults, and the counters.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tools/collector/collector_store.h"
#include "tools/collector/fault_state.h"

namespace collector {

inline constexpr const char* kDefaultCollectorPath = "/studio/analytics/scripts/add_game_event.php";
// Control requests live under this prefix; the collector path may not.
inline constexpr const char* kControlPrefix = "/control/";

// One request, as far as the collector looks at it.
struct CollectorRequest {
    std::string method;                         // "GET", "POST", ...
    std::string path;                           // without the query
    std::map<std::string, std::string> params;  // query parameters
    ReceivedHeaders headers;
    bool chunked = false;  // body came in chunked transfer
    std::string body;
};

struct CollectorReply {
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
    std::string location;  // the Location header of a redirect
};

struct CollectorCounts {
    std::uint64_t received = 0;    // POSTs on the collector path
    std::uint64_t accepted = 0;    // stored and answered 200
    std::uint64_t rejected = 0;    // refused with 400 (bad request) or 500 (store failure)
    std::uint64_t failed = 0;      // answered with an injected failure
    std::uint64_t redirected = 0;  // answered with an injected redirect
    std::uint64_t duplicates = 0;  // a repeated event_id: answered 200, not stored again
};

class CollectorService {
public:
    // Waits before a delayed answer. The default one wakes early when the service shuts down.
    using Waiter = std::function<void(std::chrono::milliseconds)>;
    // Unix time in milliseconds, for "received_at".
    using Clock = std::function<std::int64_t()>;

    CollectorService(std::string collectorPath, std::unique_ptr<CollectorStore> store,
                     Waiter waiter = nullptr, Clock clock = nullptr);

    // Handles one request; safe to call from several threads at once.
    CollectorReply Handle(const CollectorRequest& request);

    // Ends pending and future delays at once, so the server can stop without waiting them out.
    void Shutdown();

    FaultState& Faults() { return faults_; }
    CollectorCounts Counts() const;
    // The names of the headers of the last POST on the collector path, in letter order.
    std::vector<std::string> LastHeaderNames() const;
    const std::string& CollectorPath() const { return collectorPath_; }

    // {"received":..,"accepted":..,"rejected":..,"failed":..,"redirected":..,"duplicates":..,
    //  "fail_remaining":..,"fail_status":..,"redirect_remaining":..,"delay_ms":..}
    nlohmann::ordered_json StatsJson() const;

private:
    CollectorReply HandleEvent(const CollectorRequest& request);
    CollectorReply HandleControl(const CollectorRequest& request);
    void Wait(std::chrono::milliseconds delay);

    std::string collectorPath_;
    std::unique_ptr<CollectorStore> store_;
    Waiter waiter_;
    Clock clock_;
    FaultState faults_;

    std::atomic<std::uint64_t> received_{0};
    std::atomic<std::uint64_t> accepted_{0};
    std::atomic<std::uint64_t> rejected_{0};
    std::atomic<std::uint64_t> failed_{0};
    std::atomic<std::uint64_t> redirected_{0};
    std::atomic<std::uint64_t> duplicates_{0};

    // The event_id of every stored event (those of the store file at start included): a
    // client that resends an event it could not see answered gets 200 and the store keeps one.
    std::mutex idsMutex_;
    std::set<std::string> storedIds_;

    mutable std::mutex lastHeadersMutex_;
    std::vector<std::string> lastHeaderNames_;

    std::mutex waitMutex_;
    std::condition_variable waitWake_;
    bool shuttingDown_ = false;
};

}  // namespace collector
