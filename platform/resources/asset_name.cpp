// Validation of asset names.
#include "platform/resources/asset_name.h"

#include <fmt/format.h>

namespace engine {

// Checks an asset name as plain text, without touching the file system, and returns a message for
// the first problem found or nullopt if there is none. Both slash kinds count as separators on
// every platform.
std::optional<std::string> AssetNameProblem(std::string_view name, bool allowEmpty) {
    if (name.empty()) {
        if (allowEmpty) return std::nullopt;
        return std::string("an asset name cannot be empty");
    }
    if (name.find('\0') != std::string_view::npos)
        return std::string("an asset name cannot contain a NUL character");
    if (name.front() == '/' || name.front() == '\\')
        return fmt::format(
            "the asset name \"{}\" is an absolute path; names are relative to "
            "the asset folder and must stay inside it",
            name);
    std::size_t start = 0;
    // The bound includes size() so that a trailing slash ends cleanly: "a/" gives "a", then an
    // empty part at start 2.
    while (start <= name.size()) {
        std::size_t slash = name.find_first_of("/\\", start);
        std::string_view part =
            name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
        // Compares whole parts, so "a/../b" is refused while "a..b" passes.
        if (part == "..")
            return fmt::format(
                "the asset name \"{}\" leaves the asset folder (\"..\" is not "
                "allowed)",
                name);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return std::nullopt;
}

}  // namespace engine
