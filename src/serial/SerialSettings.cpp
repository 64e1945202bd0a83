/*
 * Translates between a serial port's packed settings and capability words and the small codes and
 * texts a window shows. One switch gives each setting's bit positions, another its list of texts,
 * where the index is the code. Decoding, encoding and the support test share the positions, and
 * the text lists bound the codes, so both switches must agree. Nothing is kept between calls.
 */
#include "serial/SerialSettings.h"

#include <QtGlobal>
#include <span>

namespace {

constexpr std::array BaudRateTexts = {"300",   "600",   "1200",  "2400",   "4800",  "9600",
                                      "19200", "38400", "57600", "115200", "230400"};
// The words are marked for translation in the serial window's context (CSerialFrame).
constexpr std::array ParityTexts = {QT_TRANSLATE_NOOP("CSerialFrame", "None"),
                                    QT_TRANSLATE_NOOP("CSerialFrame", "Odd"),
                                    QT_TRANSLATE_NOOP("CSerialFrame", "Even")};
constexpr std::array CharacterLengthTexts = {
    QT_TRANSLATE_NOOP("CSerialFrame", "5 bits"), QT_TRANSLATE_NOOP("CSerialFrame", "6 bits"),
    QT_TRANSLATE_NOOP("CSerialFrame", "7 bits"), QT_TRANSLATE_NOOP("CSerialFrame", "8 bits")};
constexpr std::array StopBitsTexts = {QT_TRANSLATE_NOOP("CSerialFrame", "1 bit"),
                                      QT_TRANSLATE_NOOP("CSerialFrame", "1.5 bits"),
                                      QT_TRANSLATE_NOOP("CSerialFrame", "2 bits")};

// 230400 can be the camera's setting but is not offered.
constexpr uint32_t OfferableBaudRates = 10;

// The mask is in place within the settings word, not relative to the shift; the capability word
// has its own shift.
struct Field {
    uint32_t settingsShift;
    uint32_t settingsMask;
    uint32_t capabilityShift;
};

Field FieldOf(SerialSetting setting)
{
    switch (setting) {
    case SerialSetting::BaudRate:
        return {0, 0xFF, 0};
    case SerialSetting::Parity:
        return {8, 0x300, 16};
    case SerialSetting::CharacterLength:
        return {10, 0xC00, 20};
    case SerialSetting::StopBits:
        return {12, 0x3000, 24};
    }
    // For a value outside the enumeration the zero mask makes decoding give 0 and encoding return
    // the word unchanged.
    return {0, 0, 0};
}

std::span<const char* const> TextsOf(SerialSetting setting)
{
    switch (setting) {
    case SerialSetting::BaudRate:
        return BaudRateTexts;
    case SerialSetting::Parity:
        return ParityTexts;
    case SerialSetting::CharacterLength:
        return CharacterLengthTexts;
    case SerialSetting::StopBits:
        return StopBitsTexts;
    }
    return {};
}

} // namespace

const char* SerialCodeText(SerialSetting setting, uint32_t code)
{
    const auto texts = TextsOf(setting);
    return code < texts.size() ? texts[code] : nullptr;
}

uint32_t DecodeSetting(uint32_t settings, SerialSetting setting)
{
    // With settings 0x0E05, parity is (0x0E05 & 0x300) >> 8 = 2, "Even", and the baud rate code is
    // 5, "9600".
    const Field field = FieldOf(setting);
    return (settings & field.settingsMask) >> field.settingsShift;
}

uint32_t EncodeSetting(uint32_t settings, SerialSetting setting, uint32_t code)
{
    const Field field = FieldOf(setting);
    // Masking the shifted code keeps it out of neighbouring fields: parity 2 puts 0x200 into bits
    // 8 and 9 and nowhere else.
    return (settings & ~field.settingsMask) | ((code << field.settingsShift) & field.settingsMask);
}

uint32_t OfferableCodeCount(SerialSetting setting)
{
    return setting == SerialSetting::BaudRate ? OfferableBaudRates
                                              : static_cast<uint32_t>(TextsOf(setting).size());
}

bool IsCodeSupported(uint32_t capabilities, SerialSetting setting, uint32_t code)
{
    // The bound comes first, so a bit of the next field is never read as a code of this one.
    // Parity code 1 tests bit 17.
    return code < OfferableCodeCount(setting) &&
           ((capabilities >> (FieldOf(setting).capabilityShift + code)) & 1u);
}

std::vector<uint32_t> SupportedCodes(uint32_t capabilities, SerialSetting setting)
{
    std::vector<uint32_t> codes;
    for (uint32_t code = 0; code < OfferableCodeCount(setting); ++code) {
        if (IsCodeSupported(capabilities, setting, code))
            codes.push_back(code);
    }
    return codes;
}
