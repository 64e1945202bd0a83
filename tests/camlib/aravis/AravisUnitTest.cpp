// The backend's pure parts: the camera pixel formats against Aravis's own codes, unique ids,
// error mapping, text fields, the discovery, register read and FORCEIP packets, the message
// channel's and the USB3 Vision event interface's event commands, the frame tally, the ARP
// table, and the I/O thread's waits.

#include "camlib/Ipv4.h"
#include "camlib/PixelFormats.h"
#include "camlib/Records.h"
#include "camlib/aravis/AravisErrors.h"
#include "camlib/aravis/CameraIoThread.h"
#include "camlib/aravis/EventPacket.h"
#include "camlib/aravis/FrameTally.h"
#include "camlib/aravis/GvcpClient.h"
#include "camlib/aravis/GvcpLink.h"
#include "camlib/aravis/GvcpProbe.h"
#include "camlib/aravis/HostNetwork.h"
#include "camlib/aravis/TextField.h"
#include "camlib/aravis/UniqueIdTable.h"
#include "camlib/aravis/UsbEventChannel.h"

#include <arv.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace camlib::aravis {
namespace {

// One row of the test below: the camera's own code and the three things the lookup must answer for
// it. Formats without a colour mosaic expect BayerRGGB, as the Mono8 and Rgb24 rows show, so the
// pattern carries no meaning for them.
struct PixelFormatCase {
    uint32_t pfnc;
    uint32_t format;
    uint32_t bitDepth;
    uint32_t bayerPattern;
};

TEST(CameraPixelFormats, MapCameraFormatsWithDepthAndBayerPhase)
{
    // The depth counts the significant bits, not the storage: MONO_12 lands in Mono16 with depth
    // 12, BAYER_BG_10 in Bayer16 with depth 10, and RGB_12 in Rgb48 with depth 12.
    const std::array cases{
        PixelFormatCase{ARV_PIXEL_FORMAT_MONO_8, Mono8, 8, BayerRGGB},
        PixelFormatCase{ARV_PIXEL_FORMAT_MONO_12, Mono16, 12, BayerRGGB},
        PixelFormatCase{ARV_PIXEL_FORMAT_MONO_12_PACKED, Mono12Packed, 12, BayerRGGB},
        PixelFormatCase{ARV_PIXEL_FORMAT_BAYER_RG_8, Bayer8, 8, BayerRGGB},
        PixelFormatCase{ARV_PIXEL_FORMAT_BAYER_GB_8, Bayer8, 8, BayerGBRG},
        PixelFormatCase{ARV_PIXEL_FORMAT_BAYER_GR_8, Bayer8, 8, BayerGRBG},
        PixelFormatCase{ARV_PIXEL_FORMAT_BAYER_BG_8, Bayer8, 8, BayerBGGR},
        PixelFormatCase{ARV_PIXEL_FORMAT_BAYER_BG_10, Bayer16, 10, BayerBGGR},
        PixelFormatCase{ARV_PIXEL_FORMAT_BAYER_GR_12_PACKED, Bayer12Packed, 12, BayerGRBG},
        PixelFormatCase{ARV_PIXEL_FORMAT_RGB_8_PACKED, Rgb24, 8, BayerRGGB},
        PixelFormatCase{ARV_PIXEL_FORMAT_BGRA_8_PACKED, Bgra32, 8, BayerRGGB},
        PixelFormatCase{ARV_PIXEL_FORMAT_RGB_12_PACKED, Rgb48, 12, BayerRGGB},
        PixelFormatCase{ARV_PIXEL_FORMAT_YUV_411_PACKED, Yuv411, 8, BayerRGGB},
        PixelFormatCase{ARV_PIXEL_FORMAT_YUV_422_PACKED, Yuv422, 8, BayerRGGB},
        PixelFormatCase{ARV_PIXEL_FORMAT_YUV_444_PACKED, Yuv444, 8, BayerRGGB},
        PixelFormatCase{ARV_PIXEL_FORMAT_MONO_10_PACKED, Mono10Packed, 10, BayerRGGB},
        PixelFormatCase{ARV_PIXEL_FORMAT_BAYER_GB_10_PACKED, Bayer10Packed, 10, BayerGBRG},
        PixelFormatCase{ARV_PIXEL_FORMAT_BAYER_RG_10P, Bayer10p, 10, BayerRGGB},
        PixelFormatCase{ARV_PIXEL_FORMAT_BAYER_BG_12P, Bayer12p, 12, BayerBGGR},
        PixelFormatCase{ARV_PIXEL_FORMAT_YUV_422_YUYV_PACKED, Yuv422Yuyv, 8, BayerRGGB},
        PixelFormatCase{0x010c0047, Mono12p, 12, BayerRGGB}, // Mono12p, which this Aravis does not name
    };
    for (const PixelFormatCase& expected : cases) {
        // Puts the code in hex, as headers list it, into the message of whichever check fails
        // within this pass of the loop.
        SCOPED_TRACE(testing::Message() << std::hex << expected.pfnc);
        const CameraPixelFormat* mapped = FindCameraPixelFormat(expected.pfnc);
        // Fatal, because the lines after it read through the pointer, and a code that is not in
        // the table gives null.
        ASSERT_TRUE(mapped);
        EXPECT_EQ(mapped->format, expected.format);
        EXPECT_EQ(mapped->bitDepth, expected.bitDepth);
        EXPECT_EQ(mapped->bayerPattern, expected.bayerPattern);
    }
}

// Every code of the program's table of camera formats against the one Aravis's installed
// headers give the same format, and every code's bits a pixel (PFNC keeps them in bits 16
// to 23) against the bytes the program's format takes. The names this Aravis does not
// define are listed, so that a new row is checked here too.
TEST(CameraPixelFormats, CodesAgreeWithAravisAndTheirBitsAPixel)
{
    // Keyed by the name the program's own table uses, so each of its rows can be looked up by
    // entry.name. Some names differ from Aravis's: YUV8_UYV stands against
    // ARV_PIXEL_FORMAT_YUV_444_PACKED.
    const std::map<std::string, uint32_t> aravis{
        {"Mono8", ARV_PIXEL_FORMAT_MONO_8},
        {"Mono10", ARV_PIXEL_FORMAT_MONO_10},
        {"Mono12", ARV_PIXEL_FORMAT_MONO_12},
        {"Mono14", ARV_PIXEL_FORMAT_MONO_14},
        {"Mono16", ARV_PIXEL_FORMAT_MONO_16},
        {"Mono10Packed", ARV_PIXEL_FORMAT_MONO_10_PACKED},
        {"Mono12Packed", ARV_PIXEL_FORMAT_MONO_12_PACKED},
        {"BayerGR8", ARV_PIXEL_FORMAT_BAYER_GR_8},
        {"BayerRG8", ARV_PIXEL_FORMAT_BAYER_RG_8},
        {"BayerGB8", ARV_PIXEL_FORMAT_BAYER_GB_8},
        {"BayerBG8", ARV_PIXEL_FORMAT_BAYER_BG_8},
        {"BayerGR10", ARV_PIXEL_FORMAT_BAYER_GR_10},
        {"BayerRG10", ARV_PIXEL_FORMAT_BAYER_RG_10},
        {"BayerGB10", ARV_PIXEL_FORMAT_BAYER_GB_10},
        {"BayerBG10", ARV_PIXEL_FORMAT_BAYER_BG_10},
        {"BayerGR12", ARV_PIXEL_FORMAT_BAYER_GR_12},
        {"BayerRG12", ARV_PIXEL_FORMAT_BAYER_RG_12},
        {"BayerGB12", ARV_PIXEL_FORMAT_BAYER_GB_12},
        {"BayerBG12", ARV_PIXEL_FORMAT_BAYER_BG_12},
        {"BayerGR16", ARV_PIXEL_FORMAT_BAYER_GR_16},
        {"BayerRG16", ARV_PIXEL_FORMAT_BAYER_RG_16},
        {"BayerGB16", ARV_PIXEL_FORMAT_BAYER_GB_16},
        {"BayerBG16", ARV_PIXEL_FORMAT_BAYER_BG_16},
        {"BayerGR12Packed", ARV_PIXEL_FORMAT_BAYER_GR_12_PACKED},
        {"BayerRG12Packed", ARV_PIXEL_FORMAT_BAYER_RG_12_PACKED},
        {"BayerGB12Packed", ARV_PIXEL_FORMAT_BAYER_GB_12_PACKED},
        {"BayerBG12Packed", ARV_PIXEL_FORMAT_BAYER_BG_12_PACKED},
        {"BayerGR10Packed", ARV_PIXEL_FORMAT_BAYER_GR_10_PACKED},
        {"BayerRG10Packed", ARV_PIXEL_FORMAT_BAYER_RG_10_PACKED},
        {"BayerGB10Packed", ARV_PIXEL_FORMAT_BAYER_GB_10_PACKED},
        {"BayerBG10Packed", ARV_PIXEL_FORMAT_BAYER_BG_10_PACKED},
        {"BayerGR10p", ARV_PIXEL_FORMAT_BAYER_GR_10P},
        {"BayerRG10p", ARV_PIXEL_FORMAT_BAYER_RG_10P},
        {"BayerGB10p", ARV_PIXEL_FORMAT_BAYER_GB_10P},
        {"BayerBG10p", ARV_PIXEL_FORMAT_BAYER_BG_10P},
        {"BayerGR12p", ARV_PIXEL_FORMAT_BAYER_GR_12P},
        {"BayerRG12p", ARV_PIXEL_FORMAT_BAYER_RG_12P},
        {"BayerGB12p", ARV_PIXEL_FORMAT_BAYER_GB_12P},
        {"BayerBG12p", ARV_PIXEL_FORMAT_BAYER_BG_12P},
        {"RGB8", ARV_PIXEL_FORMAT_RGB_8_PACKED},
        {"BGR8", ARV_PIXEL_FORMAT_BGR_8_PACKED},
        {"RGBa8", ARV_PIXEL_FORMAT_RGBA_8_PACKED},
        {"BGRa8", ARV_PIXEL_FORMAT_BGRA_8_PACKED},
        {"RGB10", ARV_PIXEL_FORMAT_RGB_10_PACKED},
        {"RGB12", ARV_PIXEL_FORMAT_RGB_12_PACKED},
        {"YUV411_8_UYYVYY", ARV_PIXEL_FORMAT_YUV_411_PACKED},
        {"YUV422_8_UYVY", ARV_PIXEL_FORMAT_YUV_422_PACKED},
        {"YUV8_UYV", ARV_PIXEL_FORMAT_YUV_444_PACKED},
        {"YUV422_8", ARV_PIXEL_FORMAT_YUV_422_YUYV_PACKED},
    };
    // These rows have no constant to be compared with. Their codes are still held to the lookups
    // and to the bits a pixel in the loop below.
    const std::set<std::string> notInAravis{
        "Mono10p",           "Mono12p",      "BayerGR14", "BayerRG14",
        "BayerGB14",         "BayerBG14",    "RGB16",     "YCbCr411_8_CbYYCrYY",
        "YCbCr422_8_CbYCrY", "YCbCr8_CbYCr", "YCbCr422_8"};
    // Names met so far. A repeated name shows at once through insert, and the final count depends
    // on there being no repeats.
    std::set<std::string> listed;
    for (const CameraPixelFormat& entry : CameraPixelFormats()) {
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(listed.insert(entry.name).second) << "listed twice";
        // A row must be in one of the two lists. A new format that is in neither fails here until
        // it is added to the list it belongs to.
        const auto known = aravis.find(entry.name);
        if (known != aravis.end())
            EXPECT_EQ(entry.pfnc, known->second) << std::hex << entry.pfnc;
        else
            EXPECT_TRUE(notInAravis.count(entry.name));
        // Compares addresses, not contents: both lookups must lead back to this very row. Two rows
        // sharing a code could not both pass, as a lookup by that code gives one of them.
        // Iterating by reference matters here, since a copy would have another address.
        EXPECT_EQ(FindCameraPixelFormat(entry.pfnc), &entry);
        EXPECT_EQ(FindCameraPixelFormat(entry.name), &entry);
        // Eight pixels take as many bytes as one takes bits.
        EXPECT_EQ(FrameBytes(entry.format, 8), ARV_PIXEL_FORMAT_BIT_PER_PIXEL(entry.pfnc));
    }
    // Every row was found in one of the two lists and none twice, so equal counts mean that no
    // listed name is absent from the table either. Without this, a row deleted from the table
    // would go unnoticed.
    EXPECT_EQ(listed.size(), aravis.size() + notInAravis.size());
}

// An unsupported code must answer null rather than the nearest relative: RGB_12_PACKED is accepted
// above, yet its blue-first twin is refused here.
TEST(CameraPixelFormats, RefusesFormatsThatWouldShowAsGarbage)
{
    // Planar and 3D data, blue-first 16-bit samples, Aravis's own codes, another colour
    // matrix (YCbCr601_422_8), and nonsense.
    const std::array<uint32_t, 7> refused{ARV_PIXEL_FORMAT_RGB_8_PLANAR,
                                          ARV_PIXEL_FORMAT_COORD3D_ABC_16,
                                          ARV_PIXEL_FORMAT_BGR_12_PACKED,
                                          ARV_PIXEL_FORMAT_CUSTOM_YUV_422_YUYV_PACKED,
                                          ARV_PIXEL_FORMAT_CUSTOM_BAYER_GR_12_PACKED,
                                          0x0210003e,
                                          0};
    for (uint32_t pfnc : refused)
        EXPECT_FALSE(FindCameraPixelFormat(pfnc)) << std::hex << pfnc;
}

TEST(CameraPixelFormats, FrameBytesCoverPackedAndWideFormats)
{
    // The second argument is the number of pixels, not a width, so callers multiply the two sides
    // first.
    EXPECT_EQ(FrameBytes(Mono8, 640 * 480), 640u * 480u);
    // Three samples of 16 bits make 6 bytes a pixel, so 4 pixels take 24.
    EXPECT_EQ(FrameBytes(Rgb48, 4), 24u);
    // Yuv411 shares its colour among four pixels and comes to 12 bits each: 4 * 12 / 8 = 6 bytes.
    EXPECT_EQ(FrameBytes(Yuv411, 4), 6u);
    // Two pixels share 3 bytes, so three pixels need 4.5, rounded up to 5. Rounding down would
    // leave a buffer one byte short.
    EXPECT_EQ(FrameBytes(Mono12Packed, 3), 5u); // a half group still needs its bytes
    // Ten bits a pixel with no padding: 3 pixels are 30 bits, rounded up to 4 bytes, and 4 pixels
    // are 40 bits, exactly 5.
    EXPECT_EQ(FrameBytes(Mono10p, 3), 4u);
    EXPECT_EQ(FrameBytes(Mono10p, 4), 5u);
    // The "Packed" 10-bit layout differs from the "p" one: it spends 12 bits a pixel, two pixels
    // in 3 bytes, so a single pixel needs 1.5 bytes, rounded up to 2.
    EXPECT_EQ(FrameBytes(Bayer10Packed, 1), 2u);
    // The pixel count is 2^62, which still fits in 64 bits; times 6 bytes it does not. Wrapped
    // round it would read as 2^63, so the answer is held at the largest value instead.
    EXPECT_EQ(FrameBytes(Rgb48, uint64_t(0x80000000) * 0x80000000), UINT64_MAX); // never wraps round
    // A value that is no format gives 0 bytes, whatever the number of pixels.
    EXPECT_EQ(FrameBytes(ImageFormatCount, 64), 0u);
}

TEST(UniqueIdTable, IdsAreStableAcrossTablesAndUniqueOnCollision)
{
    // Two identities whose FNV-1a hashes collide (found by a birthday search).
    const std::string first = "GigEVision|Vendor|Model|438461";
    const std::string second = "GigEVision|Vendor|Model|1166600";
    // The premise of the test. Should the hash function change, this pair would no longer collide
    // and the checks below would say nothing about collisions, so the test stops here.
    ASSERT_EQ(UniqueIdTable::Hash(first), UniqueIdTable::Hash(second));

    UniqueIdTable table;
    const uint32_t firstId = table.IdFor(first);
    // An identity whose hash is still free gets the hash itself as its id.
    EXPECT_EQ(firstId, UniqueIdTable::Hash(first));
    // The hash is taken by the first identity, so the second moves on to the next number.
    EXPECT_EQ(table.IdFor(second), firstId + 1);
    // Asking again gives the id handed out before; the collision in between has not moved it.
    EXPECT_EQ(table.IdFor(first), firstId);

    // A fresh table stands for another run of the program. The id comes from the text alone, so
    // nothing has to be stored between runs for it to stay the same.
    UniqueIdTable nextRun;
    EXPECT_EQ(nextRun.IdFor(first), firstId);

    // A flood of made-up identities fills the table, and then gets no ids; known ones keep theirs.
    for (size_t i = 0; i < UniqueIdTable::MaxIdentities; ++i)
        table.IdFor("flood|" + std::to_string(i));
    // 0 means that no id could be given, so callers must not take it for a camera's id. The table
    // already held two identities before the flood, so adding MaxIdentities more is sure to
    // overfill it.
    EXPECT_EQ(table.IdFor("one more"), 0u);
    EXPECT_EQ(table.IdFor(first), firstId);
}

// A GError code has meaning only within its domain, as each domain numbers its codes
// independently. The pair together picks the expected error.
struct ErrorCase {
    GQuark domain;
    int code;
    ErrorCode expected;
};

TEST(AravisErrors, MapsDeviceAndGenicamErrors)
{
    // The mapping is not one to one: a value out of range and an unknown enum entry both become
    // ErrOutOfRange. The last row comes from GLib's own I/O domain, outside Aravis, and ends as
    // the general ErrCameraFault.
    const std::array cases{
        ErrorCase{ARV_DEVICE_ERROR, ARV_DEVICE_ERROR_TIMEOUT, ErrTimeout},
        ErrorCase{ARV_DEVICE_ERROR, ARV_DEVICE_ERROR_NOT_CONNECTED, ErrUnplugged},
        ErrorCase{ARV_DEVICE_ERROR, ARV_DEVICE_ERROR_FEATURE_NOT_FOUND, ErrNotFound},
        ErrorCase{ARV_DEVICE_ERROR, ARV_DEVICE_ERROR_WRONG_FEATURE, ErrWrongType},
        ErrorCase{ARV_DEVICE_ERROR, ARV_DEVICE_ERROR_PROTOCOL_ERROR_ACCESS_DENIED, ErrAccessDenied},
        ErrorCase{ARV_DEVICE_ERROR, ARV_DEVICE_ERROR_NOT_CONTROLLER, ErrForbidden},
        ErrorCase{ARV_GC_ERROR, ARV_GC_ERROR_OUT_OF_RANGE, ErrOutOfRange},
        ErrorCase{ARV_GC_ERROR, ARV_GC_ERROR_ENUM_ENTRY_NOT_FOUND, ErrOutOfRange},
        ErrorCase{ARV_GC_ERROR, ARV_GC_ERROR_READ_ONLY, ErrForbidden},
        ErrorCase{ARV_GC_ERROR, ARV_GC_ERROR_INVALID_SYNTAX, ErrCameraFault},
        ErrorCase{G_IO_ERROR, G_IO_ERROR_FAILED, ErrCameraFault},
    };
    for (const ErrorCase& error : cases) {
        GError* made = g_error_new_literal(error.domain, error.code, "test");
        // A non-fatal check, so that the error below is freed even when the mapping is wrong. The
        // mapping only reads the error; it stays the caller's to free.
        EXPECT_EQ(ErrorFromGError(made), error.expected)
            << g_quark_to_string(error.domain) << ' ' << error.code;
        g_error_free(made);
    }
    // GLib reports success by leaving the error pointer null, so null has to map to success and
    // must not be read through.
    EXPECT_EQ(ErrorFromGError(nullptr), ErrSuccess);
}

TEST(AravisErrors, MapsBufferStatusToFrameStatus)
{
    // Damage is told apart by its kind: missing packets give ErrDataMissing, a wrong packet id
    // gives ErrDataLost. Aborted and cleared buffers both count as cancelled, since neither points
    // to a fault of the camera.
    const std::array<std::pair<int, ErrorCode>, 8> cases{{
        {ARV_BUFFER_STATUS_SUCCESS, ErrSuccess},
        {ARV_BUFFER_STATUS_MISSING_PACKETS, ErrDataMissing},
        {ARV_BUFFER_STATUS_ABORTED, ErrCancelled},
        {ARV_BUFFER_STATUS_CLEARED, ErrCancelled},
        {ARV_BUFFER_STATUS_TIMEOUT, ErrTimeout},
        {ARV_BUFFER_STATUS_SIZE_MISMATCH, ErrBufferTooSmall},
        {ARV_BUFFER_STATUS_WRONG_PACKET_ID, ErrDataLost},
        {ARV_BUFFER_STATUS_UNKNOWN, ErrCameraFault},
    }};
    for (const auto& [status, expected] : cases)
        EXPECT_EQ(ErrorFromBufferStatus(status), expected) << status;
}

TEST(TextField, CutsOnlyBetweenCharactersAndAlwaysTerminates)
{
    // Room for five bytes of text and the terminator, so "abcde" is the longest text that fits
    // whole.
    char field[6];
    EXPECT_TRUE(CopyTextField("abcde", field, sizeof field));
    EXPECT_STREQ(field, "abcde");
    // False reports that the text was cut. The field is still filled with what fits and is
    // terminated, so it can be used either way.
    EXPECT_FALSE(CopyTextField("abcdef", field, sizeof field));
    EXPECT_STREQ(field, "abcde");
    // Six bytes of text for five places. Cutting at the fifth would leave the lead byte 0xc3
    // alone, which is invalid UTF-8, so the cut moves back to four bytes.
    EXPECT_FALSE(CopyTextField("abcd\xc3\xa9", field, sizeof field)); // 'é' would be split
    EXPECT_STREQ(field, "abcd");
    // The text ends at its first null byte, even when the view goes on. What follows is not
    // counted as cut, so the answer is true.
    EXPECT_TRUE(CopyTextField(std::string_view("ab\0cd", 5), field, sizeof field));
    EXPECT_STREQ(field, "ab");
}

TEST(TextField, CameraTextsAreUtf8WithLatin1ForBytesThatAreNot)
{
    // A byte that is not part of valid UTF-8 is read as the Latin-1 character of the same number:
    // 0xfc is U+00FC, which UTF-8 writes as 0xc3 0xbc. Overlong forms, surrogates and numbers past
    // U+10FFFF look like UTF-8 but are not, so each of their bytes is converted by itself. The
    // last row needs its explicit length, as the literal alone would stop at the null.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Mono 12", "Mono 12"},
        {"Kamera \xc3\xbc \xe2\x82\xac \xf0\x9f\x93\xb7", "Kamera \xc3\xbc \xe2\x82\xac \xf0\x9f\x93\xb7"},
        {"Kamera \xfc", "Kamera \xc3\xbc"},                       // Latin-1
        {"\xc0\x80", "\xc3\x80\xc2\x80"},                         // overlong
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},             // a surrogate
        {"\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"}, // past U+10FFFF
        {"ab\xe2\x82", "ab\xc3\xa2\xc2\x82"},                     // cut short
        {std::string("ab\0cd", 5), "ab"},
    };
    for (const auto& [raw, utf8] : cases)
        EXPECT_EQ(TextFromCamera(raw), utf8) << raw;
}

