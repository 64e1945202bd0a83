/*
 * Holds the register map of the emulated USB3 Vision camera and draws its test images. The
 * constructor fills the bootstrap registers, the manifest and the feature defaults; Read then
 * serves addresses below DescriptionAddress from a byte array and those above it from the fixed
 * XML text. Write checks region, size and value before storing, and reports side effects through a
 * Change that the caller has to act on. Read, Write and the state queries lock the mutex, while
 * U32, SetU32, PayloadSize and Refresh take no lock and rely on their caller for it. Draw works
 * from a FrameShape copy and touches no registers.
 */
#include "CameraModel.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace u3v {
namespace {

// The technology agnostic bootstrap registers.
constexpr uint64_t AbrmGenCpVersion = 0x0000;
constexpr uint64_t AbrmManufacturer = 0x0004;
constexpr uint64_t AbrmModel = 0x0044;
constexpr uint64_t AbrmFamily = 0x0084;
constexpr uint64_t AbrmDeviceVersion = 0x00c4;
constexpr uint64_t AbrmManufacturerInfo = 0x0104;
constexpr uint64_t AbrmSerial = 0x0144;
constexpr uint64_t AbrmUserName = 0x0184;
constexpr uint64_t AbrmCapability = 0x01c4;
constexpr uint64_t AbrmResponseTime = 0x01cc;
constexpr uint64_t AbrmManifestAddress = 0x01d0;
constexpr uint64_t AbrmSbrmAddress = 0x01d8;
// Eight bytes wide, like the capability, manifest and SBRM address registers; Refresh rewrites it
// with the current time.
constexpr uint64_t AbrmTimestamp = 0x01f0;
constexpr uint64_t AbrmTimestampIncrement = 0x01fc;
constexpr uint64_t AbrmProtocolEndianness = 0x0208;
constexpr uint64_t AbrmImplementationEndianness = 0x020c;
// Size in bytes of a text register, for example from 0x0004 to 0x0044. The constructor keeps the
// last byte zero as terminator.
constexpr uint32_t TextField = 64;

// SBRM, SIRM and EIRM fields, from their maps' starts.
constexpr uint64_t SbrmVersion = 0x00, SbrmCapability = 0x04, SbrmMaxCommand = 0x14, SbrmMaxAck = 0x18,
                   SbrmStreamChannels = 0x1c, SbrmSirm = 0x20, SbrmSirmLength = 0x28, SbrmEirm = 0x2c,
                   SbrmEirmLength = 0x34, SbrmSpeed = 0x40;
// The payload size takes eight bytes, 0x08 to 0x0f. Payload, leader and trailer sizes are the
// camera's to state and Write protects them; control and the fields from SirmMaxLeader on are the
// host's to set.
constexpr uint64_t SirmInfo = 0x00, SirmControl = 0x04, SirmPayload = 0x08, SirmLeader = 0x10,
                   SirmTrailer = 0x14, SirmMaxLeader = 0x18, SirmPayloadTransfer = 0x1c,
                   SirmPayloadCount = 0x20, SirmFinal1 = 0x24, SirmFinal2 = 0x28, SirmMaxTrailer = 0x2c,
                   SirmLength = 0x30;
constexpr uint64_t EirmControl = 0x00, EirmMaxTransfer = 0x04, EirmTestControl = 0x08, EirmLength = 0x0c;

// The camera's feature registers, from FeatureAddress, as the description names them.
constexpr uint64_t Width = 0x00, Height = 0x04, OffsetX = 0x08, OffsetY = 0x0c, PixelFormat = 0x10,
                   PayloadSizeRegister = 0x14, AcquisitionStart = 0x18, AcquisitionStop = 0x1c,
                   FrameRateRegister = 0x20, ExposureTime = 0x24, Gain = 0x28, TriggerMode = 0x2c,
                   TriggerSoftware = 0x30, EventSelector = 0x34, EventNotification = 0x38,
                   TLParamsLocked = 0x3c, FeatureEnd = 0x40;

// The same limits stand in the description as WidthMax and HeightMax, so a change here needs the
// same change there.
constexpr uint32_t MaxWidth = 1280, MaxHeight = 960;
// Bits 16 to 23 carry the bits per pixel, which BitsPerPixel extracts. The values must equal those
// of the PixelFormat entries in the description, since the host writes them back as they are
// listed there.
constexpr uint32_t Mono8 = 0x01080001, Mono16 = 0x01100007, BayerRG8 = 0x01080009, RGB8 = 0x02180014,
                   YUV422 = 0x0210001f;

// Zero point of the timestamps, taken when the program initialises its statics. The steady clock
// keeps later timestamps from running backwards when the system time is adjusted.
const auto Started = std::chrono::steady_clock::now();

// Gives the bit pattern of a float so that it can be stored in a 32-bit register: 30.0f becomes
// 0x41f00000. FrameRate does the reverse.
uint32_t Float(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Mono8, 0x01080001, gives 0x08, which is 8 bits; RGB8, 0x02180014, gives 0x18, which is 24.
uint32_t BitsPerPixel(uint32_t pixelFormat)
{
    return (pixelFormat >> 16) & 0xff;
}

} // namespace

// The byte array ends where the description begins and starts out zeroed, so registers not set
// below read as 0. No lock is taken, as no other thread can know the object yet.
CameraModel::CameraModel(Identity identity, uint64_t manifestSize)
    : m_identity(std::move(identity)), m_memory(DescriptionAddress, 0)
{
    // Copies at most 63 bytes, so a longer name is cut and the field still ends in a zero byte.
    auto text = [&](uint64_t address, const std::string& value) {
        std::memcpy(&m_memory[address], value.data(), std::min<size_t>(value.size(), TextField - 1));
    };
    // Copies in the machine's own byte order, as SetU32 does. The description declares its integer
    // registers little-endian, which this matches on a little-endian machine.
    auto u64 = [&](uint64_t address, uint64_t value) { std::memcpy(&m_memory[address], &value, 8); };
    SetU32(AbrmGenCpVersion, 0x00010000);
    text(AbrmManufacturer, m_identity.vendor);
    text(AbrmModel, m_identity.model);
    text(AbrmFamily, "Vistrel");
    text(AbrmDeviceVersion, "1.0");
    text(AbrmManufacturerInfo, "USB3 Vision emulator on FunctionFS");
    text(AbrmSerial, m_identity.serial);
    // User defined name, timestamp, family name, SBRM, endianness registers.
    u64(AbrmCapability, 0x1 | 0x8 | 0x100 | 0x200 | 0x400);
    SetU32(AbrmResponseTime, 100);
    u64(AbrmManifestAddress, ManifestAddress);
    u64(AbrmSbrmAddress, SbrmAddress);
    SetU32(AbrmTimestampIncrement, 1); // nanoseconds
    SetU32(AbrmProtocolEndianness, 0xffffffff);
    SetU32(AbrmImplementationEndianness, 0xffffffff);

    SetU32(SbrmAddress + SbrmVersion, 0x00010000);
    u64(SbrmAddress + SbrmCapability, 0x3); // SIRM and EIRM
    SetU32(SbrmAddress + SbrmMaxCommand, MaxTransfer);
    SetU32(SbrmAddress + SbrmMaxAck, MaxTransfer);
    SetU32(SbrmAddress + SbrmStreamChannels, 1);
    u64(SbrmAddress + SbrmSirm, SirmAddress);
    SetU32(SbrmAddress + SbrmSirmLength, SirmLength);
    u64(SbrmAddress + SbrmEirm, EirmAddress);
    SetU32(SbrmAddress + SbrmEirmLength, EirmLength);
    SetU32(SbrmAddress + SbrmSpeed, 0x8); // SuperSpeed

    SetU32(SirmAddress + SirmInfo, 0);
    SetU32(SirmAddress + SirmLeader, LeaderSize);
    SetU32(SirmAddress + SirmTrailer, TrailerSize);
    SetU32(EirmAddress + EirmMaxTransfer, MaxTransfer);

    // One raw GenICam file; its version 1.0.0.
    u64(ManifestAddress, 1);
    // The manifest starts with an eight-byte entry count, and the entry follows it: version at +0,
    // file type at +4, address of the description at +8 and its size at +16.
    const uint64_t entry = ManifestAddress + 8;
    SetU32(entry, 0x01000000);
    SetU32(entry + 4, 0);
    u64(entry + 8, DescriptionAddress);
    // A nonzero manifestSize replaces the real length in what the host is told. It reserves no
    // memory, and Read still serves just the bytes the text has.
    u64(entry + 16, manifestSize != 0 ? manifestSize : Description().size());

    SetU32(FeatureAddress + Width, 640);
    SetU32(FeatureAddress + Height, 480);
    SetU32(FeatureAddress + PixelFormat, Mono8);
    SetU32(FeatureAddress + FrameRateRegister, Float(30.0f));
    SetU32(FeatureAddress + ExposureTime, Float(10000.0f));
    SetU32(FeatureAddress + Gain, Float(0.0f));
    // Comes after the defaults because the payload size is computed from them: 640 x 480 at 8 bits
    // gives 307200 bytes.
    Refresh();
}

// Copies the bytes out instead of casting the pointer, which avoids alignment and aliasing
// trouble. The address is not checked, so all four bytes must lie inside the array; callers pass
// fixed register addresses.
uint32_t CameraModel::U32(uint64_t address) const
{
    uint32_t value;
    std::memcpy(&value, &m_memory[address], sizeof value);
    return value;
}

void CameraModel::SetU32(uint64_t address, uint32_t value)
{
    std::memcpy(&m_memory[address], &value, sizeof value);
}

// Bytes in one frame of the current registers. The first factor is widened to 64 bits so that the
// whole product is, and the division comes last: 320 x 240 in RGB8 is 320 * 240 * 24 / 8 = 230400.
uint64_t CameraModel::PayloadSize() const
{
    return uint64_t{U32(FeatureAddress + Width)} * U32(FeatureAddress + Height) *
           BitsPerPixel(U32(FeatureAddress + PixelFormat)) / 8;
}

// Brings the derived registers up to date: the payload size, kept both as a 32-bit feature and as
// a 64-bit SIRM field, and the timestamp. The constructor, Read and each stored Write call it, so
// the two payload copies agree whenever the host reads them.
void CameraModel::Refresh()
{
    const uint64_t payload = PayloadSize();
    SetU32(FeatureAddress + PayloadSizeRegister, static_cast<uint32_t>(payload));
    std::memcpy(&m_memory[SirmAddress + SirmPayload], &payload, sizeof payload);
    const uint64_t now = Timestamp();
    std::memcpy(&m_memory[AbrmTimestamp], &now, sizeof now);
}

uint64_t CameraModel::Timestamp() const
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - Started)
            .count());
}

