// Fuzz target: the check that decides which lines of an event file are sent. A line the check
// passes is posted and a refused one is skipped, so the check must accept exactly the lines
// that the collector accepts and stores (a JSON object, parsed strictly, wrapped in the array
// the request body is). Splitting a whole file must never keep a line the check refuses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "analytics/event_file_lines.h"
#include "analytics/event_line_check.h"
#include "tools/collector/event_check.h"

namespace {

bool CheckAccepts(std::string_view line) { return analytics::IsEventLine(line); }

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    // One line: the check and the collector agree.
    bool checked = CheckAccepts(text);
    if (checked != CollectorStores(text)) std::abort();

    // A whole file: every line kept is one the check passes, in file order.
    analytics::EventFileLines split = analytics::SplitEventFile(text);
    for (const std::string& line : split.lines)
        if (!CheckAccepts(line) || line.find('\n') != std::string::npos) std::abort();
    return 0;
}
