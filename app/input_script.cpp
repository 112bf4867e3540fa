// Parser of the scripted input text.
#include "app/input_script.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace app {

namespace {

// Turns the script text into a list of events sorted by time. Each word is cut at its first colon
// into time and action, and the action at its '@' into name and position; the number and position
// parsers check the pieces. The first bad word ends the parse with an error.
bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    std::size_t used = 0;
    try {
        // stod throws when there is no number or it is out of range. It also accepts "1.5s" by
        // stopping early, and "inf" and "nan", so the return below tests both the length used and
        // finiteness.
        out = std::stod(text, &used);
    } catch (...) {
        return false;
    }
    return used == text.size() && std::isfinite(out);
}

bool ParsePosition(const std::string& text, glm::vec2& out) {
    std::size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    double x = 0, y = 0;
    // Only the first comma splits the text, so "1,2,3" leaves "2,3" for y, which is refused
    // because its number ends early.
    if (!ParseNumber(text.substr(0, comma), x) || !ParseNumber(text.substr(comma + 1), y))
        return false;
    if (std::fabs(x) > kMaxPositionPixels || std::fabs(y) > kMaxPositionPixels) return false;
    out = glm::vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
}

}  // namespace

InputScriptResult ParseInputScript(const std::string& text) {
    InputScriptResult result;
    std::istringstream words(text);
    std::string item;
    while (words >> item) {
        auto fail = [&](const std::string& why) {
            // Events read so far are dropped, so a failed parse never hands back half a script.
            result.events.clear();
            result.error = "bad input item '" + item + "': " + why;
            return result;
        };
        // The first colon ends the time; a key action holds a second one. "1.5:key:A" gives the
        // time 1.5 and the action "key:A".
        std::size_t colon = item.find(':');
        if (colon == std::string::npos) return fail("expected T:ACTION");
        ScriptedInput ev;
        if (!ParseNumber(item.substr(0, colon), ev.time) || ev.time < 0)
            return fail("the time must be a number of seconds, 0 or more");
        std::string action = item.substr(colon + 1);
        std::string name = action, argument;
        std::size_t at = action.find('@');
        if (at != std::string::npos) {
            name = action.substr(0, at);
            argument = action.substr(at + 1);
        }
        if (name.rfind("key:", 0) == 0) {
            auto key = engine::ParseKeyCode(name.substr(4));
            if (!key || *key == engine::KeyCode::None)
                return fail("unknown key '" + name.substr(4) + "'");
            ev.kind = ScriptedInput::Kind::Key;
            ev.key = *key;
        } else if (name == "down" || name == "up" || name == "move") {
            ev.kind = name == "down" ? ScriptedInput::Kind::Down
                      : name == "up" ? ScriptedInput::Kind::Up
                                     : ScriptedInput::Kind::Move;
            // Tests for the '@' itself rather than for an empty argument, so "down@" is an error
            // and not a plain down.
            if (at != std::string::npos) {
                glm::vec2 p;
                if (!ParsePosition(argument, p))
                    return fail(fmt::format("expected a position X,Y in pixels, each from {} to {}",
                                            -static_cast<long>(kMaxPositionPixels),
                                            static_cast<long>(kMaxPositionPixels)));
                ev.position = p;
            } else if (ev.kind == ScriptedInput::Kind::Move) {
                return fail("move needs a position: move@X,Y");
            }
        } else {
            return fail("unknown action '" + name + "' (down, up, move or key:NAME)");
        }
        result.events.push_back(ev);
    }
    // Items may be written in any order. Stability matters for equal times: "1:down 1:up" stays a
    // press followed by a release.
    std::stable_sort(
        result.events.begin(), result.events.end(),
        [](const ScriptedInput& a, const ScriptedInput& b) { return a.time < b.time; });
    return result;
}

}  // namespace app
