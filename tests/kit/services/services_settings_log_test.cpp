// Kit settings record, its cached loading, the privacy consent and the kit log's gate.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "kit/services/kiv_log.h"
#include "kit/services/kiv_setting.h"
#include "kit/services/kiv_setting_data.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/resources/resource_store.h"
#include "platform/runtime/runtime.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using kit::KivLog;
using kit::KivSetting;

// Options of a test runtime: preferences in memory, resources from `assetsDir`.
constexpr const char* kPrefix = "[KIV GAME KIT] :: ";

// Writes out every field of the record, and only the build flag varies. The other values equal
// those of a freshly constructed record, so SettingsJson(true) differs from the defaults in that
// one flag, and reading it as true shows that the asset was really loaded.
std::string SettingsJson(bool showInBuild) {
    return std::string(R"({"m_version":"1.0","m_showKivGameKitLogInEditor":false,)") +
           R"("m_showKivGameKitLogInBuild":)" + (showInBuild ? "true" : "false") +
           R"(,"m_useRating":false,"m_appId":"","m_useNotification":false})";
}

// A resource folder of its own for each test, removed afterwards, with a runtime reading it.
class KitServices : public ::testing::Test {
protected:
    // The process id separates test processes that run side by side, and the counter separates
    // tests within one process: the third test of process 4321 gets h4_kit_settings_4321_2. No
    // runtime is started here, because each test first decides what the asset holds, or that there
    // is none.
    void SetUp() override {
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() /
               ("h4_kit_settings_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The runtime reads from the folder, so it ends before the folder is removed.
        runtime_.reset();
        std::error_code ec;
        // With the error_code overload a failed removal is ignored instead of throwing out of the
        // teardown.
        fs::remove_all(dir_, ec);
    }

    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the next line can trigger a load. Truncating lets a test replace the asset
    // halfway through.
    void WriteAsset(const std::string& content) {
        std::ofstream(dir_ / "KivSetting.json", std::ios::trunc) << content;
    }
    // emplace destroys a runtime that is still held before it builds the next, so the returned
    // reference holds only until the next Start or reset. The settings are not loaded here; the
    // first access that needs them does that.
    engine::Runtime& Start() {
        runtime_.emplace(testing_support::Options({.assets = dir_}));
        return *runtime_;
    }
    engine::Runtime& StartWith(bool showInBuild) {
        WriteAsset(SettingsJson(showInBuild));
        return Start();
    }

    fs::path dir_;
    // Empty until Start, and optional so that one test can end a run and begin another over the
    // same folder.
    std::optional<engine::Runtime> runtime_;
};

// --- Settings record ----------------------------------------------------------------------

TEST(KivSettingData, ConstructionValuesAndSetInformations) {
    kit::KivSettingData data;
    EXPECT_EQ(data.Version(), "1.0");
    EXPECT_FALSE(data.ShowKivGameKitLogInEditor());
    EXPECT_FALSE(data.ShowKivGameKitLogInBuild());
    EXPECT_FALSE(data.UseRating());
    EXPECT_EQ(data.AppId(), "");
    EXPECT_FALSE(data.UseNotification());

    data.SetInformations(true, "com.example.app", true);
    EXPECT_TRUE(data.UseRating());
    EXPECT_EQ(data.AppId(), "com.example.app");
    EXPECT_TRUE(data.UseNotification());
    // SetInformations covers rating, app id and notification; the build log flag keeps its
    // constructed value.
    EXPECT_FALSE(data.ShowKivGameKitLogInBuild());
}

// Each value in this asset differs from the constructed one (2.5 against 1.0, true against false,
// a filled app id against an empty one), so a field that was not read would show up as its
// default.
TEST_F(KitServices, EveryFieldIsReadFromTheAssetAndTheShortcutsReadTheRecord) {
    WriteAsset(R"({"m_version":"2.5","m_showKivGameKitLogInEditor":true,)"
               R"("m_showKivGameKitLogInBuild":true,"m_useRating":true,)"
               R"("m_appId":"com.kiv.test","m_useNotification":true})");
    Start();
    kit::KivSettingData* data = KivSetting::Instance();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Version(), "2.5");
    EXPECT_TRUE(data->ShowKivGameKitLogInEditor());
    EXPECT_TRUE(data->ShowKivGameKitLogInBuild());
    EXPECT_TRUE(data->UseRating());
    EXPECT_EQ(data->AppId(), "com.kiv.test");
    EXPECT_TRUE(data->UseNotification());

