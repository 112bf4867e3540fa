// The strict JSON check: the library's SAX parser with a handler that enforces the extra rules.
#include "platform/serial/strict_json.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using Json = nlohmann::json;

class StrictHandler {
public:
    explicit StrictHandler(const StrictJsonRules& rules) : rules_(rules) {}

    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(Json::number_integer_t) { return Value(); }
    bool number_unsigned(Json::number_unsigned_t) { return Value(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return Value(); }
    bool string(Json::string_t&) { return Value(); }
    bool binary(Json::binary_t&) { return false; }

    bool start_object(std::size_t) {
        if (!Open(true)) return false;
        objectStarts_.push_back(keys_.size());
        return true;
    }
    bool key(Json::string_t& name) {
        if (rules_.uniqueNames) keys_.push_back(std::move(name));
        return true;
    }
    bool end_object() {
        --depth_;
        const std::size_t start = objectStarts_.back();
        objectStarts_.pop_back();
        if (!rules_.uniqueNames) return true;
        // Sorting the object's names finds a repeat in n log n, however many members it has.
        const auto first = keys_.begin() + static_cast<std::ptrdiff_t>(start);
        std::sort(first, keys_.end());
        const bool unique = std::adjacent_find(first, keys_.end()) == keys_.end();
        keys_.erase(first, keys_.end());
        return unique;
    }
    bool start_array(std::size_t) { return Open(false); }
    bool end_array() {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

private:
    // A value that is not a container; only the top-level rule concerns it.
    bool Value() { return Top(false); }

    bool Open(bool object) {
        if (!Top(object)) return false;
        return ++depth_ <= rules_.maxDepth;
    }

    bool Top(bool object) {
        if (seenTop_) return true;
        seenTop_ = true;
        return object || !rules_.objectOnly;
    }

    const StrictJsonRules& rules_;
    bool seenTop_ = false;
    int depth_ = 0;
    // The member names of the objects open now, innermost last, and where each object's begin.
    std::vector<std::string> keys_;
    std::vector<std::size_t> objectStarts_;
};

}  // namespace

bool IsStrictJson(std::string_view text, const StrictJsonRules& rules) {
    if (text.find('\0') != std::string_view::npos) return false;
    if (text.starts_with("\xEF\xBB\xBF")) return false;
    StrictHandler handler(rules);
    return Json::sax_parse(text.data(), text.data() + text.size(), &handler,
                           nlohmann::detail::input_format_t::json, true, false);
}

}  // namespace engine