// Builds a full GigE Vision discovery answer: an 8-byte header and 248 bytes of payload,
// big-endian. Offsets are written as 8 plus the place within the payload, so they can be compared
// with the standard's tables.
std::array<unsigned char, 256> DiscoveryAck(uint16_t requestId)
{
    // Starting from zeros sets the status to success and terminates the texts that are shorter
    // than their fields.
    std::array<unsigned char, 256> packet{};
    packet[3] = 0x03; // DISCOVERY_ACK
    packet[4] = 0x00;
    packet[5] = 248;
    // The high byte goes first. The parser compares this id with that of its own request to tell
    // which question was answered.
    packet[6] = static_cast<unsigned char>(requestId >> 8);
    packet[7] = static_cast<unsigned char>(requestId);
    std::memcpy(packet.data() + 8 + 72, "Vendor", 6);
    std::memcpy(packet.data() + 8 + 104, "Model", 5);
    // The field runs from 216 to 231 and the user name starts at 232. A reader that looked for a
    // terminator would run on and return the serial with "Name" attached.
    std::memset(packet.data() + 8 + 216, 'S', 16); // a serial that fills its field, unterminated
    std::memcpy(packet.data() + 8 + 232, "Name", 4);
    // The network half: MAC, IP configuration, address, mask, gateway.
    const unsigned char network[] = {0x00, 0x0c, 0xdf, 0x04, 0xa2, 0x51, 0, 0, 0, 7, 0, 0, 0, 6};
    // Six bytes of MAC at payload offset 10, then two 32-bit words: the supported IP
    // configuration, 7, at 16 and the current one, 6, at 20.
    std::memcpy(packet.data() + 8 + 10, network, sizeof network);
    const unsigned char addresses[][4] = {{172, 20, 0, 9}, {255, 255, 0, 0}, {172, 20, 0, 1}};
    // Each address sits in the last four bytes of a 16-byte slot, which puts them at 36, 52 and
    // 68. The last one ends at 72, where the vendor's name begins.
    for (int i = 0; i < 3; ++i)
        std::memcpy(packet.data() + 8 + 36 + 16 * i, addresses[i], 4);
    return packet;
}

