// Application information: the data-folder and language rules, reachability and its
// override, and the quit notification.
#include <gtest/gtest.h>

#include <sys/utsname.h>
#include <limits>

#include "platform/app/application.h"

using engine::Application;
using engine::ApplicationConfig;
using engine::NetworkInterfaceInfo;
using engine::NetworkReachability;

namespace {

// Checks the rules behind what Application reports. The static functions
// DefaultPersistentDataPath, LanguageFromLocale and ReachabilityOf take their inputs as arguments,
// so the tables feed them made-up variables and interfaces without changing the process or the
// machine. The other tests build their own Application objects and check that defaults, overrides
// and the quit notification follow the same rules. A few expected values come from the machine
// itself, through uname and ListNetworkInterfaces, because they cannot be fixed in the test.
struct DataPathCase {
    // Null stands for an unset variable. An empty text counts the same, and both fall through to
    // home.
    const char* xdg;
    const char* home;
    const char* expected;
};

class DataPathRule : public ::testing::TestWithParam<DataPathCase> {};

TEST_P(DataPathRule, FollowsXdgThenHome) {
    const DataPathCase& c = GetParam();
    EXPECT_EQ(Application::DefaultPersistentDataPath("crowdrunner", c.xdg, c.home).string(),
              c.expected);
}

// With neither variable the result is a relative path, so where it leads then depends on the
// working directory.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataPathRule,
    ::testing::Values(DataPathCase{"/data/xdg", "/home/ann", "/data/xdg/crowdrunner"},
                      DataPathCase{nullptr, "/home/ann", "/home/ann/.local/share/crowdrunner"},
                      DataPathCase{"", "/home/ann", "/home/ann/.local/share/crowdrunner"},
                      // A relative XDG_DATA_HOME is invalid and ignored.
                      DataPathCase{"relative/dir", "/home/ann",
                                   "/home/ann/.local/share/crowdrunner"},
                      DataPathCase{nullptr, nullptr, ".local/share/crowdrunner"}));

TEST(Application, AProductNameIsOneFolder) {
    // The slash becomes an underscore while the dots stay, so "a/../b" is the one folder "a_.._b"
    // and cannot climb out of /x.
    EXPECT_EQ(Application::DefaultPersistentDataPath("a/../b", "/x", nullptr).string(),
              "/x/a_.._b");
}

TEST(Application, AnExplicitDataFolderWinsAndIsNotCreated) {
    Application app(ApplicationConfig{.dataDir = "/nonexistent/cr-data"});
    EXPECT_EQ(app.PersistentDataPath(), "/nonexistent/cr-data");
    // Neither building the Application nor asking for the path may touch the disk, so this check
    // comes after both.
    EXPECT_FALSE(std::filesystem::exists("/nonexistent/cr-data"));

    Application byDefault(ApplicationConfig{.productName = "some-game"});
    // Both sides are worked out in this process, so the check holds whatever its environment is.
    EXPECT_EQ(byDefault.PersistentDataPath(), Application::DefaultPersistentDataPath("some-game"));
    EXPECT_EQ(byDefault.PersistentDataPath().filename(), "some-game");
}

struct LanguageCase {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected;
};

class LanguageRule : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageRule, TakesTheLanguageOfTheFirstSetVariable) {
    const LanguageCase& c = GetParam();
    // This form leaves out LANGUAGE. The one that takes it as first argument is tested in
    // system_language_test.cpp.
    EXPECT_EQ(Application::LanguageFromLocale(c.lcAll, c.lcMessages, c.lang), c.expected);
}

// The code is the language part in lower case, so "ES_es" gives "es", and three letters pass, as
// in "fil". C, POSIX, nothing set and a part without letters, such as "12_34", give "en". An empty
// variable is skipped: "", "fr_FR", "de_DE" gives "fr".
INSTANTIATE_TEST_SUITE_P(Cases, LanguageRule,
                         ::testing::Values(LanguageCase{nullptr, nullptr, "fr_FR.UTF-8", "fr"},
                                           LanguageCase{nullptr, nullptr, "de", "de"},
                                           LanguageCase{nullptr, nullptr, "pt_BR", "pt"},
                                           LanguageCase{nullptr, nullptr, "sr_RS@latin", "sr"},
                                           LanguageCase{nullptr, nullptr, "ES_es", "es"},
                                           LanguageCase{nullptr, nullptr, "fil_PH.UTF-8", "fil"},
                                           LanguageCase{nullptr, nullptr, "C", "en"},
                                           LanguageCase{nullptr, nullptr, "C.UTF-8", "en"},
                                           LanguageCase{nullptr, nullptr, "POSIX", "en"},
                                           LanguageCase{nullptr, nullptr, nullptr, "en"},
                                           LanguageCase{"", "", "", "en"},
                                           LanguageCase{nullptr, nullptr, "12_34", "en"},
                                           LanguageCase{"it_IT.UTF-8", "fr_FR", "de_DE", "it"},
                                           LanguageCase{"", "fr_FR", "de_DE", "fr"},
                                           LanguageCase{nullptr, nullptr, "ja_JP.eucJP", "ja"}));

