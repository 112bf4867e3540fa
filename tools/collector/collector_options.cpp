// Parsing the collector's command line.
#include "tools/collector/collector_options.h"

#include <charconv>

#include "tools/collector/collector_service.h"
#include "tools/collector/fault_state.h"

namespace collector {
namespace {

// Turns the argument strings into either a filled options struct or one error text. The parser
// walks through flag and value pairs, each branch checks its own value, and the first problem ends
// the parse through Fail. Numeric flags share one strict reader, which accepts a text only if all
// of it is a number that fits 64 bits. Required files are checked after the loop, so flags may
// come in any order. The usage text takes the default path and the delay limit from the same
// constants as the parser.
std::optional<std::uint64_t> ParseUnsigned(const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

// scheme://host[:port] with nothing after it.
bool IsOrigin(const std::string& value) {
    const std::size_t scheme = value.find("://");
    if (scheme == std::string::npos || scheme == 0) return false;
    const std::string rest = value.substr(scheme + 3);
    return !rest.empty() && rest.find_first_of("/?# ") == std::string::npos;
}

// Leaves the options absent, which is how a caller tells an error from a result.
ParsedOptions Fail(std::string error) { return ParsedOptions{std::nullopt, std::move(error)}; }

}  // namespace

ParsedOptions ParseCollectorOptions(const std::vector<std::string>& args) {
    CollectorOptions options;
    options.path = kDefaultCollectorPath;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            options.help = true;
            continue;
        }
        if (!flag.starts_with("--")) return Fail("unexpected argument \"" + flag + "\"");
        if (i + 1 >= args.size()) return Fail(flag + " needs a value");
        const std::string& value = args[++i];
        const auto number = [&]() { return ParseUnsigned(value); };

        if (flag == "--cert") {
            options.certFile = value;
        } else if (flag == "--key") {
            options.keyFile = value;
        } else if (flag == "--host") {
            if (value.empty()) return Fail("--host needs a value");
            options.host = value;
        } else if (flag == "--port") {
            const auto port = number();
            if (!port || *port > 65535) return Fail("--port must be a number from 0 to 65535");
            options.port = static_cast<int>(*port);
        } else if (flag == "--store") {
            options.storeFile = value;
        } else if (flag == "--path") {
            if (!value.starts_with("/")) return Fail("--path must start with /");
            if (value.starts_with(kControlPrefix)) {
                return Fail(std::string("--path may not lie under ") + kControlPrefix);
            }
            options.path = value;
        } else if (flag == "--fail-first") {
            const auto count = number();
            if (!count || *count > static_cast<std::uint64_t>(kMaxFaultCount)) {
                return Fail("--fail-first must be a number from 0 to " +
                            std::to_string(kMaxFaultCount));
            }
            options.failFirst = *count;
        } else if (flag == "--fail-status") {
            const auto status = number();
            if (!status || *status > 999 || !IsFailStatus(static_cast<int>(*status))) {
                return Fail("--fail-status must be between 400 and 599");
            }
            options.failStatus = static_cast<int>(*status);
        } else if (flag == "--allow-origin") {
            if (!IsOrigin(value))
                return Fail("--allow-origin needs an origin such as http://127.0.0.1:8080, not \"" +
                            value + "\"");
            options.allowedOrigins.push_back(value);
        } else if (flag == "--delay-ms") {
            const auto ms = number();
            if (!ms || *ms > static_cast<std::uint64_t>(kMaxDelayMs)) {
                return Fail("--delay-ms must be a number from 0 to " + std::to_string(kMaxDelayMs));
            }
            options.delayMs = *ms;
        } else {
            return Fail("unknown option " + flag);
        }
    }
    if (options.help) return ParsedOptions{options, {}};
    if (options.certFile.empty()) return Fail("--cert FILE is required");
    if (options.keyFile.empty()) return Fail("--key FILE is required");
    return ParsedOptions{options, {}};
}

std::string CollectorUsage() {
    return std::string(
               "usage: crowdrunner-collector --cert FILE --key FILE [options]\n"
               "\n"
               "A local HTTPS collector for the game's analytics events.\n"
               "\n"
               "  --cert FILE        TLS certificate (PEM)\n"
               "  --key FILE         TLS private key (PEM)\n"
               "  --host HOST        address to listen on (default 127.0.0.1)\n"
               "  --port N           port to listen on, 0 picks a free one (default 8443);\n"
               "                     the first line on stdout is \"listening HOST:PORT\"\n"
               "  --store FILE       append one JSON line per accepted event\n"
               "  --path PATH        collector path (default ") +
           kDefaultCollectorPath +
           ")\n"
           "  --fail-first N     answer the first N collector requests with --fail-status\n"
           "  --fail-status S    status of injected failures, 400 to 599 (default 500)\n"
           "  --delay-ms M       delay every collector answer by M ms (at most " +
           std::to_string(kMaxDelayMs) +
           ")\n"
           "  --allow-origin O   let web pages of origin O (scheme://host[:port]) post from a\n"
           "                     browser (CORS); repeatable\n"
           "  --help             this text\n"
           "\n"
           "Control requests: POST /control/fail?count=N&status=S, POST "
           "/control/redirect?count=N,\n"
           "POST /control/delay?ms=M, POST /control/reset, GET /control/stats.\n";
}

}  // namespace collector
