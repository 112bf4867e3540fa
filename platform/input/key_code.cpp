// Names of the keyboard keys.
#include "platform/input/key_code.h"

#include <cctype>

namespace engine {

// Translates between key names and KeyCode values through one table, searched from the front in
// both directions. "Enter" is a second name for 38 and stands after "Return", so both names parse
// to the same key while the value turns back into "Return".
const std::array<EnumEntry, 59> EnumNames<KeyCode>::entries{{
    {"None", 0},       {"A", 1},       {"B", 2},          {"C", 3},           {"D", 4},
    {"E", 5},          {"F", 6},       {"G", 7},          {"H", 8},           {"I", 9},
    {"J", 10},         {"K", 11},      {"L", 12},         {"M", 13},          {"N", 14},
    {"O", 15},         {"P", 16},      {"Q", 17},         {"R", 18},          {"S", 19},
    {"T", 20},         {"U", 21},      {"V", 22},         {"W", 23},          {"X", 24},
    {"Y", 25},         {"Z", 26},      {"Alpha0", 27},    {"Alpha1", 28},     {"Alpha2", 29},
    {"Alpha3", 30},    {"Alpha4", 31}, {"Alpha5", 32},    {"Alpha6", 33},     {"Alpha7", 34},
    {"Alpha8", 35},    {"Alpha9", 36}, {"Space", 37},     {"Return", 38},     {"Escape", 39},
    {"Backspace", 40}, {"Tab", 41},    {"LeftArrow", 42}, {"RightArrow", 43}, {"UpArrow", 44},
    {"DownArrow", 45}, {"F1", 46},     {"F2", 47},        {"F3", 48},         {"F4", 49},
    {"F5", 50},        {"F6", 51},     {"F7", 52},        {"F8", 53},         {"F9", 54},
    {"F10", 55},       {"F11", 56},    {"F12", 57},       {"Enter", 38},
}};

// Letter case is ignored, so "escape" and "ESCAPE" both give Escape. An empty or unknown name
// gives nullopt, which differs from the name "None": that one parses to KeyCode::None.
std::optional<KeyCode> ParseKeyCode(std::string_view name) {
    auto equalNoCase = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) !=
                std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    for (const EnumEntry& e : EnumNames<KeyCode>::entries)
        if (equalNoCase(e.name, name)) return static_cast<KeyCode>(e.value);
    // A single digit is not in the table and is mapped by offset: "7" gives 27 + 7 = 34, which is
    // Alpha7. This needs Alpha0 to Alpha9 to stay consecutive.
    if (name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0])))
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
    return std::nullopt;
}

std::string KeyCodeName(KeyCode key) {
    // A value outside the table comes back as "None", the same text as KeyCode::None.
    for (const EnumEntry& e : EnumNames<KeyCode>::entries)
        if (e.value == static_cast<int>(key)) return std::string(e.name);
    return "None";
}

}  // namespace engine
