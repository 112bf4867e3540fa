// The checks a request passes before an HTTP client sends it, the same on every platform: only
// https:// URLs, and no line breaks or malformed names in the URL and the headers.
#pragma once

#include <string>
#include <string_view>

#include "platform/net/http_request.h"

namespace engine {

// True when the request carries a header of that name, in any letter case.
bool HasHeaderNoCase(const HttpRequest& request, std::string_view name);

// Empty when the request may be sent, else why not.
std::string RefusalReason(const HttpRequest& request);

}  // namespace engine
