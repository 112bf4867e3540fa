// The values analytics maps carry and the insertion-ordered map that holds them. The order in
// which keys were first set is the order of the members in the JSON text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace analytics {

// Null, a string, a boolean, an integer or a floating-point number. A value is built from
// the argument's own type: "abc" is a string (never a boolean), 7 an int32, 7.5f a float.
using AnalyticsValue =
    std::variant<std::monostate, std::string, bool, std::int32_t, std::int64_t, float, double>;

class AnalyticsMap {
public:
    using Entry = std::pair<std::string, AnalyticsValue>;
    using const_iterator = std::vector<Entry>::const_iterator;

    AnalyticsMap() = default;
    // A repeated key keeps its first position and takes the last value.
    AnalyticsMap(std::initializer_list<Entry> entries) {
        for (const auto& e : entries) Set(e.first, e.second);
    }

    // Adds the key at the end, or replaces the value of a key already present in place.
    void Set(std::string key, AnalyticsValue value) {
        for (auto& e : entries_) {
            if (e.first == key) {
                e.second = std::move(value);
                return;
            }
        }
        entries_.emplace_back(std::move(key), std::move(value));
    }

    // Adds a key known not to be present yet (records built member by member).
    void Append(std::string key, AnalyticsValue value) {
        entries_.emplace_back(std::move(key), std::move(value));
    }
    void Reserve(std::size_t size) { entries_.reserve(size); }

    // The value under `key`, or nullptr when absent.
    const AnalyticsValue* Find(std::string_view key) const {
        for (const auto& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }

    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace analytics
