/*
 * Plays one camera from memory: attribute requests go through the checks of the attribute table,
 * register requests to the serial port or a plain map. Plug puts the camera in its starting state;
 * Run starts and stops acquisition, and NextFrame numbers the frames and ends a limited run. Both
 * queue events with Raise until TakeRaisedEvents collects them. Status, counters, temperature and
 * time are not kept current in the table; UpdateComputed writes them into the entry just before a
 * getter reads it. Shape, FramePeriod and Ticks derive their results from the current attribute
 * values.
 */
#include "camlib/sim/SimCamera.h"

#include "camlib/sim/TestPattern.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <utility>

namespace camlib::sim {
namespace {

// The attributes whose meaning the camera knows; a catalogue may leave any of them out.
constexpr const char* Width = "Width";
constexpr const char* Height = "Height";
constexpr const char* PixelFormat = "PixelFormat";
constexpr const char* SensorBits = "SensorBits";
constexpr const char* FrameRate = "FrameRate";
constexpr const char* ExposureValue = "ExposureValue";
constexpr const char* PacketSize = "PacketSize";
constexpr const char* AncillaryEnabled = "AncillaryEnabled";
constexpr const char* AcquisitionMode = "AcquisitionMode";
constexpr const char* AcquisitionFrameCount = "AcquisitionFrameCount";
constexpr const char* TimeStampFrequency = "TimeStampFrequency";
constexpr const char* TimeStampOffset = "TimeStampOffset";

constexpr uint32_t DefaultWidth = 640;
constexpr uint32_t DefaultHeight = 480;
constexpr uint32_t DefaultSensorBits = 12;
constexpr float DefaultFrameRate = 30;
constexpr float SlowestFrameRate = 0.1f;
constexpr float FastestFrameRate = 10000;
constexpr uint32_t DefaultTickFrequency = 1000000;
constexpr double MicrosecondsPerSecond = 1e6;
constexpr uint32_t LongestText = 255;
constexpr uint64_t NanosecondsPerSecond = 1000000000;

constexpr float IdleTemperature = 38.0f;
constexpr float AcquiringWarmth = 4.0f;
constexpr float TemperatureSwing = 0.75f;
constexpr double TemperaturePeriodSeconds = 60;
constexpr float MilliDegrees = 1000;

// Reports the size with the terminating null even when the copy fails, so a caller can pass a null
// buffer to learn it: "Idle" needs 5. A buffer that is too small is left untouched.
ErrorCode CopyText(const std::string& text, char* buffer, uint32_t size, uint32_t* length)
{
    if (length != nullptr) {
        *length = uint32_t(text.size() + 1);
    }
    if (buffer == nullptr || size < text.size() + 1) {
        return ErrBadParameter;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return ErrSuccess;
}

} // namespace

// Members are initialised in the order the class declares them, so m_spec must come before
// m_attributes and m_serial, and m_clockOrigin before m_poweredUp. The serial device's function
// returns the text it is given.
SimCamera::SimCamera(SimCameraSpec item)
    : m_spec(std::move(item)), m_attributes(m_spec.attributes), m_serial(m_spec.hasSerialPort),
      m_serialDevice([](std::string_view sent) { return std::string(sent); }), m_clockOrigin(Clock::now()),
      m_poweredUp(m_clockOrigin)
{
}

// Earlier writes to attributes and registers, uncollected events and the frame counters are gone
// after this. One clock reading serves both origins, so time stamps and temperature start
// together.
void SimCamera::Plug()
{
    m_connected = true;
    m_acquiring = false;
    m_framesLeft = m_produced = m_delivered = m_dropped = 0;
    m_attributes.Reset();
    m_serial.Reset();
    m_registers.clear();
    m_raised.clear();
    m_clockOrigin = m_poweredUp = Clock::now();
}

// Ends acquisition without raising an end event; attribute values and counters keep their state
// until the next Plug.
void SimCamera::Unplug()
{
    m_connected = false;
    m_acquiring = false;
}

ErrorCode SimCamera::GetInfo(const char* name, AttributeInfo* info) const
{
    if (name == nullptr || info == nullptr) {
        return ErrBadParameter;
    }
    const SimAttributeSpec* item = m_attributes.Find(name);
    if (item == nullptr) {
        return ErrNotFound;
    }
    // The pointers handed out must outlive later writes, so they refer to the catalogue's texts
    // and not to the current copy, whose strings can be reallocated.
    const SimAttributeSpec& described = m_attributes.Described(*item);
    *info = AttributeInfo{};
    info->type = described.type;
    info->flags = described.flags;
    info->category = described.category.c_str();
    info->impact = described.impact.c_str();
    return ErrSuccess;
}

ErrorCode SimCamera::CheckAvailable(const char* name) const
{
    if (name == nullptr) {
        return ErrBadParameter;
    }
    const SimAttributeSpec* item = m_attributes.Find(name);
    if (item == nullptr) {
        return ErrNotFound;
    }
    return m_attributes.IsAvailable(*item) ? ErrSuccess : ErrUnavailable;
}

// A value that was valid when written may stop being so when another changes: an
// exposure longer than the frame period, or a frame rate too fast for the exposure.
ErrorCode SimCamera::CheckValue(const char* name) const
{
    const ErrorCode available = CheckAvailable(name);
    if (available != ErrSuccess) {
        return available;
    }
    // CheckAvailable has already ruled out a null or unknown name, so this lookup succeeds.
    const SimAttributeSpec& item = *m_attributes.Find(name);
    bool valid = true;
    switch (item.type) {
    case AttributeTypeUint32:
    case AttributeTypeInt64:
        valid = item.integer >= item.minimum && item.integer <= item.maximum;
        break;
    case AttributeTypeFloat32:
        valid = item.real >= item.realMinimum && item.real <= item.realMaximum;
        break;
    case AttributeTypeEnum:
        valid = SimAttributes::IsChoice(item, item.text);
        break;
    default:
        break;
    }
    // The setters check a value only against its own limits, so the pair is compared here. At 30
    // frames a second the period is 33333 microseconds, so an exposure of 40000 makes both
    // attributes report ErrOutOfRange.
    const double exposure = double(m_attributes.Integer(ExposureValue, 0));
    const double period = MicrosecondsPerSecond / m_attributes.Real(FrameRate, DefaultFrameRate);
    if ((item.name == ExposureValue || item.name == FrameRate) && exposure > period) {
        valid = false;
    }
    return valid ? ErrSuccess : ErrOutOfRange;
}

ErrorCode SimCamera::GetChoices(const char* name, char* buffer, uint32_t size, uint32_t* length)
{
    SimAttributeSpec* item = nullptr;
    const ErrorCode access = m_attributes.Access(name, AttributeTypeEnum, AttributeFlagRead, &item);
    return access != ErrSuccess ? access : CopyText(item->choices, buffer, size, length);
}

ErrorCode SimCamera::GetIntegerRange(const char* name, AttributeType type, int64_t* min, int64_t* max)
{
    SimAttributeSpec* item = nullptr;
    // Either flag is enough, so the range of a read-only attribute can be asked for too.
    const ErrorCode access = m_attributes.Access(name, type, AttributeFlagRead | AttributeFlagWrite, &item);
    if (access != ErrSuccess) {
        return access;
    }
    *min = item->minimum;
    *max = item->maximum;
    return ErrSuccess;
}

ErrorCode SimCamera::GetFloatRange(const char* name, float* min, float* max)
{
    SimAttributeSpec* item = nullptr;
    const ErrorCode access =
        m_attributes.Access(name, AttributeTypeFloat32, AttributeFlagRead | AttributeFlagWrite, &item);
    if (access != ErrSuccess) {
        return access;
    }
    *min = item->realMinimum;
    *max = item->realMaximum;
    return ErrSuccess;
}

ErrorCode SimCamera::Run(const char* name)
{
    SimAttributeSpec* item = nullptr;
    const ErrorCode access = Writable(name, AttributeTypeCommand, &item);
    if (access != ErrSuccess) {
        return access;
    }
    if (item->name == "AcquisitionStart") {
        // A second start is refused, while a stop when idle succeeds and raises no event.
        if (m_acquiring) {
            return ErrForbidden;
        }
        const std::string mode = m_attributes.Text(AcquisitionMode, "Continuous");
        // Zero means no limit, which is also what an unrecognised mode gets.
        m_framesLeft = mode == "SingleFrame"  ? 1
                       : mode == "MultiFrame" ? uint32_t(m_attributes.Integer(AcquisitionFrameCount, 1))
                                              : 0;
        m_acquiring = true;
        Raise(EventAcquisitionStart);
    } else if (item->name == "AcquisitionStop") {
        if (m_acquiring) {
            m_acquiring = false;
            Raise(EventAcquisitionEnd, m_produced);
        }
    } else if (item->name == "TimeStampReset") {
        // Only the time stamp origin moves; m_poweredUp stays, so the temperature curve does not
        // jump.
        m_clockOrigin = Clock::now();
    } else if (item->name == "StatReset") {
        // m_produced is left alone, so frame numbers do not restart.
        m_delivered = m_dropped = 0;
    }
    return ErrSuccess;
}

ErrorCode SimCamera::GetText(const char* name, AttributeType type, char* buffer, uint32_t size,
                             uint32_t* length)
{
    SimAttributeSpec* item = nullptr;
    const ErrorCode access = m_attributes.Access(name, type, AttributeFlagRead, &item);
    if (access != ErrSuccess) {
        return access;
    }
    // Must come before the copy, since the entry may still hold the text of an earlier read.
    UpdateComputed(*item);
    return CopyText(item->text, buffer, size, length);
}

ErrorCode SimCamera::SetText(const char* name, AttributeType type, const char* value)
{
    if (value == nullptr) {
        return ErrBadParameter;
    }
    SimAttributeSpec* item = nullptr;
    const ErrorCode access = Writable(name, type, &item);
    if (access != ErrSuccess) {
        return access;
    }
    // The length excludes the terminating null, so 255 characters pass and 256 do not. Only an
    // enumeration is held to its choices.
    if (std::strlen(value) > LongestText ||
        (type == AttributeTypeEnum && !SimAttributes::IsChoice(*item, value))) {
        return ErrOutOfRange;
    }
    item->text = value;
    return ErrSuccess;
}

ErrorCode SimCamera::GetInteger(const char* name, AttributeType type, int64_t* value)
{
    SimAttributeSpec* item = nullptr;
    const ErrorCode access = m_attributes.Access(name, type, AttributeFlagRead, &item);
    if (access != ErrSuccess) {
        return access;
    }
    UpdateComputed(*item);
    *value = item->integer;
    return ErrSuccess;
}

ErrorCode SimCamera::SetInteger(const char* name, AttributeType type, int64_t value)
{
    SimAttributeSpec* item = nullptr;
    const ErrorCode access = Writable(name, type, &item);
    if (access != ErrSuccess) {
        return access;
    }
    // Booleans skip the range check because their factory leaves both limits at 0, which would
    // refuse 1; any nonzero value becomes 1.
    if (type == AttributeTypeBoolean) {
        value = value != 0 ? 1 : 0;
    } else if (value < item->minimum || value > item->maximum) {
        return ErrOutOfRange;
    }
    item->integer = value;
    return ErrSuccess;
}

ErrorCode SimCamera::GetReal(const char* name, float* value)
{
    SimAttributeSpec* item = nullptr;
    const ErrorCode access = m_attributes.Access(name, AttributeTypeFloat32, AttributeFlagRead, &item);
    if (access != ErrSuccess) {
        return access;
    }
    UpdateComputed(*item);
    *value = item->real;
    return ErrSuccess;
}

ErrorCode SimCamera::SetReal(const char* name, float value)
{
    SimAttributeSpec* item = nullptr;
    const ErrorCode access = Writable(name, AttributeTypeFloat32, &item);
    if (access != ErrSuccess) {
        return access;
    }
    // Written as a negated test so that NaN, which fails both comparisons, is refused as well.
    if (!(value >= item->realMinimum && value <= item->realMaximum)) {
        return ErrOutOfRange;
    }
    item->real = value;
    return ErrSuccess;
}

void SimCamera::NegotiatePacketSize(uint32_t largest)
{
    if (SimAttributeSpec* item = m_attributes.Find(PacketSize)) {
        // Sets the entry directly, past the write flag and the acquisition lock. With limits 500
        // to 8000, a largest of 9000 gives 8000 and 100 gives 500. std::clamp requires minimum <=
        // maximum.
        item->integer = std::clamp<int64_t>(largest, item->minimum, item->maximum);
    }
}

SimCamera::FrameShape SimCamera::Shape() const
{
    FrameShape shape{};
    shape.format = TestPattern::FormatFromName(m_attributes.Text(PixelFormat, "Mono8"));
    // A result outside the known formats becomes Mono8 here, before the bit depth and byte count
    // are derived from it.
    if (shape.format >= ImageFormatCount) {
        shape.format = Mono8;
    }
    shape.width = uint32_t(m_attributes.Integer(Width, DefaultWidth));
    shape.height = uint32_t(m_attributes.Integer(Height, DefaultHeight));
    shape.bitDepth =
        TestPattern::BitDepth(shape.format, uint32_t(m_attributes.Integer(SensorBits, DefaultSensorBits)));
    shape.bytes = TestPattern::FrameBytes(shape.format, shape.width, shape.height);
    shape.ancillary = m_attributes.Integer(AncillaryEnabled, 0) != 0;
    shape.exposure = uint32_t(m_attributes.Integer(ExposureValue, 0));
    return shape;
}

SimCamera::Clock::duration SimCamera::FramePeriod() const
{
    // The clamp keeps a rate of 0 from reaching the division and holds the period between 100
    // microseconds and 10 seconds.
    const float rate =
        std::clamp(m_attributes.Real(FrameRate, DefaultFrameRate), SlowestFrameRate, FastestFrameRate);
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
}

uint32_t SimCamera::NextFrame()
{
    ++m_produced;
    // The first test keeps an unlimited run, where m_framesLeft is 0, from wrapping below zero. A
    // run of 3 counts 2, 1, 0, so the third call ends acquisition, raises the end event and still
    // returns its frame number.
    if (m_framesLeft > 0 && --m_framesLeft == 0) {
        m_acquiring = false;
        Raise(EventAcquisitionEnd, m_produced);
    }
    return m_produced;
}

uint64_t SimCamera::Ticks() const
{
    const uint64_t frequency = uint64_t(m_attributes.Integer(TimeStampFrequency, DefaultTickFrequency));
    const auto elapsed =
        uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - m_clockOrigin).count());
    // Whole seconds and the remainder are scaled apart, because elapsed * frequency as one product
    // would overflow 64 bits after about five hours at 1000000 ticks a second. For 2.5 seconds at
    // that rate: 2 * 1000000 + 500000000 * 1000000 / 1000000000 = 2500000.
    const uint64_t ticks = elapsed / NanosecondsPerSecond * frequency +
                           elapsed % NanosecondsPerSecond * frequency / NanosecondsPerSecond;
    return ticks + uint64_t(m_attributes.Integer(TimeStampOffset, 0));
}

