// Attributes on Aravis's in-process fake device: the same GenICam description as the
// GigE Vision peer, without any network.

#include "camlib/aravis/AttributeAccess.h"
#include "GeneratedDescription.h"
#include "camlib/aravis/GObjectPtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace camlib::aravis {
namespace {

// Each test gets its own fake device from SetUp and wraps it in an AttributeAccess itself, because
// the second constructor argument, which allows or refuses writes, differs between tests.
class AttributeAccessTest : public testing::Test {
protected:
    void SetUp() override
    {
        GErrorSlot failure;
        m_device.reset(arv_fake_device_new("VT00", failure.out()));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // m_device without checking it again.
        ASSERT_TRUE(m_device) << (failure ? failure.get()->message : "no fake device");
    }

    // Copies the listed names into owned strings, so the result can be searched with std::count
    // and compared by value. A failed List leaves the count at 0 and gives an empty vector, which
    // the caller has to check before it uses front().
    std::vector<std::string> Names(AttributeAccess& access)
    {
        const char* const* names = nullptr;
        uint32_t count = 0;
        EXPECT_EQ(access.List(&names, &count), ErrSuccess);
        return std::vector<std::string>(names, names + count);
    }

    GObjectPtr<ArvDevice> m_device;
};

// One row of the expected results: the name to look up and the type, category path and flags that
// Info has to report for it.
struct AttributeCase {
    const char* name;
    uint32_t type;
    const char* category;
    uint32_t flags;
};

TEST_F(AttributeAccessTest, ListsFeaturesByCategoryWithTypesAndFlags)
{
    AttributeAccess access(m_device.get(), true);
    const auto names = Names(access);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "DeviceVendorName") << "the category tree's order";

    constexpr uint32_t ReadWrite = AttributeFlagRead | AttributeFlagWrite;
    const std::array cases{
        AttributeCase{"DeviceVendorName", AttributeTypeString, "/DeviceControl", AttributeFlagRead},
        AttributeCase{"Width", AttributeTypeUint32, "/ImageFormatControl", ReadWrite},
        AttributeCase{"PixelFormat", AttributeTypeEnum, "/ImageFormatControl", ReadWrite},
        AttributeCase{"AcquisitionStart", AttributeTypeCommand, "/AcquisitionControl", AttributeFlagWrite},
        AttributeCase{"ExposureTimeAbs", AttributeTypeFloat32, "/AcquisitionControl", ReadWrite},
        AttributeCase{"PayloadSize", AttributeTypeInt64, "/TransportLayerControl", AttributeFlagRead},
        AttributeCase{"TestRegister", AttributeTypeUint32, "/Debug", ReadWrite},
        // Outside the category tree: reachable by name, placed at the root, not listed.
        AttributeCase{"TestBoolean", AttributeTypeBoolean, "", ReadWrite},
        // The program's own names, mapped onto what the camera has.
        AttributeCase{"TotalBytesPerFrame", AttributeTypeUint32, "/TransportLayerControl", AttributeFlagRead},
        AttributeCase{"SensorBits", AttributeTypeUint32, "/ImageFormatControl", AttributeFlagRead},
        AttributeCase{"TimeStampFrequency", AttributeTypeUint32, "/TransportLayerControl", AttributeFlagRead},
    };
    // SCOPED_TRACE puts the row's name into each failure message. The ASSERT on Info ends the
    // whole test at the first row that cannot be looked up, since comparing an unfilled info would
    // only add noise.
    for (const AttributeCase& expected : cases) {
        SCOPED_TRACE(expected.name);
        AttributeInfo info{};
        ASSERT_EQ(access.Info(expected.name, &info), ErrSuccess);
        EXPECT_EQ(info.type, expected.type);
        EXPECT_STREQ(info.category, expected.category);
        EXPECT_EQ(info.flags, expected.flags);
    }
    // These names were all found through Info just above, so a count of 0 shows that List and
    // lookup by name cover different sets. Category nodes must not appear in the list either.
    for (const char* unlisted : {"TestBoolean", "TotalBytesPerFrame", "SensorBits", "TimeStampFrequency"})
        EXPECT_EQ(std::count(names.begin(), names.end(), unlisted), 0) << unlisted;
    for (const char* category : {"Root", "DeviceControl", "ImageFormatControl"})
        EXPECT_EQ(std::count(names.begin(), names.end(), category), 0) << category;
}