// Serves a block wholly from the register array or wholly from the description. A block that
// crosses from one into the other is refused, as its end lies beyond the array. Even a read
// changes memory, through Refresh, which is one reason for the lock.
Status CameraModel::Read(uint64_t address, uint32_t size, std::vector<unsigned char>& out)
{
    const std::string& description = Description();
    const uint64_t end = address + size;
    // An address near the top of the 64-bit range plus the size would wrap to a small number and
    // slip past the range checks below.
    if (end < address)
        return StatusInvalidAddress;
    std::scoped_lock lock(m_mutex);
    Refresh();
    out.assign(size, 0);
    if (address >= DescriptionAddress) {
        // A read that runs past the end of the text is refused whole, not shortened, so the host
        // has to ask for exactly what remains.
        if (end > DescriptionAddress + description.size())
            return StatusInvalidAddress;
        std::memcpy(out.data(), description.data() + (address - DescriptionAddress), size);
        return StatusSuccess;
    }
    if (end > m_memory.size())
        return StatusInvalidAddress;
    std::memcpy(out.data(), &m_memory[address], size);
    return StatusSuccess;
}

// True from Width up to, but not including, the payload size: the five geometry and format
// registers that Write refuses to change during acquisition. It looks at the address alone, so it
// needs no lock.
bool CameraModel::IsSlowWrite(uint64_t address)
{
    return address >= FeatureAddress + Width && address < FeatureAddress + PayloadSizeRegister;
}

