/*
 * Tests the camera library's attribute interface against simulated cameras: listing and describing
 * attributes, typed reads and writes, commands, and the error code each kind of misuse gives. The
 * fixture opens one camera before each test, and the tests reach it through `library` and
 * `camera`. Several tests depend on the order of their calls, because a value set earlier changes
 * what a later call may do or returns.
 */
#include "SimFixture.h"

#include <functional>
#include <set>
#include <string>
#include <thread>

namespace simtest {
namespace {

using namespace camlib;

class Attributes : public SimFixture {
protected:
    // The base fixture has to be ready before Open is called on it.
    void SetUp() override
    {
        SimFixture::SetUp();
        camera = Open(MonoGigE);
    }
    // Reads an enum as text. A failed read is recorded with the attribute's name but does not end
    // the test, so the caller's own comparison still runs.
    std::string Enum(const char* name)
    {
        char text[64] = {};
        EXPECT_EQ(library.GetEnumValue(camera, name, text, sizeof text, nullptr), ErrSuccess) << name;
        return text;
    }
    // Like Enum, goes on after a failed read; the value starts at 0 so that the result is defined.
    uint32_t Uint(const char* name)
    {
        uint32_t value = 0;
        EXPECT_EQ(library.GetUintValue(camera, name, &value), ErrSuccess) << name;
        return value;
    }

