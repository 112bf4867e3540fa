// A throw-away assets folder (scenes/, templates/, resources/) for tests that write files.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

namespace serial_test {

class TempAssets {
public:
    TempAssets() {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("serial-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        for (const char* sub : {"scenes", "templates", "resources"})
            std::filesystem::create_directories(root_ / sub);
    }
    ~TempAssets() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path Templates() const { return root_ / "templates"; }
    std::filesystem::path Resources() const { return root_ / "resources"; }

    // Writes `text` to the file at `relative` (under the root) and returns its path.
    std::filesystem::path Write(const std::string& relative, const std::string& text) const {
        std::filesystem::path file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

private:
    std::filesystem::path root_;
};

}  // namespace serial_test