TEST_F(AttributeAccessTest, ImpactsFollowTheReversedNodeGraph)
{
    AttributeAccess access(m_device.get(), true);
    // Turns a null impact into an empty string, so the checks below can search and compare without
    // a null case. A failed Info also ends up as an empty string, but is reported here with the
    // name.
    auto impactOf = [&](const char* name) {
        AttributeInfo info{};
        EXPECT_EQ(access.Info(name, &info), ErrSuccess) << name;
        return std::string(info.impact == nullptr ? "" : info.impact);
    };
    // PayloadSize is computed from Width, Height and PixelFormat.
    EXPECT_NE(impactOf("Width").find("PayloadSize"), std::string::npos);
    EXPECT_NE(impactOf("PixelFormat").find("PayloadSize"), std::string::npos);
    // Both acquisition commands write the same register.
    EXPECT_EQ(impactOf("AcquisitionStart"), "AcquisitionStop");
    // A read-only result impacts nothing, and nothing impacts itself.
    EXPECT_EQ(impactOf("PayloadSize"), "");
    // This is a substring search, so it would also fail on another impacted name that merely
    // contains "Width".
    EXPECT_EQ(impactOf("Width").find("Width"), std::string::npos);
    // Whatever changes the payload size names the program's own name for it too.
    for (const char* name : {"Width", "Height", "PixelFormat"})
        EXPECT_NE(impactOf(name).find("TotalBytesPerFrame"), std::string::npos) << name;
}

// Descriptions generated for the test, served by the fake device.
class GeneratedDescriptionTest : public testing::Test {
protected:
    // The description file name is a setting of the whole process, not of one device. Without this
    // reset, fake devices created by later tests would load the generated description. TearDown
    // also runs after a failed assertion.
    void TearDown() override { arv_set_fake_camera_genicam_filename(nullptr); }

    // Writes the description to a file, creates a fake device from it and returns a writable
    // access to that device, or null if the device could not be created. Reset drops the fixture's
    // reference to an earlier device, so a test finishes with one access before it calls Open
    // again.
    std::unique_ptr<AttributeAccess> Open(const std::string& description)
    {
        // The file name has to be set before the device is created, because the new device takes
        // its description from it.
        arv_set_fake_camera_genicam_filename(
            test::WriteDescriptionFile(description, "vistrel-test-description.xml").c_str());
        GErrorSlot failure;
        m_device.reset(arv_fake_device_new("VT09", failure.out()));
        // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is
        // recorded here and the null result lets the caller's own ASSERT_TRUE stop the test.
        EXPECT_TRUE(m_device) << (failure ? failure.get()->message : "no fake device");
        return m_device ? std::make_unique<AttributeAccess>(m_device.get(), true) : nullptr;
    }

    // Lets a check read one field in a single expression. On failure the info stays zeroed and the
    // failure carries the feature's name.
    static AttributeInfo Info(AttributeAccess& access, const char* name)
    {
        AttributeInfo info{};
        EXPECT_EQ(access.Info(name, &info), ErrSuccess) << name;
        return info;
    }

    GObjectPtr<ArvDevice> m_device;
};

TEST_F(GeneratedDescriptionTest, FeaturesSharingARegisterImpactEachOtherUpToTheWholeTree)
{
    // Forty features on ten registers put every tenth feature on the same one: 3, 13, 23 and 33.
    // The expected impact of Feature3 is therefore the other three in ascending order, without
    // Feature3 itself.
    auto grouped = Open(test::SharedRegisterDescription(40, 10)); // four features a register
    ASSERT_TRUE(grouped);
    EXPECT_STREQ(Info(*grouped, "Feature3").impact, "Feature13,Feature23,Feature33");
    EXPECT_STREQ(Info(*grouped, "Feature3").category, "/Generated");

    // A thousand features on one register would each name all the others.
    auto shared = Open(test::SharedRegisterDescription(1000, 1));
    ASSERT_TRUE(shared);
    // The impact collapses to "/", the root of the tree, instead of listing 999 names. The first
    // and the last feature are both checked, so the shortcut cannot depend on a feature's
    // position.
    EXPECT_STREQ(Info(*shared, "Feature0").impact, "/");
    EXPECT_STREQ(Info(*shared, "Feature999").impact, "/");
}

