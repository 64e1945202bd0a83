/*
 * Exercises the serial port registers of the simulated cameras through the library's block
 * register calls. The fixture opens one camera and wraps those calls in helpers that take plain
 * lists, and OpenPort must run before anything sent reaches the attached device. Send packs text
 * into the transmit registers and then writes its length; the reply is read back from the receive
 * registers in the same packing. The tests also pin down that a call with one bad entry fails as a
 * whole, for reads and writes alike.
 */
#include "SimFixture.h"

#include "camlib/sim/SimSerialPort.h"

#include <string>
#include <vector>

namespace simtest {
namespace {

using namespace camlib;
using Port = sim::SimSerialPort;

// Fills the result slots before a read, so that a slot the library left alone can be told from one
// it set to zero.
constexpr uint32_t Sentinel = 0xDEADBEEF;

class Serial : public SimFixture {
protected:
    void SetUp() override
    {
        // The base class starts the library, which has to happen before a camera can be opened.
        SimFixture::SetUp();
        camera = Open(MonoGigE);
    }
    ErrorCode Read(std::vector<uint32_t> addresses, std::vector<uint32_t>* values,
                   CameraHandle handle = nullptr)
    {
        // Sized from the address list, so there is one slot for each register asked for. A null
        // handle stands for the fixture's own camera.
        values->assign(addresses.size(), Sentinel);
        return library.ReadRegisters(handle ? handle : camera, uint32_t(addresses.size()), addresses.data(),
                                     values->data(), nullptr);
    }
    uint32_t ReadOne(uint32_t address)
    {
        std::vector<uint32_t> values;
        EXPECT_EQ(Read({address}, &values), ErrSuccess) << std::hex << address;
        return values[0];
    }
    ErrorCode Write(std::vector<uint32_t> addresses, std::vector<uint32_t> values)
    {
        // The count comes from the addresses alone, so both lists must have the same length.
        return library.WriteRegisters(camera, uint32_t(addresses.size()), addresses.data(), values.data(),
                                      nullptr);
    }
    void OpenPort()
    {
        // An ASSERT in a helper like this leaves only the helper; the calling test carries on with
        // the failure recorded.
        ASSERT_EQ(
            Write({Port::TransmitControl, Port::ReceiveControl, Port::ReceiveStatus}, {3, 3, 0xFFFFFFFF}),
            ErrSuccess);
    }
    // Sends a block the way the serial port unit packs it: four bytes a register, first byte on top.
    void Send(const std::string& bytes)
    {
        std::vector<uint32_t> addresses;
        std::vector<uint32_t> values;
        for (size_t i = 0; i < bytes.size(); i += 4) {
            uint32_t value = 0;
            for (size_t k = 0; k < 4; ++k) {
                // Missing bytes of the last register become zero, so "abcd\r" is packed as
                // 0x61626364 and 0x0D000000. The cast to uint8_t keeps a char above 0x7F from
                // being sign-extended over the bytes already packed.
                value = value << 8 | (i + k < bytes.size() ? uint8_t(bytes[i + k]) : 0);
            }
            addresses.push_back(Port::TransmitBuffer + uint32_t(i));
            values.push_back(value);
        }
        ASSERT_EQ(Write(addresses, values), ErrSuccess);
        // The length follows the data in a call of its own and counts real bytes, 5 for "abcd\r",
        // so the padding is not taken as part of the message.
        ASSERT_EQ(Write({Port::TransmitLength}, {uint32_t(bytes.size())}), ErrSuccess);
    }

