// PNG sprites as textures.
#include "platform/window/sprite_cache.h"

#include <stb_image.h>

#include "platform/log/log.h"
#include "platform/resources/asset_name.h"
#include "platform/window/gl/gl_api.h"

namespace engine {

// Turns a resource name into a GL texture once and hands back the same entry from then on. Get
// puts an empty entry in the map before it checks the name, decodes the PNG and uploads it, so a
// failure is remembered as well as a success. Entries stay until the destructor deletes their
// textures, so the GL context must still be current then.
SpriteCache::SpriteCache(std::filesystem::path resourcesRoot) : root_(std::move(resourcesRoot)) {}

SpriteCache::~SpriteCache() {
    for (auto& [name, sprite] : sprites_)
        if (sprite.texture) glDeleteTextures(1, &sprite.texture);
}

const SpriteCache::Sprite& SpriteCache::Get(std::string_view name) {
    auto found = sprites_.find(name);
    if (found != sprites_.end()) return found->second;
    Sprite& sprite = sprites_[std::string(name)];
    if (auto problem = AssetNameProblem(name)) {
        Log::Warning("Image sprite '" + std::string(name) + "': " + *problem);
        return sprite;
    }
    const std::filesystem::path file = root_ / (std::string(name) + ".png");
    int w = 0, h = 0, channels = 0;
    // The last argument makes stb_image return four bytes a pixel whatever the file holds, which
    // the GL_RGBA upload relies on.
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        Log::Warning("Image sprite '" + std::string(name) + "': cannot read " + file.string() +
                     ", drawn as a shape");
        return sprite;
    }
    glGenTextures(1, &sprite.texture);
    glBindTexture(GL_TEXTURE_2D, sprite.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The minifying filter reads mipmaps, so without this step the texture would be incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    stbi_image_free(pixels);
    sprite.size = {w, h};
    return sprite;
}

}  // namespace engine