// Decides in a fixed order: whether the address is writable, whether the size fits, whether the
// value is allowed, and only then stores it. A refused write leaves memory as it was and `change`
// at None. Commands return before the store, so their registers keep reading 0.
Status CameraModel::Write(uint64_t address, const unsigned char* data, uint32_t size, Change& change)
{
    change = Change::None;
    std::scoped_lock lock(m_mutex);
    const bool user = address >= AbrmUserName && address + size <= AbrmUserName + TextField;
    // Testing the start address against the read-only sizes is enough, because the check for
    // aligned four-byte writes below keeps a write that starts before them from reaching into
    // them.
    const bool sirm = address >= SirmAddress + SirmControl && address + size <= SirmAddress + SirmLength &&
                      (address < SirmAddress + SirmPayload || address >= SirmAddress + SirmMaxLeader);
    const bool eirm = address == EirmAddress + EirmControl || address == EirmAddress + EirmTestControl;
    const bool feature = address >= FeatureAddress && address + size <= FeatureAddress + FeatureEnd &&
                         address != FeatureAddress + PayloadSizeRegister;
    // Tells two refusals apart: an address the camera has but does not let the host write is
    // write-protected, while one past the end of the description does not exist.
    if (!user && !sirm && !eirm && !feature)
        return address < DescriptionAddress + Description().size() ? StatusWriteProtect
                                                                   : StatusInvalidAddress;
    // Registers are written whole, four aligned bytes at a time. The user name is text and may
    // have any length and start within its field.
    if (!user && (size != 4 || address % 4 != 0))
        return StatusInvalidParameter;
    uint32_t value = 0;
    // A user name may be shorter than four bytes, so no more than `size` is read from `data`. For
    // registers this is the full value.
    std::memcpy(&value, data, std::min<uint32_t>(size, 4));
    // Meaningful only when `feature` holds; for a lower address the subtraction wraps, and the
    // offset is then not used.
    const uint64_t offset = address - FeatureAddress;

    if (feature) {
        switch (offset) {
        case Width:
        case Height:
        case OffsetX:
        case OffsetY:
        case PixelFormat:
            if (m_acquiring)
                return StatusAccessDenied; // the sensor's geometry is locked while it runs
            // Same ranges and steps as in the description, enforced again for a host that writes
            // the register directly: width 640 passes, 642 fails as no multiple of 4, and 1284
            // exceeds the maximum.
            if ((offset == Width && (value < 16 || value > MaxWidth || value % 4 != 0)) ||
                (offset == Height && (value < 16 || value > MaxHeight || value % 2 != 0)) ||
                (offset == PixelFormat && value != Mono8 && value != Mono16 && value != BayerRG8 &&
                 value != RGB8 && value != YUV422))
                return StatusInvalidParameter;
            break;
        // Any written value starts acquisition. The shape is copied at this moment and handed out
        // by StartShape, and since geometry writes are refused until the stop, it keeps matching
        // the registers for the whole run.
        case AcquisitionStart:
            m_acquiring = true;
            m_shape = FrameShape{U32(FeatureAddress + Width),       U32(FeatureAddress + Height),
                                 U32(FeatureAddress + OffsetX),     U32(FeatureAddress + OffsetY),
                                 U32(FeatureAddress + PixelFormat), PayloadSize()};
            change = Change::AcquisitionStarted;
            return StatusSuccess;
        // Unlocks the geometry registers again; the shape of the last run is kept.
        case AcquisitionStop:
            m_acquiring = false;
            change = Change::AcquisitionStopped;
            return StatusSuccess;
        // Changes no state here; producing a frame is left to the caller that receives the Change.
        case TriggerSoftware:
            change = Change::SoftwareTrigger;
            return StatusSuccess;
        // The remaining features, such as frame rate, exposure and gain, are stored as written.
        default:
            break;
        }
    }
    std::memcpy(&m_memory[address], data, size);
    // Bit 0 alone decides between enabled and disabled. The Change follows the value written, not
    // a difference from the old one, so writing 1 twice reports StreamEnabled twice.
    if (sirm && address == SirmAddress + SirmControl)
        change = (value & 1) != 0 ? Change::StreamEnabled : Change::StreamDisabled;
    if (address == EirmAddress + EirmControl)
        change = (value & 1) != 0 ? Change::EventsEnabled : Change::EventsDisabled;
    // The test bit clears itself: the host reads back 0 and can ask again by writing 1.
    if (address == EirmAddress + EirmTestControl && (value & 1) != 0) {
        SetU32(address, 0);
        change = Change::TestEvent;
    }
    // A stored width, height or format alters the payload size: width 320 with 480 lines of Mono8
    // brings it from 307200 to 153600.
    Refresh();
    return StatusSuccess;
}

