// SpriteCache: the pictures of UI images, by resource name ("ui/heart" is "<resources>/ui/
// heart.png"), decoded with stb_image and uploaded as GL textures on first use. A name that is
// not a valid asset name, or whose file is missing or unreadable, has no texture (one warning
// per name), and the image is drawn as a plain shape instead. Needs a current GL context.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace engine {

class SpriteCache {
public:
    explicit SpriteCache(std::filesystem::path resourcesRoot);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    struct Sprite {
        unsigned texture = 0;  // 0: none
        glm::ivec2 size{0};
    };
    // The sprite of the name, loading it the first time.
    const Sprite& Get(std::string_view name);

private:
    std::filesystem::path root_;
    std::map<std::string, Sprite, std::less<>> sprites_;
};

}  // namespace engine