TEST_F(GeneratedDescriptionTest, CategoriesNestedDeepKeepTheirFeaturesOnAShallowLevel)
{
    auto access = Open(test::NestedCategoryDescription(1000));
    ASSERT_TRUE(access);
    const char* const* names = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(access->List(&names, &count), ErrSuccess);
    // Limiting the depth must not lose features: all 1000 values are still listed, although most
    // of them sit below the deepest category that is kept.
    EXPECT_EQ(count, 1000u);
    EXPECT_STREQ(Info(*access, "Value0").category, "/Level0");
    const std::string deepest = Info(*access, "Value999").category;
    EXPECT_EQ(deepest, Info(*access, "Value100").category)
        << "every level past the deepest allowed shares it";
    // Each level adds one slash, as "/Level0" shows for the first, so 32 slashes mean a path of 32
    // levels. Value100 and Value999 both lie beyond that and share the path.
    EXPECT_EQ(std::count(deepest.begin(), deepest.end(), '/'), 32);
}

TEST_F(GeneratedDescriptionTest, FeaturesAravisCannotEvaluateAreLeftOutAndTheRestWork)
{
    // Aravis would recurse through a loop until the stack overflows, and abort on failing
    // to allocate a register's length.
    auto access = Open(test::LoopingDescription());
    ASSERT_TRUE(access);
    const char* const* names = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(access->List(&names, &count), ErrSuccess);
    // Comparing the whole vector checks the order as well as the absence of everything else.
    EXPECT_EQ(std::vector<std::string>(names, names + count),
              (std::vector<std::string>{"Width", "OffsetX", "Mode"}));
    // A feature that was left out has to look exactly like an unknown name, both when it is
    // described and when it is read, so no call gets as far as evaluating it.
    for (const char* looped :
         {"Bounded", "Pair1", "Pair2", "Itself", "Formula", "Entry", "Huge", "Negative", "OnHuge"}) {
        AttributeInfo info{};
        EXPECT_EQ(access->Info(looped, &info), ErrNotFound) << looped;
        uint32_t value = 0;
        EXPECT_EQ(access->GetUint(looped, &value), ErrNotFound) << looped;
    }

    // The offset is written before the range is read, because the maximum of 900 expected for
    // Width belongs to an offset of 100. It shows that range evaluation still works beside the
    // features left out.
    ASSERT_EQ(access->SetUint("OffsetX", 100), ErrSuccess);
    uint32_t min = 0;
    uint32_t max = 0;
    ASSERT_EQ(access->UintRange("Width", &min, &max), ErrSuccess);
    EXPECT_EQ(max, 900u);
    EXPECT_STREQ(Info(*access, "Mode").impact, "");
    EXPECT_EQ(access->SetEnum("Mode", "On"), ErrSuccess);
    char mode[8] = {};
    EXPECT_EQ(access->GetEnum("Mode", mode, sizeof mode, nullptr), ErrSuccess);
    EXPECT_STREQ(mode, "On");
}

TEST_F(AttributeAccessTest, ReadsAndWritesValuesOfEveryType)
{
    AttributeAccess access(m_device.get(), true);
    // The writes use ASSERT because the derived values below rest on them: 320 by 200 pixels at 2
    // bytes each for Mono16 make 128000 bytes a frame, and SensorBits has to follow the same
    // format with 16.
    ASSERT_EQ(access.SetUint("Width", 320), ErrSuccess);
    ASSERT_EQ(access.SetUint("Height", 200), ErrSuccess);
    ASSERT_EQ(access.SetEnum("PixelFormat", "Mono16"), ErrSuccess);
    uint32_t value = 0;
    EXPECT_EQ(access.GetUint("Width", &value), ErrSuccess);
    EXPECT_EQ(value, 320u);
    EXPECT_EQ(access.GetUint("TotalBytesPerFrame", &value), ErrSuccess);
    EXPECT_EQ(value, 320u * 200u * 2u);
    EXPECT_EQ(access.GetUint("SensorBits", &value), ErrSuccess);
    EXPECT_EQ(value, 16u);

    char text[256];
    EXPECT_EQ(access.GetEnum("PixelFormat", text, sizeof text, nullptr), ErrSuccess);
    EXPECT_STREQ(text, "Mono16");
    EXPECT_EQ(access.EnumChoices("PixelFormat", text, sizeof text, nullptr), ErrSuccess);
    // The comma in the searched text shows that the choices are joined by commas, and keeps a
    // longer name that begins with "Mono8" from matching.
    EXPECT_NE(std::string(text).find("Mono8,"), std::string::npos);
    EXPECT_EQ(access.GetString("DeviceVendorName", text, sizeof text, nullptr), ErrSuccess);
    EXPECT_STREQ(text, "Aravis");

    ASSERT_EQ(access.SetFloat("ExposureTimeAbs", 2000.0f), ErrSuccess);
    float exposure = 0;
    EXPECT_EQ(access.GetFloat("ExposureTimeAbs", &exposure), ErrSuccess);
    EXPECT_FLOAT_EQ(exposure, 2000.0f);

    bool flag = false;
    ASSERT_EQ(access.SetBool("TestBoolean", true), ErrSuccess);
    EXPECT_EQ(access.GetBool("TestBoolean", &flag), ErrSuccess);
    EXPECT_TRUE(flag);

    uint32_t min = 0;
    uint32_t max = 0;
    EXPECT_EQ(access.UintRange("Width", &min, &max), ErrSuccess);
    EXPECT_EQ(min, 1u);
    // The exact maximum is left open. It only has to admit the 320 that was accepted above.
    EXPECT_GE(max, 320u);
    EXPECT_EQ(access.CheckAvailable("Width"), ErrSuccess);
    EXPECT_EQ(access.CheckValue("Width"), ErrSuccess);
    EXPECT_EQ(access.Run("AcquisitionStop"), ErrSuccess);
}