// The control register itself is the state, so what the host reads back and what the stream goes
// by cannot differ.
bool CameraModel::StreamEnabled() const
{
    std::scoped_lock lock(m_mutex);
    return (U32(SirmAddress + SirmControl) & 1) != 0;
}

// Kept as a flag because the start and stop commands store nothing in their registers.
bool CameraModel::Acquiring() const
{
    std::scoped_lock lock(m_mutex);
    return m_acquiring;
}

// The transport's switch for the event channel, separate from the EventNotification feature below;
// the host sets the two through different registers.
bool CameraModel::EventsEnabled() const
{
    std::scoped_lock lock(m_mutex);
    return (U32(EirmAddress + EirmControl) & 1) != 0;
}

bool CameraModel::EventNotificationOn() const
{
    std::scoped_lock lock(m_mutex);
    return U32(FeatureAddress + EventNotification) != 0;
}

double CameraModel::FrameRate() const
{
    std::scoped_lock lock(m_mutex);
    float rate;
    const uint32_t bits = U32(FeatureAddress + FrameRateRegister);
    std::memcpy(&rate, &bits, sizeof rate);
    // Holds the result to the limits the description gives, whatever was stored: 0 yields 1.0 and
    // 500 yields 200.0.
    return std::clamp<double>(rate, 1.0, 200.0);
}

