// Device facts: the locale's country, the model with its fallback, the system text and the
// connectivity rule.
#include "platform/device/device_info.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace device = engine::device;

namespace {

// Sets (or, with nullopt, unsets) an environment variable for the scope, restoring it after.
class ScopedEnv {
public:
    // The old value is copied into a string because the pointer from getenv may stop being valid
    // once the variable is changed. The name is kept as a bare pointer, so it must outlive the
    // object; the tests pass literals.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    // Empty means that the variable was not set at all, which is restored by unsetting it; a
    // variable set to "" is put back as "".
    std::optional<std::string> old_;
};

}  // namespace

TEST(DeviceInfo, TheCountryIsTheRegionOfThePosixLocaleName) {
    // The region is the last part before any '.' or '@', given in upper case: "de_at.utf8" gives
    // "AT", and "zh_Hant_TW" passes over the script. Two letters or three digits are accepted, so
    // "419" counts while "USA" and "F1" give no country.
    const std::pair<const char*, const char*> cases[] = {
        {"fr_FR.UTF-8", "FR"},
        {"en_US", "US"},
        {"de_at.utf8", "AT"},
        {"sr_RS@latin", "RS"},
        {"es_419.UTF-8", "419"},
        {"zh_Hant_TW", "TW"},
        {"en-GB", "GB"},
        {"C.UTF-8", ""},
        {"C", ""},
        {"POSIX", ""},
        {"de", ""},
        {"", ""},
        {"en_USA", ""},
        {"fr_F1", ""},
        {"en_.UTF-8", ""},
    };
    for (const auto& [locale, country] : cases)
        EXPECT_EQ(device::CountryFromLocale(locale), country) << locale;
}

TEST(DeviceInfo, LcAllThenLcMessagesThenLangDecideTheCountry) {
    ScopedEnv all("LC_ALL", "fr_FR.UTF-8");
    ScopedEnv messages("LC_MESSAGES", "de_DE.UTF-8");
    ScopedEnv lang("LANG", "en_US.UTF-8");
    EXPECT_EQ(device::CountryCode(), "FR");
    {
        // An empty LC_ALL counts as unset, so the choice falls to LC_MESSAGES. Each guard below
        // removes one more variable until none is left and the country is empty.
        ScopedEnv emptyAll("LC_ALL", "");
        EXPECT_EQ(device::CountryCode(), "DE");
        ScopedEnv noMessages("LC_MESSAGES", std::nullopt);
        EXPECT_EQ(device::CountryCode(), "US");
        ScopedEnv noLang("LANG", std::nullopt);
        EXPECT_EQ(device::CountryCode(), "");
    }
    // The inner guards have been undone in reverse order, so LC_MESSAGES and LANG name Germany and
    // the United States again. The empty answer shows that the first set variable decides, even
    // when it has no region.
    ScopedEnv plain("LC_ALL", "C.UTF-8");
    EXPECT_EQ(device::CountryCode(), "") << "a set locale without a region gives no country";
}

TEST(DeviceInfo, TheModelIsTheTrimmedProductNameOrTheFallback) {
    // This must be a writable array, since mkdtemp replaces the X's in place with the name it
    // chose.
    char pattern[] = "/tmp/crowdrunner-device-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    auto write = [&](const char* name, const std::string& text) {
        // The stream is a temporary, closed at the end of the statement, so the text is in the
        // file before the path is returned for reading.
        std::ofstream(dir / name) << text;
        return dir / name;
    };
    EXPECT_EQ(device::DeviceModelFromFile(write("named", "XPS 13 9310\n")), "XPS 13 9310");
    // Only the first line counts, and only its outer blanks are trimmed; the spaces within the
    // name stay.
    EXPECT_EQ(device::DeviceModelFromFile(write("padded", "  Standard PC (Q35)  \nsecond\n")),
              "Standard PC (Q35)");
    EXPECT_EQ(device::DeviceModelFromFile(write("blank", " \n")), "Linux PC");
    EXPECT_EQ(device::DeviceModelFromFile(write("empty", "")), "Linux PC");
    EXPECT_EQ(device::DeviceModelFromFile(dir / "missing"), "Linux PC");
    // The real model differs from machine to machine, so all that can be required is that there is
    // some text.
    EXPECT_FALSE(device::DeviceModel().empty());
    std::filesystem::remove_all(dir);
}

TEST(DeviceInfo, TheOperatingSystemTextNamesKernelReleaseAndMachine) {
    const std::string os = device::OperatingSystem();
    // With a start position of 0, rfind can only match at the beginning, which makes this a prefix
    // test.
    EXPECT_EQ(os.rfind("Linux ", 0), 0u) << os;
    // Two spaces mean exactly three words: "Linux", the release and the machine.
    EXPECT_EQ(std::count(os.begin(), os.end(), ' '), 2) << os;
}

TEST(DeviceInfo, OnlyAnUpRunningNonLoopbackInterfaceWithARoutableAddressConnects) {
    using I = device::NetworkInterface;
    // The flags are, in order: up, running, loopback, has a routable address.
    const I good{"eth0", true, true, false, true};
    struct Case {
        const char* what;
        std::vector<I> interfaces;
        bool connected;
    };
    // The failing rows each break a condition that the good interface meets. The last row shows
    // that one good interface is enough, whatever the others are.
    const std::vector<Case> cases = {
        {"none", {}, false},
        {"ethernet", {good}, true},
        {"loopback only", {{"lo", true, true, true, true}}, false},
        {"down", {{"eth0", false, false, false, true}}, false},
        {"up, no carrier", {{"wlan0", true, false, false, true}}, false},
        {"no address", {{"eth0", true, true, false, false}}, false},
        {"loopback and ethernet", {{"lo", true, true, true, true}, good}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(device::IsConnected(c.interfaces), c.connected) << c.what;
}

TEST(DeviceInfo, TheLoopbackInterfaceIsListedAsSuch) {
    const auto interfaces = device::ListNetworkInterfaces();
    auto lo = std::find_if(interfaces.begin(), interfaces.end(),
                           [](const auto& i) { return i.name == "lo"; });
    // This stops the test when the machine lists no "lo", before the iterator is read below.
    ASSERT_NE(lo, interfaces.end());
    EXPECT_TRUE(lo->loopback);
    EXPECT_TRUE(lo->up);
    // The loopback address passes as routable here, so the loopback flag is what keeps this
    // interface from counting as a connection.
    EXPECT_TRUE(lo->hasRoutableAddress);  // 127.0.0.1
    // Whether the machine is connected is not known in advance, so the answer is checked against
    // the rule applied to the listing just taken.
    EXPECT_EQ(device::HasNetworkConnection(), device::IsConnected(interfaces));
}