TEST(GvcpProbe, ReadsTheIdentityOutOfADiscoveryAnswer)
{
    const auto packet = DiscoveryAck(7);
    const auto identity = GvcpProbe::ParseAck(packet.data(), packet.size(), 7);
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->vendor, "Vendor");
    EXPECT_EQ(identity->model, "Model");
    // Sixteen characters and no more: the length of the field ends the text where no null byte
    // does.
    EXPECT_EQ(identity->serial, std::string(16, 'S'));
    EXPECT_EQ(identity->userName, "Name");
    EXPECT_EQ(FormatMac(identity->mac), "00:0c:df:04:a2:51");
    EXPECT_EQ(identity->configSupported, 7u);
    EXPECT_EQ(identity->configCurrent, 6u);
    EXPECT_EQ(ipv4::Format(identity->address), "172.20.0.9");
    EXPECT_EQ(ipv4::Format(identity->mask), "255.255.0.0");
    EXPECT_EQ(ipv4::Format(identity->gateway), "172.20.0.1");

    EXPECT_FALSE(GvcpProbe::ParseAck(packet.data(), packet.size(), 8)) << "another request's answer";
    // The header still announces 248 bytes of payload, but only 192 follow it here. Reading the
    // serial at 216 would go past what was received.
    EXPECT_FALSE(GvcpProbe::ParseAck(packet.data(), 200, 7)) << "a cut packet";
    auto failed = packet;
    // Sets the low byte of the status at the front of the packet. The rest is still a good answer,
    // so the status alone has to turn it down.
    failed[1] = 0x01;
    EXPECT_FALSE(GvcpProbe::ParseAck(failed.data(), failed.size(), 7)) << "an error status";
}

