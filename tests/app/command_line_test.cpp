// Flags and scripted input of the crowdrunner command line.
#include "app/command_line.h"

#include <gtest/gtest.h>

using app::ParseCommandLine;
using app::ParseInputScript;
using app::ScriptedInput;

TEST(CommandLine, ReadsEveryFlag) {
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
    EXPECT_FALSE(o.input[1].position.has_value());
    EXPECT_EQ(o.input[2].key, engine::KeyCode::V);
}

TEST(CommandLine, RejectsBadValuesWithAMessageNamingThem) {
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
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
    };
    for (const Case& c : cases) {
        auto r = ParseCommandLine(c.args);
        EXPECT_NE(r.error.find(c.expected), std::string::npos)
            << "args[0]=" << c.args[0] << " error=" << r.error;
    }
}

TEST(InputScript, EmptyTextIsNoInput) {
    auto r = ParseInputScript("   ");
    EXPECT_EQ(r.error, "");
    EXPECT_TRUE(r.events.empty());
}

TEST(CommandLine, LevelToolsAreSeparateRuns) {
    auto report = ParseCommandLine({"--headless", "--report-levels", "--scene", "Level3"});
    ASSERT_EQ(report.error, "");
    EXPECT_TRUE(report.options.reportLevels);
    EXPECT_FALSE(report.options.checkScenes);
    auto check = ParseCommandLine({"--check-scenes"});
    ASSERT_EQ(check.error, "");
    EXPECT_TRUE(check.options.checkScenes);
    auto both = ParseCommandLine({"--check-scenes", "--report-levels"});
    EXPECT_NE(both.error.find("separate runs"), std::string::npos) << both.error;
    EXPECT_NE(app::UsageText().find("--report-levels"), std::string::npos);
    EXPECT_NE(app::UsageText().find("--check-scenes"), std::string::npos);
}
