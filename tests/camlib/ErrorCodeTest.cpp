/*
 * Checks ErrorCodeText on a sample of codes, including two unknown ones that must share one
 * fallback text.
 */
#include "camlib/ErrorCode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ErrorCodeText, GivesTheTextOfEveryCodeAndOneForUnknownCodes)
{
    // Texts are compared exactly, so the trailing space of code 19 counts.
    const struct {
        uint32_t code;
        std::string text;
    } cases[] = {
        {0, ""},
        {8, "Camera was unplugged"},
        {19, "Attribute is not this type (wrong access function) "},
        {22, "Streaming port is blocked by the firewall"},
        {23, "Unknown error"},
        {0xFFFFFFFFu, "Unknown error"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(camlib::ErrorCodeText(c.code), c.text) << "code " << c.code;
    }
}

} // namespace
