// UUIDs in the browser: the 16 bytes come from the browser's cryptographic random source
// (getentropy, which emscripten serves from crypto.getRandomValues), with the version and
// variant bits set as for any random version-4 identifier. The page has no threads, so there
// is no reserve: each identifier is made when it is asked for.
#include <sys/random.h>

#include <cstdio>
#include <stdexcept>

#include "platform/ids/uuid.h"

namespace engine {

std::string Uuid::ToString() const {
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return std::string(text, 36);
}

Uuid NewRandomUuid() {
    Uuid out;
    if (getentropy(out.bytes.data(), out.bytes.size()) != 0)
        throw std::runtime_error("the browser gave no random bytes for an identifier");
    out.bytes[6] = static_cast<unsigned char>((out.bytes[6] & 0x0f) | 0x40);
    out.bytes[8] = static_cast<unsigned char>((out.bytes[8] & 0x3f) | 0x80);
    return out;
}

std::string NewUuidV4() { return NewRandomUuid().ToString(); }

}  // namespace engine