    CameraHandle camera = nullptr;
};

TEST_F(Serial, InquiryTellsWhetherThePortExistsAndWhatItSupports)
{
    std::vector<uint32_t> values;
    ASSERT_EQ(Read({Port::PortInquiry, Port::ModeCapabilities, Port::ModeSettings}, &values), ErrSuccess);
    EXPECT_EQ(values, (std::vector<uint32_t>{3, 0x05C707FF, 0xC05}));

    const CameraHandle noPort = Open(NoSerialPort);
    ASSERT_EQ(Read({Port::PortInquiry}, &values, noPort), ErrSuccess);
    EXPECT_EQ(values[0], 0u);
    // The inquiry register alone was readable just before, but here it shares a call with
    // registers this camera lacks, and so its slot must keep the sentinel too.
    EXPECT_EQ(Read({Port::PortInquiry, Port::ModeCapabilities, Port::ModeSettings}, &values, noPort),
              ErrNotFound);
    EXPECT_EQ(values, (std::vector<uint32_t>(3, Sentinel))) << "a failed call reads nothing";
}

TEST_F(Serial, TheEchoDeviceAnswersWhatWasSentWithTheBytePacking)
{
    OpenPort();
    Send("abcd\r");
    EXPECT_EQ(ReadOne(Port::ReceiveLength), 5u);
    // The first answer has not been taken yet, so the 3 new bytes join the 5 waiting ones.
    Send("xy\r");
    EXPECT_EQ(ReadOne(Port::ReceiveLength), 8u) << "the receive buffer grows as bytes arrive";

    std::vector<uint32_t> values;
    ASSERT_EQ(Read({Port::ReceiveBuffer, Port::ReceiveBuffer + 4}, &values), ErrSuccess);
    // The second answer follows without a gap: 0D ends "abcd\r", and 78 79 0D is "xy\r" in the
    // same register.
    EXPECT_EQ(values, (std::vector<uint32_t>{0x61626364, 0x0D78790D}));
    // Writing a count here takes that many bytes off the front. Of 8 waiting bytes 5 go, and the
    // remaining 3 move up to the start of the buffer.
    ASSERT_EQ(Write({Port::ReceiveLength}, {5}), ErrSuccess);
    EXPECT_EQ(ReadOne(Port::ReceiveLength), 3u);
    EXPECT_EQ(ReadOne(Port::ReceiveBuffer), 0x78790D00u) << "bytes past the waiting ones read as zero";
    EXPECT_EQ(Write({Port::ReceiveLength}, {4}), ErrOutOfRange) << "more than is waiting";
}

TEST_F(Serial, ACustomDeviceAnswersAndAClosedPortHearsNothing)
{
    std::string heard;
    // The tests read the text right after Send without waiting, so they rely on the device being
    // called before the register write returns.
    library.SetSerialDevice(MonoGigE, [&](std::string_view sent) {
        heard = sent;
        return std::string("OK\r");
    });
    Send("AT\r");
    EXPECT_EQ(heard, "") << "the transmitter is off until the port is opened";
    EXPECT_EQ(ReadOne(Port::ReceiveLength), 0u);

    OpenPort();
    Send("AT\r");
    EXPECT_EQ(heard, "AT\r");
    EXPECT_EQ(ReadOne(Port::ReceiveLength), 3u);
    // The reply "OK\r" is 4F 4B 0D, with a zero filling the fourth byte.
    EXPECT_EQ(ReadOne(Port::ReceiveBuffer), 0x4F4B0D00u);
}

TEST_F(Serial, TransmitReadyCanBeHeldLow)
{
    // Only the lowest bit is compared, so other status bits may change freely.
    EXPECT_EQ(ReadOne(Port::TransmitStatus) & 1, 1u);
    library.SetTransmitReady(MonoGigE, false);
    EXPECT_EQ(ReadOne(Port::TransmitStatus) & 1, 0u);
    library.SetTransmitReady(MonoGigE, true);
    EXPECT_EQ(ReadOne(Port::TransmitStatus) & 1, 1u);
}

TEST_F(Serial, SettingsAcceptOnlySupportedCodesAndCallsFailAsAWhole)
{
    const struct {
        uint32_t settings;
        ErrorCode expected;
    } cases[] = {
        {0xE05, ErrSuccess},     // even parity
        {0x2C09, ErrSuccess},    // 115200 baud, two stop bits
        {0xC0A, ErrSuccess},     // 230400 baud
        {0x805, ErrSuccess},     // seven bits
        {0x005, ErrOutOfRange},  // five bits
        {0x1C05, ErrOutOfRange}, // one and a half stop bits
        {0xF05, ErrOutOfRange},  // parity code 3
        {0xC0B, ErrOutOfRange},  // baud code 11
    };
    for (const auto& c : cases) {
        const uint32_t before = ReadOne(Port::ModeSettings);
        EXPECT_EQ(Write({Port::ModeSettings}, {c.settings}), c.expected) << std::hex << c.settings;
        // A refused code must leave the previous setting in place. The last accepted row sets
        // 0x805, and the four refused rows after it all have to read that back.
        EXPECT_EQ(ReadOne(Port::ModeSettings), c.expected == ErrSuccess ? c.settings : before);
    }
    const uint32_t before = ReadOne(Port::ModeSettings);
    // The first address is valid and its new value differs from the current 0x805, so a call that
    // wrote entries one by one before failing would be caught below.
    EXPECT_EQ(Write({Port::ModeSettings, 0x16ABC}, {0xC05, 1}), ErrNotFound);
    EXPECT_EQ(ReadOne(Port::ModeSettings), before) << "nothing of a refused call is written";
}

TEST_F(Serial, OtherAddressesAreAPlainRegisterStore)
{
    EXPECT_EQ(ReadOne(0x1000), 0u);
    ASSERT_EQ(Write({0x1000, 0x2000}, {42, 7}), ErrSuccess);
    EXPECT_EQ(ReadOne(0x1000), 42u);
    EXPECT_EQ(ReadOne(0x2000), 7u);
    std::vector<uint32_t> values;
    // An address that is not a multiple of four is refused for reading and for writing.
    EXPECT_EQ(Read({0x1002}, &values), ErrBadParameter);
    EXPECT_EQ(Write({0x1002}, {1}), ErrBadParameter);
}

} // namespace
} // namespace simtest
