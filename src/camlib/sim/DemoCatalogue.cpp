// The cameras the program shows with --demo, and that tests drive.

#include "camlib/sim/SimulatedLibrary.h"

#include "camlib/sim/TestPattern.h"

#include <limits>

namespace camlib::sim {
namespace {

// Access flags for the table below. The volatile ones mark values that change without being
// written, such as counters, the temperature and the clock.
constexpr uint32_t R = AttributeFlagRead;
constexpr uint32_t RW = AttributeFlagRead | AttributeFlagWrite;
constexpr uint32_t RV = AttributeFlagRead | AttributeFlagVolatile;
constexpr uint32_t W = AttributeFlagWrite;

constexpr uint32_t Uint32Max = std::numeric_limits<uint32_t>::max();
constexpr int64_t Int64Max = std::numeric_limits<int64_t>::max();
// The offset may go this far either way from zero.
constexpr int64_t LargestTimeStampOffset = 1'000'000'000'000;
// Ticks per second, shown to the program as TimeStampFrequency.
constexpr uint32_t GigETickFrequency = 1'000'000;
constexpr uint32_t FireWireTickFrequency = 24'576'000;

// What sets one camera model apart from another.
struct Model {
    const char* name;
    // The sensor's size is the upper limit of the Width and Height attributes, so the starting
    // width and height below must not exceed it.
    uint32_t sensorWidth;
    uint32_t sensorHeight;
    uint32_t width;
    uint32_t height;
    // The starting format, which has to be among the choices that TestPattern offers for the
    // model's Bayer pattern.
    const char* pixelFormat;
    // Has to lie within 8 to 16, the range of the SensorBits attribute.
    uint32_t sensorBits;
    float frameRate;
    uint32_t tickFrequency;
    // A model that names no pattern gets this one, and so the same format choices as an RGGB
    // colour model.
    BayerPattern bayerPattern = BayerRGGB;
};

// Builds the attribute table that all the demo cameras share; only the values taken from the model
// differ. Numbers are given as start, least and greatest value.
std::vector<SimAttributeSpec> Attributes(const Model& m)
{
    using A = SimAttributeSpec;
    // Impact lists name what may change along with an attribute. An entry with a leading slash is
    // a category, so it stands for a group rather than one attribute.
    const std::string imageImpact = "TotalBytesPerFrame,/ImageFormat";
    const std::string acquisitionImpact = "AcquisitionStatus,StatFramesCompleted,StatFramesDropped";
    // Conditions and impacts refer to other attributes by their text, so renaming one means
    // changing each string that mentions it. AcquisitionFrameCount, for one, depends on
    // AcquisitionMode=MultiFrame and is unavailable at first, since the mode starts as Continuous;
    // ExposureValue starts available because ExposureMode starts as Manual. What sets the size or
    // layout of an image is locked while acquiring, so that frames keep one size during a run.
    return {
        A::Enum("AcquisitionMode", "/Acquisition", RW, "Continuous,SingleFrame,MultiFrame", "Continuous",
                "AcquisitionFrameCount")
            .LockedWhileAcquiring(),
        A::Uint32("AcquisitionFrameCount", "/Acquisition", RW, 10, 1, 65535)
            .AvailableWhen("AcquisitionMode=MultiFrame"),
        A::Command("AcquisitionStart", "/Acquisition", acquisitionImpact),
        A::Command("AcquisitionStop", "/Acquisition", acquisitionImpact),
        A::Enum("AcquisitionStatus", "/Acquisition", R, "Idle,Running", "Idle"),
        A::Float32("FrameRate", "/Acquisition", RW, m.frameRate, 1.0f, 120.0f),
        A::Enum("ExposureMode", "/Controls/Exposure", RW, "Manual,Auto", "Manual", "ExposureValue"),
        A::Uint32("ExposureValue", "/Controls/Exposure", RW, 10000, 10, 1000000)
            .AvailableWhen("ExposureMode=Manual"),
        A::Uint32("GainValue", "/Controls/Gain", RW, 0, 0, 24),
        A::Uint32("Width", "/ImageFormat", RW, m.width, 1, m.sensorWidth, imageImpact).LockedWhileAcquiring(),
        A::Uint32("Height", "/ImageFormat", RW, m.height, 1, m.sensorHeight, imageImpact)
            .LockedWhileAcquiring(),
        A::Enum("PixelFormat", "/ImageFormat", RW, TestPattern::FormatChoices(m.bayerPattern), m.pixelFormat,
                imageImpact)
            .LockedWhileAcquiring(),
        A::Uint32("TotalBytesPerFrame", "/ImageFormat", R, 0, 0, Uint32Max),
        A::Boolean("ReverseX", "/ImageFormat", RW, false),
        A::String("CameraName", "/Info", RW, m.name),
        A::String("FirmwareVersion", "/Info", R, "1.4.2"),
        A::Uint32("SensorBits", "/Info", R, m.sensorBits, 8, 16),
        A::Uint32("SensorWidth", "/Info", R, m.sensorWidth, 1, Uint32Max),
        A::Uint32("SensorHeight", "/Info", R, m.sensorHeight, 1, Uint32Max),
        A::Float32("DeviceTemperature", "/Info", RV, 38.0f, -40.0f, 125.0f),
        A::String("UserKey", "/Info", W, ""),
        A::Raw("VendorData", "/Info"),
        A::Uint32("StatFramesCompleted", "/Stats", RV, 0, 0, Uint32Max),
        A::Uint32("StatFramesDropped", "/Stats", RV, 0, 0, Uint32Max),
        A::Command("StatReset", "/Stats", "/Stats"),
        A::Uint32("PacketSize", "/Stream", RW, 8228, 576, 9014),
        A::Uint32("StreamBytesPerSecond", "/Stream", RW, 115000000, 1000000, 124000000),
        A::Boolean("AncillaryEnabled", "/Stream", RW, true),
        A::Uint32("TimeStampFrequency", "/Stream/TimeStamp", R, m.tickFrequency, 1, Uint32Max),
        A::Int64("TimeStampValue", "/Stream/TimeStamp", RV, 0, 0, Int64Max),
        A::Int64("TimeStampOffset", "/Stream/TimeStamp", RW, 0, -LargestTimeStampOffset,
                 LargestTimeStampOffset, "TimeStampValue"),
        A::Command("TimeStampReset", "/Stream/TimeStamp", "TimeStampValue"),
    };
}

// The address also chooses the interface: 0 makes a FireWire camera on interface 0, any other
// value a GigE camera on interface 1.
SimCameraSpec Camera(uint32_t uniqueId, const Model& model, const char* partNumber, const char* serialNumber,
                     uint32_t ipAddress)
{
    SimCameraSpec item;
    item.uniqueId = uniqueId;
    item.displayName = model.name;
    item.partNumber = partNumber;
    item.serialNumber = serialNumber;
    item.interfaceType = ipAddress != 0 ? InterfaceGigE : InterfaceFireWire;
    item.interfaceId = ipAddress != 0 ? 1 : 0;
    item.ipAddress = ipAddress;
    item.attributes = Attributes(model);
    item.bayerPattern = model.bayerPattern;
    return item;
}

} // namespace

std::vector<SimCameraSpec> SimulatedLibrary::DemoCatalogue()
{
    // The unique ids are fixed by hand and must differ from one another; the serial numbers follow
    // them, 101 being SIM-0101.
    std::vector<SimCameraSpec> cameras;
    cameras.push_back(
        Camera(101, {"SimCam GigE Mono", 1360, 1024, 1360, 1024, "Mono8", 12, 30.0f, GigETickFrequency},
               "SC-G1360M", "SIM-0101", Ipv4(192, 168, 1, 50)));

    // Starts with an image smaller than its sensor, 1280 x 960 of 2448 x 2048, so here the width
    // and height can be raised as well as lowered.
    cameras.push_back(Camera(
        102, {"SimCam GigE Colour", 2448, 2048, 1280, 960, "Bayer8", 14, 20.0f, GigETickFrequency, BayerRGGB},
        "SC-G2448C", "SIM-0102", Ipv4(192, 168, 1, 51)));

    // The one camera without an IP address, which makes it FireWire; its clock runs at the
    // FireWire rate to match.
    cameras.push_back(Camera(
        103, {"SimCam FireWire", 1024, 768, 1024, 768, "Yuv422", 12, 15.0f, FireWireTickFrequency, BayerGBRG},
        "SC-F1024C", "SIM-0103", 0));

    // Traits that Camera takes no parameter for are set on a named item before it is moved into
    // the list.
    auto monitor = Camera(104, {"SimCam Monitor", 640, 480, 640, 480, "Mono8", 12, 30.0f, GigETickFrequency},
                          "SC-G0640M", "SIM-0104", Ipv4(192, 168, 1, 52));
    monitor.refusesFullAccess = true;
    cameras.push_back(std::move(monitor));

    auto noPort =
        Camera(105, {"SimCam Compact", 800, 600, 800, 600, "Rgb24", 12, 25.0f, GigETickFrequency, BayerBGGR},
               "SC-G0800C", "SIM-0105", Ipv4(192, 168, 1, 53));
    noPort.hasSerialPort = false;
    cameras.push_back(std::move(noPort));

    auto remote = Camera(
        106, {"SimCam Remote", 1600, 1200, 1600, 1200, "Bayer16", 12, 10.0f, GigETickFrequency, BayerGRBG},
        "SC-G1600C", "SIM-0106", Ipv4(192, 168, 1, 60));
    // Part of the catalogue from the beginning, but not connected until something connects it.
    remote.connectedAtStart = false;
    cameras.push_back(std::move(remote));

    // Fresh from its box: no DHCP server answered it, so it took a link-local address.
    auto stray =
        Camera(107, {"SimCam GigE Stray", 1280, 1024, 1280, 1024, "Mono8", 12, 30.0f, GigETickFrequency},
               "SC-G1280M", "SIM-0107", Ipv4(169, 254, 33, 7));
    stray.subnetMask = Ipv4(255, 255, 0, 0);
    cameras.push_back(std::move(stray));
    return cameras;
}

} // namespace camlib::sim