TEST(GvcpClient, ReadsARegisterOutOfItsAcknowledge)
{
    // Big-endian throughout: status 0, READREG_ACK (0x0081), 4 bytes of payload, request id
    // 0x1234, then the register's value 0xcafe0002.
    const std::array<unsigned char, 12> ack{0, 0, 0x00, 0x81, 0, 4, 0x12, 0x34, 0xca, 0xfe, 0x00, 0x02};
    const auto reply = GvcpClient::ParseReadAck(ack.data(), ack.size(), 0x1234);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->outcome, GvcpClient::Outcome::Answered);
    EXPECT_EQ(reply->value, 0xcafe0002u);

    EXPECT_FALSE(GvcpClient::ParseReadAck(ack.data(), ack.size(), 0x1235)) << "another request's answer";
    // Ten bytes hold the header and half of the value, and half a value must not be returned as a
    // number.
    EXPECT_FALSE(GvcpClient::ParseReadAck(ack.data(), 10, 0x1234)) << "a cut answer";
    auto refused = ack;
    refused[0] = 0x80;
    refused[1] = 0x06; // access denied
    // A refusal may come as a bare header, so 8 bytes are enough here, though the length copied
    // from the good answer still says 4. The status therefore has to be judged before the value is
    // asked for.
    const auto denied = GvcpClient::ParseReadAck(refused.data(), 8, 0x1234);
    ASSERT_TRUE(denied);
    // A refusal is a result, while the two checks before it expect none. A caller can so tell a
    // camera that said no from a packet that was not its answer.
    EXPECT_EQ(denied->outcome, GvcpClient::Outcome::Refused);
}

