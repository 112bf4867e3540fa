// Reading JSON documents from files for the loaders: open and syntax errors and duplicate
// keys (which a plain parse would silently collapse) become FieldErrors with their place.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/serial/json_fields.h"

namespace engine {

// Throws FieldError: an empty path for a file that cannot be read or does not parse, the
// path of the object for a duplicate key.
nlohmann::json ReadJsonFile(const std::filesystem::path& file);
nlohmann::json ParseJsonText(const std::string& text);

// The file as messages show it: relative to `base` when it lies inside it, else as given.
std::string DisplayPath(const std::filesystem::path& file, const std::filesystem::path& base);

}  // namespace engine
