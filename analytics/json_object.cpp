// Writing analytics maps as JSON object text, with member names kept unique.
#include "analytics/json_object.h"

#include <set>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "analytics/analytics_constantes.h"
#include "analytics/json_text.h"
#include "platform/log/log.h"

namespace analytics::json {

namespace {

using C = AnalyticsConstantes;

// Builds the object text by appending to one string: the map's members first, then the nested
// texts. WriteObject first checks whether two names could come out alike. If not, the keys are
// written directly; otherwise UniqueNames settles the whole list of names before any output, in
// the same order as the members. AppendValue chooses the JSON form from the type the value holds.
void AppendValue(std::string& out, const AnalyticsValue& value) {
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                out += "\"\"";
            } else if constexpr (std::is_same_v<T, std::string>) {
                AppendString(out, v);
            } else if constexpr (std::is_same_v<T, bool>) {
                // bool has to be tested before the integral branch, because it is an integral type
                // too and would go out as a number.
                out += v ? "true" : "false";
            } else if constexpr (std::is_integral_v<T>) {
                AppendInteger(out, v);
            } else {
                // AppendNumber adds nothing when it refuses a value, so null can follow the colon
                // directly.
                if (!AppendNumber(out, v)) out += "null";
            }
        },
        value);
}

bool IsAscii(std::string_view text) {
    // No early exit: names are short, and the loop without one is vectorised.
    unsigned char bits = 0;
    for (char c : text) bits |= static_cast<unsigned char>(c);
    // A byte of 0x80 or more leaves its top bit set in the union, so one comparison covers the
    // whole text. Empty text counts as ASCII.
    return bits < 0x80;
}

// The names the members are written under, when a plain write could repeat one (see the
// header): the names that need no change first, then the others in member order.
std::vector<std::string> UniqueNames(const AnalyticsMap& members, bool withData, bool withCustom) {
    std::set<std::string, std::less<>> taken;
    // Nested names are reserved before any key is looked at, so a member that shares one is the
    // side that gets renamed.
    if (withData) taken.insert(C::DATA);
    if (withCustom) taken.insert(C::CUSTOM_VARIABLE);
    std::vector<std::string> names;
    std::vector<bool> settled;
    names.reserve(members.size());
    settled.reserve(members.size());
    for (const auto& [key, value] : members) {
        std::string repaired = RepairUtf8(key);
        // Unchanged names are claimed in a pass of their own, so a repaired name cannot take one
        // that a later member holds. If a key of one stray byte comes before a key that really is
        // U+FFFD, the second keeps its name and the first gets "~2".
        const bool keep = repaired == key && !taken.contains(key);
        if (keep) taken.insert(key);
        names.push_back(std::move(repaired));
        settled.push_back(keep);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (settled[i]) continue;
        std::string name = names[i];
        // The bare name is tried first, so a repaired name that is free gets no suffix. With a
        // nested "data" and members "data" and "data~2", the member "data" tries "data~2", finds
        // it taken and becomes "data~3".
        for (int n = 2; taken.contains(name); ++n) name = names[i] + "~" + std::to_string(n);
        if (name != names[i])
            engine::Log::Error(fmt::format(
                "Analytics member name '{}' is already taken in its object (ill-formed UTF-8 "
                "in a name reads U+FFFD, and \"data\" and \"custom_variable\" name the nested "
                "objects): it is written as '{}'",
                names[i], name));
        // Claiming the result keeps the next renamed member from choosing it too.
        taken.insert(name);
        names[i] = std::move(name);
    }
    return names;
}

}  // namespace

bool LooksLikeObject(const std::optional<std::string_view>& text) {
    // The empty check must come before front and back. A lone "{" fails the last test, so accepted
    // text has at least two characters.
    return text && !text->empty() && text->front() == '{' && text->back() == '}';
}

std::string WriteObject(const AnalyticsMap& members,
                        const std::optional<std::string_view>& dataJson,
                        const std::optional<std::string_view>& customVariables) {
    const bool withData = LooksLikeObject(dataJson);
    const bool withCustom = LooksLikeObject(customVariables);
    bool plain = true;
    for (const auto& [key, value] : members) {
        // ASCII keys pass the UTF-8 repair unchanged, so they can clash only with a nested name. A
        // well-formed non-ASCII key also takes the slower path, though its name may stay the same.
        if (!IsAscii(key) || (withData && key == C::DATA) ||
            (withCustom && key == C::CUSTOM_VARIABLE)) {
            plain = false;
            break;
        }
    }
    const std::vector<std::string> names =
        plain ? std::vector<std::string>() : UniqueNames(members, withData, withCustom);

    std::string out = "{";
    std::size_t index = 0;
    for (const auto& [key, value] : members) {
        if (index > 0) out.push_back(',');
        // Names are matched to members by position, so both loops must walk the map in the same
        // order.
        AppendString(out, plain ? key : names[index]);
        out.push_back(':');
        AppendValue(out, value);
        ++index;
    }
    // No comma right after the opening brace: an empty map with a nested text must still give
    // a valid object.
    auto appendNested = [&out](const char* name, std::string_view text) {
        if (out.size() > 1) out.push_back(',');
        AppendString(out, name);
        out.push_back(':');
        AppendVerbatim(out, text);
    };
    // These are the same flags that reserved the names above; a different condition here could
    // write a name twice.
    if (withData) appendNested(C::DATA, *dataJson);
    if (withCustom) appendNested(C::CUSTOM_VARIABLE, *customVariables);
    out.push_back('}');
    return out;
}

}  // namespace analytics::json