TEST(GvcpLink, ForceIpCarriesTheMacAndAddressesWhereTheStandardPutsThem)
{
    const std::array<uint8_t, 6> mac{0x00, 0x0c, 0xdf, 0x04, 0xa2, 0x51};
    const auto packet =
        GvcpLink::ForceIpCommand(0x0102, mac, *ipv4::Parse("192.168.50.77"), *ipv4::Parse("255.255.255.0"),
                                 *ipv4::Parse("192.168.50.254"));
    // The whole packet is compared, reserved zeros included: 8 bytes of header and 56 of payload,
    // 64 in all. The MAC starts at byte 10, and the three addresses end their 16-byte slots at
    // bytes 28, 44 and 60.
    const std::vector<unsigned char> expected{
        0x42, 0x01, 0x00, 0x04, 0x00, 56,   0x01, 0x02, // key, ack asked for, FORCEIP_CMD, length, id
        0,    0,    0x00, 0x0c, 0xdf, 0x04, 0xa2, 0x51, // reserved, MAC
        0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 192, 168, 50,  77,   // the address
        0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 255, 255, 255, 0,    // the mask
        0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 192, 168, 50,  254}; // the gateway
    EXPECT_EQ(packet, expected);

    const std::array<unsigned char, 8> ack{0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x01, 0x02};
    // The parser hands back the status itself, so success is a present value of 0. Callers must
    // ask whether there is an answer and what it says as two separate questions.
    EXPECT_EQ(GvcpLink::ParseForceIpAck(ack.data(), ack.size(), 0x0102), 0u);
    EXPECT_FALSE(GvcpLink::ParseForceIpAck(ack.data(), ack.size(), 0x0103)) << "another request's answer";
    EXPECT_FALSE(GvcpLink::ParseForceIpAck(ack.data(), 7, 0x0102)) << "a cut answer";
    auto denied = ack;
    denied[0] = 0x80;
    denied[1] = 0x06;
    // The two status bytes are joined high byte first, 0x80 and 0x06 to 0x8006. A refusal is
    // passed on as a status, not dropped like a foreign packet.
    EXPECT_EQ(GvcpLink::ParseForceIpAck(denied.data(), denied.size(), 0x0102), 0x8006u);
    auto discovery = ack;
    // Turns the command into DISCOVERY_ACK (0x0003) while status and id still match, so the
    // command has to be checked as well.
    discovery[3] = 0x03;
    EXPECT_FALSE(GvcpLink::ParseForceIpAck(discovery.data(), discovery.size(), 0x0102)) << "not FORCEIP_ACK";
}

