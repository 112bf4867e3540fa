// The collector host and CA file settings.
#include "analytics/collector_settings.h"

#include <cctype>
#include <charconv>

#ifndef CROWDRUNNER_COLLECTOR_HOST
// With no host defined, CollectorUrl stays empty until SetCollector names one.
#define CROWDRUNNER_COLLECTOR_HOST ""
#endif

namespace analytics {

namespace {

bool IsHostNameChar(char c) {
    // The cast is needed because isalnum is undefined for the negative values a signed char can
    // hold.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.';
}

// A DNS name or dotted IPv4 address: letters, digits, hyphens and dots, labels of 1 to 63
// characters that neither begin nor end with a hyphen.
bool IsValidHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    std::size_t labelStart = 0;
    // Runs one step past the last character, so the end of the text closes the last label as a dot
    // would.
    for (std::size_t i = 0; i <= host.size(); ++i) {
        if (i == host.size() || host[i] == '.') {
            const std::string_view label = host.substr(labelStart, i - labelStart);
            // An empty label comes from a leading, doubled or trailing dot, so "a..b" is refused.
            if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
                return false;
            labelStart = i + 1;
        } else if (!IsHostNameChar(host[i])) {
            return false;
        }
    }
    return true;
}

bool IsValidIpv6Literal(std::string_view inside) {
    if (inside.empty() || inside.size() > 45) return false;
    for (char c : inside) {
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0 && c != ':' && c != '.') return false;
    }
    return inside.find(':') != std::string_view::npos;
}

bool IsValidPort(std::string_view port) {
    if (port.empty() || port.size() > 5) return false;
    int value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars stops at the first non-digit without an error, so the end test is what refuses
    // "80a".
    return error == std::errc() && end == port.data() + port.size() && value >= 1 && value <= 65535;
}

}  // namespace

std::string CollectorSettings::BuildHost() {
    const std::string host = CROWDRUNNER_COLLECTOR_HOST;
    return IsValidHost(host) ? host : std::string();
}

// An override holding an empty text still wins over the build's host; that is how a run turns
// sending off.
std::string CollectorSettings::Host() const { return hostOverride_ ? *hostOverride_ : BuildHost(); }

bool CollectorSettings::SetCollector(std::string_view hostAndPort) {
    if (!hostAndPort.empty() && !IsValidHost(hostAndPort)) return false;
    hostOverride_ = std::string(hostAndPort);
    return true;
}

std::string CollectorSettings::CollectorUrl() const {
    const std::string host = Host();
    if (host.empty()) return {};
    return "https://" + host + std::string(COLLECTOR_PATH);
}

bool CollectorSettings::IsValidHost(std::string_view hostAndPort) {
    std::string_view host = hostAndPort;
    std::string_view port;
    // Brackets are handled first because the colons inside an IPv6 address would mislead the port
    // search below. In "[::1]:8443" the bracket closes at 4, leaving "::1" inside and ":8443" as
    // the rest.
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos || !IsValidIpv6Literal(host.substr(1, close - 1)))
            return false;
        const std::string_view rest = host.substr(close + 1);
        if (rest.empty()) return true;
        if (rest.front() != ':') return false;
        return IsValidPort(rest.substr(1));
    }
    if (const std::size_t colon = host.rfind(':'); colon != std::string_view::npos) {
        port = host.substr(colon + 1);
        host = host.substr(0, colon);
        if (!IsValidPort(port)) return false;
    }
    return IsValidHostName(host);
}

}  // namespace analytics
