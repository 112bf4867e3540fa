// A throw-away assets folder (scenes/, templates/, resources/) for tests that write files.
#pragma once

#include <filesystem>
#include <string>

#include "support/files.h"

namespace serial_test {

class TempAssets {
public:
    TempAssets() : dir_("assets") {
        for (const char* sub : {"scenes", "templates", "resources"})
            std::filesystem::create_directories(dir_.Path() / sub);
    }

    const std::filesystem::path& Root() const { return dir_.Path(); }
    std::filesystem::path Templates() const { return Root() / "templates"; }
    std::filesystem::path Resources() const { return Root() / "resources"; }

    // Writes `text` to the file at `relative` (under the root) and returns its path.
    std::filesystem::path Write(const std::string& relative, const std::string& text) const {
        return dir_.Write(relative, text);
    }

private:
    testing_support::TempDir dir_;
};

}  // namespace serial_test
