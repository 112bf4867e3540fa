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

// Follows the parser's events to know the path of each value and the keys seen in each
// object being parsed.
class DuplicateKeyGuard {
public:
    bool operator()(int /*depth*/, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start: {
                Frame frame;
                frame.path = ChildPath();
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
                    throw FieldError(top.path, fmt::format("duplicate key \"{}\"", key));
                top.key = std::move(key);
                break;
            }
            case json::parse_event_t::value: ChildPath(); break;
        }
        return true;
    }

private:
    struct Frame {
        std::string path;
        bool array = false;
        std::size_t next = 0;
        std::string key;
        std::set<std::string> keys;
    };

    // The path of the value that starts now; advances the index inside arrays.
    std::string ChildPath() {
        if (frames_.empty()) return "";
        Frame& top = frames_.back();
        if (top.array) return top.path + "/" + std::to_string(top.next++);
        return top.path + "/" + PathToken(top.key);
    }

    std::vector<Frame> frames_;
};

}  // namespace

json ParseJsonText(const std::string& text) {
    try {
        return json::parse(text, DuplicateKeyGuard());
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        if (std::size_t close = what.find("] ");
            what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        throw FieldError("", what);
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
