// Analytics event records: the members in their order with the application, device and network
// values, the type rule, and the persistent user identifier.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_event.h"
#include "analytics/kiv_tools.h"
#include "platform/app/application.h"
#include "platform/ids/uuid.h"
#include "platform/prefs/preference_store.h"
#include "platform/runtime/runtime.h"

namespace analytics {
namespace {

// The preference that holds the user identifier. Tests write it directly to get a known user, or
// delete it to force a new one.
constexpr const char* kUserKey = "KIV_ANALYTICS_USER_IDENTIFIER";

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied into a string because the pointer from getenv may stop being valid
    // once the variable changes. A null value removes the variable. The environment belongs to the
    // whole process, so the change is visible beyond this object.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Puts back the value found at construction. Nested objects unwind in reverse order: with
    // "fr_FR.UTF-8" outside and "C.UTF-8" inside, the inner one restores the French value and the
    // outer one then restores the original.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
    // Empty when the variable did not exist, so the destructor removes it instead of leaving it
    // set to an empty text.
    std::optional<std::string> old_;
};

// Pins down the inputs that would otherwise depend on the machine: the network state, the locale
// and the stored preferences. Values that cannot be pinned, such as the device model, are read
// from the application when the expected text is built.
class RecordEventTest : public ::testing::Test {
protected:
    RecordEventTest() : runtime_(Options()) {
        runtime_.App().SetReachabilityOverride(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    }

    static engine::RuntimeOptions Options() {
        engine::RuntimeOptions options;
        options.inMemoryPreferences = true;
        return options;
    }

    // Fixes the date, the session id, a session length of 42 and a session count of 3, so tests
    // vary just the name and the nested texts.
    static AnalyticsEvent Make(const std::string& name,
                               const std::optional<std::string>& data = std::nullopt,
                               const std::optional<std::string>& custom = std::nullopt) {
        return AnalyticsEvent::Create(name, data, custom, "2024-05-17T09:03:41.250Z",
                                      "a7d2f0b4-6e1c-4b9a-8f3d-2c5e7b0a1d96", 42, 3);
    }

    // For members that are present and hold text: a missing key would dereference null, and
    // another value type makes std::get throw.
    static std::string Text(const AnalyticsMap& values, const char* key) {
        return std::get<std::string>(*values.Find(key));
    }

    // Country from the locale: LC_ALL wins over the others.
    ScopedEnv locale_{"LC_ALL", "fr_FR.UTF-8"};
    // Declared after locale_, so the locale is already set when the runtime starts and is restored
    // only after the runtime is gone.
    engine::Runtime runtime_;
};

TEST_F(RecordEventTest, WritesTheMembersInTheirFixedOrder) {
    runtime_.Prefs().SetString(kUserKey, "5c3a1e9f-2d4b-4c8a-b7e6-1f0d9a2c3b48");
    const AnalyticsEvent e = Make("level_start", R"({"level":"03","game_count":7})");
    const engine::Application& app = runtime_.App();
    // The event id is random, so it is taken from the record and put into the expected text; its
    // form is checked separately below.
    const std::string eventId = Text(e.Values(), "event_id");
    // Machine values may contain quotes or backslashes, so the JSON library escapes them for the
    // expected text.
    auto quoted = [](const std::string& s) { return nlohmann::json(s).dump(); };

    const std::string expected =
        R"({"game_version":)" + quoted(app.Version()) + R"(,"game_name":)" +
        quoted(app.ProductName()) + R"(,"event_id":")" + eventId +
        R"(","user_id":"5c3a1e9f-2d4b-4c8a-b7e6-1f0d9a2c3b48","name":"level_start","type":"app",)"
        R"("create_at":"2024-05-17T09:03:41.250Z","bundle_id":)" +
        quoted(app.BundleIdentifier()) +
        R"(,"country":"FR","connectivity":"wifi","session_id":"a7d2f0b4-6e1c-4b9a-8f3d-2c5e7b0a1d96",)"
        R"("session_length":42,"session_count":3,"platform":"android","device":)" +
        quoted(app.DeviceModel()) + R"(,"os_version":)" + quoted(app.OperatingSystem()) +
        R"(,"data":{"level":"03","game_count":7}})";
    EXPECT_EQ(e.ToJson(), expected);
    EXPECT_TRUE(engine::IsUuidV4Text(eventId));

