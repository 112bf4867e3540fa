// The checks a request passes before any HTTP client sends it.
#include "platform/net/http_refusal.h"

#include <algorithm>
#include <string_view>

namespace engine {

namespace {

// Screens a request without changing it: RefusalReason tests the URL, then each header in order,
// and returns at the first fault. Letter case is folded for ASCII only, whatever the locale.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
    return true;
}

bool HasControlBreak(std::string_view text) {
    // The explicit length 3 keeps the NUL in the searched set; a view built from the bare literal
    // would end before it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

bool HasHeaderNoCase(const HttpRequest& request, std::string_view name) {
    return std::any_of(request.headers.begin(), request.headers.end(), [&](const auto& h) {
        // Equal sizes turn the prefix test into a whole-name match, so "Accept" does not match
        // "Accept-Language".
        return h.first.size() == name.size() && StartsWithNoCase(h.first, name);
    });
}

std::string RefusalReason(const HttpRequest& request) {
    if (!StartsWithNoCase(request.url, "https://"))
        return "refused: only https:// URLs are sent, not '" + request.url + "'";
    if (HasControlBreak(request.url)) return "refused: the URL contains a line break";
    for (const auto& [name, value] : request.headers) {
        // A colon ends the name in a header line, so one inside it would shift text into the
        // value.
        if (name.empty() || name.find_first_of(": \t") != std::string::npos ||
            HasControlBreak(name))
            return "refused: invalid header name '" + name + "'";
        // An empty value passes.
        if (HasControlBreak(value))
            return "refused: the value of header '" + name + "' contains a line break";
    }
    return {};
}

}  // namespace engine