    EXPECT_EQ(KivSetting::Version(), "2.5");
    EXPECT_TRUE(KivSetting::ShowKivGameKitLogInEditor());
    EXPECT_TRUE(KivSetting::ShowKivGameKitLogInBuild());
    EXPECT_TRUE(KivSetting::UseRating());
    EXPECT_EQ(KivSetting::AppId(), "com.kiv.test");
    EXPECT_TRUE(KivSetting::UseNotification());
}

TEST_F(KitServices, TheRecordIsCachedUntilItsOwnerLetsItGo) {
    StartWith(false);
    kit::KivSettingData* first = KivSetting::Instance();
    ASSERT_NE(first, nullptr);
    // The same address twice means the second call returned the cached record and did not load
    // another.
    EXPECT_EQ(KivSetting::Instance(), first);
    EXPECT_FALSE(KivSetting::ShowKivGameKitLogInBuild());

    // A new runtime has a new store: the old record is gone and the new one is loaded.
    runtime_.reset();
    StartWith(true);
    // The check reads the flag and does not compare addresses with first, since a new record may
    // be placed where the old one was. The old pointer must not be used after the reset.
    EXPECT_TRUE(KivSetting::ShowKivGameKitLogInBuild());
}

TEST_F(KitServices, AMissingAssetYieldsNothingAndTheKitKeepsWorking) {
    Start();
    LogCapture capture;
    // A missing asset gives null, unlike an unreadable one, which gives a record with default
    // values. The shortcuts below must therefore cope with null and answer 1.0, false and an empty
    // id themselves.
    EXPECT_EQ(KivSetting::Instance(), nullptr);
    EXPECT_EQ(KivSetting::Version(), "1.0");
    EXPECT_FALSE(KivSetting::ShowKivGameKitLogInBuild());
    EXPECT_EQ(KivSetting::AppId(), "");

    KivLog::Log("dropped");
    KivLog::LogWarning("dropped");
    KivLog::LogError("kept");
    // The comparison covers all levels, so it shows two things: the gated lines were dropped
    // because the flag reads as false, and the missing asset itself was not reported.
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{std::string(kPrefix) + "kept"});

    // The store is asked again on the next access.
    WriteAsset(SettingsJson(true));
    EXPECT_NE(KivSetting::Instance(), nullptr);
}

// What a settings asset that cannot be read gives: no fault for the caller, the construction
// values, and exactly one error line that names the asset and its file.
struct UnreadableAsset {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    const char* content;
    const char* place;  // a piece of the error that points at what is wrong
};
// Without this operator GoogleTest would print a failing parameter as raw bytes, which here are
// mostly pointer values that change between runs.
std::ostream& operator<<(std::ostream& os, const UnreadableAsset& c) { return os << c.name; }

class UnreadableSettings : public KitServices,
                           public ::testing::WithParamInterface<UnreadableAsset> {};

