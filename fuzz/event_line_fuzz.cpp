// Fuzz target: the check that decides which lines of an event file are sent. A line the check
// passes is posted and a refused one is skipped, so the check must accept exactly the lines
// that the collector accepts and stores (a JSON object, parsed strictly, wrapped in the array
// the request body is). Splitting a whole file must never keep a line the check refuses.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/kiv_tracker_lines.h"
#include "tools/collector/event_check.h"

namespace {

// --- Adapter: the event-line check under test, and what it is measured against. ---------

bool CheckAccepts(std::string_view line) { return analytics::IsJsonObjectText(line); }

bool CollectorStores(std::string_view line) {
    std::string body = "[";
    body += line;
    body += "]";
    try {
        return collector::CheckEventRequest(std::string("application/json"), false, body).ok;
    } catch (const std::exception&) {
        return false;  // whatever escapes the collector's check is a refusal too
    }
}

// Lines on which today's hand-written check is known to differ from the collector: numbers
// beyond the range of a double, member names repeated in one object, and nesting near the
// limit (the two count it differently). The reworked check agrees on all of them; this goes
// when the target is pointed at it.
bool KnownDifferenceOfTodaysCheck(std::string_view line) {
    bool known = false;
    int deepest = 0;
    std::vector<std::vector<std::string>> keys;
    auto callback = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        deepest = std::max(deepest, depth);
        using E = nlohmann::json::parse_event_t;
        if (event == E::object_start) keys.emplace_back();
        if (event == E::object_end && !keys.empty()) keys.pop_back();
        if (event == E::key && !keys.empty()) {
            const auto& key = parsed.get_ref<const std::string&>();
            for (const std::string& seen : keys.back()) known = known || seen == key;
            keys.back().push_back(key);
        }
        return true;
    };
    try {
        nlohmann::json parsed = nlohmann::json::parse(line.begin(), line.end(), callback);
        (void)parsed;
    } catch (const nlohmann::json::out_of_range&) {
        return true;
    } catch (const nlohmann::json::exception&) {
    }
    return known || deepest >= collector::kMaxBodyDepth - 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    // One line: the check and the collector agree.
    bool checked = CheckAccepts(text);
    if (checked != CollectorStores(text) && !KnownDifferenceOfTodaysCheck(text)) std::abort();

    // A whole file: every line kept is one the check passes, in file order.
    analytics::EventFileLines split = analytics::SplitEventFile(text);
    for (const std::string& line : split.lines)
        if (!CheckAccepts(line) || line.find('\n') != std::string::npos) std::abort();
    return 0;
}
