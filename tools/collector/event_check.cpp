// Request checks of the collector path.
#include "tools/collector/event_check.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

namespace collector {
namespace {

using Json = nlohmann::ordered_json;

// Decides whether a request carries exactly one event that can be stored, and hands that event
// back. CheckEventRequest tests the headers and raw bytes first, then parses with ParseStrict,
// whose callback throws BodyRefused at the first broken rule, and last checks the shape of the
// result. Refusals, including the exceptions it catches, come back as an EventCheck with a reason
// and `ok` false. Nothing is kept between calls.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view Trim(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view Unquote(std::string_view text) {
    // The length test matters for a lone quote, which is first and last character at once and
    // would otherwise be stripped to nothing.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        return text.substr(1, text.size() - 2);
    }
    return text;
}

// Thrown from the parser callback to stop parsing a body that breaks a rule the JSON grammar
// itself does not have.
struct BodyRefused {
    std::string reason;
};

// The outermost container arrives with depth 0, so depth 63 opens the 64th level and passes, while
// depth 64 is refused before anything inside it is parsed.
void RefuseDepth(int depth) {
    // `depth` is the number of containers open around the one starting.
    if (depth + 1 > kMaxBodyDepth)
        throw BodyRefused{"JSON nested deeper than " + std::to_string(kMaxBodyDepth) + " levels"};
}

// Parses `body`, refusing duplicate member names (the stored event would silently lose one)
// and more than kMaxBodyDepth arrays and objects open at once.
Json ParseStrict(std::string_view body) {
    // One set of names per open object, innermost last. A name may therefore recur in a nested or
    // sibling object: {"a":{"a":1}} passes, {"a":1,"a":2} does not.
    std::vector<std::set<std::string>> openObjects;
    Json::parser_callback_t callback = [&openObjects](int depth, Json::parse_event_t event,
                                                      Json& parsed) {
        switch (event) {
            case Json::parse_event_t::array_start: RefuseDepth(depth); break;
            case Json::parse_event_t::object_start:
                RefuseDepth(depth);
                openObjects.emplace_back();
                break;
            case Json::parse_event_t::object_end:
                if (!openObjects.empty()) openObjects.pop_back();
                break;
            case Json::parse_event_t::key: {
                const auto& key = parsed.get_ref<const std::string&>();
                if (!openObjects.empty() && !openObjects.back().insert(key).second) {
                    throw BodyRefused{"duplicate member name \"" + key + "\""};
                }
                break;
            }
            default: break;
        }
        // Returning false would make the parser drop the value from the result without an error.
        return true;
    };
    return Json::parse(body.begin(), body.end(), callback);
}

EventCheck Refuse(std::string reason) {
    EventCheck check;
    check.reason = std::move(reason);
    return check;
}

}  // namespace

bool IsJsonContentType(std::string_view contentType) {
    const auto semicolon = contentType.find(';');
    if (Lower(Trim(contentType.substr(0, semicolon))) != "application/json") return false;
    std::string_view rest = semicolon == std::string_view::npos ? std::string_view{}
                                                                : contentType.substr(semicolon + 1);
    // For `application/json; charset="UTF-8"; v=1` the first pass takes the charset, unquotes and
    // lowers it to utf-8, and the second skips v as a name of no interest.
    while (!rest.empty()) {
        const auto next = rest.find(';');
        const std::string_view param = Trim(rest.substr(0, next));
        rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 1);
        const auto equals = param.find('=');
        // Covers the empty parameter left between two semicolons, which is ignored rather than
        // refused.
        if (equals == std::string_view::npos) continue;
        if (Lower(Trim(param.substr(0, equals))) != "charset") continue;
        const std::string charset = Lower(Unquote(Trim(param.substr(equals + 1))));
        // The loop goes on after a good charset, so `charset=utf-8; charset=latin1` is still
        // refused.
        if (charset != "utf-8" && charset != "utf8") return false;
    }
    return true;
}

EventCheck CheckEventRequest(const std::optional<std::string>& contentType, bool chunked,
                             std::string_view body) {
    if (!contentType) return Refuse("missing Content-Type header; expected application/json");
    if (!IsJsonContentType(*contentType)) {
        return Refuse("Content-Type is \"" + *contentType + "\"; expected application/json");
    }
    if (chunked) return Refuse("chunked transfer; the body must be sent with its length");
    if (body.empty()) return Refuse("body is empty");
    // The parser skips a leading byte-order mark by itself, so without this test such a body would
    // be accepted.
    if (body.starts_with("\xEF\xBB\xBF")) return Refuse("body starts with a byte-order mark");
    // The parser would stop reading at a NUL and take what follows for the end of the text.
    if (body.find('\0') != std::string_view::npos) return Refuse("body holds a NUL byte");

    Json parsed;
    try {
        parsed = ParseStrict(body);
    } catch (const BodyRefused& refused) {
        return Refuse(refused.reason);
    } catch (const Json::parse_error& error) {
        return Refuse(std::string("body is not JSON: ") + error.what());
    } catch (const Json::out_of_range& error) {
        // A number beyond the range of a double ("1e400").
        return Refuse(std::string("body is not JSON the collector can store: ") + error.what());
    }

    // Must come before the size test: size() of an object counts its members, so a bare {"a":1}
    // would pass as one event.
    if (!parsed.is_array()) {
        return Refuse(std::string("body must be a JSON array of one event, got ") +
                      parsed.type_name());
    }
    // An empty array is refused here too, which makes the calls to front() below valid.
    if (parsed.size() != 1) {
        return Refuse("body must hold exactly one event, got " + std::to_string(parsed.size()));
    }
    if (!parsed.front().is_object()) {
        return Refuse(std::string("the event must be a JSON object, got ") +
                      parsed.front().type_name());
    }
    EventCheck check;
    check.ok = true;
    // Moved out to spare a copy of the whole event; `parsed` is not used after this.
    check.event = std::move(parsed.front());
    return check;
}

}  // namespace collector
