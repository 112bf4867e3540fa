// UiFonts: the TrueType fonts of the 2D layer in Dear ImGui's glyph atlas. DejaVu Sans,
// regular and bold (Debian's fonts-dejavu-core, or a copy under the assets' "fonts" folder),
// is baked at a few sizes; a text of any size is drawn with the smallest baked font at least
// as large, scaled down, so that letters stay crisp on the 1080 x 1920 content. The glyphs
// cover Latin-1, the Latin letters of French and the usual punctuation. Without the font
// files ImGui's built-in font is used (with one warning) rather than drawing nothing.
#pragma once

#include <array>
#include <filesystem>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace engine {

enum class FontWeight { Regular, Bold };

class UiFonts {
public:
    // Adds the fonts to the atlas; `assetsRoot` is searched before the system font folder.
    UiFonts(ImFontAtlas& atlas, const std::filesystem::path& assetsRoot);

    // The font to draw text of `pixelSize` with (ImGui scales it to the size asked).
    ImFont* Pick(FontWeight weight, float pixelSize) const;
    // The largest baked font of a weight.
    ImFont* Largest(FontWeight weight) const;
    bool TrueType() const { return trueType_; }

    static constexpr std::array<float, 4> kBakedSizes{24.0f, 48.0f, 96.0f, 160.0f};

    // Where the font files are looked for, in order.
    static std::vector<std::filesystem::path> SearchFolders(
        const std::filesystem::path& assetsRoot);

private:
    std::array<std::array<ImFont*, kBakedSizes.size()>, 2> fonts_{};
    bool trueType_ = false;
};

}  // namespace engine
