// Text and data assets from the resource folder.
#include "platform/resources/resource_store.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/resources/asset_name.h"
#include "platform/serial/json_fields.h"
#include "platform/serial/json_file.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Turns asset names into files and objects. KeyOf reduces each name to one canonical key, and
// paths are built from the root plus that key. Text goes straight from disk to the caller on each
// call, with nothing kept. Data assets go through assets_: a load asks Cached, then finds the file
// with DataAssetFile, fills the object in ReadDataAsset and hands it to Keep, so an object enters
// the map only after its fields were read.
constexpr std::array<std::string_view, 8> kTextExtensions = {".json", ".xml", ".txt",  ".csv",
                                                             ".yaml", ".yml", ".html", ".htm"};

// Compares in lower case, so "Menu.XML" counts as text. The lambda takes unsigned char because
// std::tolower is undefined for negative char values.
bool IsTextFile(const fs::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kTextExtensions.begin(), kTextExtensions.end(), ext) != kTextExtensions.end();
}

// Binary mode keeps line endings as they are on disk. An empty file gives an empty string, not an
// error: the failed insertion marks `buffer`, while the check looks at `in`.
std::string ReadWhole(const fs::path& file, const std::string& display) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream buffer;
    if (in) buffer << in.rdbuf();
    if (!in || in.bad()) throw AssetError(fmt::format("{}: cannot read the file", display));
    return buffer.str();
}

}  // namespace

ResourceStore::ResourceStore(fs::path root, fs::path templatesDir)
    : root_(std::move(root)), templatesDir_(std::move(templatesDir)) {
    // Reads root_, since the parameter has already been moved from.
    if (templatesDir_.empty()) templatesDir_ = root_.parent_path() / "templates";
}

ResourceStore::~ResourceStore() = default;

std::string ResourceStore::KeyOf(std::string_view name, bool allowEmpty) const {
    if (auto problem = AssetNameProblem(name, allowEmpty)) throw AssetError(*problem);
    // Canonical form: '/'-separated parts without empty or "." parts.
    std::string key;
    std::size_t start = 0;
    // The `<=` admits start == size, reached after a trailing '/', where substr yields an empty
    // part that is dropped. Within the loop "en//./menu" becomes "en/menu", so different spellings
    // share one cache entry.
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        std::size_t end = slash == std::string_view::npos ? name.size() : slash;
        std::string_view part = name.substr(start, end - start);
        if (!part.empty() && part != ".") {
            if (!key.empty()) key += '/';
            key += part;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // A name made only of "." or '/' parts reduces to nothing and would point at the root folder.
    if (key.empty() && !allowEmpty)
        throw AssetError(fmt::format("\"{}\" does not name an asset", name));
    return key;
}

std::optional<std::string> ResourceStore::LoadText(std::string_view name) const {
    std::string key = KeyOf(name);
    fs::path base = root_ / key;
    std::error_code ec;
    for (std::string_view ext : kTextExtensions) {
        fs::path file = base;
        // Appends to the last path part without a separator and keeps dots in the name: "v1.2"
        // becomes "v1.2.json", where replace_extension would give "v1.json".
        file += ext;
        if (fs::is_regular_file(file, ec))
            return ReadWhole(file, DisplayPath(file, root_.parent_path()));
    }
    return std::nullopt;
}

std::vector<TextAsset> ResourceStore::LoadAllText(std::string_view folder) const {
    std::string key = KeyOf(folder, true);
    fs::path dir = key.empty() ? root_ : root_ / key;
    std::vector<TextAsset> assets;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return assets;
    // A failure during the walk ends the loop and keeps the files found so far instead of
    // throwing.
    for (auto it = fs::recursive_directory_iterator(
             dir, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& file = it->path();
        // Dot files are left out, and a dot folder is not entered; recursion has to be disabled
        // before the iterator advances.
        if (file.filename().string().starts_with('.')) {
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(ec) || !IsTextFile(file)) continue;
        // Relative to the root, not to the requested folder: listing "en" yields "en/menu.xml".
        std::string relative = file.lexically_relative(root_).generic_string();
        assets.push_back(TextAsset{file.stem().string(), relative, {}});
    }
    // Directory iteration has no defined order, so sorting makes the result repeatable. Reading
    // afterwards means that the first unreadable file in path order is the one reported.
    std::sort(assets.begin(), assets.end(),
              [](const TextAsset& a, const TextAsset& b) { return a.path < b.path; });
    for (TextAsset& asset : assets)
        asset.text =
            ReadWhole(root_ / asset.path, DisplayPath(root_ / asset.path, root_.parent_path()));
    return assets;
}

// The map keeps ownership; the pointer is good only until the entry is erased or replaced. The
// transparent comparator lets a string_view be looked up without building a string.
Object* ResourceStore::Cached(std::string_view key) const {
    auto it = assets_.find(key);
    return it == assets_.end() ? nullptr : it->second.get();
}

std::optional<fs::path> ResourceStore::DataAssetFile(const std::string& key) const {
    fs::path file = root_ / (key + ".json");
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    return file;
}

// Field errors become AssetError with the file's display path in front; other exceptions pass
// through unchanged.
void ResourceStore::ReadDataAsset(const fs::path& file, const std::string& key,
                                  const std::function<void(FieldVisitor&)>& describe) const {
    std::string display = DisplayPath(file, root_.parent_path());
    try {
        nlohmann::json doc = ReadJsonFile(file);
        // Data assets stand alone: no object ids to refer to.
        ReadFields(doc, "", describe, FieldReadOptions{}, {}, fmt::format("the asset \"{}\"", key));
    } catch (const FieldError& e) {
        throw AssetError(PlaceMessage(display, e));
    }
}

void ResourceStore::Keep(std::string key, std::unique_ptr<Object> asset) {
    std::size_t slash = key.rfind('/');
    // Must come before the key is moved into the map. The object is named by the last part:
    // "en/menu" gives "menu".
    asset->SetName(slash == std::string::npos ? key : key.substr(slash + 1));
    assets_[std::move(key)] = std::move(asset);
}

// Looks only in the cache, not on disk. A name refused by KeyOf throws instead of giving false.
bool ResourceStore::IsLoaded(std::string_view name) const { return Cached(KeyOf(name)) != nullptr; }

void ResourceStore::Unload(std::string_view name) {
    auto it = assets_.find(KeyOf(name));
    if (it != assets_.end()) assets_.erase(it);
}

void ResourceStore::UnloadAll() { assets_.clear(); }

}  // namespace engine