TEST(HostNetwork, ReadsTheArpTable)
{
    // The layout of Linux's /proc/net/arp. In the flags, 0x2 marks a complete entry and 0x4 a
    // permanent one.
    const char* table = "IP address       HW type     Flags       HW address            Mask     Device\n"
                        "192.168.50.30    0x1         0x2         9a:1c:22:0e:41:07     *        vhA\n"
                        "192.168.50.40    0x1         0x0         00:00:00:00:00:00     *        vhA\n"
                        "garbage line\n"
                        "10.50.0.9        0x1         0x6         9a:1c:22:0e:41:08     *        vhB\n";
    const auto entries = ParseArpTable(table);
    // Five lines give three entries: the heading and the garbage line are passed over without
    // ending the reading, and the unanswered address is kept, marked as not complete.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(ipv4::Format(entries[0].address), "192.168.50.30");
    EXPECT_TRUE(entries[0].complete);
    EXPECT_EQ(entries[0].device, "vhA");
    EXPECT_FALSE(entries[1].complete) << "an address nobody answered for";
    // The flags 0x6 are 0x2 and 0x4 together, so completeness is a matter of one bit; comparing
    // the flags with 0x2 would miss this entry.
    EXPECT_TRUE(entries[2].complete) << "a permanent entry";
}

TEST(HostNetwork, PicksTheNarrowestSubnetHoldingAnAddress)
{
    const std::vector<HostInterface> interfaces{
        {"wide", 2, *ipv4::Parse("10.0.0.1"), *ipv4::Parse("255.0.0.0")},
        {"narrow", 3, *ipv4::Parse("10.50.0.1"), *ipv4::Parse("255.255.255.0")},
    };
    EXPECT_EQ(InterfaceOnSubnet(interfaces, *ipv4::Parse("10.50.0.9"))->name, "narrow");
    EXPECT_EQ(InterfaceOnSubnet(interfaces, *ipv4::Parse("10.9.0.9"))->name, "wide");
    // An address in none of the subnets gives no interface, so callers have to check the result
    // before reading its name.
    EXPECT_FALSE(InterfaceOnSubnet(interfaces, *ipv4::Parse("172.20.0.9")));
}

// A sequence of frames and the totals it must lead to. The expected numbers stand in the order
// completed, incomplete, lost.
struct TallyCase {
    const char* name;
    std::vector<std::pair<uint64_t, bool>> frames; // block id, whole
    StreamStatistics expected;
};

TEST(FrameTally, CountsEveryFrameOnceByItsBlockId)
{
    // Losses are read from the steps between block ids: from 11 to 15 the frames 12, 13 and 14 are
    // missing. A 16-bit counter skips 0, so 65535, 1, 3 lacks just 2, while 70000 to 70003 is
    // beyond 16 bits and lacks two. When 21 arrives after 22, the loss counted for it is taken
    // back. Id 0 counts as an incomplete buffer but leaves the sequence alone, so 65460 to 65461
    // shows no gap.
    const TallyCase cases[] = {
        {"none lost", {{1, true}, {2, true}, {3, true}}, {3, 0, 0}},
        {"a camera already sending shows no loss at first", {{678, true}, {679, true}}, {2, 0, 0}},
        {"gaps count each frame missing", {{10, true}, {11, false}, {15, true}, {16, true}}, {3, 1, 3}},
        {"16-bit ids wrap from 65535 to 1", {{65534, true}, {65535, true}, {1, true}, {3, true}}, {4, 0, 1}},
        {"64-bit ids do not wrap", {{70000, true}, {70003, true}}, {2, 0, 2}},
        {"a frame that came late was not lost", {{20, true}, {22, true}, {21, false}, {23, true}}, {3, 1, 0}},
        {"a camera that counts afresh adds no loss", {{5000, true}, {1, true}, {2, true}}, {3, 0, 0}},
        {"a buffer without a block id is no frame's", {{65460, true}, {0, false}, {65461, true}}, {2, 1, 0}},
    };
    for (const TallyCase& test : cases) {
        // A new tally for each row, since it remembers the ids it has seen and would take the next
        // row's first frame for a jump.
        FrameTally tally;
        // The times are made up and passed in, 40 ms apart, so the test neither sleeps nor depends
        // on the speed of the machine.
        auto now = FrameTally::Clock::time_point{};
        for (const auto& [id, whole] : test.frames)
            tally.Count(id, whole, now += std::chrono::milliseconds(40));
        const StreamStatistics totals = tally.Totals();
        EXPECT_EQ(totals.completed, test.expected.completed) << test.name;
        EXPECT_EQ(totals.incomplete, test.expected.incomplete) << test.name;
        EXPECT_EQ(totals.lost, test.expected.lost) << test.name;
    }
}

TEST(FrameTally, TellsTheCamerasPaceWithLostFramesIncluded)
{
    FrameTally tally;
    const auto start = FrameTally::Clock::time_point{};
    // With no frames there is no span of time to divide by, and the answer is 0.
    EXPECT_EQ(tally.FramesPerSecond(), 0);
    tally.Count(100, true, start);
    tally.Count(102, true, start + std::chrono::milliseconds(80)); // one lost between
    tally.Count(125, true, start + std::chrono::milliseconds(1000));
    // The ids advance by 125 - 100 = 25 within one second, so the camera's pace is 25 although
    // just three frames arrived. Counting arrivals would give 2 intervals a second.
    EXPECT_NEAR(tally.FramesPerSecond(), 25.0, 1e-9);
}

using Bytes = std::vector<unsigned char>;