    // ordered_json keeps the members as they stand in the text; plain nlohmann::json sorts its
    // keys and would hide a wrong order.
    const auto parsed = nlohmann::ordered_json::parse(e.ToJson());
    std::vector<std::string> keys;
    for (auto it = parsed.begin(); it != parsed.end(); ++it) keys.push_back(it.key());
    const std::vector<std::string> order = {
        "game_version",  "game_name", "event_id", "user_id",      "name",       "type",
        "create_at",     "bundle_id", "country",  "connectivity", "session_id", "session_length",
        "session_count", "platform",  "device",   "os_version",   "data"};
    EXPECT_EQ(keys, order);
    EXPECT_EQ(parsed["session_length"], 42);
    EXPECT_EQ(parsed["data"]["game_count"], 7);
    EXPECT_EQ(e.GetName(), "level_start");
    EXPECT_EQ(e.EventEmitDate(), "2024-05-17T09:03:41.250Z");
}

TEST_F(RecordEventTest, EveryRecordGetsItsOwnEventId) {
    const std::string a = Text(Make("app_open").Values(), "event_id");
    const std::string b = Text(Make("app_open").Values(), "event_id");
    EXPECT_NE(a, b);
}

TEST_F(RecordEventTest, NestedTextsFollowTheOsVersion) {
    // An empty object still counts as data and is written as {}, unlike an absent one.
    const std::string line = Make("x", "{}", R"({"playtime":0})").ToJson();
    const std::string tail = R"(,"data":{},"custom_variable":{"playtime":0}})";
    ASSERT_GE(line.size(), tail.size());
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
    EXPECT_LT(line.find("\"os_version\""), line.find("\"data\""));
    EXPECT_EQ(Make("x").ToJson().find("\"data\""), std::string::npos);
    // "[]" and "{" are not objects in braces, so they are dropped and the record is written
    // without them. The line stays usable although its extra data is lost.
    EXPECT_EQ(Make("x", "[]", "{").ToJson().find("\"data\""), std::string::npos);
}