TEST(Application, BuildValuesAndFlags) {
    Application app;
    EXPECT_FALSE(app.Version().empty());
    EXPECT_FALSE(app.ProductName().empty());
    EXPECT_FALSE(app.BundleIdentifier().empty());
    EXPECT_FALSE(app.IsEditor());
    EXPECT_TRUE(app.IsPlaying());
    EXPECT_FALSE(app.DeviceModel().empty());
    utsname info{};
    // A failed call ends the test here, since the expected text is built from info.
    ASSERT_EQ(uname(&info), 0);
    EXPECT_EQ(app.OperatingSystem(),
              std::string(info.sysname) + " " + info.release + " " + info.machine);

    EXPECT_EQ(app.TargetFrameRate(), -1);
    app.SetTargetFrameRate(30);
    EXPECT_EQ(app.TargetFrameRate(), 30);

    // Designated initialisers must follow the order in which the struct declares its fields, so
    // reordering ApplicationConfig can break this.
    Application custom(
        ApplicationConfig{.version = "2.3", .productName = "P", .bundleIdentifier = "b.c"});
    EXPECT_EQ(custom.Version(), "2.3");
    EXPECT_EQ(custom.ProductName(), "P");
    EXPECT_EQ(custom.BundleIdentifier(), "b.c");
}

TEST(Application, RenderScaleStaysInItsRangeAndAFixedChoiceWinsOverTheTiers) {
    engine::Application app;
    EXPECT_EQ(app.RenderScale(), 1.0f);
    app.SetRenderScale(0.5f);
    EXPECT_EQ(app.RenderScale(), 0.5f);
    // Values outside the range are clamped to its nearer end: 0.1 gives the minimum and 3 gives 1.
    app.SetRenderScale(0.1f);
    EXPECT_EQ(app.RenderScale(), engine::Application::kMinRenderScale);
    app.SetRenderScale(3.0f);
    EXPECT_EQ(app.RenderScale(), 1.0f);
    // NaN compares false with both limits, so a plain clamp would let it through. The scale must
    // read 1 instead.
    app.SetRenderScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(app.RenderScale(), 1.0f);

    app.SetRenderScaleOverride(0.75f);
    app.SetRenderScale(0.5f);  // a tier's choice after the user's
    EXPECT_EQ(app.RenderScale(), 0.75f);
    // SetRenderScale has to store its value even while the override hides it: clearing the
    // override brings back the 0.5 set meanwhile.
    app.SetRenderScaleOverride(std::nullopt);
    EXPECT_EQ(app.RenderScale(), 0.5f);
}

TEST(Application, ReachabilityOverrideWinsUntilCleared) {
    Application app;
    // Three different values are tried, so whatever the machine's real state is, at least two
    // answers can only come from the override.
    for (NetworkReachability r :
         {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
          NetworkReachability::ReachableViaLocalAreaNetwork}) {
        app.SetReachabilityOverride(r);
        EXPECT_EQ(app.InternetReachability(), r) << engine::NetworkReachabilityName(r);
    }
    app.SetReachabilityOverride(std::nullopt);
    EXPECT_EQ(app.InternetReachability(),
              Application::ReachabilityOf(Application::ListNetworkInterfaces()));
}

TEST(Application, ReachabilityNeedsAnInterfaceUpRunningNotLoopbackWithAnAddress) {
    // The four flags follow the field order of NetworkInterfaceInfo. They are all bool, so a
    // swapped pair would still compile.
    auto iface = [](std::string name, bool up, bool running, bool loopback, bool address) {
        return NetworkInterfaceInfo{std::move(name), up, running, loopback, address};
    };
    using R = NetworkReachability;
    // The single-interface rows that expect NotReachable each break one condition. The wwan0 and
    // wlan0 rows differ only in the name, so the name decides the kind of network. With both
    // usable the local network wins, even when the carrier one is listed first.
    struct Case {
        std::vector<NetworkInterfaceInfo> interfaces;
        R expected;
    } cases[] = {
        {{}, R::NotReachable},
        {{iface("lo", true, true, true, true)}, R::NotReachable},
        {{iface("eth0", false, true, false, true)}, R::NotReachable},
        {{iface("eth0", true, false, false, true)}, R::NotReachable},
        {{iface("eth0", true, true, false, false)}, R::NotReachable},
        {{iface("lo", true, true, true, true), iface("eth0", true, true, false, true)},
         R::ReachableViaLocalAreaNetwork},
        {{iface("wlan0", true, true, false, true)}, R::ReachableViaLocalAreaNetwork},
        {{iface("wwan0", true, true, false, true)}, R::ReachableViaCarrierDataNetwork},
        {{iface("wwan0", true, true, false, true), iface("wlan0", true, true, false, true)},
         R::ReachableViaLocalAreaNetwork},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Application::ReachabilityOf(cases[i].interfaces), cases[i].expected)
            << "case " << i;

    // The loopback interface of this machine is listed and never counts.
    for (const NetworkInterfaceInfo& i : Application::ListNetworkInterfaces())
        if (i.name == "lo") {
            EXPECT_TRUE(i.loopback);
        }
}

TEST(Application, QuitFiresOnceEvenWhenAListenerQuitsAgain) {
    Application app;
    int fired = 0;
    app.Quitting.Subscribe([&] {
        ++fired;
        // This runs while the outer NotifyQuit is still calling listeners. The quit must be marked
        // before they are called, or this would recurse without end.
        app.NotifyQuit();
    });
    EXPECT_FALSE(app.IsQuitting());
    app.NotifyQuit();
    EXPECT_TRUE(app.IsQuitting());
    app.NotifyQuit();
    EXPECT_EQ(fired, 1);

    Application silent;
    // A quit without listeners still counts as the one notification, so neither subscribing
    // afterwards nor a second call reaches the late listener.
    silent.NotifyQuit();
    int late = 0;
    silent.Quitting.Subscribe([&] { ++late; });
    silent.NotifyQuit();
    EXPECT_EQ(late, 0) << "a listener added after the quit is not called";
}

}  // namespace