// An event command with a well-formed header around `payload`.
Bytes EventCommand(uint8_t flags, uint16_t command, const Bytes& payload)
{
    // The GVCP header is big-endian. Its length covers the payload alone, without these 8 bytes,
    // and the request id is fixed at 0x002a, which the acknowledge must repeat.
    Bytes packet{0x42,
                 flags,
                 uint8_t(command >> 8),
                 uint8_t(command),
                 uint8_t(payload.size() >> 8),
                 uint8_t(payload.size()),
                 0x00,
                 0x2a};
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

// Event id 0x0102, stream channel 3, block id 4, timestamp 5 << 32 | 6.
const Bytes Event{0, 0, 1, 2, 0, 3, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6};
// The same event in the 24-byte layout that flag 0x10 announces: the 16-bit block id is left at
// zero and a 64-bit one follows, ahead of the timestamp.
const Bytes ExtendedEvent{0, 0, 1, 2, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6};

TEST(EventPacket, ReadsEventsAndTheirDataAndTellsTheAcknowledge)
{
    std::vector<CameraEventRecord> events;
    // The packet is a temporary that dies at the end of this statement, so what Parse returns and
    // stores must not point into it.
    const auto command = EventPacket::Parse(
        EventCommand(0x01, 0xc0, Bytes(Event.begin(), Event.end())).data(), 8 + Event.size(), events, 16);
    ASSERT_TRUE(command);
    EXPECT_TRUE(command->ackRequired);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventId, 0x0102u);
    EXPECT_EQ(events[0].timestampHi, 5u);
    EXPECT_EQ(events[0].timestampLo, 6u);
    // An event without data of its own uses the first two data words for its block id and stream
    // channel.
    EXPECT_EQ(events[0].data[0], 4u) << "block id";
    EXPECT_EQ(events[0].data[1], 3u) << "stream channel";
    const auto ack = EventPacket::Ack(*command);
    // Success, EVENT_ACK (0x00c1), no payload, and the command's own request id, by which the
    // camera matches the acknowledge to its event.
    EXPECT_EQ(Bytes(ack.begin(), ack.end()), (Bytes{0, 0, 0x00, 0xc1, 0, 0, 0x00, 0x2a}));

    Bytes withData = Event;
    // Five bytes, one more than a word, to show how an incomplete word is read.
    withData.insert(withData.end(), {0xaa, 0xbb, 0xcc, 0xdd, 0xee});
    events.clear();
    const Bytes data = EventCommand(0x00, 0xc2, withData);
    ASSERT_TRUE(EventPacket::Parse(data.data(), data.size(), events, 16));
    ASSERT_EQ(events.size(), 1u);
    // With command 0xc2 the data words hold what follows the event, not the block id and channel.
    // They are big-endian, and the odd byte 0xee is filled up with zeros on its right.
    EXPECT_EQ(events[0].data[0], 0xaabbccddu);
    EXPECT_EQ(events[0].data[1], 0xee000000u);
    EXPECT_EQ(events[0].data[2], 0u);

    events.clear();
    Bytes three;
    for (int i = 0; i < 3; ++i)
        three.insert(three.end(), ExtendedEvent.begin(), ExtendedEvent.end());
    // Flag 0x10 without 0x01: extended ids, and no acknowledge asked for. The three events are
    // offered to a list with room for two.
    const Bytes extended = EventCommand(0x10, 0xc0, three);
    const auto unasked = EventPacket::Parse(extended.data(), extended.size(), events, 2);
    ASSERT_TRUE(unasked);
    EXPECT_FALSE(unasked->ackRequired);
    EXPECT_EQ(events.size(), 2u) << "no more than the room given";
    // The second event reads correctly only if the parser moved on by 24 bytes; a step of 16 would
    // land inside the first one.
    EXPECT_EQ(events[1].data[0], 4u);
    EXPECT_EQ(events[1].timestampLo, 6u);
}

// A USB3 Vision EVENT command: the GenCP header, then each event's size, id, timestamp, data.
Bytes UsbEvents(const std::vector<Bytes>& events)
{
    // The header's length counts the events without the 12 bytes of the header itself, so it has
    // to be known before they are appended.
    size_t length = 0;
    for (const Bytes& event : events)
        length += event.size();
    // "U3VC", no flags, EVENT_CMD, the length, request id 7.
    Bytes packet{0x55, 0x33, 0x56, 0x43, 0, 0, 0x00, 0x0c};
    // Little-endian, unlike the GVCP packets above. The length sits at bytes 8 and 9 and the first
    // event starts at byte 12; the tests that damage a packet rely on these places.
    packet.push_back(static_cast<unsigned char>(length & 0xff));
    packet.push_back(static_cast<unsigned char>(length >> 8));
    packet.push_back(7);
    packet.push_back(0);
    for (const Bytes& event : events) {
        for (unsigned char byte : event)
            packet.push_back(byte);
    }
    return packet;
}

Bytes UsbEvent(uint16_t id, uint64_t timestamp, const Bytes& data)
{
    // An event's size includes its own 12 bytes of size, id and timestamp: two bytes of data make
    // it 14, and an event without data is 12.
    const size_t size = 12 + data.size();
    Bytes event{static_cast<unsigned char>(size), static_cast<unsigned char>(size >> 8),
                static_cast<unsigned char>(id), static_cast<unsigned char>(id >> 8)};
    // Least significant byte first, so 0x0000000500000006 goes out as 6, 0, 0, 0, 5, 0, 0, 0.
    for (int i = 0; i < 8; ++i)
        event.push_back(static_cast<unsigned char>(timestamp >> (8 * i)));
    event.insert(event.end(), data.begin(), data.end());
    return event;
}

TEST(UsbEventChannel, ReadsEveryEventOfACommandWithItsData)
{
    // Nine bytes of data make the first event 21 bytes long, so the second starts at an odd place,
    // byte 33, and is found only by following the size.
    const Bytes packet = UsbEvents(
        {UsbEvent(0x9001, 0x0000000500000006, {1, 0, 0, 0, 2, 0, 0, 0, 9}), UsbEvent(0x4fff, 7, {})});
    std::vector<CameraEventRecord> events;
    ASSERT_EQ(UsbEventChannel::Parse(packet.data(), packet.size(), events, 16), 2u);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].eventId, 0x9001u);
    EXPECT_EQ(events[0].timestampHi, 5u);
    EXPECT_EQ(events[0].timestampLo, 6u);
    EXPECT_EQ(events[0].data[0], 1u);
    EXPECT_EQ(events[0].data[1], 2u);
    // Here the lone last byte, 9, is left out, whereas the GVCP parser above keeps an incomplete
    // word's bytes.
    EXPECT_EQ(events[0].data[2], 0u) << "a word cut short by the data's end reads zero";
    EXPECT_EQ(events[1].eventId, 0x4fffu);
    EXPECT_EQ(events[1].timestampLo, 7u);

    events.clear();
    // The return value counts the events in the command, not those stored: two were found while
    // one had room. A caller can see from the difference that some were dropped.
    ASSERT_EQ(UsbEventChannel::Parse(packet.data(), packet.size(), events, 1), 2u);
    EXPECT_EQ(events.size(), 1u) << "beyond the room, events are dropped";
}

