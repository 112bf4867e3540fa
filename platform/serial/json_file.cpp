// JSON documents from files, with duplicate-key detection and readable parse errors.
#include "platform/serial/json_file.h"

#include <fmt/format.h>

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace engine {

using nlohmann::json;

namespace {

// Follows the parser's events to know where each value stands and the keys seen in each
// object being parsed. A container keeps only its own step from its parent (an index or a
// key), so memory grows with the depth and the keys, and a path is built only for an error.
class ParseGuard {
public:
    bool operator()(int /*depth*/, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start: {
                if (frames_.size() >= kMaxJsonNesting)
                    throw FieldError(PendingPath(),
                                     fmt::format("arrays and objects nested deeper than {} levels",
                                                 kMaxJsonNesting));
                Frame frame;
                frame.step = TakeStep();
                frame.array = event == json::parse_event_t::array_start;
                frames_.push_back(std::move(frame));
                break;
            }
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                if (!frames_.empty()) frames_.pop_back();
                break;
            case json::parse_event_t::key: {
                Frame& top = frames_.back();
                std::string key = parsed.get<std::string>();
                if (!top.keys.insert(key).second)
                    throw FieldError(PathOf(frames_.size()),
                                     fmt::format("duplicate key \"{}\"", key));
                top.key = std::move(key);
                break;
            }
            case json::parse_event_t::value:
                if (!frames_.empty() && frames_.back().array) ++frames_.back().next;
                break;
        }
        return true;
    }

    // The path of the value the parser is reading now (the one a number error is about).
    std::string PendingPath() const { return PathOf(frames_.size()) + PendingStep(); }

private:
    struct Frame {
        std::string step;  // "/3" or "/key": where this container stands in its parent
        bool array = false;
        std::size_t next = 0;
        std::string key;
        std::set<std::string> keys;
    };

    // The path of the container at `depth` (0: the document).
    std::string PathOf(std::size_t depth) const {
        std::string path;
        for (std::size_t i = 0; i < depth; ++i) path += frames_[i].step;
        return path;
    }

    std::string PendingStep() const {
        if (frames_.empty()) return "";
        const Frame& top = frames_.back();
        // Appended piece by piece: GCC 12 misreads `"/" + text` in optimised builds.
        std::string step = "/";
        step += top.array ? std::to_string(top.next) : PathToken(top.key);
        return step;
    }

    // The step of the value that starts now; advances the index inside arrays.
    std::string TakeStep() {
        std::string step = PendingStep();
        if (!frames_.empty() && frames_.back().array) ++frames_.back().next;
        return step;
    }

    std::vector<Frame> frames_;
};

// The library's message without its "[json.exception.parse_error.101] " prefix.
std::string LibraryMessage(const json::exception& e) {
    std::string what = e.what();
    if (std::size_t close = what.find("] ");
        what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
        what = what.substr(close + 2);
    return what;
}

}  // namespace

json ParseJsonText(const std::string& text) {
    ParseGuard guard;
    try {
        return json::parse(text, [&guard](int depth, json::parse_event_t event, json& parsed) {
            return guard(depth, event, parsed);
        });
    } catch (const json::parse_error& e) {
        throw FieldError("", LibraryMessage(e));
    } catch (const json::exception& e) {
        // A number beyond the range of a double, for one: the parser stopped at that value.
        throw FieldError(guard.PendingPath(), LibraryMessage(e));
    }
}

json ReadJsonFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) throw FieldError("", "no such file");
    if (!std::filesystem::is_regular_file(file, ec)) throw FieldError("", "not a regular file");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw FieldError("", "cannot open the file");
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) throw FieldError("", "cannot read the file");
    return ParseJsonText(buffer.str());
}

std::string DisplayPath(const std::filesystem::path& file, const std::filesystem::path& base) {
    std::error_code ec;
    std::filesystem::path absFile = std::filesystem::absolute(file, ec).lexically_normal();
    std::filesystem::path absBase = std::filesystem::absolute(base, ec).lexically_normal();
    if (!ec && !base.empty()) {
        std::filesystem::path rel = absFile.lexically_relative(absBase);
        if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
    }
    return file.generic_string();
}

}  // namespace engine
