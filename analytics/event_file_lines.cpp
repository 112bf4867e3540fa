// Splitting event files into their sendable lines.
#include "analytics/event_file_lines.h"

#include "analytics/event_line_check.h"

namespace analytics {

// Works on event file text held in memory: one function cuts it at newlines, the other finds a
// whole line again. With "x\n\ny" the empty middle piece counts nowhere, while "y" has no newline
// and adds one to `skipped`.
EventFileLines SplitEventFile(std::string_view content) {
    EventFileLines result;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos) {
            // The last piece has no "\n": its append never finished.
            ++result.skipped;
            break;
        }
        const std::string_view piece = content.substr(start, end - start);
        if (!piece.empty()) {
            if (IsEventLine(piece))
                result.lines.emplace_back(piece);
            else
                ++result.skipped;
        }
        start = end + 1;
    }
    return result;
}

// A match inside a longer line is passed over and the search resumes one character further on: for
// "b" in "ab\nb\n", position 1 follows an "a", so 3 is returned.
std::size_t FindLine(std::string_view content, std::string_view line) {
    for (std::size_t at = content.find(line); at != std::string_view::npos;
         at = content.find(line, at + 1)) {
        const bool starts = at == 0 || content[at - 1] == '\n';
        const std::size_t end = at + line.size();
        if (starts && end < content.size() && content[end] == '\n') return at;
    }
    return std::string_view::npos;
}

}  // namespace analytics
