/*
 * Checks, call by call, how a serial port driven through camera registers packs, sends and
 * collects bytes. A recording register set keeps values in memory, fails on chosen addresses and
 * logs what was called, and the tests compare that log with the expected order. Sending goes
 * through status, data and then length; receiving goes through length, data and then
 * acknowledgement. A port object keeps an unfinished line between polls, so tests of split lines
 * reuse one object, while table cases build a new pair to carry nothing over.
 */
#include "serial/CRegisterSerialPort.h"
#include "RecordingRegisters.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace serialreg;

namespace {

// An arbitrary non-null value: the tests pass it on and compare it, but do not open a camera with
// it.
const camlib::CameraHandle Camera = reinterpret_cast<camlib::CameraHandle>(0x5150);

// The leading false marks a read, and the values are the ones the read handed back. An address
// that was not set beforehand reads as 0.
RegisterCall Read(std::vector<uint32_t> addresses, std::vector<uint32_t> values)
{
    return {false, std::move(addresses), std::move(values)};
}

RegisterCall Write(std::vector<uint32_t> addresses, std::vector<uint32_t> values)
{
    return {true, std::move(addresses), std::move(values)};
}

class SerialPortTest : public testing::Test {
protected:
    RecordingRegisters registers;
    // Must stay below registers: members are constructed in declaration order, and the port is
    // given registers on construction.
    CRegisterSerialPort port{registers, Camera, 20ms};
};

TEST_F(SerialPortTest, InquireReadsThreeRegistersInOneCall)
{
    struct Case {
        uint32_t inquiry;
        bool fails;
        bool exists;
    };
    // Either of the two lowest bits is enough for a port to exist. 0xFFFFFFFC has every other bit
    // set and still means no port, and 0x3 counts for nothing when the read itself fails.
    for (const Case& c : {Case{0x1, false, true}, Case{0x2, false, true}, Case{0xFFFFFFFC, false, false},
                          Case{0x3, true, false}}) {
        RecordingRegisters fresh;
        fresh.registers = {{PortInquiry, c.inquiry}, {ModeCapabilities, 0x0F0F03FF}, {ModeSettings, 0xC05}};
        if (c.fails)
            fresh.failReads.insert(PortInquiry);
        const SerialPortInquiry inquiry = CRegisterSerialPort(fresh, Camera).Inquire();
        EXPECT_EQ(inquiry.exists, c.exists) << std::hex << c.inquiry;
        // Holds for the failing case too: a failed read is neither repeated nor split into single
        // registers.
        ASSERT_EQ(fresh.calls.size(), 1u);
        EXPECT_EQ(fresh.calls[0].addresses,
                  (std::vector<uint32_t>{PortInquiry, ModeCapabilities, ModeSettings}));
        EXPECT_EQ(fresh.handles, std::vector<camlib::CameraHandle>{Camera});
        if (c.exists) {
            EXPECT_EQ(inquiry.capabilities, 0x0F0F03FFu);
            EXPECT_EQ(inquiry.settings, 0xC05u);
        }
    }
}

TEST_F(SerialPortTest, SetSettingRewritesOnlyItsField)
{
    struct Case {
        SerialSetting setting;
        uint32_t code;
        uint32_t written;
    };
    // The start value 0xC05 holds baud code 5, parity 0 in bits 8-9, character length 3 in bits
    // 10-11 and stop bits 0 from bit 12. Parity 2 adds 0x200 and gives 0xE05. Parity 7 is cut to
    // its two bits, so it gives 0xF05 and does not spill into the neighbouring fields.
    for (const Case& c :
         {Case{SerialSetting::Parity, 2, 0xE05}, Case{SerialSetting::StopBits, 2, 0x2C05},
          Case{SerialSetting::BaudRate, 9, 0xC09}, Case{SerialSetting::CharacterLength, 1, 0x405},
          Case{SerialSetting::Parity, 7, 0xF05}}) {
        RecordingRegisters fresh;
        // The upper half is filled with ones so that a write which drops bits outside the four
        // settings shows up.
        fresh.registers[ModeSettings] = 0xFFFF0C05;
        EXPECT_EQ(CRegisterSerialPort(fresh, Camera).SetSetting(c.setting, c.code), camlib::ErrSuccess);
        EXPECT_EQ(fresh.calls, (std::vector<RegisterCall>{Read({ModeSettings}, {0xFFFF0C05}),
                                                          Write({ModeSettings}, {0xFFFF0000 | c.written})}))
            << c.code;
    }
}

TEST_F(SerialPortTest, SetSettingFailuresAreReturnedAndAFailedReadWritesNothing)
{
    registers.failReads.insert(ModeSettings);
    EXPECT_EQ(port.SetSetting(SerialSetting::Parity, 1), camlib::ErrCameraFault);
    // The new value is built from the one just read, so without a successful read there is nothing
    // valid to write.
    EXPECT_EQ(registers.CountTouching(ModeSettings, true), 0);

    registers.failReads.clear();
    registers.failWrites.insert(ModeSettings);
    EXPECT_EQ(port.SetSetting(SerialSetting::Parity, 1), camlib::ErrCameraFault);
}

TEST_F(SerialPortTest, OpenAndCloseWriteTheirRegistersInOneCall)
{
    EXPECT_EQ(port.Open(), camlib::ErrSuccess);
    EXPECT_EQ(port.Close(), camlib::ErrSuccess);
    // The comparison covers the address order as well as the values. Close leaves ReceiveStatus
    // out.
    EXPECT_EQ(registers.calls,
              (std::vector<RegisterCall>{
                  Write({TransmitControl, ReceiveControl, ReceiveStatus}, {3, 3, 0xFFFFFFFF}),
                  Write({TransmitControl, ReceiveControl}, {0, 0})}));
}

TEST_F(SerialPortTest, SendLinePacksTheBlockAndThenHandsOverItsLength)
{
    struct Case {
        std::string text;
        std::vector<uint32_t> data;
    };
    // Bytes go into a word from the highest down, with 0x0D appended. "abc" and the line end fill
    // one word; "abcd" pushes the line end into a second word, whose other three bytes are zero.
    for (const Case& c : {Case{"abc", {0x6162630D}}, Case{"abcd", {0x61626364, 0x0D000000}},
                          Case{"abcdefg", {0x61626364, 0x6566670D}}}) {
        RecordingRegisters fresh;
        fresh.registers[TransmitStatus] = 1;
        ASSERT_TRUE(CRegisterSerialPort(fresh, Camera).SendLine(c.text)) << c.text;
        std::vector<uint32_t> addresses;
        for (size_t i = 0; i < c.data.size(); ++i)
            addresses.push_back(TransmitBuffer + 4 * static_cast<uint32_t>(i));
        // Counts the line end but not the padding: "abcd" writes 8 bytes of data and announces 5.
        const auto length = static_cast<uint32_t>(c.text.size() + 1);
        EXPECT_EQ(fresh.calls,
                  (std::vector<RegisterCall>{Read({TransmitStatus}, {1}), Write(addresses, c.data),
                                             Write({TransmitLength}, {length})}))
            << c.text;
    }
}

TEST_F(SerialPortTest, SendLineWaitsForTheTransmitBuffer)
{
    // Successive reads take successive values, so calls 0 to 2 are status reads and call 3 is the
    // first write of data.
    registers.readSequences[TransmitStatus] = {0, 0, 1};
    EXPECT_TRUE(port.SendLine("x"));
    EXPECT_EQ(registers.CountTouching(TransmitStatus, false), 3);
    EXPECT_EQ(registers.calls[3].addresses, std::vector<uint32_t>{TransmitBuffer});
}

TEST_F(SerialPortTest, SendLineOfAnEmptyTextMakesNoCall)
{
    EXPECT_FALSE(port.SendLine(""));
    EXPECT_TRUE(registers.calls.empty());
}

TEST_F(SerialPortTest, SendLineCutsALongTextTo512BytesPlusTheLineEnd)
{
    registers.registers[TransmitStatus] = 1;
    ASSERT_TRUE(port.SendLine(std::string(600, 'z')));
    // 512 bytes of text fill 128 words, and the line end needs one more, which is why the last
    // word is 0x0D000000 and the length is 513.
    EXPECT_EQ(registers.calls[1].addresses.size(), 129u);
    EXPECT_EQ(registers.calls[1].values.back(), 0x0D000000u);
    EXPECT_EQ(registers.calls[2], Write({TransmitLength}, {513}));
}

TEST_F(SerialPortTest, SendLineStopsAtTheFirstFailure)
{
    struct Case {
        const char* what;
        uint32_t failRead;
        uint32_t failWrite;
        bool dataWritten;
    };
    // A zero means that no failure is wanted on that side. The three cases follow the order of the
    // calls, so each one stops SendLine a step later.
    for (const Case& c :
         {Case{"status read", TransmitStatus, 0, false}, Case{"data write", 0, TransmitBuffer, false},
          Case{"length write", 0, TransmitLength, true}}) {
        RecordingRegisters fresh;
        fresh.registers[TransmitStatus] = 1;
        fresh.failReads.insert(c.failRead);
        fresh.failWrites.insert(c.failWrite);
        EXPECT_FALSE(CRegisterSerialPort(fresh, Camera).SendLine("abc")) << c.what;
        // A failed write stores nothing, so the mere presence of an address tells whether the
        // write to it succeeded.
        EXPECT_EQ(fresh.registers.count(TransmitBuffer) == 1, c.dataWritten) << c.what;
        EXPECT_EQ(fresh.registers.count(TransmitLength), 0u) << c.what;
    }
}

TEST_F(SerialPortTest, SendLineGivesUpWhenThePortNeverGetsReady)
{
    registers.registers[TransmitStatus] = 0;
    EXPECT_FALSE(port.SendLine("abc"));
    // The exact number of status reads depends on timing, so the test only asks for more than one.
    EXPECT_GT(registers.CountTouching(TransmitStatus, false), 1);
    EXPECT_EQ(registers.CountTouching(TransmitBuffer, true), 0);
    EXPECT_EQ(registers.CountTouching(TransmitLength, true), 0);
}

TEST_F(SerialPortTest, PollWithNothingWaitingOnlyReadsTheLength)
{
    EXPECT_EQ(port.PollReceive(), std::nullopt);
    // With a length of 0 there is no data read and no acknowledgement.
    EXPECT_EQ(registers.calls, (std::vector<RegisterCall>{Read({ReceiveLength}, {0})}));
}

TEST_F(SerialPortTest, PollReadsTheWaitingBytesAndAcknowledgesThem)
{
    registers.PutReceived("OK\r");
    EXPECT_EQ(port.PollReceive(), "OK\r");
    // Registers are read in whole words, so three waiting bytes bring a fourth along. The 0xEE at
    // the end lies beyond the length and must not reach the returned text.
    EXPECT_EQ(registers.calls,
              (std::vector<RegisterCall>{Read({ReceiveLength}, {3}), Read({ReceiveBuffer}, {0x4F4B0DEE}),
                                         Write({ReceiveLength}, {3})}));
}

TEST_F(SerialPortTest, PollOnlyTheLastByteOfAReadEndsALine)
{
    struct Case {
        std::vector<std::string> reads;
        std::vector<std::optional<std::string>> results;
    };
    using Lines = std::vector<std::optional<std::string>>;
    // The explicit length is needed because a plain literal would end at the first zero byte.
    const std::string withZero("ab\0cd\0", 6);
    // A carriage return inside a read does not end the line, as "a\rb" shows. A closing zero byte
    // does, and the text is then cut at its first zero: "ab\0cd\0" gives "ab", "cd" is dropped and
    // the next line starts afresh.
    for (const Case& c :
         {Case{{"OK", "\r"}, Lines{std::nullopt, "OK\r"}},
          Case{{"a\rb", "\r"}, Lines{std::nullopt, "a\rb\r"}}, Case{{withZero, "x\r"}, Lines{"ab", "x\r"}},
          Case{{"one\r", "two\r"}, Lines{"one\r", "two\r"}}}) {
        RecordingRegisters fresh;
        CRegisterSerialPort receiver(fresh, Camera);
        for (size_t i = 0; i < c.reads.size(); ++i) {
            fresh.PutReceived(c.reads[i]);
            EXPECT_EQ(receiver.PollReceive(), c.results[i]) << i << ": " << c.reads[i];
        }
    }
}

TEST_F(SerialPortTest, PollTakesAtMostTheFreeRoom)
{
    // 700 bytes wait but 512 fit, so 128 words are read and only 512 bytes acknowledged; the other
    // 188 are not reported as taken.
    registers.registers[ReceiveLength] = 700;
    port.PollReceive();
    ASSERT_EQ(registers.calls.size(), 3u);
    EXPECT_EQ(registers.calls[1].addresses.size(), 128u);
    EXPECT_EQ(registers.calls[1].addresses.back(), ReceiveBuffer + 127 * 4);
    EXPECT_EQ(registers.calls[2], Write({ReceiveLength}, {512}));
}

TEST_F(SerialPortTest, PollReturnsAFullBufferAsALineSoThePortNeverJams)
{
    registers.PutReceived(std::string(300, 'a'));
    EXPECT_EQ(port.PollReceive(), std::nullopt);
    // After 300 stored bytes there is room for 212 more. The full buffer is handed out without an
    // end byte, since a later poll would otherwise have no room to read into.
    registers.PutReceived(std::string(400, 'b'));
    const auto line = port.PollReceive();
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, std::string(300, 'a') + std::string(212, 'b'));
    EXPECT_EQ(registers.calls.back(), Write({ReceiveLength}, {212}));