// Hands out the queued statuses oldest first, each once; an empty queue means success.
ErrorCode SimCamera::TakeFrameStatus()
{
    if (m_statuses.empty()) {
        return ErrSuccess;
    }
    const ErrorCode status = m_statuses.front();
    m_statuses.pop_front();
    return status;
}

CameraEventRecord SimCamera::MakeEvent(uint32_t id, uint32_t data0, uint32_t data1) const
{
    // Read once so that both halves come from the same instant; 4294967301 ticks split into low 5
    // and high 1.
    const uint64_t ticks = Ticks();
    CameraEventRecord event{};
    event.eventId = id;
    event.timestampLo = uint32_t(ticks);
    event.timestampHi = uint32_t(ticks >> 32);
    event.data[0] = data0;
    event.data[1] = data1;
    return event;
}

std::vector<CameraEventRecord> SimCamera::TakeRaisedEvents()
{
    return std::exchange(m_raised, {});
}

std::vector<CameraEventRecord> SimCamera::SteadyEvents() const
{
    // These are made at each call and bypass m_raised, so calling again yields them again. When
    // idle, the temperature goes out in thousandths of a degree: 38.75 becomes 38750.
    if (m_acquiring) {
        return {MakeEvent(EventExposureEnd, m_produced, Shape().exposure),
                MakeEvent(EventFrameTrigger, m_produced)};
    }
    return {MakeEvent(EventTemperature, uint32_t(std::lround(Temperature() * MilliDegrees)))};
}

