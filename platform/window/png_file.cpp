// PNG reading and writing through stb.
#include "platform/window/png_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace engine {

// Saves and loads whole pictures as PNG files through stb, as tightly packed RGBA bytes. Both
// directions share one memory layout, and failure comes back in the return value: a message from
// the writer, a picture of size zero from the reader.
std::string WriteRgbaPng(const std::filesystem::path& path, glm::ivec2 size,
                         const std::vector<std::uint8_t>& rgba) {
    // Widening before the multiplication keeps the byte count from overflowing int; 1080 x 1920
    // needs 8294400 bytes. A longer buffer passes, and its tail is ignored.
    if (size.x <= 0 || size.y <= 0 ||
        rgba.size() < static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4)
        return "no picture to write";
    if (!stbi_write_png(path.c_str(), size.x, size.y, 4, rgba.data(), size.x * 4))
        return "cannot write the PNG file " + path.string();
    return {};
}

RgbaPicture ReadRgbaPng(const std::filesystem::path& path) {
    RgbaPicture picture;
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) return picture;
    picture.size = {w, h};
    picture.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    std::memcpy(picture.pixels.data(), data, picture.pixels.size());
    stbi_image_free(data);
    return picture;
}

}  // namespace engine
