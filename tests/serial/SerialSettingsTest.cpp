/*
 * Checks with tables of cases how a settings word splits into codes, how codes become texts, and
 * which codes a capability word offers. Both tests depend on the enum and on the order of
 * AllSerialSettings, which the expected texts follow: baud rate, parity, character length, stop
 * bits.
 */
#include "serial/SerialSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(SerialSetting setting, uint32_t code)
{
    // A code without a text gives null, from which a std::string must not be built.
    const char* text = SerialCodeText(setting, code);
    return text ? text : "(none)";
}

TEST(SerialSettings, DecodesEachFieldOfTheSettingsWord)
{
    struct Case {
        uint32_t settings;
        std::array<std::string, 4> texts;
    };
    // In 0x2A0A the low bits hold 10 for 230400, and the two-bit fields from bit 8 up each hold 2:
    // Even, 7 bits, 2 bits. 0x130B has baud code 11 and parity code 3, which have no text.
    for (const Case& c : {Case{0xC05, {"9600", "None", "8 bits", "1 bit"}},
                          Case{0x2A0A, {"230400", "Even", "7 bits", "2 bits"}},
                          Case{0x130B, {"(none)", "(none)", "5 bits", "1.5 bits"}},
                          Case{0x3000, {"300", "None", "5 bits", "(none)"}}}) {
        for (size_t i = 0; i < AllSerialSettings.size(); ++i) {
            const SerialSetting setting = AllSerialSettings[i];
            EXPECT_EQ(Text(setting, DecodeSetting(c.settings, setting)), c.texts[i])
                << std::hex << c.settings << " field " << i;
        }
    }
}

TEST(SerialSettings, OneCapabilityBitPerCodeWithinTheOfferableRange)
{
    struct Case {
        SerialSetting setting;
        uint32_t capabilities;
        std::vector<uint32_t> codes;
    };
    // Baud codes count from bit 0, parity from 16, character length from 20 and stop bits from 24.
    // Bits past the last offerable code are ignored: 0x7FF also sets bit 10, yet the list ends at
    // 9, and 0x0E000000 sets bits 25 to 27 but gives 1 and 2.
    for (const Case& c :
         {Case{SerialSetting::BaudRate, 0x7FF, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
          Case{SerialSetting::BaudRate, 0x0FFF0221, {0, 5, 9}},
          Case{SerialSetting::Parity, 0x00050000, {0, 2}}, Case{SerialSetting::Parity, 0x000F0000, {0, 1, 2}},
          Case{SerialSetting::CharacterLength, 0x00F00000, {0, 1, 2, 3}},
          Case{SerialSetting::StopBits, 0x0E000000, {1, 2}}, Case{SerialSetting::StopBits, 0xF0FFFFFF, {}}}) {
        EXPECT_EQ(SupportedCodes(c.capabilities, c.setting), c.codes) << std::hex << c.capabilities;
    }
}

} // namespace
