#pragma once
// The four port settings: their fields in the settings and capability words, and the
// texts the serial window shows for their codes.

#include <array>
#include <cstdint>
#include <vector>

enum class SerialSetting { BaudRate, Parity, CharacterLength, StopBits };

inline constexpr std::array<SerialSetting, 4> AllSerialSettings = {
    SerialSetting::BaudRate, SerialSetting::Parity, SerialSetting::CharacterLength, SerialSetting::StopBits};

// The text of a code, or nullptr when the setting has no such code.
const char* SerialCodeText(SerialSetting setting, uint32_t code);

// The setting's current code in a settings word.
uint32_t DecodeSetting(uint32_t settings, SerialSetting setting);

// The settings word with the setting's field replaced by the code and every other bit kept.
uint32_t EncodeSetting(uint32_t settings, SerialSetting setting, uint32_t code);

// The codes a user may choose, ascending. The fastest baud rate is never offered.
uint32_t OfferableCodeCount(SerialSetting setting);

// A capability field has one bit per code, starting at the field's first bit: bit k set
// means code k is supported.
bool IsCodeSupported(uint32_t capabilities, SerialSetting setting, uint32_t code);

// The offerable codes the capability word marks as supported, ascending.
std::vector<uint32_t> SupportedCodes(uint32_t capabilities, SerialSetting setting);
