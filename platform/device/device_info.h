// Facts about the device on Linux: the country of the user's locale, the device model, the
// operating-system text and whether a network connection is available. Each call reads the
// system afresh (cheap: an environment lookup, one small file, uname, getifaddrs); callers
// that ask every frame keep the answer.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine::device {

// The region of the user's locale in upper case, such as "FR", from the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty; empty when that locale names no region
// ("C", "POSIX", "de") or none is set.
std::string CountryCode();
// The region of a POSIX locale name: "fr_FR.UTF-8" gives "FR", "es_419" gives "419",
// "sr_RS@latin" gives "RS", "C.UTF-8" and "en" give "".
std::string CountryFromLocale(std::string_view locale);

inline const char* const kModelFallback = "Linux PC";
// The product name the firmware reports, else kModelFallback.
std::string DeviceModel();
// The trimmed first line of `productNameFile`, or kModelFallback when it is missing or blank.
std::string DeviceModelFromFile(const std::filesystem::path& productNameFile);

// Kernel name, release and machine, such as "Linux 6.1.0-18-amd64 x86_64".
std::string OperatingSystem();

struct NetworkInterface {
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    // Has an IPv4 or IPv6 address other than a link-local one.
    bool hasRoutableAddress = false;
};

std::vector<NetworkInterface> ListNetworkInterfaces();
// True when some interface is up, running, not the loopback and has a routable address.
bool IsConnected(const std::vector<NetworkInterface>& interfaces);
bool HasNetworkConnection();

}  // namespace engine::device
