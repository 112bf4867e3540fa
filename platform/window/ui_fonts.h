// UiFonts: the TrueType fonts of the 2D layer in Dear ImGui's glyph atlas. DejaVu Sans,
// regular and bold (Debian's fonts-dejavu-core, or a copy under the assets' "fonts" folder),
// is baked at a few sizes; a text of any size is drawn with the smallest baked font at least
// as large, scaled down, so that letters stay crisp on the 1080 x 1920 content. The glyphs
// cover Latin-1, the Latin letters of French and the usual punctuation. Each file is read and
// checked (font_file_check.h) before its bytes go to the atlas: a file that cannot be used is
// one error naming it, and the next folder's copy is taken. Without any usable regular font
// the fonts cannot be made (the window cannot draw its texts).
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace engine {

enum class FontWeight { Regular, Bold };

// A font file, read and checked.
struct FontFile {
    std::filesystem::path path;
    std::vector<unsigned char> bytes;
};

struct FontChoice {
    std::optional<FontFile> regular;
    std::optional<FontFile> bold;
    // One line per file that was found but cannot be used, naming it and why.
    std::vector<std::string> problems;
};

// Looks for each weight's file in `folders`, in order: the first usable file wins.
FontChoice ChooseFontFiles(const std::vector<std::filesystem::path>& folders);

class UiFonts {
public:
    // Adds the fonts to the atlas; `assetsRoot` is searched before the system font folder.
    // Throws std::runtime_error, saying why, when no regular font is usable.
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
    // The atlas reads the font files from here (it does not own them) for as long as it lives,
    // which ends before this object does.
    FontChoice files_;
};

}  // namespace engine