TEST_P(UnreadableSettings, GiveOneErrorNamingTheAssetAndTheDefaultsApply) {
    WriteAsset(GetParam().content);
    Start();
    // Opened after the start and before the first access, so it holds what loading reports and
    // nothing from the start of the runtime.
    LogCapture capture;

    kit::KivSettingData* data = nullptr;
    ASSERT_NO_THROW(data = KivSetting::Instance());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Version(), "1.0");
    EXPECT_FALSE(data->ShowKivGameKitLogInBuild());
    EXPECT_FALSE(data->UseRating());
    EXPECT_EQ(data->AppId(), "");

    // Every later access and every gated line is served by the same record: no fault, no
    // second report.
    EXPECT_NO_THROW(KivLog::Log("x"));
    EXPECT_NO_THROW(KivLog::LogWarning("x"));
    // The default record is cached like a loaded one; otherwise each access would parse the file
    // and report the error again.
    EXPECT_EQ(KivSetting::Instance(), data);
    EXPECT_FALSE(KivSetting::ShowKivGameKitLogInBuild());

    // Counted only after several accesses and two gated lines, so a repeated report would make the
    // size 2 or more.
    const auto errors = capture.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(capture.Messages());
    const std::string& error = errors[0];
    // rfind with position 0 can match only at the very start, which makes this a starts-with test.
    EXPECT_EQ(error.rfind(std::string(kPrefix) + "Error getting Kiv Game Data: ", 0), 0u) << error;
    EXPECT_NE(error.find("\"KivSetting\""), std::string::npos) << error;
    EXPECT_NE(error.find("KivSetting.json"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().place), std::string::npos) << error;
    EXPECT_NE(error.find("the default settings apply"), std::string::npos) << error;
    EXPECT_TRUE(capture.Messages(LogLevel::Warning).empty());
    EXPECT_TRUE(capture.Messages(LogLevel::Info).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableSettings,
    ::testing::Values(UnreadableAsset{"WrongType",
                                      R"({"m_showKivGameKitLogInBuild": "not a bool"})",
                                      "/m_showKivGameKitLogInBuild"},
                      UnreadableAsset{"NotJson", "{ this is not json", "line 1"},
                      UnreadableAsset{"CutShort", "[1, 2", "line 1"},
                      UnreadableAsset{"UnknownField", R"({"m_showLog": true})", "m_showLog"},
                      UnreadableAsset{"NotAnObject", "[true]", "expected an object"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KitServices, DefaultsStandInForTheRunAndTheNextRunReadsTheAssetAgain) {
    WriteAsset("[1, 2");
    Start();
    LogCapture capture;
    kit::KivSettingData* defaults = KivSetting::Instance();
    ASSERT_NE(defaults, nullptr);
    EXPECT_FALSE(KivSetting::ShowKivGameKitLogInBuild());

    // Mended during the run: this run keeps its defaults and reports nothing more.
    WriteAsset(SettingsJson(true));
    // The file now says true, but the default record is still cached, so the address and the flag
    // stay as they were.
    EXPECT_EQ(KivSetting::Instance(), defaults);
    EXPECT_FALSE(KivSetting::ShowKivGameKitLogInBuild());
    EXPECT_EQ(capture.Messages(LogLevel::Error).size(), 1u);

    runtime_.reset();
    Start();
    EXPECT_TRUE(KivSetting::ShowKivGameKitLogInBuild());
    // The capture spans both runs. A count that is still 1 means the second run read the mended
    // file without an error.
    EXPECT_EQ(capture.Messages(LogLevel::Error).size(), 1u);
}

TEST_F(KitServices, ErrorLinesNeverLoadTheSettings) {
    // A malformed asset would report a fault as soon as anything tried to load it.
    WriteAsset("{ this is not json");
    engine::Runtime& rt = Start();
    engine::GameObject& context = rt.GetWorld().CreateObject("Context");
    LogCapture capture;

    EXPECT_NO_THROW(KivLog::LogError("a"));
    EXPECT_NO_THROW(KivLog::LogError("b", &context));
    EXPECT_NO_THROW(KivLog::LogErrorFormat("c {0}", 1));

    const auto entries = capture.Entries();
    // Exactly three entries: if an error line had loaded the settings, the malformed asset would
    // have added a fourth.
    ASSERT_EQ(entries.size(), 3u);
    for (const auto& e : entries) EXPECT_EQ(e.level, LogLevel::Error);
    EXPECT_EQ(entries[0].message, std::string(kPrefix) + "a");
    EXPECT_EQ(entries[1].message, std::string(kPrefix) + "b");
    EXPECT_EQ(entries[1].context, "Context");
    EXPECT_EQ(entries[2].message, std::string(kPrefix) + "c 1");

    // A gated line loads it now: the one error of an unreadable asset, and no fault.
    EXPECT_NO_THROW(KivLog::LogWarning("now it loads"));
    // Three error lines from above plus the one load error make 4. The warning itself is dropped,
    // because the default record has the flag off.
    EXPECT_EQ(capture.Messages(LogLevel::Error).size(), 4u);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Error getting Kiv Game Data"));
}

TEST_F(KitServices, OnlyGatedLinesLoadTheSettings) {
    engine::Runtime& rt = StartWith(true);
    LogCapture capture;
    KivLog::LogError("e");
    KivLog::LogErrorFormat("e {0}", 1);
    // Even with the flag on in the asset, error lines do not ask for it, so the record stays
    // unloaded. The warning below has to read the flag, and that read is what loads it.
    EXPECT_FALSE(rt.Resources().IsLoaded("KivSetting"));
    KivLog::LogWarning("w");
    EXPECT_TRUE(rt.Resources().IsLoaded("KivSetting"));
}

TEST_F(KitServices, ARecordTheStoreDestroyedIsLoadedAgain) {
    engine::Runtime& rt = StartWith(false);
    ASSERT_NE(KivSetting::Instance(), nullptr);
    EXPECT_FALSE(KivSetting::ShowKivGameKitLogInBuild());

    WriteAsset(SettingsJson(true));
    EXPECT_FALSE(KivSetting::ShowKivGameKitLogInBuild());  // still the cached record
    // Unloading destroys the record that the settings had cached, so the cache must notice this
    // and go back to the store. The sequence false, false, true shows that rewriting the file is
    // not enough and the unload is what brings in the new value.
    rt.Resources().Unload("KivSetting");
    EXPECT_TRUE(KivSetting::ShowKivGameKitLogInBuild());
}

// Reads the project's own resource folder instead of a temporary one. Of the values checked, only
// the build log flag differs from a constructed record, so that line is the one that tells a real
// load from the defaults.
TEST(KivSettingAsset, TheShippedAssetLoadsAndShowsTheKitLog) {
    engine::Runtime rt(testing_support::Options(
        {.assets = fs::path(CROWDRUNNER_SOURCE_DIR) / "assets" / "resources"}));
    kit::KivSettingData* data = KivSetting::Instance();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Version(), "1.0");
    EXPECT_TRUE(data->ShowKivGameKitLogInBuild());
    EXPECT_FALSE(data->ShowKivGameKitLogInEditor());
    EXPECT_FALSE(data->UseRating());
    EXPECT_EQ(data->AppId(), "");
    EXPECT_FALSE(data->UseNotification());
}

// --- Privacy consent ----------------------------------------------------------------------

TEST_F(KitServices, ConsentIsGivenOnlyByTheStoredValueOne) {
    engine::Runtime& rt = Start();
    engine::PreferenceStore& prefs = rt.Prefs();
    const std::string key = "KivGame_PrivacyConsent";

    // No asset is written in this test: consent is kept in the preferences and not in the settings
    // record.
    EXPECT_FALSE(KivSetting::ConsentPrivacy());  // absent
    // 2, -1 and 1000 would count as consent if any non-zero value did; only an exact 1 may.
    for (int stored : {0, 2, -1, 1000}) {
        prefs.SetInt(key, stored);
        EXPECT_FALSE(KivSetting::ConsentPrivacy()) << "stored " << stored;
    }
    prefs.SetInt(key, 1);
    EXPECT_TRUE(KivSetting::ConsentPrivacy());

    KivSetting::SetConsentPrivacy(false);
    // The fallback -5 would come back if the key were absent, so reading 0 proves that a refusal
    // is stored and not expressed by removing the key.
    EXPECT_EQ(prefs.GetInt(key, -5), 0);
    EXPECT_FALSE(KivSetting::ConsentPrivacy());
    KivSetting::SetConsentPrivacy(true);
    EXPECT_EQ(prefs.GetInt(key, -5), 1);
    EXPECT_TRUE(KivSetting::ConsentPrivacy());
}

// --- Log gate -----------------------------------------------------------------------------

TEST_F(KitServices, WithTheFlagOffOnlyErrorLinesAreWritten) {
    engine::Runtime& rt = StartWith(false);
    engine::GameObject& context = rt.GetWorld().CreateObject("Context");
    LogCapture capture;

    KivLog::Log("x");
    KivLog::Log("x", &context);
    KivLog::LogFormat("x {0}", 1);
    KivLog::LogWarning("x");
    KivLog::LogWarning("x", &context);
    KivLog::LogWarningFormat("x {0}", 1);
    // Entries holds every level, so this covers all six calls: plain, with context and formatted,
    // at both gated levels.
    EXPECT_TRUE(capture.Entries().empty());

    KivLog::LogError("x");
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, LogLevel::Error);
    EXPECT_EQ(entries[0].message, "[KIV GAME KIT] :: x");
}