    CameraHandle camera = nullptr;
};

// Walks the attribute list of four cameras and collects the names and type numbers seen. The
// required names are a minimum, so a camera may list more, while the set of types must match
// exactly.
TEST_F(Attributes, EveryDemoCameraDescribesEveryAttributeAndCoversEveryType)
{
    const std::set<std::string> required = {"Width",
                                            "Height",
                                            "PixelFormat",
                                            "TotalBytesPerFrame",
                                            "PacketSize",
                                            "SensorBits",
                                            "TimeStampFrequency",
                                            "FrameRate",
                                            "ExposureValue",
                                            "GainValue",
                                            "DeviceTemperature",
                                            "StatFramesCompleted",
                                            "CameraName",
                                            "AcquisitionMode",
                                            "ReverseX",
                                            "TimeStampValue",
                                            "AcquisitionStart",
                                            "AcquisitionStop"};
    for (uint32_t uniqueId : {MonoGigE, ColourGigE, FireWire, NoSerialPort}) {
        SCOPED_TRACE(uniqueId);
        // The fixture already holds MonoGigE open, so its handle is used again and the other three
        // are opened here.
        const CameraHandle handle = uniqueId == MonoGigE ? camera : Open(uniqueId);
        const char* const* names = nullptr;
        uint32_t count = 0;
        ASSERT_EQ(library.ListAttributes(handle, &names, &count), ErrSuccess);
        // Both sets are made anew for each camera, so one camera cannot make up for what another
        // lacks.
        std::set<std::string> seen;
        std::set<uint32_t> types;
        for (uint32_t i = 0; i < count; ++i) {
            AttributeInfo info{};
            ASSERT_EQ(library.GetAttributeInfo(handle, names[i], &info), ErrSuccess) << names[i];
            // Fatal, unlike the category check below, which would otherwise read through a null
            // pointer.
            ASSERT_NE(info.category, nullptr);
            ASSERT_NE(info.impact, nullptr);
            EXPECT_EQ(info.category[0], '/') << names[i];
            seen.insert(names[i]);
            types.insert(info.type);
        }
        for (const auto& name : required) {
            EXPECT_TRUE(seen.count(name)) << name;
        }
        // Compared as whole sets: it fails when a camera has no attribute of one of these types,
        // and also when it reports another number, such as 2.
        EXPECT_EQ(types, (std::set<uint32_t>{0, 1, 3, 4, 5, 6, 7, 8}));
    }
}

// Runs a table of calls, each with the one error code it must give. The codes tell the causes
// apart: an unknown name, a wrong accessor, a value out of range, a forbidden write and an
// unavailable attribute all differ.
TEST_F(Attributes, AccessIsCheckedByNameTypeFlagsRangeAndAvailability)
{
    uint32_t u = 0;
    float f = 0;
    int64_t i = 0;
    bool b = false;
    // Eight bytes are too few for the list of pixel formats, which the "buffer too small" case
    // needs.
    char text[8] = {};
    // Filled in although that call fails: the full length of the list with its terminating zero,
    // so a list of just "Mono8" would give 6. A caller can use it to size a second try.
    uint32_t needed = 0;
    // The rows run from top to bottom and share one camera. The lambdas capture by reference, so
    // what they read is left in the locals above. Width is tried on both sides of its limit, 1360
    // accepted and 1361 refused, and "mono8" shows that the names of choices are case-sensitive,
    // as "Mono8" is accepted in a later test.
    const struct {
        const char* what;
        std::function<ErrorCode()> call;
        ErrorCode expected;
    } cases[] = {
        {"unknown name", [&] { return library.GetUintValue(camera, "NoSuchThing", &u); }, ErrNotFound},
        {"wrong accessor", [&] { return library.GetFloatValue(camera, "Width", &f); }, ErrWrongType},
        {"enum read as string",
         [&] { return library.GetStringValue(camera, "PixelFormat", text, 8, nullptr); }, ErrWrongType},
        {"below the range", [&] { return library.SetUintValue(camera, "Width", 0); }, ErrOutOfRange},
        {"above the range", [&] { return library.SetUintValue(camera, "Width", 1361); }, ErrOutOfRange},
        {"at the top of the range", [&] { return library.SetUintValue(camera, "Width", 1360); }, ErrSuccess},
        {"float above the range", [&] { return library.SetFloatValue(camera, "FrameRate", 500.0f); },
         ErrOutOfRange},
        {"int64 below the range",
         [&] { return library.SetInt64Value(camera, "TimeStampOffset", -2000000000000); }, ErrOutOfRange},
        {"not a choice", [&] { return library.SetEnumValue(camera, "PixelFormat", "mono8"); }, ErrOutOfRange},
        {"writing a read-only one", [&] { return library.SetUintValue(camera, "SensorBits", 8); },
         ErrForbidden},
        {"reading a write-only one",
         [&] { return library.GetStringValue(camera, "UserKey", text, 8, nullptr); }, ErrBadParameter},
        {"writing a write-only one", [&] { return library.SetStringValue(camera, "UserKey", "secret"); },
         ErrSuccess},
        {"unavailable", [&] { return library.GetUintValue(camera, "AcquisitionFrameCount", &u); },
         ErrUnavailable},
        {"boolean", [&] { return library.SetBoolValue(camera, "ReverseX", true); }, ErrSuccess},
        {"boolean read", [&] { return library.GetBoolValue(camera, "ReverseX", &b); }, ErrSuccess},
        {"int64 read", [&] { return library.GetInt64Value(camera, "TimeStampValue", &i); }, ErrSuccess},
        {"buffer too small", [&] { return library.GetEnumChoices(camera, "PixelFormat", text, 8, &needed); },
         ErrBadParameter},
        {"bad handle", [&] { return library.GetUintValue(reinterpret_cast<CameraHandle>(8), "Width", &u); },
         ErrBadHandle},
    };
    for (const auto& c : cases) {
        // The label names the row that failed, and the remaining rows still run.
        EXPECT_EQ(c.call(), c.expected) << c.what;
    }
    // Set by the "boolean read" row, which comes after the row that writes true to ReverseX, so
    // this checks the round trip.
    EXPECT_TRUE(b);
    // The frame record's formats by their names, the later ones by the names cameras give them.
    EXPECT_EQ(needed, std::string("Mono8,Mono16,Bayer8,Bayer16,Rgb24,Rgb48,Yuv411,Yuv422,Yuv444,Bgr24,Rgba32,"
                                  "Bgra32,Mono12Packed,Bayer12Packed,Mono10p,Mono12p,Mono10Packed,BayerRG10p,"
                                  "BayerRG12p,BayerRG10Packed,YUV422_8,YCbCr422_8")
                              .size() +
                          1);
}

// The frame count can be used once the mode is MultiFrame. The same attribute is checked before
// and after the switch, so the change of mode is what makes the difference.
TEST_F(Attributes, AvailabilityFollowsTheAttributeItDependsOn)
{
    EXPECT_EQ(library.CheckAttributeAvailable(camera, "AcquisitionFrameCount"), ErrUnavailable);
    ASSERT_EQ(library.SetEnumValue(camera, "AcquisitionMode", "MultiFrame"), ErrSuccess);
    EXPECT_EQ(library.CheckAttributeAvailable(camera, "AcquisitionFrameCount"), ErrSuccess);
    EXPECT_EQ(library.SetUintValue(camera, "AcquisitionFrameCount", 3), ErrSuccess);

    // The link is described from the other side as well: the mode's `impact` names the attribute
    // it affects.
    AttributeInfo info{};
    ASSERT_EQ(library.GetAttributeInfo(camera, "AcquisitionMode", &info), ErrSuccess);
    EXPECT_STREQ(info.impact, "AcquisitionFrameCount");
}

// Sets a format while stopped, checks that it is locked during acquisition, then checks that it
// can be changed after the stop. The frame size is read before and after to show that it follows
// the format.
TEST_F(Attributes, ImageFormatIsLockedWhileAcquiringAndSizesFollowIt)
{
    AttributeInfo info{};
    ASSERT_EQ(library.GetAttributeInfo(camera, "PixelFormat", &info), ErrSuccess);
    EXPECT_STREQ(info.category, "/ImageFormat");
    EXPECT_STREQ(info.impact, "TotalBytesPerFrame,/ImageFormat");
    ASSERT_EQ(library.GetAttributeInfo(camera, "AcquisitionStart", &info), ErrSuccess);
    EXPECT_STREQ(info.category, "/Acquisition");
    EXPECT_EQ(info.type, AttributeTypeCommand);

    ASSERT_EQ(library.SetEnumValue(camera, "PixelFormat", "Mono16"), ErrSuccess);
    ASSERT_EQ(library.SetUintValue(camera, "Width", 100), ErrSuccess);
    // Width 100 by height 1024 at 2 bytes for each Mono16 pixel: 204800 bytes. The height is the
    // camera's own, as the test has not set it.
    EXPECT_EQ(Uint("TotalBytesPerFrame"), 100u * 1024 * 2);

    ASSERT_EQ(library.RunCommand(camera, "AcquisitionStart"), ErrSuccess);
    EXPECT_EQ(library.RunCommand(camera, "AcquisitionStart"), ErrForbidden) << "already running";
    EXPECT_EQ(Enum("AcquisitionStatus"), "Running");
    // The new width differs from the current 100, so a write that slipped through would show in
    // the frame size checked at the end.
    EXPECT_EQ(library.SetUintValue(camera, "Width", 200), ErrForbidden);
    EXPECT_EQ(library.SetUintValue(camera, "Height", 200), ErrForbidden);
    EXPECT_EQ(library.SetEnumValue(camera, "PixelFormat", "Mono8"), ErrForbidden);
    EXPECT_EQ(library.SetUintValue(camera, "GainValue", 3), ErrSuccess) << "not an image format attribute";

    ASSERT_EQ(library.RunCommand(camera, "AcquisitionStop"), ErrSuccess);
    EXPECT_EQ(library.SetEnumValue(camera, "PixelFormat", "Mono8"), ErrSuccess);
    // One byte a pixel now, 102400 in all. The factor 100 also shows that the refused width of 200
    // left no trace.
    EXPECT_EQ(Uint("TotalBytesPerFrame"), 100u * 1024);
}

// Setting a value checks it against its own range, while CheckAttributeValue also weighs it
// against related attributes. At 30 frames a second the period is about 33333 microseconds, less
// than the exposure of 100000, so both attributes are flagged. At 5 frames it is 200000 and the
// exposure fits.
TEST_F(Attributes, AnExposureLongerThanTheFramePeriodIsFlagged)
{
    ASSERT_EQ(library.SetFloatValue(camera, "FrameRate", 30.0f), ErrSuccess);
    ASSERT_EQ(library.SetUintValue(camera, "ExposureValue", 100000), ErrSuccess) << "within its own range";
    EXPECT_EQ(library.CheckAttributeValue(camera, "ExposureValue"), ErrOutOfRange);
    EXPECT_EQ(library.CheckAttributeValue(camera, "FrameRate"), ErrOutOfRange);
    // Changing the rate alone clears the conflict; the exposure is not written again.
    ASSERT_EQ(library.SetFloatValue(camera, "FrameRate", 5.0f), ErrSuccess);
    EXPECT_EQ(library.CheckAttributeValue(camera, "ExposureValue"), ErrSuccess);
    EXPECT_EQ(library.CheckAttributeValue(camera, "Width"), ErrSuccess);
}

// Two reads of the time stamp with a pause between them must differ, which a stored value would
// not do.
TEST_F(Attributes, VolatileValuesAreComputedWhenRead)
{
    int64_t first = 0;
    int64_t second = 0;
    ASSERT_EQ(library.GetInt64Value(camera, "TimeStampValue", &first), ErrSuccess);
    // Sleeps for at least 5 ms, some 5000 ticks at the frequency of 1000000 checked below, so the
    // strict comparison has ample room.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(library.GetInt64Value(camera, "TimeStampValue", &second), ErrSuccess);
    EXPECT_GT(second, first);
    EXPECT_EQ(Uint("TimeStampFrequency"), 1000000u);

    float temperature = 0;
    ASSERT_EQ(library.GetFloatValue(camera, "DeviceTemperature", &temperature), ErrSuccess);
    // A range and not an exact figure, since the reading may vary.
    EXPECT_GT(temperature, 30.0f);
    EXPECT_LT(temperature, 50.0f);
    AttributeInfo info{};
    ASSERT_EQ(library.GetAttributeInfo(camera, "DeviceTemperature", &info), ErrSuccess);
    // An exact match of the flags, so a write flag or any other extra one would fail the test.
    EXPECT_EQ(info.flags, AttributeFlagRead | AttributeFlagVolatile);
}

} // namespace
} // namespace simtest
