// Flags and scripted input of the crowdrunner command line.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "support/file_permissions.h"
#include "support/files.h"

using app::ParseCommandLine;
using app::ParseInputScript;
using app::ScriptedInput;

// Calls the parsers directly, without starting the game. A parse result carries an error text and
// the parsed values; an empty error means success, so the tests check it before they read options
// or events. Bad input is expected as a message in that text, not as an exception. Script items
// have the form time:action, with @X,Y for a position or a key name after key.
TEST(CommandLine, ReadsEveryFlag) {
    // The 0.5 item is written second and must come out as input[0], ahead of the 1:up item.
    auto r = ParseCommandLine({"--headless", "--realtime", "--seconds", "2.5", "--input",
                               "1:up 0.5:down@10,20 2:key:V", "--screen", "1920x1080", "--scene",
                               "KitDemo", "--data-dir", "/tmp/x"});
    ASSERT_EQ(r.error, "");
    const app::Options& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.realtime);
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_EQ(o.screenWidth, 1920);
    EXPECT_EQ(o.screenHeight, 1080);
    EXPECT_EQ(*o.scene, "KitDemo");
    EXPECT_EQ(o.dataDir, "/tmp/x");
    ASSERT_EQ(o.input.size(), 3u);
    EXPECT_EQ(o.input[0].kind, ScriptedInput::Kind::Down);  // sorted by time
    EXPECT_EQ(*o.input[0].position, glm::vec2(10, 20));
    EXPECT_EQ(o.input[1].kind, ScriptedInput::Kind::Up);
    // An item without @X,Y leaves the position unset, so it must be tested before it is read.
    EXPECT_FALSE(o.input[1].position.has_value());
    EXPECT_EQ(o.input[2].key, engine::KeyCode::V);
}

TEST(CommandLine, RejectsBadValuesWithAMessageNamingThem) {
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    // Each expected text is a fragment of the message, often the quoted bad value. 4294967396 is
    // 2^32 + 100, so a 32-bit wrap would turn it into a valid 100. 0x10 reads as width 0 and
    // height 10, below the minimum of 1, and 0100x100000 fails on its height, since leading zeros
    // are allowed. 1e39 is beyond the range of a float.
    const Case cases[] = {
        {{"--seconds"}, "--seconds needs a value"},
        {{"--seconds", "abc"}, "'abc'"},
        {{"--seconds", "-1"}, "'-1'"},
        {{"--screen", "1080"}, "'1080'"},
        {{"--screen", "0x10"}, "'0x10'"},
        {{"--screen", "10x10x"}, "'10x10x'"},
        {{"--scene"}, "--scene needs"},
        {{"--input", "0.5:jump"}, "unknown action 'jump'"},
        {{"--input", "x:down"}, "'x:down'"},
        {{"--input", "1:key:NoSuchKey"}, "unknown key 'NoSuchKey'"},
        {{"--input", "1:down@3"}, "X,Y"},
        {{"--input", "1:move"}, "move needs a position"},
        {{"--fast"}, "unknown option '--fast'"},
        // Sizes: digits only, each side from 1 to 16384; nothing that wraps or carries a sign.
        {{"--screen", "4294967396x100"}, "'4294967396x100' is not a size WxH"},
        {{"--screen", "100x4294967396"}, "'100x4294967396'"},
        {{"--screen", "+1080x1920"}, "'+1080x1920'"},
        {{"--screen", "1080x+1920"}, "'1080x+1920'"},
        {{"--screen", "-1080x1920"}, "'-1080x1920'"},
        {{"--screen", " 1080x1920"}, "' 1080x1920'"},
        {{"--screen", "1080x 1920"}, "'1080x 1920'"},
        {{"--screen", "16385x100"}, "each from 1 to 16384"},
        {{"--screen", "0100x100000"}, "'0100x100000'"},
        {{"--screen", "x100"}, "'x100'"},
        // Positions: finite and within a million pixels of the origin.
        {{"--input", "1:down@1e39,0"}, "bad input item '1:down@1e39,0': expected a position X,Y"},
        {{"--input", "1:up@0,-1e39"}, "each from -1000000 to 1000000"},
        {{"--input", "1:move@1000001,0"}, "'1:move@1000001,0'"},
        {{"--input", "1:down@inf,0"}, "'1:down@inf,0'"},
        {{"--input", "1:down@nan,0"}, "'1:down@nan,0'"},
    };
    for (const Case& c : cases) {
        auto r = ParseCommandLine(c.args);
        EXPECT_NE(r.error.find(c.expected), std::string::npos)
            << "args[0]=" << c.args[0] << " error=" << r.error;
    }
}

TEST(InputScript, EmptyTextIsNoInput) {
    // Blank text is neither an error nor an event.
    auto r = ParseInputScript("   ");
    EXPECT_EQ(r.error, "");
    EXPECT_TRUE(r.events.empty());
}

TEST(CommandLine, ScreenSizesAtTheLimitsAreRead) {
    // Both limits are inclusive and a capital X separates too. 0720 must read as decimal 720; read
    // as octal it would be 464.
    for (const auto& [text, w, h] :
         {std::tuple{"1x1", 1, 1}, std::tuple{"16384X16384", 16384, 16384},
          std::tuple{"0720x1280", 720, 1280}}) {
        auto r = ParseCommandLine({"--screen", text});
        ASSERT_EQ(r.error, "") << text;
        EXPECT_EQ(r.options.screenWidth, w) << text;
        EXPECT_EQ(r.options.screenHeight, h) << text;
    }
}

