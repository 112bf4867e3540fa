// Device facts read from the environment, sysfs, uname and the interface list.
#include "platform/device/device_info.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace engine::device {

namespace {

// Derives a region code from locale names, a model from a firmware file, a system description from
// uname and a connection state from the interface list. The locale and model paths split lookup
// from parsing: CountryCode picks the variable and CountryFromLocale reads its value, while
// DeviceModel supplies the path to DeviceModelFromFile. ListNetworkInterfaces folds address
// records into one entry per interface, which IsConnected then judges without further system
// calls. Failed lookups give an empty or fallback value instead of an error.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

std::string Trim(std::string_view text) {
    const char* space = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(space);
    return std::string(text.substr(first, last - first + 1));
}

// The caller must pass an IPv4 or IPv6 address: whatever is not AF_INET is read as a sockaddr_in6.
bool IsLinkLocal(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(in->sin_addr.s_addr) & 0xffff0000u) == 0xa9fe0000u;  // 169.254.0.0/16
    }
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    return IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr);
}

}  // namespace

std::string CountryFromLocale(std::string_view locale) {
    // The codeset and modifier go first, or the last part of "fr_FR.UTF-8" would be "FR.UTF" and
    // fail the two-letter test.
    locale = locale.substr(0, locale.find_first_of(".@"));
    // The language comes first; the region is the first later part of two letters or three
    // digits, which also skips a script part such as "Hant".
    std::size_t start = locale.find_first_of("_-");
    // For "zh_Hant_TW", start is 2 and the part "Hant" fits neither form; start then moves to 7
    // and "TW" is returned.
    while (start != std::string_view::npos) {
        const std::size_t end = locale.find_first_of("_-", start + 1);
        const std::string_view part = locale.substr(
            start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
        if (part.size() == 2 && IsAsciiLetter(part[0]) && IsAsciiLetter(part[1])) {
            std::string region(part);
            // Clearing bit 0x20 turns 'f' (0x66) into 'F' (0x46); this holds only for letters,
            // which the test above ensures.
            for (char& c : region) c = static_cast<char>(c & ~0x20);  // ASCII upper case
            return region;
        }
        if (part.size() == 3 && std::all_of(part.begin(), part.end(), IsAsciiDigit))
            return std::string(part);
        start = end;
    }
    return {};
}

std::string CountryCode() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first non-empty variable decides alone: LC_ALL=C gives an empty result even when
        // LANG is fr_FR.UTF-8.
        if (value && *value) return CountryFromLocale(value);
    }
    return {};
}

std::string DeviceModelFromFile(const std::filesystem::path& productNameFile) {
    std::ifstream in(productNameFile);
    std::string line;
    if (in && std::getline(in, line)) {
        std::string model = Trim(line);
        if (!model.empty()) return model;
    }
    return kModelFallback;
}

std::string DeviceModel() {
    return DeviceModelFromFile("/sys/devices/virtual/dmi/id/product_name");
}

std::string OperatingSystem() {
    utsname info{};
    if (::uname(&info) != 0) return "Linux";
    return std::string(info.sysname) + " " + info.release + " " + info.machine;
}

std::vector<NetworkInterface> ListNetworkInterfaces() {
    std::vector<NetworkInterface> result;
    ifaddrs* list = nullptr;
    // On failure the list is empty, which IsConnected reports as not connected.
    if (::getifaddrs(&list) != 0) return result;
    // One entry per address; merged by interface name, in the order first seen.
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        auto it = std::find_if(result.begin(), result.end(),
                               [&](const NetworkInterface& i) { return i.name == a->ifa_name; });
        if (it == result.end()) {
            result.push_back(NetworkInterface{a->ifa_name});
            // push_back may have moved the entries, so the iterator is taken anew.
            it = std::prev(result.end());
        }
        it->up = it->up || (a->ifa_flags & IFF_UP);
        it->running = it->running || (a->ifa_flags & IFF_RUNNING);
        it->loopback = it->loopback || (a->ifa_flags & IFF_LOOPBACK);
        // An interface can be listed without an address, so the null test must come before the
        // family is read.
        if (a->ifa_addr &&
            (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6) &&
            !IsLinkLocal(a->ifa_addr))
            it->hasRoutableAddress = true;
    }
    ::freeifaddrs(list);
    return result;
}

bool IsConnected(const std::vector<NetworkInterface>& interfaces) {
    return std::any_of(interfaces.begin(), interfaces.end(), [](const NetworkInterface& i) {
        return i.up && i.running && !i.loopback && i.hasRoutableAddress;
    });
}

bool HasNetworkConnection() { return IsConnected(ListNetworkInterfaces()); }

}  // namespace engine::device