TEST_F(RecordEventTest, TypeIsAppOnlyForTheExactNameOfAGameEvent) {
    // The match is exact: a different letter case or a trailing blank already makes the event
    // "custom", and so does an empty name, which still gives a record.
    const std::pair<const char*, const char*> cases[] = {
        {"app_install", "app"},    {"app_open", "app"},       {"game_start", "app"},
        {"game_finish", "app"},    {"level_start", "app"},    {"level_completed", "app"},
        {"level_failed", "app"},   {"Level_Start", "custom"}, {"level_start ", "custom"},
        {"shop_opened", "custom"}, {"1", "custom"},           {"", "custom"},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(Text(Make(name).Values(), "type"), type) << name;
}

TEST_F(RecordEventTest, ConnectivityFollowsReachability) {
    const std::pair<engine::NetworkReachability, const char*> cases[] = {
        {engine::NetworkReachability::NotReachable, "offline"},
        {engine::NetworkReachability::ReachableViaCarrierDataNetwork, "network"},
        {engine::NetworkReachability::ReachableViaLocalAreaNetwork, "wifi"},
    };
    for (const auto& [reachability, text] : cases) {
        // The same runtime changes its reachability between records, so a value remembered from an
        // earlier record would fail here.
        runtime_.App().SetReachabilityOverride(reachability);
        EXPECT_EQ(Text(Make("app_open").Values(), "connectivity"), text);
    }
}

TEST_F(RecordEventTest, CountryIsEmptyWhenTheLocaleNamesNoRegion) {
    // Covers the fixture's French locale until the test body ends. The country must then be
    // present as an empty text, not left out.
    ScopedEnv noRegion("LC_ALL", "C.UTF-8");
    EXPECT_EQ(Text(Make("app_open").Values(), "country"), "");
}

// Consecutive records share what did not change; a change of the user, the locale or the
// session shows in the next record and leaves the records already made as they were.
TEST_F(RecordEventTest, ChangesShowInLaterRecordsOnly) {
    // Unlike Make, this takes the session id as an argument, because the session is one of the
    // inputs being changed.
    auto make = [](const std::string& session) {
        return AnalyticsEvent::Create("app_open", std::nullopt, std::nullopt,
                                      "2024-05-17T09:03:41.250Z", session, 1, 1);
    };
    runtime_.Prefs().SetString(kUserKey, "user-one");
    const AnalyticsEvent before = make("session-one");
    // Made with nothing changed, so this record may reuse what the first one worked out.
    const AnalyticsEvent same = make("session-one");

    runtime_.Prefs().SetString(kUserKey, "user-two");
    const AnalyticsEvent newUser = make("session-one");
    const AnalyticsEvent newSession = make("session-two");
    // Created in the middle of the test on purpose: records made above it must keep "FR", and only
    // the one below may show "DE".
    ScopedEnv german("LC_ALL", "de_DE.UTF-8");
    const AnalyticsEvent newCountry = make("session-two");

    const auto values = [](const AnalyticsEvent& e) {
        return std::vector<std::string>{Text(e.Values(), "user_id"), Text(e.Values(), "session_id"),
                                        Text(e.Values(), "country")};
    };
    using V = std::vector<std::string>;
    // Values are read only now, after all the changes, so a record that shared live state with
    // later ones would show their values. Down the list, each change alters one column and the
    // earlier changes persist.
    EXPECT_EQ(values(before), (V{"user-one", "session-one", "FR"}));
    EXPECT_EQ(values(same), (V{"user-one", "session-one", "FR"}));
    EXPECT_EQ(values(newUser), (V{"user-two", "session-one", "FR"}));
    EXPECT_EQ(values(newSession), (V{"user-two", "session-two", "FR"}));
    EXPECT_EQ(values(newCountry), (V{"user-two", "session-two", "DE"}));
    // Sharing must stop short of the event id, even for two records with equal input.
    EXPECT_NE(Text(before.Values(), "event_id"), Text(same.Values(), "event_id"));
}

TEST_F(RecordEventTest, EscapedValuesKeepTheLineValid) {
    // One name with the hard cases together: quotes, a backslash, a line break, a control
    // character and a byte that is never valid in UTF-8.
    const AnalyticsEvent e = Make("say \"hi\"\\\n\x01\xFF");
    const std::string line = e.ToJson();
    // The event file holds one record per line, so the break must appear as an escape and not as a
    // raw character.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const auto parsed = nlohmann::json::parse(line);
    // Parsing gives back the original characters, except that the invalid byte FF has become
    // U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(parsed["name"], "say \"hi\"\\\n\x01\xEF\xBF\xBD");
    EXPECT_EQ(parsed["type"], "custom");
}

TEST_F(RecordEventTest, UserIdIsCreatedOnceAndKept) {
    ASSERT_FALSE(runtime_.Prefs().HasKey(kUserKey));
    const std::string first = KivTools::GetUserId();
    EXPECT_TRUE(engine::IsUuidV4Text(first)) << first;
    // The first request writes the new identifier to the preferences at once, so later requests
    // and records find the same one.
    EXPECT_EQ(runtime_.Prefs().GetString(kUserKey), first);
    EXPECT_EQ(KivTools::GetUserId(), first);
    EXPECT_EQ(Text(Make("app_open").Values(), "user_id"), first);

    // Shows that the preference is the only memory of the identifier: a copy kept elsewhere in the
    // process would return the old one.
    runtime_.Prefs().DeleteKey(kUserKey);
    const std::string renewed = KivTools::GetUserId();
    EXPECT_NE(renewed, first) << "a lost key gives a new identifier";
}

TEST(RecordUserId, SurvivesARestart) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("analytics_user_id_" + engine::NewUuidV4());
    // In-memory preferences are not requested here, since the identifier has to reach the disk to
    // survive.
    engine::RuntimeOptions options;
    options.dataDir = dir;
    std::string first;
    {
        // The inner scope ends the first runtime before the second opens the same folder, as a
        // quit and a new launch would.
        engine::Runtime runtime(options);
        first = KivTools::GetUserId();
    }
    {
        engine::Runtime runtime(options);
        EXPECT_EQ(KivTools::GetUserId(), first);
    }
    std::filesystem::remove_all(dir);
}

TEST(RecordGuid, IsVersionFourLowerCaseText) {
    // Identifiers are random and a single one might contain no letters at all, so several are
    // drawn to make the lower-case check meaningful. The 36 characters are 32 hexadecimal digits
    // and 4 hyphens.
    for (int i = 0; i < 20; ++i) {
        const std::string id = KivTools::NewGuid();
        EXPECT_EQ(id.size(), 36u);
        EXPECT_TRUE(engine::IsUuidV4Text(id)) << id;
        EXPECT_EQ(id.find_first_of("ABCDEF"), std::string::npos) << id;
    }
}

}  // namespace
}  // namespace analytics
