// Application information on Linux: build values from compile definitions, the XDG data
// folder, the POSIX locale variables, DMI and uname for the device, getifaddrs for the network.
#include "platform/app/application.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>

#ifndef CROWDRUNNER_VERSION
// Collects facts about the build, the device and the user's locale once, when an Application is
// constructed, and answers network questions on demand. Configured values win over the build's
// defaults, and the resulting product name also names the data folder. Reachability goes from the
// override to a short-lived cache and only then to the system's interface list, which is merged
// per interface and judged by a separate pure rule. One mutex guards both override and cache.
#define CROWDRUNNER_VERSION "0.0.0"
#endif
#ifndef CROWDRUNNER_PRODUCT_NAME
#define CROWDRUNNER_PRODUCT_NAME "crowdrunner"
#endif
#ifndef CROWDRUNNER_BUNDLE_ID
#define CROWDRUNNER_BUNDLE_ID "com.example.crowdrunner"
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

const char* kDmiProductName = "/sys/devices/virtual/dmi/id/product_name";

// An environment variable that is set but empty counts as unset.
bool IsSet(const char* value) { return value && *value; }

std::string OrDefault(const std::string& value, const char* fallback) {
    return value.empty() ? std::string(fallback) : value;
}

std::string Trim(std::string text) {
    // The unsigned char matters: std::isspace is undefined for negative values, which bytes above
    // 127 can be as plain char.
    auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && isSpace(static_cast<unsigned char>(text.back()))) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && isSpace(static_cast<unsigned char>(text[start]))) ++start;
    return text.substr(start);
}

// Uses the first line only; a missing, unreadable or blank file gives "Linux PC".
std::string ReadDeviceModel() {
    std::ifstream in(kDmiProductName);
    std::string line;
    if (in) std::getline(in, line);
    line = Trim(line);
    return line.empty() ? "Linux PC" : line;
}

std::string ReadOperatingSystem() {
    utsname info{};
    if (uname(&info) != 0) return "Linux";
    return std::string(info.sysname) + " " + info.release + " " + info.machine;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); IsSet(home)) return home;
    // The strings of the passwd entry live in this buffer, so the folder is copied into the
    // returned string before the buffer goes.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, leaving found null, so both are
    // checked.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        IsSet(found->pw_dir))
        return found->pw_dir;
    return {};
}

// Expects an IPv4 or IPv6 address: any family other than AF_INET is read as IPv6, so callers must
// filter first.
bool IsLinkLocal(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        // ntohl puts the first octet in the highest bits, so the shift leaves the first two octets
        // on any byte order.
        auto ip = ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
        return (ip >> 16) == 0xA9FE;  // 169.254.0.0/16
    }
    const auto* ip6 = reinterpret_cast<const sockaddr_in6*>(address);
    return IN6_IS_ADDR_LINKLOCAL(&ip6->sin6_addr);
}

}  // namespace

