// Request handling of the collector and its control paths.
#include "tools/collector/collector_service.h"

#include <charconv>
#include <optional>

#include "tools/collector/event_check.h"

namespace collector {
namespace {

// Routes each request either to the collector path, where an event is checked and stored, or to
// the control paths that steer faults and report counters. An event request takes its fault
// decision first, sits out the delay, and only then is failed, redirected, or checked and stored.
// Control requests change the same FaultState that event requests use up, so a fault set by one is
// met by the next event. Requests may run on several threads: the counters are atomics, while the
// header names and the shutdown flag each have their own mutex.
CollectorReply Text(int status, std::string body) {
    CollectorReply reply;
    reply.status = status;
    reply.body = std::move(body);
    if (!reply.body.empty() && reply.body.back() != '\n') reply.body += '\n';
    return reply;
}

// A whole decimal number without sign; values beyond the range of the type read as its maximum,
// which the fault caps then bring down.
std::optional<std::uint64_t> ParseCount(const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars accepts no plus sign or leading blank, and no minus for an unsigned type, so
    // "+1", " 1" and "-1" stop at the first character and "5x" stops at the x.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Tested before overflow: on overflow ptr still moves past all the digits, so
    // "99999999999999999999" goes on to read as the maximum, while the same digits followed by "x"
    // are refused.
    if (text.empty() || ptr != end) return std::nullopt;
    if (ec == std::errc::result_out_of_range) return UINT64_MAX;
    if (ec != std::errc{}) return std::nullopt;
    return value;
}

// Reads the query parameter `name`, or `fallback` when it is absent. On a malformed value
// `error` is set.
std::optional<std::uint64_t> CountParam(const CollectorRequest& request, const std::string& name,
                                        std::optional<std::uint64_t> fallback, std::string& error) {
    const auto found = request.params.find(name);
    if (found == request.params.end()) {
        // An empty result comes with a non-empty `error`, so callers test `error` alone before
        // they dereference the value.
        if (!fallback) error = "missing parameter " + name;
        return fallback;
    }
    auto value = ParseCount(found->second);
    if (!value)
        error = "parameter " + name + " must be a whole number, got \"" + found->second + "\"";
    return value;
}

}  // namespace

CollectorService::CollectorService(std::string collectorPath, std::unique_ptr<CollectorStore> store,
                                   Waiter waiter, Clock clock)
    : collectorPath_(std::move(collectorPath)),
      store_(store ? std::move(store) : std::make_unique<CollectorStore>()),
      waiter_(std::move(waiter)),
      clock_(std::move(clock)) {
    for (std::string& id : store_->StoredEventIds()) storedIds_.insert(std::move(id));
    if (!clock_) {
        clock_ = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
    }
}

CollectorReply CollectorService::Handle(const CollectorRequest& request) {
    if (request.path == collectorPath_) {
        // Other methods are turned away before HandleEvent, so they change no counter and use up
        // no pending fault.
        if (request.method != "POST") return Text(405, "the collector takes POST only");
        return HandleEvent(request);
    }
    if (request.path.starts_with(kControlPrefix)) return HandleControl(request);
    return Text(404, "no such path: " + request.path);
}

CollectorReply CollectorService::HandleEvent(const CollectorRequest& request) {
    ++received_;
    {
        std::lock_guard lock(lastHeadersMutex_);
        lastHeaderNames_ = request.headers.names;
    }
    const FaultDecision decision = faults_.Next();
    if (decision.delay.count() > 0) Wait(decision.delay);

    if (decision.kind == FaultKind::Fail) {
        ++failed_;
        return Text(decision.status, "injected failure");
    }
    if (decision.kind == FaultKind::Redirect) {
        ++redirected_;
        CollectorReply reply = Text(decision.status, "injected redirect");
        reply.location = collectorPath_;
        return reply;
    }

    EventCheck check =
        CheckEventRequest(request.headers.contentType, request.chunked, request.body);
    if (!check.ok) {
        ++rejected_;
        return Text(400, check.reason);
    }
    const auto id = check.event.find("event_id");
    const bool hasId = id != check.event.end() && id->is_string();
    // Held from the look-up to the store, so that two copies arriving at once store one.
    std::unique_lock idsLock(idsMutex_, std::defer_lock);
    if (hasId) {
        idsLock.lock();
        if (storedIds_.contains(id->get<std::string>())) {
            ++duplicates_;
            return Text(200, "ok (duplicate event_id " + id->get<std::string>() + ", not stored)");
        }
    }
    if (!store_->Append(
            CollectorStore::MakeLine(clock_(), request.headers, check.event, request.body))) {
        // Never answer 200 for an event that was not kept: the client would drop it.
        ++rejected_;
        return Text(500, "could not write the event to the store");
    }
    if (hasId) storedIds_.insert(id->get<std::string>());
    ++accepted_;
    return Text(200, "ok");
}

CollectorReply CollectorService::HandleControl(const CollectorRequest& request) {
    const std::string name = request.path.substr(std::string_view(kControlPrefix).size());
    const bool isQuery = name == "stats";
    const bool isCommand =
        name == "fail" || name == "redirect" || name == "delay" || name == "reset";
    if (!isQuery && !isCommand) return Text(404, "no such control: " + request.path);
    if (isQuery && request.method != "GET") return Text(405, "control/stats takes GET only");
    if (isCommand && request.method != "POST")
        return Text(405, "control/" + name + " takes POST only");

    std::string error;
    if (name == "fail") {
        // Both parameters are read before `error` is tested. A good second value does not clear
        // the error of the first; if both are malformed, the message names the second.
        const auto count = CountParam(request, "count", 1, error);
        const auto status = CountParam(request, "status", 500, error);
        if (!error.empty()) return Text(400, error);
        // The bound of 999 comes before the cast to int: 4294967796 is 2^32 + 500 and could
        // otherwise narrow to 500 and pass as a valid status.
        if (*status > 999 || !IsFailStatus(static_cast<int>(*status))) {
            return Text(400, "parameter status must be between 400 and 599");
        }
        faults_.SetFail(*count, static_cast<int>(*status));
    } else if (name == "redirect") {
        const auto count = CountParam(request, "count", 1, error);
        if (!error.empty()) return Text(400, error);
        faults_.SetRedirect(*count);
    } else if (name == "delay") {
        // No fallback here, so a delay command must carry `ms`; ms=0 turns the delay off.
        const auto ms = CountParam(request, "ms", std::nullopt, error);
        if (!error.empty()) return Text(400, error);
        faults_.SetDelay(*ms);
    } else if (name == "reset") {
        faults_.Reset();
    }
    // Queries and successful commands both end here, so a command's answer shows the settings
    // after the caps: count=20000 reads back as 10000 if no event arrives in between.
    CollectorReply reply;
    reply.contentType = "application/json";
    reply.body = StatsJson().dump() + "\n";
    return reply;
}

void CollectorService::Wait(std::chrono::milliseconds delay) {
    if (waiter_) {
        waiter_(delay);
        return;
    }
    std::unique_lock lock(waitMutex_);
    // The flag is tested before sleeping and after each wake-up, so a delay begun after Shutdown
    // returns at once and a spurious wake-up does not cut one short.
    waitWake_.wait_for(lock, delay, [this] { return shuttingDown_; });
}

void CollectorService::Shutdown() {
    {
        // Set under the mutex of the wait; otherwise a thread that had just tested the flag could
        // miss the notification and sleep its full delay.
        std::lock_guard lock(waitMutex_);
        shuttingDown_ = true;
    }
    waitWake_.notify_all();
}

CollectorCounts CollectorService::Counts() const {
    return CollectorCounts{received_.load(), accepted_.load(),   rejected_.load(),
                           failed_.load(),   redirected_.load(), duplicates_.load()};
}

std::vector<std::string> CollectorService::LastHeaderNames() const {
    std::lock_guard lock(lastHeadersMutex_);
    return lastHeaderNames_;
}

nlohmann::ordered_json CollectorService::StatsJson() const {
    const CollectorCounts counts = Counts();
    const FaultSettings faults = faults_.Settings();
    nlohmann::ordered_json stats;
    stats["received"] = counts.received;
    stats["accepted"] = counts.accepted;
    stats["rejected"] = counts.rejected;
    stats["failed"] = counts.failed;
    stats["redirected"] = counts.redirected;
    stats["duplicates"] = counts.duplicates;
    stats["fail_remaining"] = faults.failRemaining;
    stats["fail_status"] = faults.failStatus;
    stats["redirect_remaining"] = faults.redirectRemaining;
    stats["delay_ms"] = faults.delayMs;
    return stats;
}

}  // namespace collector
