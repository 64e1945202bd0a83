/*
 * Checks that code 0 leaves the message alone, while other codes append " : " and a text, with
 * "Unknown error" for 23, one past the last listed text, and for the largest 32-bit value.
 */
#include "core/ErrorText.h"

#include <gtest/gtest.h>

TEST(ErrorText, ComposesMessageAndCodeText)
{
    const struct {
        uint32_t code;
        const char* expected;
    } cases[] = {
        {0, "Failed to open the camera"},
        {7, "Failed to open the camera : Camera cannot be opened in the specified mode"},
        {19, "Failed to open the camera : Attribute is not this type (wrong access function) "},
        {22, "Failed to open the camera : Streaming port is blocked by the firewall"},
        {23, "Failed to open the camera : Unknown error"},
        {static_cast<uint32_t>(-1), "Failed to open the camera : Unknown error"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorBoxText("Failed to open the camera", c.code).toStdString(), c.expected) << c.code;
}
