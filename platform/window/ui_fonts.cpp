// Font loading into the ImGui atlas.
#include "platform/window/ui_fonts.h"

#include <imgui.h>

#include <fstream>
#include <stdexcept>
#include <system_error>

#include "platform/log/log.h"
#include "platform/window/font_file_check.h"

namespace engine {

namespace {

// Basic Latin and Latin-1, the French ligatures and Ÿ, typographic dashes, quotes, the
// ellipsis, the narrow no-break space French puts before ! ? : ; and the euro sign.
const ImWchar kGlyphRanges[] = {
    0x0020, 0x00FF, 0x0152, 0x0153, 0x0178, 0x0178, 0x2013, 0x2014, 0x2018, 0x201E,
    0x2026, 0x2026, 0x202F, 0x202F, 0x2039, 0x203A, 0x20AC, 0x20AC, 0,
};

// The index is the weight's, 0 regular and 1 bold, as in the first index of `fonts_`.
const char* const kFiles[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};

// The file `name` of the first folder that holds a usable one; a problem for each unusable
// one met before it.
std::optional<FontFile> Find(const std::vector<std::filesystem::path>& folders, const char* name,
                             std::vector<std::string>& problems) {
    for (const auto& folder : folders) {
        const std::filesystem::path path = folder / name;
        std::error_code ec;
        // A folder without the file is not reported as a problem; the search goes on.
        if (!std::filesystem::exists(path, ec)) continue;
        std::string problem;
        FontFile file{path, {}};
        if (!std::filesystem::is_regular_file(path, ec)) {
            problem = "not a file";
        } else {
            std::ifstream in(path, std::ios::binary);
            const std::uintmax_t size = std::filesystem::file_size(path, ec);
            if (!ec) file.bytes.resize(size);
            // The order of the tests matters: when the size is unknown the buffer was not resized,
            // so `ec` must end the chain before the read. A file that gives fewer bytes than its
            // size fails here too.
            if (!in || ec ||
                !in.read(reinterpret_cast<char*>(file.bytes.data()),
                         static_cast<std::streamsize>(size)))
                problem = "it cannot be read";
            else if (auto bad = TrueTypeFontProblem(file.bytes))
                problem = *bad;
        }
        if (problem.empty()) return file;
        problems.push_back("font " + path.string() + ": " + problem);
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::filesystem::path> UiFonts::SearchFolders(const std::filesystem::path& assetsRoot) {
    std::vector<std::filesystem::path> folders;
    // An empty root would give the relative folder "fonts", which depends on the working
    // directory.
    if (!assetsRoot.empty()) folders.push_back(assetsRoot / "fonts");
    folders.emplace_back("/usr/share/fonts/truetype/dejavu");
    return folders;
}

FontChoice ChooseFontFiles(const std::vector<std::filesystem::path>& folders) {
    FontChoice choice;
    choice.regular = Find(folders, kFiles[0], choice.problems);
    choice.bold = Find(folders, kFiles[1], choice.problems);
    return choice;
}

UiFonts::UiFonts(ImFontAtlas& atlas, const std::filesystem::path& assetsRoot) {
    const auto folders = SearchFolders(assetsRoot);
    files_ = ChooseFontFiles(folders);
    // This check comes before the atlas is touched, so when it throws, the atlas holds no pointer
    // into `files_`, which goes away with the failed object.
    if (!files_.regular) {
        std::string why;
        for (const std::string& problem : files_.problems) why += problem + "; ";
        std::string searched;
        for (const auto& folder : folders)
            searched += (searched.empty() ? "" : ", ") + folder.string();
        throw std::runtime_error(why + "no usable " + kFiles[0] + " in " + searched +
                                 " (install fonts-dejavu-core)");
    }
    for (const std::string& problem : files_.problems)
        Log::Error(problem + "; the next copy found is used");
    trueType_ = true;
    // Without a bold file the bold slots are baked from the regular one, so Pick and Largest need
    // no special case.
    FontFile* files[2] = {&*files_.regular, files_.bold ? &*files_.bold : &*files_.regular};
    // Big atlases pack better wide.
    atlas.TexDesiredWidth = 4096;
    for (int w = 0; w < 2; ++w) {
        for (std::size_t s = 0; s < kBakedSizes.size(); ++s) {
            ImFontConfig config;
            config.OversampleH = 1;
            config.OversampleV = 1;
            config.PixelSnapH = false;
            // The bytes belong to the vectors in `files_`; with ownership left on, the atlas would
            // free memory it did not allocate.
            config.FontDataOwnedByAtlas = false;
            std::vector<unsigned char>& bytes = files[w]->bytes;
            // The atlas keeps the pointers to the bytes and the glyph ranges and reads them when
            // it is built later, so neither may be a local.
            fonts_[w][s] = atlas.AddFontFromMemoryTTF(bytes.data(), static_cast<int>(bytes.size()),
                                                      kBakedSizes[s], &config, kGlyphRanges);
            // Regular is baked first, so a bold font that fails can take the regular one of the
            // same size; a failed regular one takes ImGui's built-in font.
            if (!fonts_[w][s]) fonts_[w][s] = w > 0 ? fonts_[0][s] : atlas.AddFontDefault();
        }
    }
}

ImFont* UiFonts::Pick(FontWeight weight, float pixelSize) const {
    const auto& set = fonts_[weight == FontWeight::Bold ? 1 : 0];
    // The sizes rise, so the first match is the smallest that fits: 30 takes the 48 font, drawn at
    // 0.625 of its size. Past 160 the largest is enlarged, so 200 is drawn at 1.25.
    for (std::size_t s = 0; s < kBakedSizes.size(); ++s)
        if (kBakedSizes[s] >= pixelSize) return set[s];
    return set.back();
}

ImFont* UiFonts::Largest(FontWeight weight) const {
    return fonts_[weight == FontWeight::Bold ? 1 : 0].back();
}

}  // namespace engine
