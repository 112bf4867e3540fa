// Random version-4 identifiers and the test of their text form.
#include "platform/ids/uuid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(Uuid, NewIdentifiersHaveTheVersion4FormAndDoNotRepeat) {
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string id = engine::NewUuidV4();
        ASSERT_EQ(id.size(), 36u);
        ASSERT_TRUE(engine::IsUuidV4Text(id)) << id;
        // Insert reports false in second when the set already holds the text, so a single repeat
        // among the 2000 ends the test and prints it.
        ASSERT_TRUE(seen.insert(id).second) << "repeated " << id;
    }
}

TEST(Uuid, TheTextTestAcceptsOnlyLowerCaseVersion4Layouts) {
    struct Case {
        const char* text;
        bool valid;
    };
    // The refused rows vary the first one. Moving a hyphen to the end or putting a brace over the
    // first digit keeps 36 characters, so a length check alone would accept them. The third group
    // must start with 4 and the fourth with 8, 9, a or b, which is why c3c5 and 73c5 fail.
    const Case cases[] = {
        {"0f8e4c2a-9b1d-4e7f-a3c5-6d2b8e1f4a90", true},
        {"5c3a1e9f-2d4b-4c8a-b7e6-1f0d9a2c3b48", true},
        {"00000000-0000-4000-8000-000000000000", true},
        {"ffffffff-ffff-4fff-bfff-ffffffffffff", true},
        {"0F8E4C2A-9B1D-4E7F-A3C5-6D2B8E1F4A90", false},   // upper case
        {"0f8e4c2a-9b1d-1e7f-a3c5-6d2b8e1f4a90", false},   // version 1
        {"0f8e4c2a-9b1d-4e7f-c3c5-6d2b8e1f4a90", false},   // not the RFC 4122 variant
        {"0f8e4c2a-9b1d-4e7f-73c5-6d2b8e1f4a90", false},   // not the RFC 4122 variant
        {"0f8e4c2a9b1d-4e7f-a3c5-6d2b8e1f4a90-", false},   // hyphens out of place
        {"0f8e4c2a-9b1d-4e7f-a3c5-6d2b8e1f4a9", false},    // 35 characters
        {"0f8e4c2a-9b1d-4e7f-a3c5-6d2b8e1f4a900", false},  // 37 characters
        {"0f8e4c2g-9b1d-4e7f-a3c5-6d2b8e1f4a90", false},   // not hexadecimal
        {"{f8e4c2a-9b1d-4e7f-a3c5-6d2b8e1f4a90", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::IsUuidV4Text(c.text), c.valid) << c.text;
}
