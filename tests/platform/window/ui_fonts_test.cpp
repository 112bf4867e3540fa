// Font files under the assets folder are checked before the glyph rasteriser sees them: a file
// cut short, random bytes or an empty file is one error naming it, and the system's DejaVu is
// used instead; with no usable font at all the fonts cannot be made, and the reason says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "platform/log/log.h"
#include "platform/window/font_file_check.h"
#include "platform/window/ui_fonts.h"
#include "platform/window/ui_overlay.h"
#include "support/files.h"

namespace window_test {
namespace {

namespace fs = std::filesystem;

// Used twice over: the tests read the sound font they damage from here, and pass it to
// ChooseFontFiles as the folder to fall back on.
const fs::path kSystemFonts = "/usr/share/fonts/truetype/dejavu";

std::vector<unsigned char> Bytes(const fs::path& file) {
    const std::string text = testing_support::ReadFile(file);
    return std::vector<unsigned char>(text.begin(), text.end());
}

// The reverse of Bytes. Building from a range keeps zero bytes, at which a C string would end.
std::string Text(const std::vector<unsigned char>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::vector<unsigned char> SystemFont(const char* name = "DejaVuSans.ttf") {
    return Bytes(kSystemFonts / name);
}

// The standard fixes the output of mt19937 for a given seed, so a failing seed gives the same
// bytes again on any machine. The cast keeps the low eight bits of each draw.
std::vector<unsigned char> RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<unsigned char> bytes(size);
    for (auto& b : bytes) b = static_cast<unsigned char>(random());
    return bytes;
}

// Skipping in SetUp keeps the test body from running, so SystemFont is not asked for a file that
// is missing.
class FontFiles : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kSystemFonts / "DejaVuSans.ttf"))
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
    }
};

TEST_F(FontFiles, TheShippedDejaVuFontsPass) {
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        auto problem = engine::TrueTypeFontProblem(SystemFont(name));
        // The streamed part is evaluated only when the expectation fails, that is when there is a
        // problem, so the dereference does not touch an empty optional.
        EXPECT_FALSE(problem.has_value()) << name << ": " << *problem;
    }
}

TEST_F(FontFiles, AFileCutShortAnywhereIsRefused) {
    const std::vector<unsigned char> font = SystemFont();
    std::vector<std::size_t> cuts;
    for (std::size_t cut = 0; cut < 600; ++cut) cuts.push_back(cut);  // the table directory
    // The step is odd, so the cuts fall on changing alignments: 600, 4699 and 8798 leave 0, 3 and
    // 2 over a multiple of four.
    for (std::size_t cut = 600; cut < font.size(); cut += 4099) cuts.push_back(cut);
    // The last table is padded to four bytes; the padding may go.
    for (std::size_t cut = font.size() - 64; cut < font.size() - 3; ++cut) cuts.push_back(cut);
    for (std::size_t cut : cuts) {
        std::vector<unsigned char> part(font.begin(), font.begin() + static_cast<long>(cut));
        EXPECT_TRUE(engine::TrueTypeFontProblem(part).has_value()) << "cut at " << cut;
    }
    // Half the file still holds the whole directory at its front, so the reason must come from a
    // table whose data runs past the end.
    std::vector<unsigned char> half(font.begin(),
                                    font.begin() + static_cast<long>(font.size() / 2));
    EXPECT_NE(engine::TrueTypeFontProblem(half)->find("cut short: the table"), std::string::npos)
        << *engine::TrueTypeFontProblem(half);
}

