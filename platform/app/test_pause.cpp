// The crash-test pause points.
#include "platform/app/test_pause.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace engine {

namespace {

// Read once: the variable is set before the process starts and never changes.
const std::string& Wanted() {
    // An unset variable becomes an empty string, which PauseIfAsked treats as no request.
    // Initialization of a local static is thread-safe, so several threads may arrive here first.
    static const std::string wanted = [] {
        const char* value = std::getenv("CROWDRUNNER_PAUSE_AT");
        return std::string(value ? value : "");
    }();
    return wanted;
}

bool Matches(std::string_view wanted, std::string_view point, std::string_view detail) {
    if (!wanted.starts_with(point)) return false;
    // A request without a detail matches the point whatever detail the caller passes.
    if (wanted.size() == point.size()) return true;
    // The index is in range, since `wanted` starts with `point` and is longer. The colon test
    // keeps "level-advance" from matching a request such as "level-advanced".
    return wanted[point.size()] == ':' && wanted.substr(point.size() + 1) == detail;
}

}  // namespace

void PauseIfAsked(std::string_view point, std::string_view detail) {
    const std::string& wanted = Wanted();
    if (wanted.empty() || !Matches(wanted, point, detail)) return;
    std::fprintf(stderr, "paused at %s\n", wanted.c_str());
    // Flushed before the endless sleep, so that a waiting test sees the line.
    std::fflush(stderr);
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace engine