FrameShape CameraModel::StartShape() const
{
    std::scoped_lock lock(m_mutex);
    return m_shape;
}

// The sizes the host chose for splitting a frame's payload into transfers. One lock covers the
// four reads, so no register write can land between them.
TransferPlan CameraModel::Plan() const
{
    std::scoped_lock lock(m_mutex);
    return {U32(SirmAddress + SirmPayloadTransfer), U32(SirmAddress + SirmPayloadCount),
            U32(SirmAddress + SirmFinal1), U32(SirmAddress + SirmFinal2)};
}

// A diagonal ramp that moves a pixel a frame, a bright bar sweeping across, and in colour
// formats eight colour bars under it.
void CameraModel::Draw(const FrameShape& shape, uint64_t number, std::vector<unsigned char>& pixels)
{
    // The loops below write through a bare pointer, so payloadSize must cover width * height at
    // the format's bits per pixel, as the value PayloadSize computes does.
    pixels.assign(shape.payloadSize, 0);
    const uint32_t w = shape.width, h = shape.height;
    // An empty shape has nothing to draw, and a zero width would make the remainder and the colour
    // bar division below divide by zero.
    if (w == 0 || h == 0)
        return;
    // Left edge of the bright bar. It advances 8 pixels a frame and wraps at the width: at 640
    // pixels it is back at 0 after 80 frames.
    const uint32_t bar = static_cast<uint32_t>(number * 8 % w);
    static constexpr unsigned char Bars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                                 {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
    // Full white within the 16-pixel bar, which is cut off at the right edge and does not continue
    // on the left. Elsewhere the low byte of the sum makes a ramp that repeats every 256 steps.
    auto grey = [&](uint32_t x, uint32_t y) -> unsigned {
        if (x >= bar && x < bar + 16)
            return 255;
        return (x + y + number) & 0xff;
    };
    // The colour bars fill the top half and the grey pattern, equal in all channels, the bottom
    // half. x * 8 / w picks the bar: at width 640 each is 80 pixels wide, and x = 639 gives 7, the
    // last row of the table.
    auto colour = [&](uint32_t x, uint32_t y, int channel) -> unsigned {
        if (y < h / 2)
            return Bars[x * 8 / w][channel];
        return grey(x, y);
    };
    unsigned char* out = pixels.data();
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            switch (shape.pixelFormat) {
            case Mono8:
                *out++ = static_cast<unsigned char>(grey(x, y));
                break;
            case Mono16: {
                // Multiplying by 257 stretches 0 to 255 over the full 16 bits: 255 becomes 65535
                // and 128 becomes 0x8080. The low byte is written first.
                const unsigned value = grey(x, y) * 257;
                *out++ = static_cast<unsigned char>(value & 0xff);
                *out++ = static_cast<unsigned char>(value >> 8);
                break;
            }
            // The sum of the two parities is the channel: 0 for red at even x and y, 1 for green
            // at the two mixed positions, 2 for blue at odd x and y.
            case BayerRG8: // R G / G B
                *out++ = static_cast<unsigned char>(colour(x, y, (y % 2) + (x % 2)));
                break;
            case RGB8:
                for (int channel = 0; channel < 3; ++channel)
                    *out++ = static_cast<unsigned char>(colour(x, y, channel));
                break;
            case YUV422: { // U Y V Y
                // Each pixel writes a chroma byte and then its luma. Even pixels supply U and odd
                // ones V, so a pair shares its chroma; widths are multiples of 4, so no pair is
                // left half done.
                const unsigned r = colour(x, y, 0), g = colour(x, y, 1), b = colour(x, y, 2);
                // The weights add up to 256, so white, 255 in all channels, comes out as 255 after
                // the shift.
                const int luma = (77 * r + 150 * g + 29 * b) >> 8;
                // Each set of weights adds up to 0, so grey gives the neutral 128. The casts to
                // int matter: with unsigned operands the negative products would wrap round.
                const int chroma = x % 2 == 0 ? 128 + ((-43 * int(r) - 85 * int(g) + 128 * int(b)) >> 8)
                                              : 128 + ((128 * int(r) - 107 * int(g) - 21 * int(b)) >> 8);
                *out++ = static_cast<unsigned char>(std::clamp(chroma, 0, 255));
                *out++ = static_cast<unsigned char>(std::clamp(luma, 0, 255));
                break;
            }
            // A format not handled here leaves the frame as zeros, still at its full payload size.
            default:
                return;
            }
        }
    }
}

