// The collector client: posts analytics event lines to the studio's collector over HTTPS, one
// request per line, each body a JSON array holding that one event. It keeps no state between
// calls, never retries and never touches files; it reports each request's outcome through a
// callback on the main thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/http_request.h"

namespace analytics {

class KivAnalyticsAPI {
public:
    // One call per request: true when the collector took the event.
    using Callback = std::function<void(bool delivered)>;
    // The same, with the position of the request's line in the list that was passed.
    using LineCallback = std::function<void(std::size_t index, bool delivered)>;

    // The collector URL in force: "https://" + host + path, empty when no host is set.
    static std::string SERVER_URL();

    // Posts every line in its own request, all at once, through the runtime's HTTP client, and
    // returns before any of them completes. `callback` runs once per request, on the main
    // thread, in completion order. An empty list, or an absent callback, sends nothing. With
    // no collector host every request fails (reported at the next frame).
    static void SendEvents(const std::vector<std::string>& events, Callback callback);
    static void SendEachEvent(const std::vector<std::string>& events, LineCallback callback);

    // The collector settings of the live runtime's analytics context (the game's --collector
    // and --ca-file options); see CollectorSettings.
    static bool SetCollector(std::string_view hostAndPort);
    static void SetCaFile(std::filesystem::path caFile);

    // The request that carries one event line to `url`.
    static engine::HttpRequest BuildRequest(std::string url, std::string_view line);

    // A request counts as delivered only when the collector answered with a 2xx status: a
    // transport error, a redirect or any other status is a failure.
    static bool IsDelivered(const engine::HttpResult& result);
};

}  // namespace analytics