TEST_F(KitServices, WithTheFlagOnEachFormWritesAtItsLevelWithItsContext) {
    engine::Runtime& rt = StartWith(true);
    engine::GameObject& context = rt.GetWorld().CreateObject("Context");
    LogCapture capture;

    KivLog::Log("info");
    KivLog::Log("info ctx", &context);
    KivLog::LogFormat("info {0}", 3);
    KivLog::LogWarning("warn");
    KivLog::LogWarning("warn ctx", &context);
    KivLog::LogWarningFormat("warn {0}", 3);

    struct Expected {
        LogLevel level;
        std::string message;
        std::string context;
    };
    // Listed in the order of the calls above. A line logged without a context object has an empty
    // context name.
    const std::vector<Expected> expected = {
        {LogLevel::Info, "[KIV GAME KIT] :: info", ""},
        {LogLevel::Info, "[KIV GAME KIT] :: info ctx", "Context"},
        {LogLevel::Info, "[KIV GAME KIT] :: info 3", ""},
        {LogLevel::Warning, "[KIV GAME KIT] :: warn", ""},
        {LogLevel::Warning, "[KIV GAME KIT] :: warn ctx", "Context"},
        {LogLevel::Warning, "[KIV GAME KIT] :: warn 3", ""},
    };
    const auto entries = capture.Entries();
    // Must be an ASSERT, because the loop below indexes entries by the size of expected.
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].level, expected[i].level) << i;
        EXPECT_EQ(entries[i].message, expected[i].message) << i;
        EXPECT_EQ(entries[i].context, expected[i].context) << i;
    }
    // Names need not be unique, so the instance id is what ties the entry to this very object.
    EXPECT_EQ(entries[1].contextId, context.InstanceId());
}