// The GenICam XML the host downloads to learn the features. It is built once, on first use, and
// does not change afterwards, so Read can fetch it before taking the lock and the constructor can
// put its length in the manifest.
const std::string& CameraModel::Description()
{
    // The addresses in the text repeat the feature constants above and must move with them:
    // 0x50020 is FeatureAddress + FrameRateRegister. PayloadSize is marked as not cachable and
    // invalidated by width, height and pixel format, because the camera recomputes it when one of
    // these is written.
    static const std::string text = R"(<?xml version="1.0" encoding="utf-8"?>
<RegisterDescription ModelName="U3VEmulator" VendorName="VistrelTest" ToolTip="USB3 Vision emulator"
  StandardNameSpace="None" SchemaMajorVersion="1" SchemaMinorVersion="1" SchemaSubMinorVersion="0"
  MajorVersion="1" MinorVersion="0" SubMinorVersion="0"
  ProductGuid="4f3a1b2c-0000-4000-8000-000000000025" VersionGuid="4f3a1b2c-0000-4000-8000-000000000100"
  xmlns="http://www.genicam.org/GenApi/Version_1_1">
  <Category Name="Root" NameSpace="Standard">
    <pFeature>DeviceControl</pFeature>
    <pFeature>ImageFormatControl</pFeature>
    <pFeature>AcquisitionControl</pFeature>
    <pFeature>AnalogControl</pFeature>
    <pFeature>EventControl</pFeature>
    <pFeature>TransportLayerControl</pFeature>
  </Category>
  <Category Name="DeviceControl" NameSpace="Standard">
    <pFeature>DeviceVendorName</pFeature>
    <pFeature>DeviceModelName</pFeature>
    <pFeature>DeviceVersion</pFeature>
    <pFeature>DeviceSerialNumber</pFeature>
    <pFeature>DeviceUserID</pFeature>
  </Category>
  <Category Name="ImageFormatControl" NameSpace="Standard">
    <pFeature>Width</pFeature>
    <pFeature>Height</pFeature>
    <pFeature>OffsetX</pFeature>
    <pFeature>OffsetY</pFeature>
    <pFeature>WidthMax</pFeature>
    <pFeature>HeightMax</pFeature>
    <pFeature>PixelFormat</pFeature>
  </Category>
  <Category Name="AcquisitionControl" NameSpace="Standard">
    <pFeature>AcquisitionMode</pFeature>
    <pFeature>AcquisitionStart</pFeature>
    <pFeature>AcquisitionStop</pFeature>
    <pFeature>AcquisitionFrameRate</pFeature>
    <pFeature>ExposureTime</pFeature>
    <pFeature>TriggerMode</pFeature>
    <pFeature>TriggerSoftware</pFeature>
  </Category>
  <Category Name="AnalogControl" NameSpace="Standard">
    <pFeature>Gain</pFeature>
  </Category>
  <Category Name="EventControl" NameSpace="Standard">
    <pFeature>EventSelector</pFeature>
    <pFeature>EventNotification</pFeature>
  </Category>
  <Category Name="TransportLayerControl" NameSpace="Standard">
    <pFeature>PayloadSize</pFeature>
    <pFeature>TLParamsLocked</pFeature>
  </Category>

  <StringReg Name="DeviceVendorName" NameSpace="Standard">
    <Address>0x4</Address><Length>64</Length><AccessMode>RO</AccessMode><pPort>Device</pPort>
  </StringReg>
  <StringReg Name="DeviceModelName" NameSpace="Standard">
    <Address>0x44</Address><Length>64</Length><AccessMode>RO</AccessMode><pPort>Device</pPort>
  </StringReg>
  <StringReg Name="DeviceVersion" NameSpace="Standard">
    <Address>0xc4</Address><Length>64</Length><AccessMode>RO</AccessMode><pPort>Device</pPort>
  </StringReg>
  <StringReg Name="DeviceSerialNumber" NameSpace="Standard">
    <Address>0x144</Address><Length>64</Length><AccessMode>RO</AccessMode><pPort>Device</pPort>
  </StringReg>
  <StringReg Name="DeviceUserID" NameSpace="Standard">
    <Address>0x184</Address><Length>64</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
  </StringReg>

  <Integer Name="Width" NameSpace="Standard">
    <pValue>WidthRegister</pValue><Min>16</Min><pMax>WidthMax</pMax><Inc>4</Inc>
  </Integer>
  <IntReg Name="WidthRegister">
    <Address>0x50000</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
    <Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess>
  </IntReg>
  <Integer Name="Height" NameSpace="Standard">
    <pValue>HeightRegister</pValue><Min>16</Min><pMax>HeightMax</pMax><Inc>2</Inc>
  </Integer>
  <IntReg Name="HeightRegister">
    <Address>0x50004</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
    <Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess>
  </IntReg>
  <IntReg Name="OffsetX" NameSpace="Standard">
    <Address>0x50008</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
    <Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess>
  </IntReg>
  <IntReg Name="OffsetY" NameSpace="Standard">
    <Address>0x5000c</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
    <Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess>
  </IntReg>
  <Integer Name="WidthMax" NameSpace="Standard"><Value>1280</Value></Integer>
  <Integer Name="HeightMax" NameSpace="Standard"><Value>960</Value></Integer>
  <Enumeration Name="PixelFormat" NameSpace="Standard">
    <EnumEntry Name="Mono8"><Value>0x01080001</Value></EnumEntry>
    <EnumEntry Name="Mono16"><Value>0x01100007</Value></EnumEntry>
    <EnumEntry Name="BayerRG8"><Value>0x01080009</Value></EnumEntry>
    <EnumEntry Name="RGB8"><Value>0x02180014</Value></EnumEntry>
    <EnumEntry Name="YUV422_8_UYVY"><Value>0x0210001f</Value></EnumEntry>
    <pValue>PixelFormatRegister</pValue>
  </Enumeration>
  <IntReg Name="PixelFormatRegister">
    <Address>0x50010</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
    <Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess>
  </IntReg>
  <IntReg Name="PayloadSize" NameSpace="Standard">
    <pInvalidator>WidthRegister</pInvalidator>
    <pInvalidator>HeightRegister</pInvalidator>
    <pInvalidator>PixelFormatRegister</pInvalidator>
    <Address>0x50014</Address><Length>4</Length><AccessMode>RO</AccessMode><pPort>Device</pPort>
    <Cachable>NoCache</Cachable><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess>
  </IntReg>

  <Enumeration Name="AcquisitionMode" NameSpace="Standard">
    <EnumEntry Name="Continuous"><Value>0</Value></EnumEntry>
    <Value>0</Value>
  </Enumeration>
  <Command Name="AcquisitionStart" NameSpace="Standard">
    <pValue>AcquisitionStartRegister</pValue><CommandValue>1</CommandValue>
  </Command>
  <IntReg Name="AcquisitionStartRegister">
    <Address>0x50018</Address><Length>4</Length><AccessMode>WO</AccessMode><pPort>Device</pPort>
    <Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess>
  </IntReg>
  <Command Name="AcquisitionStop" NameSpace="Standard">
    <pValue>AcquisitionStopRegister</pValue><CommandValue>1</CommandValue>
  </Command>
  <IntReg Name="AcquisitionStopRegister">
    <Address>0x5001c</Address><Length>4</Length><AccessMode>WO</AccessMode><pPort>Device</pPort>
    <Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess>
  </IntReg>
  <Float Name="AcquisitionFrameRate" NameSpace="Standard">
    <pValue>AcquisitionFrameRateRegister</pValue><Min>1</Min><Max>200</Max><Unit>Hz</Unit>
  </Float>
  <FloatReg Name="AcquisitionFrameRateRegister">
    <Address>0x50020</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
    <Endianess>LittleEndian</Endianess>
  </FloatReg>
  <Float Name="ExposureTime" NameSpace="Standard">
    <pValue>ExposureTimeRegister</pValue><Min>10</Min><Max>1000000</Max><Unit>us</Unit>
  </Float>
  <FloatReg Name="ExposureTimeRegister">
    <Address>0x50024</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
    <Endianess>LittleEndian</Endianess>
  </FloatReg>
  <Enumeration Name="TriggerMode" NameSpace="Standard">
    <EnumEntry Name="Off"><Value>0</Value></EnumEntry>
    <EnumEntry Name="On"><Value>1</Value></EnumEntry>
    <pValue>TriggerModeRegister</pValue>
  </Enumeration>
  <IntReg Name="TriggerModeRegister">
    <Address>0x5002c</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
    <Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess>
  </IntReg>
  <Command Name="TriggerSoftware" NameSpace="Standard">
    <pValue>TriggerSoftwareRegister</pValue><CommandValue>1</CommandValue>
  </Command>
  <IntReg Name="TriggerSoftwareRegister">
    <Address>0x50030</Address><Length>4</Length><AccessMode>WO</AccessMode><pPort>Device</pPort>
    <Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess>
  </IntReg>
  <Float Name="Gain" NameSpace="Standard">
    <pValue>GainRegister</pValue><Min>0</Min><Max>24</Max><Unit>dB</Unit>
  </Float>
  <FloatReg Name="GainRegister">
    <Address>0x50028</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
    <Endianess>LittleEndian</Endianess>
  </FloatReg>
  <Enumeration Name="EventSelector" NameSpace="Standard">
    <EnumEntry Name="ExposureEnd"><Value>36865</Value></EnumEntry>
    <pValue>EventSelectorRegister</pValue>
  </Enumeration>
  <IntReg Name="EventSelectorRegister">
    <Address>0x50034</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
    <Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess>
  </IntReg>
  <Enumeration Name="EventNotification" NameSpace="Standard">
    <EnumEntry Name="Off"><Value>0</Value></EnumEntry>
    <EnumEntry Name="On"><Value>1</Value></EnumEntry>
    <pValue>EventNotificationRegister</pValue>
  </Enumeration>
  <IntReg Name="EventNotificationRegister">
    <Address>0x50038</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
    <Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess>
  </IntReg>
  <IntReg Name="TLParamsLocked" NameSpace="Standard">
    <Address>0x5003c</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
    <Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess>
  </IntReg>
  <Port Name="Device" NameSpace="Standard"/>
</RegisterDescription>
)";
    return text;
}

} // namespace u3v