TEST(CommandLine, PositionsAtTheLimitsAreRead) {
    // Unlike sizes, positions take signs, fractions and exponents: 1e6 is the upper limit itself.
    // All four numbers are exact as floats, so they can be compared with ==.
    auto r = ParseCommandLine({"--input", "1:down@-1000000,1000000 2:up@0.5,1e6"});
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.options.input.size(), 2u);
    EXPECT_EQ(*r.options.input[0].position, glm::vec2(-1000000, 1000000));
    EXPECT_EQ(*r.options.input[1].position, glm::vec2(0.5f, 1000000));
}

TEST(CommandLine, SeveralInputFlagsAreMergedByTime) {
    // Joined in flag order the times are 2, 0.5, 1, 3, 2, so the sorting has to span the flags and
    // must be stable to keep 2:up ahead of 2:move.
    auto r = ParseCommandLine(
        {"--input", "2:up 0.5:down", "--input", "1:key:V 3:key:L", "--input", "2:move@1,2"});
    ASSERT_EQ(r.error, "");
    const auto& in = r.options.input;
    ASSERT_EQ(in.size(), 5u);
    const double times[] = {0.5, 1, 2, 2, 3};
    for (std::size_t i = 0; i < in.size(); ++i) EXPECT_DOUBLE_EQ(in[i].time, times[i]) << i;
    EXPECT_EQ(in[0].kind, ScriptedInput::Kind::Down);
    EXPECT_EQ(in[1].key, engine::KeyCode::V);
    // At equal times the earlier flag's event comes first.
    EXPECT_EQ(in[2].kind, ScriptedInput::Kind::Up);
    EXPECT_EQ(in[3].kind, ScriptedInput::Kind::Move);
    EXPECT_EQ(in[4].key, engine::KeyCode::L);
}

TEST(CommandLine, RenderScaleIsAShareFromAQuarterToOne) {
    EXPECT_FALSE(ParseCommandLine({}).options.renderScale.has_value());
    for (const char* text : {"0.25", "0.5", "0.75", "1", "1.0"}) {
        auto r = ParseCommandLine({"--render-scale", text});
        ASSERT_EQ(r.error, "") << text;
        EXPECT_FLOAT_EQ(*r.options.renderScale, std::stof(text)) << text;
    }
    for (const char* text : {"0.2", "1.5", "0", "-0.5", "abc", "0.5x", "", "nan", "inf"}) {
        auto r = ParseCommandLine({"--render-scale", text});
        EXPECT_NE(r.error.find(std::string("--render-scale: '") + text +
                               "' is not a scale from 0.25 to 1"),
                  std::string::npos)
            << text << ": " << r.error;
    }
    EXPECT_EQ(ParseCommandLine({"--render-scale"}).error, "--render-scale needs a value");
}

TEST(CommandLine, LevelToolsAreSeparateRuns) {
    auto report = ParseCommandLine({"--headless", "--report-levels", "--scene", "Level3"});
    ASSERT_EQ(report.error, "");
    EXPECT_TRUE(report.options.reportLevels);
    EXPECT_FALSE(report.options.checkScenes);
    auto check = ParseCommandLine({"--check-scenes"});
    ASSERT_EQ(check.error, "");
    EXPECT_TRUE(check.options.checkScenes);
    // Each tool flag parses on its own, and --report-levels also with --scene; together the two
    // are refused.
    auto both = ParseCommandLine({"--check-scenes", "--report-levels"});
    EXPECT_NE(both.error.find("separate runs"), std::string::npos) << both.error;
    EXPECT_NE(app::UsageText().find("--report-levels"), std::string::npos);
    EXPECT_NE(app::UsageText().find("--check-scenes"), std::string::npos);
}

TEST(CommandLine, ACaFileThatCannotServeIsRefusedNamingItAndWhy) {
    testing_support::TempDir dir("ca-file");
    const std::filesystem::path pem = dir.Path() / "ca.pem";
    const std::string certificate =
        "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n";
    testing_support::WriteFile(pem, certificate);
    // A bundle whose certificate starts past the first few kilobytes.
    const std::filesystem::path bundle = dir.Path() / "bundle.pem";
    testing_support::WriteFile(bundle, std::string(4090, '#') + "\n" + certificate);
    testing_support::WriteFile(dir.Path() / "empty.pem", "");
    testing_support::WriteFile(dir.Path() / "key.pem", "-----BEGIN PRIVATE KEY-----\nMIIB\n");
    const std::filesystem::path locked = dir.Path() / "locked.pem";
    testing_support::WriteFile(locked, certificate);
    std::filesystem::permissions(locked, std::filesystem::perms::none);

    for (const std::filesystem::path& good : {pem, bundle}) {
        auto r = ParseCommandLine({"--ca-file", good.string()});
        EXPECT_EQ(r.error, "") << good;
        EXPECT_EQ(r.options.caFile, good.string());
    }
    const std::pair<std::string, std::string> cases[] = {
        {(dir.Path() / "missing.pem").string(), "no such file"},
        {dir.Path().string(), "is not a file"},
        {(dir.Path() / "empty.pem").string(), "holds no PEM certificate"},
        {(dir.Path() / "key.pem").string(), "holds no PEM certificate"},
        {locked.string(), "cannot be read"},
    };
    testing_support::ObeyFileModes obey;
    for (const auto& [file, why] : cases) {
        auto r = ParseCommandLine({"--headless", "--ca-file", file});
        EXPECT_NE(r.error.find("--ca-file: '" + file + "'"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(why), std::string::npos) << r.error;
    }
}
