// Bounds checks of a TrueType file on the tables stb truetype reads.
#include "platform/window/font_file_check.h"

#include <fmt/format.h>
#include <stb_truetype.h>

#include <cstdint>
#include <map>

namespace engine {

namespace {

// Vets the bytes of a font before stb truetype parses them, since that library takes no length and
// does not check bounds. The checks run from the outside in: header, table directory, table sizes,
// glyph locations, metrics, then character maps. Each one proves that the reads of the next stay
// inside the file, so their order matters. The first problem found comes back as text, and an
// empty optional means that none was found.
struct Table {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

class Reader {
public:
    explicit Reader(std::span<const unsigned char> bytes) : bytes_(bytes) {}
    std::uint64_t Size() const { return bytes_.size(); }
    // Callers check the bounds first.
    std::uint32_t U16(std::uint64_t at) const {
        // Font files are big-endian: the bytes 0x01 0x02 give 0x0102, which is 258.
        return static_cast<std::uint32_t>(bytes_[at] << 8 | bytes_[at + 1]);
    }
    std::uint32_t U32(std::uint64_t at) const { return U16(at) << 16 | U16(at + 2); }
    std::string Tag(std::uint64_t at) const {
        std::string tag;
        for (int i = 0; i < 4; ++i) {
            const unsigned char c = bytes_[at + static_cast<std::uint64_t>(i)];
            // The tag ends up in messages, so a byte outside printable ASCII becomes a question
            // mark.
            tag += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
        }
        return tag;
    }

private:
    std::span<const unsigned char> bytes_;
};

// Relies on the caller having placed the whole table inside the file, so lengths are compared only
// with the table's own.
std::optional<std::string> CheckCharacterMap(const Reader& r, const Table& cmap) {
    if (cmap.length < 4) return "the table 'cmap' is too short";
    const std::uint64_t records = r.U16(cmap.offset + 2);
    // A 4-byte header, then 8 bytes per record: three records need 28 bytes.
    if (4 + 8 * records > cmap.length) return "the table 'cmap' is cut short";
    bool usable = false;
    for (std::uint64_t i = 0; i < records; ++i) {
        const std::uint64_t record = cmap.offset + 4 + 8 * i;
        const std::uint32_t platform = r.U16(record);
        const std::uint32_t encoding = r.U16(record + 2);
        // The maps stb truetype may choose: Unicode, or Microsoft's Unicode BMP and full.
        if (!(platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))) continue;
        usable = true;
        const std::uint64_t start = r.U32(record + 4);
        // Covers the format word read just below; each format with a count then tests the room
        // before reading it.
        if (start + 8 > cmap.length) return "a character map lies outside the table 'cmap'";
        const std::uint64_t map = cmap.offset + start;
        const std::uint64_t room = cmap.length - start;
        const std::uint32_t format = r.U16(map);
        std::uint64_t needed = 0;
        switch (format) {
            case 0: needed = 6 + 256; break;
            case 6:
                if (room < 10) return "a character map is cut short";
                needed = 10 + 2 * std::uint64_t{r.U16(map + 8)};
                break;
            case 4: {
                if (room < 14) return "a character map is cut short";
                // The field holds twice the segment count. A stored 6 means 3 segments, which need
                // 16 + 24 = 40 bytes.
                const std::uint64_t segments = r.U16(map + 6) / 2;
                needed = 16 + 8 * segments;
                if (needed > room) return "a character map is cut short";
                // Glyph indices found through a range offset must lie inside the map.
                const std::uint64_t ends = map + 14;
                // The end codes are followed by two bytes of padding, then the start codes, the
                // deltas and the range offsets, with two bytes per segment in each array.
                const std::uint64_t starts = ends + 2 * segments + 2;
                const std::uint64_t rangeOffsets = starts + 4 * segments;
                for (std::uint64_t s = 0; s < segments; ++s) {
                    const std::uint32_t first = r.U16(starts + 2 * s);
                    const std::uint32_t last = r.U16(ends + 2 * s);
                    const std::uint32_t rangeOffset = r.U16(rangeOffsets + 2 * s);
                    // A zero range offset means the glyph comes from the delta alone, so there is
                    // no further read to check.
                    if (rangeOffset == 0 || last < first) continue;
                    // The offset counts from its own position in the array. The last character of
                    // a segment reads furthest, so testing it covers the others: with offset 4 and
                    // characters 65 to 67, the read is 8 bytes past the entry.
                    const std::uint64_t at =
                        rangeOffsets + 2 * s + rangeOffset + 2 * std::uint64_t{last - first};
                    if (at + 2 > map + room) return "a character map points outside itself";
                }
                break;
            }
            case 12:
            case 13:
                if (room < 16) return "a character map is cut short";
                // Widened before multiplying, so that a huge group count cannot wrap round to a
                // small size.
                needed = 16 + 12 * std::uint64_t{r.U32(map + 12)};
                break;
            default:
                return fmt::format("a character map of format {}, which is not supported", format);
        }
        if (needed > room) return "a character map is cut short";
    }
    if (!usable) return "no Unicode character map";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> TrueTypeFontProblem(std::span<const unsigned char> bytes) {
    const Reader r(bytes);
    if (bytes.empty()) return "an empty file";
    if (r.Size() < 12) return fmt::format("too short for a font ({} bytes)", r.Size());
    const std::uint32_t version = r.U32(0);
    if (version == 0x74746366)  // "ttcf"
        return "a font collection, not a single font";
    if (version == 0x4F54544F)  // "OTTO"
        return "a font with CFF outlines, not TrueType outlines";
    if (version != 0x00010000 && version != 0x74727565)  // 1.0 or "true"
        return "not a TrueType font";

    const std::uint64_t count = r.U16(4);
    if (count == 0) return "no tables";
    if (12 + 16 * count > r.Size())
        return fmt::format("cut short: the table directory ends at byte {} of {}", 12 + 16 * count,
                           r.Size());
    std::map<std::string, Table> tables;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t record = 12 + 16 * i;
        Table t{r.U32(record + 8), r.U32(record + 12)};
        const std::string tag = r.Tag(record);
        // Both values are 64 bits wide, so an offset and a length near the 32-bit limit cannot
        // wrap and pass.
        if (t.offset + t.length > r.Size())
            return fmt::format("cut short: the table '{}' ends at byte {} of {}", tag,
                               t.offset + t.length, r.Size());
        // When a tag occurs twice, the first record is kept.
        tables.emplace(tag, t);
    }
    for (const char* tag : {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"})
        if (!tables.count(tag)) return fmt::format("no table '{}'", tag);

    const Table head = tables["head"], hhea = tables["hhea"], hmtx = tables["hmtx"];
    const Table loca = tables["loca"], glyf = tables["glyf"], maxp = tables["maxp"];
    // These minimum lengths cover the fixed fields read below, the last of which ends at byte 52
    // of 'head', 36 of 'hhea' and 6 of 'maxp'.
    if (head.length < 54) return "the table 'head' is too short";
    if (hhea.length < 36) return "the table 'hhea' is too short";
    if (maxp.length < 6) return "the table 'maxp' is too short";

    const std::uint64_t glyphs = r.U16(maxp.offset + 4);
    if (glyphs == 0) return "no glyphs";
    const std::uint32_t locaFormat = r.U16(head.offset + 50);
    if (locaFormat > 1) return fmt::format("an unknown glyph location format {}", locaFormat);
    const std::uint64_t entry = locaFormat == 0 ? 2 : 4;
    // There is one location more than there are glyphs, to mark the end of the last one: 100
    // glyphs in the short format need 202 bytes.
    if ((glyphs + 1) * entry > loca.length) return "the table 'loca' is cut short";
    std::uint64_t previous = 0;
    for (std::uint64_t g = 0; g <= glyphs; ++g) {
        const std::uint64_t at = loca.offset + g * entry;
        // The short format stores half the offset, so a stored 50 means byte 100.
        const std::uint64_t place = locaFormat == 0 ? 2 * std::uint64_t{r.U16(at)} : r.U32(at);
        // Glyph g - 1 spans from the previous location to this one, hence the number in the
        // message. Equal locations are accepted as a glyph without an outline.
        if (place < previous || place > glyf.length)
            return fmt::format("glyph {} lies outside the table 'glyf'", g == 0 ? 0 : g - 1);
        // A glyph with an outline starts with a 10-byte header.
        if (g > 0 && place > previous && place - previous < 10)
            return fmt::format("glyph {} is too short", g - 1);
        previous = place;
    }

    const std::uint64_t metrics = r.U16(hhea.offset + 34);
    if (metrics == 0) return "no horizontal metrics";
    // Full metrics take 4 bytes, and each glyph beyond them only a 2-byte bearing: 10 glyphs with
    // 3 metrics need 12 + 14 = 26 bytes.
    const std::uint64_t metricBytes = 4 * metrics + (glyphs > metrics ? 2 * (glyphs - metrics) : 0);
    if (metricBytes > hmtx.length) return "the table 'hmtx' is cut short";

    if (auto problem = CheckCharacterMap(r, tables["cmap"])) return problem;

    // The library gets a bare pointer here, so these calls must stay after the checks above.
    if (stbtt_GetFontOffsetForIndex(bytes.data(), 0) != 0) return "not a TrueType font";
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, bytes.data(), 0)) return "refused by the TrueType reader";
    return std::nullopt;
}

}  // namespace engine