TEST_F(FontFiles, RandomBytesAndDamagedTablesAreRefusedWithTheReason) {
    // Comparing the optional with a literal checks both that there is a problem and that its text
    // is exactly this, not just a part of it.
    EXPECT_EQ(engine::TrueTypeFontProblem({}), "an empty file");
    // The seed sets the length as well as the contents: from 1000 bytes at seed 0 to 1000 + 49 *
    // 997 = 49853 at seed 49.
    for (unsigned seed = 0; seed < 50; ++seed)
        EXPECT_TRUE(engine::TrueTypeFontProblem(RandomBytes(1000 + seed * 997, seed)).has_value())
            << seed;
    // The right magic number before random bytes.
    std::vector<unsigned char> magic = RandomBytes(4096, 7);
    // These four bytes are the version 1.0 tag of a TrueType file. With it in place the refusal
    // has to come from the checks on what follows.
    magic[0] = 0, magic[1] = 1, magic[2] = 0, magic[3] = 0;
    EXPECT_TRUE(engine::TrueTypeFontProblem(magic).has_value());

    const std::vector<unsigned char> font = SystemFont();
    // Finds where a table starts by walking the font's directory: a big-endian count at byte 4,
    // then from byte 12 records of 16 bytes, each with its tag first and the file offset 8 bytes
    // in. The third record, i = 2, is thus at 44 and its offset field at 52.
    auto tableOffset = [&font](const char* tag) -> std::size_t {
        const std::size_t count = font[4] << 8 | font[5];
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t record = 12 + 16 * i;
            if (std::string(font.begin() + static_cast<long>(record),
                            font.begin() + static_cast<long>(record) + 4) == tag)
                return font[record + 8] << 24 | font[record + 9] << 16 | font[record + 10] << 8 |
                       font[record + 11];
        }
        // Zero can stand for "not found" because the file's own header is at offset 0, so no table
        // starts there.
        return 0;
    };
    // One overwrite of the sound font: the bytes replace those at the given position without
    // changing the file's length, and the reason must contain the given text. The first member
    // only labels a failure.
    struct Damage {
        const char* what;
        std::size_t at;
        std::vector<unsigned char> with;
        const char* problem;
    };
    const std::size_t loca = tableOffset("loca");
    const std::size_t head = tableOffset("head");
    const std::size_t maxp = tableOffset("maxp");
    const std::size_t hhea = tableOffset("hhea");
    // The product is zero as soon as one table was not found; its damage would otherwise land in
    // the file's header.
    ASSERT_NE(loca * head * maxp * hhea, 0u);
    // Each value is big-endian and makes one field contradict the rest of the file. 65535 tables
    // would need a directory of 12 + 65535 * 16 = 1048572 bytes. 65535 metrics of four bytes need
    // 262140 bytes of 'hmtx', and 65535 glyphs need 65536 entries in 'loca', since it holds one
    // more than there are glyphs. The first case hits the offset field of the first directory
    // record.
    const Damage damages[] = {
        {"a table's offset", 12 + 8, {0x7f, 0xff, 0xff, 0xff}, "cut short: the table"},
        {"the number of tables", 4, {0xff, 0xff}, "cut short: the table directory"},
        {"the glyph location format", head + 50, {0, 7}, "glyph location format 7"},
        {"a glyph location", loca + 40, {0xff, 0xff}, "lies outside the table 'glyf'"},
        {"the number of glyphs", maxp + 4, {0xff, 0xff}, "the table 'loca' is cut short"},
        {"the number of metrics", hhea + 34, {0xff, 0xff}, "the table 'hmtx' is cut short"},
        {"a collection header", 0, {'t', 't', 'c', 'f'}, "a font collection"},
    };
    for (const Damage& d : damages) {
        // A fresh copy for each case, so that the reason found belongs to this damage and not to
        // an earlier one.
        std::vector<unsigned char> damaged = font;
        std::copy(d.with.begin(), d.with.end(), damaged.begin() + static_cast<long>(d.at));
        auto problem = engine::TrueTypeFontProblem(damaged);
        ASSERT_TRUE(problem.has_value()) << d.what;
        EXPECT_NE(problem->find(d.problem), std::string::npos) << d.what << ": " << *problem;
    }
}