TEST(UsbEventChannel, RefusesWhatIsNotAWellFormedEventCommand)
{
    // One event of 14 bytes in a packet of 26. The damaged copies below start from such a packet
    // and change a single field, so that each case tests one check.
    const Bytes good = UsbEvents({UsbEvent(1, 2, {3, 4})});
    Bytes magic = good;
    magic[0] = 0;
    Bytes command = good;
    command[6] = 0x01;
    Bytes length = good;
    // The header now claims 15 bytes where 14 follow.
    length[8] += 1;
    Bytes tooShort = UsbEvents({UsbEvent(1, 2, {})});
    // One less than the 12 bytes every event must have. A parser that trusted such sizes could
    // also be given 0 and would not move forward.
    tooShort[12] = 11;
    Bytes pastTheEnd = good;
    // The event's size becomes 15 and reaches one byte past the packet, while the header's length
    // is still right. The two lengths need separate checks.
    pastTheEnd[12] += 1;
    const std::vector<std::pair<const char*, Bytes>> cases{
        {"nothing", {}},
        {"less than a header", Bytes(good.begin(), good.begin() + 11)},
        {"another magic", magic},
        {"another command", command},
        {"a length that is not the packet's", length},
        {"no event", UsbEvents({})},
        {"an event shorter than its fields", tooShort},
        {"an event past the packet's end", pastTheEnd},
        {"a truncated packet", Bytes(good.begin(), good.end() - 1)},
    };
    // The empty case may pass a null pointer with size 0, so the size has to be tested before a
    // byte is read.
    for (const auto& [what, bytes] : cases) {
        std::vector<CameraEventRecord> events;
        EXPECT_FALSE(UsbEventChannel::Parse(bytes.data(), bytes.size(), events, 16)) << what;
        // A refused packet must leave no events behind, so callers need not clean up a half-read
        // list.
        EXPECT_TRUE(events.empty()) << what;
    }
}

TEST(EventPacket, RefusesWhatIsNotAWellFormedEventCommand)
{
    // A payload of 16 bytes in a packet of 24, the starting point for the damaged copies.
    const Bytes good = EventCommand(0x01, 0xc0, Event);
    Bytes wrongKey = good;
    wrongKey[0] = 0x43;
    Bytes longer = good;
    // The length byte goes to 17 here and to 15 in the next copy. Both are refused, so the length
    // must match the packet exactly and not merely fit in it.
    longer[5] += 1;
    Bytes shorter = good;
    shorter[5] -= 1;
    // The rows made by EventCommand have a correct length in the header, so they get past that
    // check and test the later ones: 15 bytes are no whole event, 16 are too few for an extended
    // one, and 8 bytes of a data command end before the event does.
    const std::vector<std::pair<const char*, Bytes>> cases{
        {"nothing", {}},
        {"less than a header", Bytes(good.begin(), good.begin() + 7)},
        {"another key", wrongKey},
        {"another command", EventCommand(0x01, 0x80, Event)},
        {"an acknowledge", EventCommand(0x01, 0xc1, Event)},
        {"a length past the packet", longer},
        {"a length short of the packet", shorter},
        {"no event", EventCommand(0x01, 0xc0, {})},
        {"part of an event", EventCommand(0x01, 0xc0, Bytes(Event.begin(), Event.end() - 1))},
        {"part of an extended event", EventCommand(0x10, 0xc0, Event)},
        {"data without its event", EventCommand(0x01, 0xc2, Bytes(Event.begin(), Event.begin() + 8))},
    };
    for (const auto& [what, packet] : cases) {
        std::vector<CameraEventRecord> events;
        EXPECT_FALSE(EventPacket::Parse(packet.data(), packet.size(), events, 16)) << what;
        EXPECT_TRUE(events.empty()) << what;
    }
}

TEST(CameraIoThread, GivesUpOnASlowCallAndRefusesMoreUntilItEnds)
{
    using namespace std::chrono_literals;
    CameraIoThread io;
    // Written by one thread while another may be reading it, hence atomic. The function below is
    // how Run learns, during its wait, that waiting has no more use.
    std::atomic<bool> lost{false};
    const auto hopeless = [&] { return lost.load(); };
    std::atomic<int> ran{0};
    // True means that the call was finished within its time, so its effect can be seen on the next
    // line.
    EXPECT_TRUE(io.Run([&] { ++ran; }, 1s, hopeless));
    EXPECT_EQ(ran, 1);

    std::mutex gate;
    // While the test holds this mutex, the next call is stuck on the I/O thread for as long as the
    // test wants, with no guess about sleeping times.
    std::unique_lock held(gate);
    const auto start = std::chrono::steady_clock::now();
    // Giving up ends the wait, not the call: it stays blocked on the I/O thread and still adds its
    // 1 once the mutex is free. What such a call refers to must therefore outlive the Run that
    // gave up on it.
    EXPECT_FALSE(io.Run(
        [&] {
            std::scoped_lock waits(gate);
            ++ran;
        },
        50ms, hopeless))
        << "a call that takes too long";
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    // This function must not run later either. It would add another 1 and the sum checked below
    // would be 13.
    EXPECT_FALSE(io.Run([&] { ++ran; }, 1s, hopeless)) << "refused at once while the slow call runs";
    // Unlike Run, Post accepts work while the slow call is blocked, and returns without waiting
    // for it. If it waited, the test would hang, because the mutex is released on the next line.
    io.Post([&] { ran += 10; });
    held.unlock();
    // The slow call ends, then what was posted; after that calls run again, in order.
    int seen = 0;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Run refuses until the slow call is over, so it is tried again every 10 ms. The deadline
    // turns a thread that never recovers into a failed test rather than an endless one.
    while (!io.Run([&] { seen = ran; }, 1s, hopeless) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    // 1 from the first call, 1 from the slow one and 10 from the posted one. A lower number would
    // mean that this call overtook the posted work.
    EXPECT_EQ(seen, 12);

    // A camera found lost is waited for no longer.
    std::unique_lock again(gate);
    // Declares the camera lost about 50 ms later, when the Run below is already expected to be
    // waiting on its blocked call.
    std::thread losing([&] {
        std::this_thread::sleep_for(50ms);
        lost = true;
    });
    const auto waited = std::chrono::steady_clock::now();
    EXPECT_FALSE(io.Run([&] { std::scoped_lock waits(gate); }, 10s, hopeless));
    // The call had 10 s to finish and could not, so coming back in under 5 s has to be the work of
    // the hopeless check and not of the time limit.
    EXPECT_LT(std::chrono::steady_clock::now() - waited, 5s);
    // A std::thread destroyed while still joinable ends the program, so it is joined before the
    // scope closes.
    losing.join();
    again.unlock();
}

} // namespace
} // namespace camlib::aravis