// One failing call and the code it has to return. The call is a plain function pointer, so only
// lambdas without captures fit.
struct FaultCase {
    const char* what;
    ErrorCode expected;
    ErrorCode (*call)(AttributeAccess&);
};

TEST_F(AttributeAccessTest, FaultsGiveTheirCodes)
{
    // These are static because a lambda without captures can use variables of static storage
    // duration but not ordinary locals.
    static char text[256];
    static char tiny[4];
    static uint32_t value;
    const std::array cases{
        FaultCase{"unknown name", ErrNotFound,
                  [](AttributeAccess& a) { return a.GetUint("NoSuchThing", &value); }},
        FaultCase{"no name", ErrBadParameter, [](AttributeAccess& a) { return a.GetUint(nullptr, &value); }},
        FaultCase{"above the range", ErrOutOfRange,
                  [](AttributeAccess& a) { return a.SetUint("Width", 100000); }},
        FaultCase{"unknown choice", ErrOutOfRange,
                  [](AttributeAccess& a) { return a.SetEnum("PixelFormat", "NoSuchFormat"); }},
        FaultCase{"wrong accessor", ErrWrongType,
                  [](AttributeAccess& a) { return a.GetString("Width", text, sizeof text, nullptr); }},
        FaultCase{"enumeration as integer", ErrWrongType,
                  [](AttributeAccess& a) { return a.GetUint("PixelFormat", &value); }},
        FaultCase{"run a value", ErrWrongType, [](AttributeAccess& a) { return a.Run("Width"); }},
        FaultCase{"write a read-only feature", ErrForbidden,
                  [](AttributeAccess& a) { return a.SetString("DeviceVendorName", "x"); }},
        FaultCase{"write a derived value", ErrForbidden,
                  [](AttributeAccess& a) { return a.SetUint("SensorBits", 8); }},
        FaultCase{
            "buffer too small", ErrBufferTooSmall,
            [](AttributeAccess& a) { return a.GetString("DeviceVendorName", tiny, sizeof tiny, nullptr); }},
        FaultCase{"no out value", ErrBadParameter,
                  [](AttributeAccess& a) { return a.GetUint("Width", nullptr); }},
    };
    AttributeAccess access(m_device.get(), true);
    // EXPECT keeps the loop going after a mismatch, so one run reports every wrong code. The rows
    // share a single access, and a refused call must not disturb the next.
    for (const FaultCase& fault : cases)
        EXPECT_EQ(fault.call(access), fault.expected) << fault.what;
    // This has to follow the loop, since the "buffer too small" row fills the buffer. Its four
    // bytes hold the first three letters of "Aravis" and the terminator.
    EXPECT_STREQ(tiny, "Ara") << "a cut text stays terminated";
}

TEST_F(AttributeAccessTest, ReadOnlyAccessRefusesEveryWrite)
{
    AttributeAccess access(m_device.get(), false);
    AttributeInfo info{};
    ASSERT_EQ(access.Info("Width", &info), ErrSuccess);
    // Width is reported as writable when the access is opened with true, so the missing flag comes
    // from the access mode and not from the feature.
    EXPECT_EQ(info.flags & AttributeFlagWrite, 0u);
    EXPECT_EQ(access.SetUint("Width", 64), ErrForbidden);
    EXPECT_EQ(access.SetEnum("PixelFormat", "Mono8"), ErrForbidden);
    EXPECT_EQ(access.Run("AcquisitionStart"), ErrForbidden);
    uint32_t width = 0;
    // Refusing writes must leave reading intact.
    EXPECT_EQ(access.GetUint("Width", &width), ErrSuccess);
}

} // namespace
} // namespace camlib::aravis
