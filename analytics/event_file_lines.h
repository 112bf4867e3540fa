// The sendable lines of an event file. Each event is one JSON object followed by "\n"; a line
// cut short by a crash during an append (no final "\n") or one that is not an event line (see
// IsEventLine) is never posted, and empty lines carry nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace analytics {

struct EventFileLines {
    // The complete event lines, in file order, without their "\n".
    std::vector<std::string> lines;
    // Non-empty pieces left out: a last piece without its "\n", or text that is not an event
    // line.
    std::size_t skipped = 0;
};

EventFileLines SplitEventFile(std::string_view content);

// Where `line` stands in `content` as a whole line (at the start of a line and followed by its
// "\n"), or npos.
std::size_t FindLine(std::string_view content, std::string_view line);

}  // namespace analytics