    // PutReceived replaces what was waiting, so the unread rest of the b's is gone, and the result
    // shows that storing began again at the start.
    registers.PutReceived("next\r");
    EXPECT_EQ(port.PollReceive(), "next\r");
}

TEST_F(SerialPortTest, PollKeepsItsCountWhenAReadOrAcknowledgementFails)
{
    registers.PutReceived("abc");
    registers.failReads.insert(ReceiveBuffer);
    EXPECT_EQ(port.PollReceive(), std::nullopt);
    EXPECT_EQ(registers.CountTouching(ReceiveLength, true), 0);

    registers.failReads.clear();
    // Here the data read succeeds and only the acknowledgement fails. Counting the bytes anyway
    // would give "abcxy\r" below.
    registers.failWrites.insert(ReceiveLength);
    EXPECT_EQ(port.PollReceive(), std::nullopt);

    // Neither attempt counted: the bytes are stored again from the start.
    registers.failWrites.clear();
    registers.PutReceived("xy\r");
    EXPECT_EQ(port.PollReceive(), "xy\r");
}

TEST_F(SerialPortTest, OpenEmptiesTheReceiveBufferButCloseKeepsIt)
{
    registers.PutReceived("stale");
    port.PollReceive();
    port.Close();
    registers.PutReceived("\r");
    EXPECT_EQ(port.PollReceive(), "stale\r");

    registers.PutReceived("stale");
    port.PollReceive();
    port.Open();
    registers.PutReceived("\r");
    EXPECT_EQ(port.PollReceive(), "\r");

    registers.PutReceived("kept");
    port.PollReceive();
    // TransmitControl belongs to the single write that Open makes, so the whole call fails. The
    // receive buffer is emptied only after a successful write, so "kept" survives.
    registers.failWrites.insert(TransmitControl);
    EXPECT_NE(port.Open(), camlib::ErrSuccess);
    registers.failWrites.clear();
    registers.PutReceived("\r");
    EXPECT_EQ(port.PollReceive(), "kept\r");
}