TEST_F(FontFiles, AnUnusableCopyIsOneProblemAndTheNextFolderServes) {
    testing_support::TempDir dir("fonts");
    const std::vector<unsigned char> font = SystemFont();
    const std::pair<const char*, std::string> bad[] = {
        {"cut short", Text(font).substr(0, font.size() / 3)},
        {"random", Text(RandomBytes(50000, 3))},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : bad) {
        SCOPED_TRACE(what);
        testing_support::WriteFile(dir.Path() / "DejaVuSans.ttf", bytes);
        // The folders are given in order of preference, so the damaged copy is looked at before
        // the system's.
        engine::FontChoice choice = engine::ChooseFontFiles({dir.Path(), kSystemFonts});
        ASSERT_TRUE(choice.regular.has_value());
        EXPECT_EQ(choice.regular->path, kSystemFonts / "DejaVuSans.ttf");
        EXPECT_EQ(choice.regular->bytes, font);
        // Exactly one: the folder has no bold font either, and a file that is merely absent is not
        // counted as a problem.
        ASSERT_EQ(choice.problems.size(), 1u);
        EXPECT_NE(choice.problems[0].find((dir.Path() / "DejaVuSans.ttf").string()),
                  std::string::npos)
            << choice.problems[0];

        // Without the system folder nothing is usable.
        engine::FontChoice alone = engine::ChooseFontFiles({dir.Path()});
        EXPECT_FALSE(alone.regular.has_value());
        EXPECT_EQ(alone.problems.size(), 1u);
    }
    // A sound copy under the assets comes first.
    testing_support::WriteFile(dir.Path() / "DejaVuSans.ttf", Text(font));
    engine::FontChoice choice = engine::ChooseFontFiles({dir.Path(), kSystemFonts});
    ASSERT_TRUE(choice.regular.has_value());
    EXPECT_EQ(choice.regular->path, dir.Path() / "DejaVuSans.ttf");
    EXPECT_TRUE(choice.problems.empty());
}

// The whole path on a GL context: the atlas is built from the checked bytes and the texts are
// drawn in the system's font.
class CorruptFontOnGl : public SceneOnGl {};

TEST_F(CorruptFontOnGl, TheGameViewStartsWithTheSystemFontAndOneError) {
    // This fixture derives from SceneOnGl and not from FontFiles, so the check for the installed
    // font is repeated here.
    if (!fs::exists(kSystemFonts / "DejaVuSans.ttf")) GTEST_SKIP() << "no DejaVu";
    const std::vector<unsigned char> font = SystemFont();
    const std::pair<const char*, std::string> bad[] = {
        {"cut short", Text(font).substr(0, 700)},
        {"random", Text(RandomBytes(30000, 11))},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : bad) {
        SCOPED_TRACE(what);
        testing_support::TempDir assets("font-assets");
        fs::create_directories(assets.Path() / "fonts");
        testing_support::WriteFile(assets.Path() / "fonts" / "DejaVuSans.ttf", bytes);
        testing_support::WriteFile(assets.Path() / "fonts" / "DejaVuSans-Bold.ttf", bytes);
        // The old view goes first, so that it neither lives beside the new one nor logs into the
        // capture. The capture must exist before the new view is made, because the errors are
        // expected from its construction.
        view.reset();
        engine::LogCapture log;
        view = std::make_unique<engine::GameView>(glm::ivec2(kWidth, kHeight), assets.Path(),
                                                  resources.Path());
        EXPECT_TRUE(view->Overlay().HasTrueTypeFont());
        const auto errors = log.Messages(engine::LogLevel::Error);
        // Both the regular and the bold file are bad. An assertion, because the first message is
        // read next.
        ASSERT_EQ(errors.size(), 2u) << "one for each file";
        EXPECT_NE(errors[0].find((assets.Path() / "fonts" / "DejaVuSans.ttf").string()),
                  std::string::npos)
            << errors[0];
        Frame();
    }
}

}  // namespace
}  // namespace window_test
