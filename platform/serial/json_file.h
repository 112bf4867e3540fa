// Reading JSON documents from files for the loaders: open and syntax errors and duplicate
// keys (which a plain parse would silently collapse) become FieldErrors with their place.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/serial/json_fields.h"

namespace engine {

// Deepest nesting of arrays and objects in a scene, template or data file.
inline constexpr std::size_t kMaxJsonNesting = 128;

// Throws FieldError: an empty path for a file that cannot be read or does not parse, the
// path of the object for a duplicate key, the path of the value for a number beyond the range
// of a double and for nesting deeper than kMaxJsonNesting.
nlohmann::json ReadJsonFile(const std::filesystem::path& file);
nlohmann::json ParseJsonText(const std::string& text);

// The file as messages show it: relative to `base` when it lies inside it, else as given.
std::string DisplayPath(const std::filesystem::path& file, const std::filesystem::path& base);

}  // namespace engine