TEST_F(KitServices, TheFlagIsReadOnEveryCall) {
    StartWith(true);
    LogCapture capture;
    KivLog::Log("one");
    // Changes the cached record in place, with no reload. "two" is dropped and "three" is written
    // only if the log looks at the record on each call and keeps no copy of the flag.
    KivSetting::Instance()->m_showKivGameKitLogInBuild = false;
    KivLog::Log("two");
    KivSetting::Instance()->m_showKivGameKitLogInBuild = true;
    KivLog::Log("three");
    EXPECT_EQ(capture.Messages(),
              (std::vector<std::string>{"[KIV GAME KIT] :: one", "[KIV GAME KIT] :: three"}));
}

TEST_F(KitServices, MessagesAreWrittenInTheirTextForm) {
    StartWith(true);
    LogCapture capture;
    const char* nullText = nullptr;
    const std::string text = "text";

    // A null literal and a null character pointer both give empty text, leaving just the prefix.
    // Booleans are written as True and False, and a char as its character and not as a number.
    KivLog::Log(nullptr);
    KivLog::Log(nullText);
    KivLog::Log(text);
    KivLog::Log(std::string_view("view"));
    KivLog::Log(42);
    KivLog::Log(-1.5);
    KivLog::Log(true);
    KivLog::Log(false);
    KivLog::Log('c');
    KivLog::LogError(nullptr);

    EXPECT_EQ(capture.Messages(), (std::vector<std::string>{
                                      "[KIV GAME KIT] :: ",
                                      "[KIV GAME KIT] :: ",
                                      "[KIV GAME KIT] :: text",
                                      "[KIV GAME KIT] :: view",
                                      "[KIV GAME KIT] :: 42",
                                      "[KIV GAME KIT] :: -1.5",
                                      "[KIV GAME KIT] :: True",
                                      "[KIV GAME KIT] :: False",
                                      "[KIV GAME KIT] :: c",
                                      "[KIV GAME KIT] :: ",
                                  }));
}

