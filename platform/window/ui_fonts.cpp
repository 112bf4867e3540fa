// Font loading into the ImGui atlas.
#include "platform/window/ui_fonts.h"

#include <imgui.h>

#include <system_error>

#include "platform/log/log.h"

namespace engine {

namespace {

// Basic Latin and Latin-1, the French ligatures and Ÿ, typographic dashes, quotes, the
// ellipsis, the narrow no-break space French puts before ! ? : ; and the euro sign.
const ImWchar kGlyphRanges[] = {
    0x0020, 0x00FF, 0x0152, 0x0153, 0x0178, 0x0178, 0x2013, 0x2014, 0x2018, 0x201E,
    0x2026, 0x2026, 0x202F, 0x202F, 0x2039, 0x203A, 0x20AC, 0x20AC, 0,
};

// The index is the weight, regular then bold, as in the first index of fonts_.
const char* const kFiles[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};

// The first folder that holds the file wins; an empty path means none does. Passing an error code
// keeps a missing or unreadable folder from throwing.
std::filesystem::path Find(const std::vector<std::filesystem::path>& folders, const char* file) {
    for (const auto& folder : folders) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(folder / file, ec)) return folder / file;
    }
    return {};
}

}  // namespace

// An empty root is skipped, because it would turn into the relative folder "fonts" under the
// working directory.
std::vector<std::filesystem::path> UiFonts::SearchFolders(const std::filesystem::path& assetsRoot) {
    std::vector<std::filesystem::path> folders;
    if (!assetsRoot.empty()) folders.push_back(assetsRoot / "fonts");
    folders.emplace_back("/usr/share/fonts/truetype/dejavu");
    return folders;
}

UiFonts::UiFonts(ImFontAtlas& atlas, const std::filesystem::path& assetsRoot) {
    const auto folders = SearchFolders(assetsRoot);
    std::filesystem::path files[2] = {Find(folders, kFiles[0]), Find(folders, kFiles[1])};
    // A missing bold file only costs the bold look. A missing regular file, even with bold
    // present, sends both weights to the built-in font.
    if (files[1].empty()) files[1] = files[0];
    trueType_ = !files[0].empty();
    if (!trueType_) {
        Log::Warning(
            "DejaVuSans.ttf not found (install fonts-dejavu-core): texts use a built-in font");
        ImFont* fallback = atlas.AddFontDefault();
        // Filling the whole table means Pick and Largest need no null check.
        for (auto& weight : fonts_) weight.fill(fallback);
        return;
    }
    // Big atlases pack better wide.
    atlas.TexDesiredWidth = 4096;
    for (int w = 0; w < 2; ++w) {
        for (std::size_t s = 0; s < kBakedSizes.size(); ++s) {
            ImFontConfig config;
            config.OversampleH = 1;
            config.OversampleV = 1;
            config.PixelSnapH = false;
            fonts_[w][s] =
                atlas.AddFontFromFileTTF(files[w].c_str(), kBakedSizes[s], &config, kGlyphRanges);
            // The regular weight is loaded first, so a bold font that fails can borrow the regular
            // one of the same size.
            if (!fonts_[w][s]) fonts_[w][s] = w > 0 ? fonts_[0][s] : atlas.AddFontDefault();
        }
    }
}

// The baked sizes ascend, so the first one large enough is the closest: 30 takes the 48 font. A
// size of 200 is beyond them all and takes the 160 font, scaled up.
ImFont* UiFonts::Pick(FontWeight weight, float pixelSize) const {
    const auto& set = fonts_[weight == FontWeight::Bold ? 1 : 0];
    for (std::size_t s = 0; s < kBakedSizes.size(); ++s)
        if (kBakedSizes[s] >= pixelSize) return set[s];
    return set.back();
}

ImFont* UiFonts::Largest(FontWeight weight) const {
    return fonts_[weight == FontWeight::Bold ? 1 : 0].back();
}

}  // namespace engine
