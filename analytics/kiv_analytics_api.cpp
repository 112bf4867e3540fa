// One HTTPS POST per event line through the runtime's HTTP client.
#include "analytics/kiv_analytics_api.h"

#include <memory>
#include <utility>

#include "analytics/analytics_context.h"
#include "analytics/analytics_diagnostics.h"
#include "analytics/collector_settings.h"
#include "platform/log/log.h"
#include "platform/net/http_client.h"
#include "platform/net/http_system.h"
#include "platform/runtime/runtime.h"
#include "platform/threads/main_thread_system.h"

namespace analytics {

namespace {

// The lines of one SendEvents call and its callback, shared by the call's requests.
struct SendCall {
    // Size of the whole call, not of one request; FailAll also loops up to it to report each line.
    std::size_t lineCount = 0;
    KivAnalyticsAPI::LineCallback callback;
};

// The client's own error text wins; with none, the status is shown, so a 503 answer without error
// text gives "HTTP status 503".
std::string ErrorText(const engine::HttpResult& result) {
    if (!result.error.empty()) return result.error;
    return "HTTP status " + std::to_string(result.status);
}

// Single end point for real answers and for the failures FailAll makes up, so both are judged by
// IsDelivered and logged in the same way. The callback runs last, whether diagnostics are on or
// off, and must not be empty; SendEachEvent checks that before a call is built.
void Report(const std::shared_ptr<const SendCall>& call, std::size_t index,
            const engine::HttpResult& result) {
    const bool delivered = KivAnalyticsAPI::IsDelivered(result);
    if (DiagnosticsOn()) {
        if (delivered) {
            engine::Log::Warning("Successfully pushed " + std::to_string(call->lineCount) +
                                 " events");
            engine::Log::Error(result.body);
        } else {
            engine::Log::Error("Error when sending events: " + ErrorText(result));
        }
    }
    call->callback(index, delivered);
}

// The runtime's HTTP client. Once the runtime has shut down, its frame systems can no longer
// be added, so only a client that already exists is used.
engine::HttpClient* ClientOf(engine::Runtime& runtime) {
    if (!runtime.IsShutDown()) return &engine::HttpSystem::Of(runtime).Client();
    auto* system = runtime.GetSystem<engine::HttpSystem>();
    return system ? &system->Client() : nullptr;
}

// Reports every line as failed at the next frame (no collector to send to).
void FailAll(engine::Runtime& runtime, const std::shared_ptr<const SendCall>& call,
             const std::string& reason) {
    // After shutdown nothing is posted, so the callback does not run at all for this call.
    if (runtime.IsShutDown()) return;
    engine::MainThreadQueue& queue = engine::MainThreadSystem::Of(runtime).Queue();
    for (std::size_t i = 0; i < call->lineCount; ++i) {
        // The task holds its own reference to the call and a copy of the reason, since both locals
        // of the sender are gone by the time the queue runs it.
        queue.Post([call, i, reason] {
            engine::HttpResult result;
            // This flag alone makes IsDelivered return false, whatever status a fresh result
            // starts with.
            result.transportError = true;
            result.error = reason;
            Report(call, i, result);
        });
    }
}

}  // namespace

std::string KivAnalyticsAPI::SERVER_URL() {
    return AnalyticsContext::Current().Collector().CollectorUrl();
}

void KivAnalyticsAPI::SendEvents(const std::vector<std::string>& events, Callback callback) {
    // Must be tested before wrapping: the lambda below is never an empty function, so the check in
    // SendEachEvent would let it through and the first outcome would call an empty std::function,
    // which throws.
    if (!callback) return;
    SendEachEvent(events, [callback = std::move(callback)](std::size_t, bool delivered) {
        callback(delivered);
    });
}

// Logs the lines, fixes the URL for the whole call, then either fails every line through FailAll
// or starts one request per line. The caller's list is needed only until the return, because each
// body is a copy of its line.
void KivAnalyticsAPI::SendEachEvent(const std::vector<std::string>& events, LineCallback callback) {
    if (events.empty() || !callback) return;
    if (DiagnosticsOn()) {
        // Joined for the log only: the lines {"a":1} and {"b":2} are shown as [{"a":1},{"b":2}]
        // but travel in two requests.
        std::string all = "[";
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (i > 0) all += ",";
            all += events[i];
        }
        all += "]";
        engine::Log::Warning("Send " + std::to_string(events.size()) + " event(s)");
        engine::Log::Warning(all);
    }

    engine::Runtime& runtime = engine::Runtime::Current();
    const CollectorSettings& collector = AnalyticsContext::Of(runtime).Collector();
    // Every completion handler shares this one constant object, so the callback lives until the
    // last handler is released.
    auto call = std::make_shared<const SendCall>(SendCall{events.size(), std::move(callback)});
    const std::string url = collector.CollectorUrl();
    if (url.empty()) {
        FailAll(runtime, call, "no collector host is set");
        return;
    }
    engine::HttpClient* client = ClientOf(runtime);
    if (!client) return;  // the runtime is gone: nothing can be sent or reported any more
    const std::filesystem::path& caFile = collector.CaFile();
    // The client is shared by the runtime, so its CA file is replaced only when it differs. An
    // empty setting leaves the client's present file in force.
    if (!caFile.empty() && client->CaFile() != caFile) client->SetCaFile(caFile);

    for (std::size_t i = 0; i < events.size(); ++i) {
        client->Send(BuildRequest(url, events[i]),
                     [call, i](const engine::HttpResult& result) { Report(call, i, result); });
    }
}

bool KivAnalyticsAPI::SetCollector(std::string_view hostAndPort) {
    return AnalyticsContext::Current().Collector().SetCollector(hostAndPort);
}

void KivAnalyticsAPI::SetCaFile(std::filesystem::path caFile) {
    AnalyticsContext::Current().Collector().SetCaFile(std::move(caFile));
}

// Puts the line between brackets without parsing or escaping it, so {"a":1} becomes [{"a":1}] and
// the line must already be valid JSON.
engine::HttpRequest KivAnalyticsAPI::BuildRequest(std::string url, std::string_view line) {
    std::string body;
    body.reserve(line.size() + 2);
    body += '[';
    body += line;
    body += ']';
    engine::HttpRequest request = engine::HttpRequest::Post(std::move(url), std::move(body));
    request.AddHeader("Content-Type", "application/json")
        .AddHeader("User-Agent", "DefaultBrowser")
        .AddHeader("Cookie", "Cookie");
    return request;
}

// The transport flag overrides the status: 204 without it is a delivery, while 200 with it, or
// 302, is not.
bool KivAnalyticsAPI::IsDelivered(const engine::HttpResult& result) {
    return !result.transportError && result.status >= 200 && result.status <= 299;
}

}  // namespace analytics