ErrorCode SimCamera::ReadRegisters(uint32_t count, const uint32_t* addresses, uint32_t* values) const
{
    if (count > 0 && (addresses == nullptr || values == nullptr)) {
        return ErrBadParameter;
    }
    // The whole list is checked before the first value is written, so a refused request leaves
    // values untouched. Serial addresses follow the port's own rules; others must be a multiple of
    // 4.
    for (uint32_t i = 0; i < count; ++i) {
        const ErrorCode check = SimSerialPort::Covers(addresses[i]) ? m_serial.CheckRead(addresses[i])
                                : addresses[i] % 4 != 0             ? ErrBadParameter
                                                                    : ErrSuccess;
        if (check != ErrSuccess) {
            return check;
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        // A plain register that was never written reads as 0.
        const auto stored = m_registers.find(addresses[i]);
        values[i] = SimSerialPort::Covers(addresses[i]) ? m_serial.Read(addresses[i])
                    : stored != m_registers.end()       ? stored->second
                                                        : 0;
    }
    return ErrSuccess;
}

ErrorCode SimCamera::WriteRegisters(uint32_t count, const uint32_t* addresses, const uint32_t* values,
                                    std::string* sent)
{
    if (count > 0 && (addresses == nullptr || values == nullptr)) {
        return ErrBadParameter;
    }
    // Nothing is stored until the whole list has passed, so a bad last address leaves earlier
    // registers unchanged. CheckWrite therefore sees the port as it was before this request.
    for (uint32_t i = 0; i < count; ++i) {
        const ErrorCode check = SimSerialPort::Covers(addresses[i])
                                    ? m_serial.CheckWrite(addresses[i], values[i])
                                : addresses[i] % 4 != 0 ? ErrBadParameter
                                                        : ErrSuccess;
        if (check != ErrSuccess) {
            return check;
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (SimSerialPort::Covers(addresses[i])) {
            // sent must not be null when the list holds a serial address; text from several writes
            // is joined in list order.
            sent->append(m_serial.Write(addresses[i], values[i]));
        } else {
            m_registers[addresses[i]] = values[i];
        }
    }
    return ErrSuccess;
}

ErrorCode SimCamera::Writable(const char* name, AttributeType type, SimAttributeSpec** item)
{
    const ErrorCode access = m_attributes.Access(name, type, AttributeFlagWrite, item);
    if (access != ErrSuccess) {
        return access;
    }
    // The item is already set when the lock refuses the write, so callers must go by the returned
    // code.
    return (*item)->lockedWhileAcquiring && m_acquiring ? ErrForbidden : ErrSuccess;
}

// Changes the table entry although the method is const, because the entry comes in by reference;
// names not listed here keep their stored value.
void SimCamera::UpdateComputed(SimAttributeSpec& item) const
{
    if (item.name == "TotalBytesPerFrame") {
        // Frames larger than a uint32 can express are reported as 4294967295 instead of wrapping.
        item.integer = int64_t(std::min<uint64_t>(Shape().bytes, std::numeric_limits<uint32_t>::max()));
    } else if (item.name == "StatFramesCompleted") {
        item.integer = m_delivered;
    } else if (item.name == "StatFramesDropped") {
        item.integer = m_dropped;
    } else if (item.name == "DeviceTemperature") {
        item.real = Temperature();
    } else if (item.name == "TimeStampValue") {
        item.integer = int64_t(Ticks());
    } else if (item.name == "AcquisitionStatus") {
        item.text = m_acquiring ? "Running" : "Idle";
    }
}

float SimCamera::Temperature() const
{
    // Swings by 0.75 around 38 degrees, or 42 while acquiring, once a minute: when idle, 15
    // seconds after power-up gives 38.75 and 45 seconds gives 37.25.
    const double seconds = std::chrono::duration<double>(Clock::now() - m_poweredUp).count();
    const double swing = std::sin(seconds * 2 * std::numbers::pi / TemperaturePeriodSeconds);
    return IdleTemperature + (m_acquiring ? AcquiringWarmth : 0) + TemperatureSwing * float(swing);
}

void SimCamera::Raise(uint32_t id, uint32_t data0)
{
    // Stamped here, so the time is that of the event and not of its collection.
    m_raised.push_back(MakeEvent(id, data0));
}

} // namespace camlib::sim
