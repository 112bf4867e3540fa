// The collector's command line.
#include "tools/collector/collector_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/collector/collector_service.h"

namespace collector {
namespace {

using Args = std::vector<std::string>;

// Passes argument lists, without a program name, to ParseCollectorOptions and checks what comes
// back. A good command line fills `options`; a bad one leaves it empty and puts the reason in
// `error`. Good lines are checked field by field, bad ones through a table of arguments and the
// text their error must contain.
TEST(CollectorOptions, DefaultsNeedOnlyTheCertificateAndKey) {
    const ParsedOptions parsed = ParseCollectorOptions({"--cert", "c.pem", "--key", "k.pem"});
    // ASSERT rather than EXPECT, because the lines below dereference the optional.
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->certFile, "c.pem");
    EXPECT_EQ(parsed.options->keyFile, "k.pem");
    EXPECT_EQ(parsed.options->host, "127.0.0.1");
    EXPECT_EQ(parsed.options->path, kDefaultCollectorPath);
    EXPECT_TRUE(parsed.options->storeFile.empty());
    EXPECT_EQ(parsed.options->failFirst, 0u);
    EXPECT_EQ(parsed.options->delayMs, 0u);
}

TEST(CollectorOptions, ReadsEveryOption) {
    const ParsedOptions parsed = ParseCollectorOptions({"--cert",         "c.pem",
                                                        "--key",          "k.pem",
                                                        "--host",         "::1",
                                                        "--port",         "0",
                                                        "--store",        "s.jsonl",
                                                        "--path",         "/collect",
                                                        "--fail-first",   "3",
                                                        "--fail-status",  "503",
                                                        "--delay-ms",     "1500",
                                                        "--allow-origin", "http://127.0.0.1:8080",
                                                        "--allow-origin", "https://game.example"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    const CollectorOptions& o = *parsed.options;
    EXPECT_EQ(o.host, "::1");
    EXPECT_EQ(o.port, 0);
    EXPECT_EQ(o.storeFile, "s.jsonl");
    EXPECT_EQ(o.path, "/collect");
    EXPECT_EQ(o.failFirst, 3u);
    EXPECT_EQ(o.failStatus, 503);
    EXPECT_EQ(o.delayMs, 1500u);
    EXPECT_EQ(o.allowedOrigins,
              (std::vector<std::string>{"http://127.0.0.1:8080", "https://game.example"}));
}

TEST(CollectorOptions, HelpNeedsNothingElse) {
    const ParsedOptions parsed = ParseCollectorOptions({"--help"});
    // Options are returned although --cert and --key are absent, so a caller has to look at `help`
    // before it uses the file names.
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_TRUE(parsed.options->help);
}

// A valid command line with `extra` after it.
Args Valid(Args extra) {
    // The base is complete by itself, so an error can only come from `extra`.
    Args args = {"--cert", "c.pem", "--key", "k.pem"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST(CollectorOptions, BadCommandLinesNameTheProblem) {
    const std::vector<std::pair<Args, std::string>> cases = {
        {{"--key", "k.pem"}, "--cert"},
        {{"--cert", "c.pem"}, "--key"},
        {{"--cert"}, "needs a value"},
        {Valid({"--port", "65536"}), "--port"},
        {Valid({"--port", "-1"}), "--port"},
        {Valid({"--port", "80x"}), "--port"},
        {Valid({"--path", "collect"}), "start with /"},
        {Valid({"--path", "/control/x"}), "/control/"},
        {Valid({"--fail-first", "10001"}), "--fail-first"},
        {Valid({"--fail-status", "200"}), "--fail-status"},
        {Valid({"--fail-status", "600"}), "--fail-status"},
        {Valid({"--delay-ms", "10001"}), "--delay-ms"},
        {Valid({"--allow-origin", "127.0.0.1:8080"}), "--allow-origin"},
        {Valid({"--allow-origin", "http://127.0.0.1:8080/page"}), "--allow-origin"},
        {Valid({"--verbose", "1"}), "unknown option"},
        {Valid({"stray"}), "unexpected argument"},
    };
    for (const auto& [args, errorPart] : cases) {
        const ParsedOptions parsed = ParseCollectorOptions(args);
        EXPECT_FALSE(parsed.options) << errorPart;
        EXPECT_NE(parsed.error.find(errorPart), std::string::npos)
            << "expected \"" << errorPart << "\" in: " << parsed.error;
    }
}

}  // namespace
}  // namespace collector