TEST_F(KitServices, FormatsTakeThePrefixInFrontOfTheFormatAndNeverRaise) {
    StartWith(true);
    LogCapture capture;
    const char* nullText = nullptr;

    KivLog::LogFormat("{0}", 3);
    KivLog::LogFormat("{1} before {0}", "a", "b");
    // Arguments take the same text form as plain messages: true becomes True, and the null pointer
    // fills the brackets with nothing.
    KivLog::LogFormat("flag={0} text=[{1}]", true, nullText);
    // The prefix is part of the format, not of the result: braces in an argument stay.
    KivLog::LogFormat("{0}", "{0}");
    KivLog::LogFormat("no placeholder");
    // Five lines so far, so the two bad formats below must bring the total to 7, one line each and
    // none lost.
    const auto before = capture.Messages().size();
    // The index 1 has no argument, and the next format never closes its brace. Both must still be
    // written, with the raw format after the prefix; only the beginning is compared, so more text
    // may follow it.
    EXPECT_NO_THROW(KivLog::LogFormat("{1}", 3));
    EXPECT_NO_THROW(KivLog::LogErrorFormat("{0", 3));

    const auto messages = capture.Messages();
    ASSERT_EQ(messages.size(), before + 2);
    EXPECT_EQ(messages[0], "[KIV GAME KIT] :: 3");
    EXPECT_EQ(messages[1], "[KIV GAME KIT] :: b before a");
    EXPECT_EQ(messages[2], "[KIV GAME KIT] :: flag=True text=[]");
    EXPECT_EQ(messages[3], "[KIV GAME KIT] :: {0}");
    EXPECT_EQ(messages[4], "[KIV GAME KIT] :: no placeholder");
    EXPECT_EQ(messages[5].rfind("[KIV GAME KIT] :: {1}", 0), 0u) << messages[5];
    EXPECT_EQ(messages[6].rfind("[KIV GAME KIT] :: {0", 0), 0u) << messages[6];
}

TEST(KivLogWithoutEngine, GatedLinesAreDroppedAndErrorsWritten) {
    // Uses no fixture, since the test needs a state with no current runtime. A runtime left over
    // from an earlier test would stop it here.
    ASSERT_EQ(engine::Runtime::TryCurrent(), nullptr);
    LogCapture capture;
    // With no runtime the record is null, so the flag reads as false and gated lines are dropped,
    // while errors need neither.
    EXPECT_EQ(KivSetting::Instance(), nullptr);
    KivLog::Log("dropped");
    KivLog::LogError("kept");
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"[KIV GAME KIT] :: kept"});
}

}  // namespace
