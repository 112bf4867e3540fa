// ResourceStore: the game's built-in assets, by name, from one root folder. A name is the
// path under the root without extension ("KivSetting", "en/menu"). Text assets are read as
// they are; data assets are engine objects whose described fields come from "<name>.json",
// loaded once and owned by the store, so every Load of a name hands out the same object.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/serial/field_visitor.h"

namespace engine {

// A malformed asset or a name that would leave the root; the message names the file (or the
// name) and the place.
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TextAsset {
    std::string name;  // file name without extension ("menu")
    std::string path;  // path under the root, '/'-separated, with extension ("en/menu.xml")
    std::string text;
};

class ResourceStore {
public:
    // `templatesDir` empty: the "templates" folder next to the root (<assets>/templates for
    // a root of <assets>/resources).
    explicit ResourceStore(std::filesystem::path root, std::filesystem::path templatesDir = {});
    ~ResourceStore();
    ResourceStore(const ResourceStore&) = delete;
    ResourceStore& operator=(const ResourceStore&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    const std::filesystem::path& TemplatesDir() const { return templatesDir_; }

    // The text of the first text file whose path without extension is `name`, trying the
    // extensions .json, .xml, .txt, .csv, .yaml, .yml, .html, .htm in that order; nothing
    // when there is none. Throws AssetError for a name outside the root or an unreadable file.
    std::optional<std::string> LoadText(std::string_view name) const;

    // Every text file under the folder (and its sub-folders), sorted by path; empty when the
    // folder does not exist. The empty name is the root itself.
    std::vector<TextAsset> LoadAllText(std::string_view folder) const;

    // The data asset `name` as a T, read from "<name>.json" on first use and cached. An
    // absent file gives an empty handle (and is looked for again next time), as does a name
    // already loaded as another type. A malformed file throws AssetError.
    template <class T>
    Ref<T> Load(std::string_view name) {
        static_assert(std::is_base_of_v<Object, T>, "data assets are engine objects");
        static_assert(Describable<T>, "data assets describe their fields");
        std::string key = KeyOf(name);
        if (Object* cached = Cached(key)) return Ref<T>(dynamic_cast<T*>(cached));
        auto file = DataAssetFile(key);
        if (!file) return {};
        auto asset = std::make_unique<T>();
        ReadDataAsset(*file, key, [&asset](FieldVisitor& f) { asset->Describe(f); });
        T& kept = *asset;
        Keep(std::move(key), std::move(asset));
        return Ref<T>(&kept);
    }

    bool IsLoaded(std::string_view name) const;
    // Destroys the cached asset: handles to it read as absent, and the next Load reads the
    // file again. Unknown names are ignored.
    void Unload(std::string_view name);
    void UnloadAll();

private:
    // The name in canonical form; AssetError when it would leave the root.
    std::string KeyOf(std::string_view name, bool allowEmpty = false) const;
    Object* Cached(std::string_view key) const;
    std::optional<std::filesystem::path> DataAssetFile(const std::string& key) const;
    void ReadDataAsset(const std::filesystem::path& file, const std::string& key,
                       const std::function<void(FieldVisitor&)>& describe) const;
    void Keep(std::string key, std::unique_ptr<Object> asset);

    std::filesystem::path root_;
    std::filesystem::path templatesDir_;
    std::map<std::string, std::unique_ptr<Object>, std::less<>> assets_;
};

}  // namespace engine