TEST_F(SerialPortTest, BytesRoundTripThroughTheRegistersForEveryTailLength)
{
    // Lengths 1 to 9 cover every tail from one to four bytes, both alone and after full words.
    // Five bytes, for example, take (5 + 3) / 4 = 2 registers.
    for (uint32_t count = 1; count <= 9; ++count) {
        std::vector<uint8_t> bytes;
        for (uint32_t i = 0; i < count; ++i)
            bytes.push_back(static_cast<uint8_t>(0xF0 + i));
        RecordingRegisters fresh;
        CRegisterSerialPort unit(fresh, Camera);
        ASSERT_TRUE(unit.WriteBytes(0x20000, bytes.data(), count));
        ASSERT_EQ(fresh.calls.size(), 1u);
        EXPECT_EQ(fresh.calls[0].addresses.size(), (count + 3) / 4);
        // The extra byte is a guard: a read that unpacks its last word completely would overwrite
        // the 0x55.
        std::vector<uint8_t> back(count + 1, 0x55);
        ASSERT_TRUE(unit.ReadBytes(0x20000, back.data(), count));
        EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + count), bytes);
        EXPECT_EQ(back[count], 0x55) << "read past the run";
        EXPECT_EQ(fresh.calls.size(), 2u);
    }
}

} // namespace