const char* NetworkReachabilityName(NetworkReachability reachability) {
    switch (reachability) {
        case NetworkReachability::NotReachable: return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "NotReachable";
}

// Members are initialised in the order the class declares them. The default data path reads
// productName_, which must therefore stay declared before dataPath_. A configured data folder is
// taken as it is, without the product name appended.
Application::Application(const ApplicationConfig& config)
    : version_(OrDefault(config.version, CROWDRUNNER_VERSION)),
      productName_(OrDefault(config.productName, CROWDRUNNER_PRODUCT_NAME)),
      bundleIdentifier_(OrDefault(config.bundleIdentifier, CROWDRUNNER_BUNDLE_ID)),
      dataPath_(config.dataDir.empty() ? DefaultPersistentDataPath(productName_) : config.dataDir),
      systemLanguages_(PreferredLanguages(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                          std::getenv("LC_MESSAGES"), std::getenv("LANG"))),
      systemLanguageCode_(LanguageFromLocale(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                             std::getenv("LC_MESSAGES"), std::getenv("LANG"))),
      deviceModel_(ReadDeviceModel()),
      operatingSystem_(ReadOperatingSystem()) {}

NetworkReachability Application::InternetReachability() const {
    // Held through the interface query too, so concurrent callers wait for one answer instead of
    // each asking the system.
    std::lock_guard lock(reachabilityMutex_);
    if (reachabilityOverride_) return *reachabilityOverride_;
    auto now = std::chrono::steady_clock::now();
    // The first call finds no cached answer, so the initial cachedAt_ never decides. The steady
    // clock keeps the one-second age independent of changes to the wall clock.
    if (!cachedReachability_ || now - cachedAt_ >= std::chrono::seconds(1)) {
        cachedReachability_ = ReachabilityOf(ListNetworkInterfaces());
        cachedAt_ = now;
    }
    return *cachedReachability_;
}

void Application::SetReachabilityOverride(std::optional<NetworkReachability> reachability) {
    std::lock_guard lock(reachabilityMutex_);
    // The cache is left alone, so after clearing the override an answer less than a second old may
    // still be returned.
    reachabilityOverride_ = reachability;
}

void Application::NotifyQuit() {
    // exchange returns the previous value, so just one caller sees false, even across threads. The
    // flag is set before the listeners run, so IsQuitting is already true for them.
    if (quitting_.exchange(true)) return;
    Quitting.Invoke();
}

fs::path Application::DefaultPersistentDataPath(std::string_view productName) {
    // Kept in a local because the call below receives a pointer into it; an empty string then
    // counts as no home folder.
    std::string home = HomeFolder();
    return DefaultPersistentDataPath(productName, std::getenv("XDG_DATA_HOME"), home.c_str());
}

fs::path Application::DefaultPersistentDataPath() {
    return DefaultPersistentDataPath(CROWDRUNNER_PRODUCT_NAME);
}

fs::path Application::DefaultPersistentDataPath(std::string_view productName,
                                                const char* xdgDataHome, const char* home) {
    // The product name is one folder, whatever it contains.
    std::string folder(productName);
    // A slash would split the name into nested folders: "a/b" becomes "a_b".
    for (char& c : folder)
        if (c == '/') c = '_';
    // An empty name or "." would mean the shared base folder itself, and ".." its parent; the
    // prefix turns ".." into "_..".
    if (folder.empty() || folder == "." || folder == "..") folder = "_" + folder;

    // Relative values of XDG_DATA_HOME are invalid and ignored.
    if (IsSet(xdgDataHome) && fs::path(xdgDataHome).is_absolute())
        return fs::path(xdgDataHome) / folder;
    fs::path base = IsSet(home) ? fs::path(home) : fs::path();
    return base / ".local" / "share" / folder;
}

std::string Application::LanguageFromLocale(const char* lcAll, const char* lcMessages,
                                            const char* lang) {
    return LanguageFromLocale(nullptr, lcAll, lcMessages, lang);
}

std::string Application::LanguageFromLocale(const char* language, const char* lcAll,
                                            const char* lcMessages, const char* lang) {
    const std::string locale = MessagesLocale(language, lcAll, lcMessages, lang);
    std::string code;
    // Copies the language part only, stopping at the territory, encoding or modifier: "pt-BR"
    // gives "pt".
    for (const char* p = locale.c_str(); *p && *p != '_' && *p != '.' && *p != '@' && *p != '-';
         ++p)
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
    bool letters = code.size() == 2 || code.size() == 3;
    // Digits, signs and non-ASCII bytes fail here, so a value like "e1" falls back to "en".
    for (char c : code) letters = letters && c >= 'a' && c <= 'z';
    // "C" is one letter and fails the test; "POSIX" is five.
    return letters ? code : "en";
}

NetworkReachability Application::ReachabilityOf(
    const std::vector<NetworkInterfaceInfo>& interfaces) {
    // A carrier interface is only remembered, as a local network may follow: "wwan0" then "eth0"
    // gives the local network, "wwan0" alone the carrier. An empty list gives NotReachable.
    bool carrier = false;
    for (const NetworkInterfaceInfo& i : interfaces) {
        if (!i.up || !i.running || i.loopback || !i.hasAddress) continue;
        // rfind from position 0 can match only at the start, so this is a prefix test.
        if (i.name.rfind("ww", 0) == 0)
            carrier = true;
        else
            return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork
                   : NetworkReachability::NotReachable;
}

std::vector<NetworkInterfaceInfo> Application::ListNetworkInterfaces() {
    ifaddrs* list = nullptr;
    // A failed query yields an empty list, which ReachabilityOf reads as not reachable.
    if (getifaddrs(&list) != 0) return {};
    // getifaddrs lists one entry per address; merge them by interface name.
    std::map<std::string, NetworkInterfaceInfo> byName;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        // The first entry of a name creates its record and later ones add to it. The flags only
        // ever turn on, so one usable address among several is enough.
        NetworkInterfaceInfo& info = byName[a->ifa_name];
        info.name = a->ifa_name;
        info.up = info.up || (a->ifa_flags & IFF_UP);
        info.running = info.running || (a->ifa_flags & IFF_RUNNING);
        info.loopback = info.loopback || (a->ifa_flags & IFF_LOOPBACK);
        // ifa_addr can be null, and entries of other families are listed too; both must be ruled
        // out before IsLinkLocal reads the address.
        const sockaddr* address = a->ifa_addr;
        if (address && (address->sa_family == AF_INET || address->sa_family == AF_INET6) &&
            !IsLinkLocal(address))
            info.hasAddress = true;
    }
    // Allowed here because the names were copied into strings and no pointer into the list is
    // kept.
    freeifaddrs(list);
    std::vector<NetworkInterfaceInfo> result;
    result.reserve(byName.size());
    // The map's order makes the result sorted by interface name.
    for (auto& [name, info] : byName) result.push_back(std::move(info));
    return result;
}

}  // namespace engine
