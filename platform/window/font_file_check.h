// The checks a TrueType font file passes before its bytes go to the glyph rasteriser (stb
// truetype, inside Dear ImGui's atlas). The rasteriser trusts its input: a file cut short
// reads past its end, random bytes or an empty file trip its assertions. So the table
// directory, the fixed fields of the tables it reads and the tables whose sizes follow from
// them (glyph locations, horizontal metrics, the character maps it may pick) are checked
// against the file's size first, and then stb truetype's own init must accept the font.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace engine {

// What is wrong with `bytes` as a TrueType font ("cut short: the table 'glyf' ends at byte
// 759720 of 700000"); nothing when the rasteriser can take it.
std::optional<std::string> TrueTypeFontProblem(std::span<const unsigned char> bytes);

}  // namespace engine
