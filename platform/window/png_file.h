// PNG files of RGBA pictures (stb_image and stb_image_write), rows from the top down.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct RgbaPicture {
    glm::ivec2 size{0};
    std::vector<std::uint8_t> pixels;  // 4 bytes a pixel, rows from the top
};

// Writes the picture; the error in one line, empty on success.
std::string WriteRgbaPng(const std::filesystem::path& path, glm::ivec2 size,
                         const std::vector<std::uint8_t>& rgba);
// Reads a picture (any PNG, as RGBA); an empty picture when the file cannot be read.
RgbaPicture ReadRgbaPng(const std::filesystem::path& path);

}  // namespace engine
