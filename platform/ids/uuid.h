// Random version-4 UUIDs: as 16 bytes, or as text of 36 characters, lower-case hexadecimal
// digits in groups of 8-4-4-4-12 separated by hyphens.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace engine {

// The 16 bytes of an identifier, kept as bytes so that taking one costs no allocation; the
// text is made when it is needed.
struct Uuid {
    std::array<unsigned char, 16> bytes{};

    std::string ToString() const;
    bool operator==(const Uuid&) const = default;
};

// A new random identifier; safe from any thread. A background thread keeps a reserve of them
// so that callers only take one; when the reserve is empty the caller makes its own.
Uuid NewRandomUuid();

// The text of a new random identifier; safe from any thread.
std::string NewUuidV4();

// True for text of exactly that form with the version digit 4 and the RFC 4122 variant
// (8, 9, a or b at the start of the fourth group).
bool IsUuidV4Text(std::string_view text);

}  // namespace engine
