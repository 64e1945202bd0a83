/*
 * Gives callers a camera's features by name, as typed values, ranges and checks, and turns each
 * outcome into an ErrorCode. A name is looked up in the FeatureModel, which yields an attribute
 * backed by a GenICam node or, when its node is null, by a value derived from the device. Integer
 * calls accept both kinds, while text, float, bool, enumeration and command calls need a node.
 * Text, float and bool values pass through the Read and Write templates, integers through
 * ReadInteger, WriteInteger and IntegerBounds. The calls share the device, the model and the
 * register cache policy, and nothing here locks them.
 */
#include "camlib/aravis/AttributeAccess.h"

#include "camlib/PixelFormats.h"
#include "camlib/aravis/AravisErrors.h"
#include "camlib/aravis/GObjectPtr.h"
#include "camlib/aravis/TextField.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace camlib::aravis {
namespace {

// USB3 Vision timestamps count nanoseconds.
constexpr int64_t NanosecondClock = 1000000000;
// The GigE Vision stream channel packet size field is 16 bits wide.
constexpr int64_t MaxPacketSize = 0xffff;
// Also the test of a believable lower bound: IntegerBounds drops a camera's packet size bounds
// when they start at 0.
constexpr int64_t MinPacketSize = 1;

// An Aravis enumeration also answers to the integer interface, so it has to be excluded by name,
// or GetInt64 and SetInt64 would accept it. A null node is no integer, which lets ResolveInteger
// pass a derived attribute's node unchecked.
bool IsIntegerNode(ArvGcNode* node)
{
    return node != nullptr && ARV_IS_GC_INTEGER(node) && !ARV_IS_GC_ENUMERATION(node);
}

ErrorCode CopyOut(const std::string& text, char* buffer, uint32_t size, uint32_t* length)
{
    if (buffer == nullptr || size == 0)
        return ErrBadParameter;
    // Set before the copy, so that a caller told ErrBufferTooSmall learns the size to come back
    // with, terminator included. A null or empty buffer is refused above and leaves the length
    // untouched, so asking for the size takes a buffer of at least one byte.
    if (length != nullptr)
        *length = static_cast<uint32_t>(text.size() + 1);
    return CopyTextField(text, buffer, size) ? ErrSuccess : ErrBufferTooSmall;
}

float ClampToFloat(double value)
{
    // NaN compares false with both limits below and would fall through to the cast, so it is
    // caught first.
    if (std::isnan(value))
        return 0.0f;
    // Narrowing a double beyond float's range is undefined in C++, hence the limits before the
    // cast. A camera's DBL_MAX or infinity comes out as FLT_MAX.
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

// For ranges only: bounds of -5 and 5000000000 become 0 and 4294967295. GetUint refuses such
// values instead, since a clamped reading would be a wrong one.
uint32_t ClampToUint32(int64_t value)
{
    if (value < 0)
        return 0;
    if (value > int64_t{UINT32_MAX})
        return UINT32_MAX;
    return static_cast<uint32_t>(value);
}

// Asks whether the feature is implemented, then available, then locked, each question only if the
// one before was answered yes. A failure to find out is returned as its own error, not as
// ErrUnavailable.
ErrorCode Availability(ArvGcFeatureNode* node)
{
    GErrorSlot failure;
    const bool implemented = arv_gc_feature_node_is_implemented(node, failure.out());
    if (failure)
        return ErrorFromGError(failure.get());
    const bool available = implemented && arv_gc_feature_node_is_available(node, failure.out());
    if (failure)
        return ErrorFromGError(failure.get());
    // A feature that is there but locked counts as unavailable too.
    const bool locked = available && arv_gc_feature_node_is_locked(node, failure.out());
    if (failure)
        return ErrorFromGError(failure.get());
    return available && !locked ? ErrSuccess : ErrUnavailable;
}

// The value types read and written alike: which nodes carry them, and how a value is read,
// checked before a write, and written.
struct TextValue {
    // A write needs a text.
    static ErrorCode Check(ArvGcNode*, const char* value)
    {
        return value == nullptr ? ErrBadParameter : ErrSuccess;
    }
};

struct StringValue : TextValue {
    // Enumerations are left to EnumValue, so GetString and SetString answer ErrWrongType for them.
    static bool Is(ArvGcNode* node) { return ARV_IS_GC_STRING(node) && !ARV_IS_GC_ENUMERATION(node); }
    static const char* Get(ArvGcNode* node, GError** error)
    {
        return arv_gc_string_get_value(ARV_GC_STRING(node), error);
    }
    static void Set(ArvGcNode* node, const char* value, GError** error)
    {
        arv_gc_string_set_value(ARV_GC_STRING(node), value, error);
    }
};

struct EnumValue : TextValue {
    static bool Is(ArvGcNode* node) { return ARV_IS_GC_ENUMERATION(node); }
    static const char* Get(ArvGcNode* node, GError** error)
    {
        return arv_gc_enumeration_get_string_value(ARV_GC_ENUMERATION(node), error);
    }
    static void Set(ArvGcNode* node, const char* value, GError** error)
    {
        arv_gc_enumeration_set_string_value(ARV_GC_ENUMERATION(node), value, error);
    }
};

struct FloatValue {
    static bool Is(ArvGcNode* node) { return ARV_IS_GC_FLOAT(node); }
    static double Get(ArvGcNode* node, GError** error)
    {
        return arv_gc_float_get_value(ARV_GC_FLOAT(node), error);
    }
    static ErrorCode Check(ArvGcNode* node, float value)
    {
        const double min = arv_gc_float_get_min(ARV_GC_FLOAT(node), nullptr);
        const double max = arv_gc_float_get_max(ARV_GC_FLOAT(node), nullptr);
        // The finite test has to stay: NaN is neither below min nor above max and would otherwise
        // be sent to the camera.
        return !std::isfinite(value) || value < min || value > max ? ErrOutOfRange : ErrSuccess;
    }
    static void Set(ArvGcNode* node, float value, GError** error)
    {
        arv_gc_float_set_value(ARV_GC_FLOAT(node), value, error);
    }
};

struct BoolValue {
    static bool Is(ArvGcNode* node) { return ARV_IS_GC_BOOLEAN(node); }
    static gboolean Get(ArvGcNode* node, GError** error)
    {
        return arv_gc_boolean_get_value(ARV_GC_BOOLEAN(node), error);
    }
    // Either bool will do, but Write calls Check on each value type, so this one needs it as well.
    static ErrorCode Check(ArvGcNode*, bool) { return ErrSuccess; }
    static void Set(ArvGcNode* node, bool value, GError** error)
    {
        arv_gc_boolean_set_value(ARV_GC_BOOLEAN(node), value ? TRUE : FALSE, error);
    }
};

} // namespace

// The order of the checks decides which error a caller sees: unknown name, wrong type, missing
// output, and only then a failed read. The camera's value is not asked for until the first three
// have passed, and deliver runs only after a read without error.
template <typename Type, typename Deliver>
ErrorCode AttributeAccess::Read(const char* name, bool outReady, const Deliver& deliver)
{
    ErrorCode error;
    const FeatureAttribute* attribute = Resolve(name, error);
    if (attribute == nullptr)
        return error;
    if (attribute->node == nullptr || !Type::Is(attribute->node))
        return ErrWrongType;
    if (!outReady)
        return ErrBadParameter;
    GErrorSlot failure;
    const auto value = Type::Get(attribute->node, failure.out());
    if (failure)
        return ErrorFromGError(failure.get());
    return deliver(value);
}

// Permission is checked before type here, so writing a float to a read-only text feature gives
// ErrForbidden, where SetInt64 would give ErrWrongType. Type::Check runs before Type::Set, so a
// refused value is never set.
template <typename Type, typename Value> ErrorCode AttributeAccess::Write(const char* name, Value value)
{
    ErrorCode error;
    const FeatureAttribute* attribute = ResolveWritable(name, error);
    if (attribute == nullptr)
        return error;
    if (attribute->node == nullptr || !Type::Is(attribute->node))
        return ErrWrongType;
    if (const ErrorCode refused = Type::Check(attribute->node, value); refused != ErrSuccess)
        return refused;
    GErrorSlot failure;
    Type::Set(attribute->node, value, failure.out());
    return ErrorFromGError(failure.get());
}

// Keeps a plain pointer and takes no reference, so the device must outlive this object's calls.
// The model is built from the device's GenICam description and told whether the camera is a GigE
// Vision one.
AttributeAccess::AttributeAccess(ArvDevice* device, bool writable)
    : m_device(device), m_writable(writable),
      m_model(std::make_unique<FeatureModel>(arv_device_get_genicam(device), ARV_IS_GV_DEVICE(device)))
{
}

// Sets error on both outcomes. Callers depend on that, as they declare it without a value and
// return it when they get null.
const FeatureAttribute* AttributeAccess::Resolve(const char* name, ErrorCode& error)
{
    if (name == nullptr) {
        error = ErrBadParameter;
        return nullptr;
    }
    const FeatureAttribute* attribute = m_model->Find(name);
    error = attribute == nullptr ? ErrNotFound : ErrSuccess;
    return attribute;
}

const FeatureAttribute* AttributeAccess::ResolveInteger(const char* name, ErrorCode& error)
{
    const FeatureAttribute* attribute = Resolve(name, error);
    // A derived attribute passes without a node, as derived values are integers. One with neither
    // a node nor a derived value is refused, because IsIntegerNode is false for null.
    if (attribute != nullptr && attribute->derived == DerivedValue::None && !IsIntegerNode(attribute->node)) {
        // Resolve has left ErrSuccess here. Without this line the caller would get null and report
        // success.
        error = ErrWrongType;
        return nullptr;
    }
    return attribute;
}

const FeatureAttribute* AttributeAccess::ResolveWritable(const char* name, ErrorCode& error)
{
    const FeatureAttribute* attribute = Resolve(name, error);
    // Uses the same Flags that FillInfo reports, so what a caller is told about writing and what
    // is enforced cannot drift apart.
    if (attribute != nullptr && (Flags(*attribute) & AttributeFlagWrite) == 0) {
        error = ErrForbidden;
        return nullptr;
    }
    return attribute;
}

// The write flag needs both a camera opened for writing and a feature that takes writes. A
// write-only feature on a monitored camera therefore shows neither read nor write, just the
// volatile flag if it has it.
uint32_t AttributeAccess::Flags(const FeatureAttribute& attribute) const
{
    uint32_t flags = attribute.isVolatile ? AttributeFlagVolatile : 0;
    if (attribute.node == nullptr) {
        flags |= AttributeFlagRead;
        // The packet size is the one derived value that can be set; WriteInteger has a branch for
        // it.
        if (attribute.derived == DerivedValue::PacketSize && m_writable)
            flags |= AttributeFlagWrite;
        return flags;
    }
    switch (attribute.access) {
    case ARV_GC_ACCESS_MODE_RO:
        return flags | AttributeFlagRead;
    case ARV_GC_ACCESS_MODE_WO:
        return flags | (m_writable ? AttributeFlagWrite : 0);
    case ARV_GC_ACCESS_MODE_RW:
        return flags | AttributeFlagRead | (m_writable ? AttributeFlagWrite : 0);
    // An access mode not named above is taken as readable and never as writable.
    default:
        return flags | AttributeFlagRead;
    }
}

ErrorCode AttributeAccess::List(const char* const** names, uint32_t* count)
{
    if (names == nullptr || count == nullptr)
        return ErrBadParameter;
    // The caller gets a pointer to the listed array itself, not a copy, so it must neither free it
    // nor use it once the model is gone.
    const auto& listed = m_model->Names();
    *names = listed.data();
    *count = static_cast<uint32_t>(listed.size());
    return ErrSuccess;
}

ErrorCode AttributeAccess::Info(const char* name, AttributeInfo* info)
{
    ErrorCode error;
    const FeatureAttribute* attribute = Resolve(name, error);
    return attribute == nullptr ? error : FillInfo(*attribute, info);
}

ErrorCode AttributeAccess::KnownInfo(const char* name, AttributeInfo* info)
{
    if (name == nullptr)
        return ErrBadParameter;
    // FindKnown, not the Find behind Resolve: this call may run beside others that talk to the
    // camera, and must not start a read of its own.
    const FeatureAttribute* attribute = m_model->FindKnown(name);
    return attribute == nullptr ? ErrNotFound : FillInfo(*attribute, info);
}

ErrorCode AttributeAccess::FillInfo(const FeatureAttribute& attribute, AttributeInfo* info) const
{
    if (info == nullptr)
        return ErrBadParameter;
    // Clears whatever the assignments below do not set, so nothing left in the caller's memory
    // passes for information.
    std::memset(info, 0, sizeof *info);
    info->type = attribute.type;
    info->flags = Flags(attribute);
    // Both texts are pointers into the model's strings, not copies, and last only as long as those
    // strings do.
    info->category = attribute.category->c_str();
    info->impact = attribute.impact.c_str();
    return ErrSuccess;
}

ErrorCode AttributeAccess::CheckAvailable(const char* name)
{
    ErrorCode error;
    const FeatureAttribute* attribute = Resolve(name, error);
    // For a derived attribute error is ErrSuccess by now, so it counts as available without the
    // camera being asked.
    if (attribute == nullptr || attribute->node == nullptr)
        return error;
    return Availability(ARV_GC_FEATURE_NODE(attribute->node));
}

// Reads the current value and holds it against the feature's own bounds. Derived values, and nodes
// that are neither enumeration, integer nor float, have nothing to compare and pass once the name
// is found.
ErrorCode AttributeAccess::CheckValue(const char* name)
{
    ErrorCode error;
    const FeatureAttribute* attribute = Resolve(name, error);
    if (attribute == nullptr || attribute->node == nullptr)
        return error;
    ArvGcNode* node = attribute->node;
    GErrorSlot failure;
    if (ARV_IS_GC_ENUMERATION(node)) {
        // The read is the whole test: the text is dropped and only a failure counts.
        arv_gc_enumeration_get_string_value(ARV_GC_ENUMERATION(node), failure.out());
        return failure ? ErrorFromGError(failure.get()) : ErrSuccess;
    }
    if (IsIntegerNode(node)) {
        int64_t value = 0;
        int64_t min = 0;
        int64_t max = 0;
        if (ErrorCode read = ReadInteger(*attribute, value); read != ErrSuccess)
            return read;
        if (IntegerBounds(*attribute, min, max) != ErrSuccess)
            return ErrSuccess; // no range to be outside of
        return value < min || value > max ? ErrOutOfRange : ErrSuccess;
    }
    if (ARV_IS_GC_FLOAT(node)) {
        const double value = arv_gc_float_get_value(ARV_GC_FLOAT(node), failure.out());
        if (failure)
            return ErrorFromGError(failure.get());
        const double min = arv_gc_float_get_min(ARV_GC_FLOAT(node), nullptr);
        const double max = arv_gc_float_get_max(ARV_GC_FLOAT(node), nullptr);
        return value < min || value > max ? ErrOutOfRange : ErrSuccess;
    }
    return ErrSuccess;
}

// Joins the choices now available with commas: Mono8 and Mono12 give "Mono8,Mono12", with a
// reported length of 13 including the terminator.
ErrorCode AttributeAccess::EnumChoices(const char* name, char* buffer, uint32_t size, uint32_t* length)
{
    ErrorCode error;
    const FeatureAttribute* attribute = Resolve(name, error);
    if (attribute == nullptr)
        return error;
    if (attribute->node == nullptr || !ARV_IS_GC_ENUMERATION(attribute->node))
        return ErrWrongType;
    GErrorSlot failure;
    guint count = 0;
    const char** values = arv_gc_enumeration_dup_available_string_values(ARV_GC_ENUMERATION(attribute->node),
                                                                         &count, failure.out());
    if (failure) {
        g_free(values);
        return ErrorFromGError(failure.get());
    }
    std::string choices;
    for (guint i = 0; i < count; ++i) {
        if (i != 0)
            choices += ',';
        choices += values[i] == nullptr ? "" : values[i];
    }
    // Only the array is ours to free; the strings belong to the description's nodes. They have
    // been copied into choices by now.
    g_free(values);
    return CopyOut(choices, buffer, size, length);
}

ErrorCode AttributeAccess::IntegerBounds(const FeatureAttribute& attribute, int64_t& min, int64_t& max)
{
    if (attribute.node == nullptr) {
        if (attribute.derived == DerivedValue::PacketSize) {
            // The stream channel's own bounds, which Aravis gives every GigE Vision device.
            gint64 low = 0, high = 0;
            GErrorSlot failure;
            arv_device_get_integer_feature_bounds(m_device, "GevSCPSPacketSize", &low, &high, failure.out());
            // The camera's bounds are used whole or not at all. 576 to 9000 is taken as it stands,
            // while 0 to 0, or a failed read, gives 1 to 65535. Either way the result fits the
            // 16-bit field, and this branch always succeeds.
            const bool known = !failure && low >= MinPacketSize && high <= MaxPacketSize && low <= high;
            min = known ? low : MinPacketSize;
            max = known ? high : MaxPacketSize;
            return ErrSuccess;
        }
        // The value itself serves as both bounds: a sensor depth of 12 gives the range 12 to 12.
        if (ErrorCode read = ReadDerived(attribute.derived, min); read != ErrSuccess)
            return read;
        max = min; // a fixed property of the camera
        return ErrSuccess;
    }
    GErrorSlot failure;
    min = arv_gc_integer_get_min(ARV_GC_INTEGER(attribute.node), failure.out());
    if (failure)
        return ErrorFromGError(failure.get());
    max = arv_gc_integer_get_max(ARV_GC_INTEGER(attribute.node), failure.out());
    return failure ? ErrorFromGError(failure.get()) : ErrSuccess;
}

// Shared by the two integer ranges, which differ only in convert. Both bounds are read before
// either output is written, so a failure leaves the caller's min and max as they were.
template <typename Number>
ErrorCode AttributeAccess::IntegerRange(const char* name, Number* min, Number* max,
                                        Number (*convert)(int64_t))
{
    ErrorCode error;
    const FeatureAttribute* attribute = ResolveInteger(name, error);
    if (attribute == nullptr)
        return error;
    if (min == nullptr || max == nullptr)
        return ErrBadParameter;
    int64_t low = 0;
    int64_t high = 0;
    if (ErrorCode read = IntegerBounds(*attribute, low, high); read != ErrSuccess)
        return read;
    *min = convert(low);
    *max = convert(high);
    return ErrSuccess;
}

ErrorCode AttributeAccess::UintRange(const char* name, uint32_t* min, uint32_t* max)
{
    return IntegerRange(name, min, max, &ClampToUint32);
}

ErrorCode AttributeAccess::Int64Range(const char* name, int64_t* min, int64_t* max)
{
    // Number is spelled out because it cannot be deduced from a lambda; once it is known, the
    // lambda converts to the function pointer.
    return IntegerRange<int64_t>(name, min, max, [](int64_t value) { return value; });
}

ErrorCode AttributeAccess::FloatRange(const char* name, float* min, float* max)
{
    ErrorCode error;
    const FeatureAttribute* attribute = Resolve(name, error);
    if (attribute == nullptr)
        return error;
    if (attribute->node == nullptr || !ARV_IS_GC_FLOAT(attribute->node))
        return ErrWrongType;
    if (min == nullptr || max == nullptr)
        return ErrBadParameter;
    GErrorSlot failure;
    // Both bounds are read before either output is set, so a failure on the second does not leave
    // half a range.
    const double low = arv_gc_float_get_min(ARV_GC_FLOAT(attribute->node), failure.out());
    if (failure)
        return ErrorFromGError(failure.get());
    const double high = arv_gc_float_get_max(ARV_GC_FLOAT(attribute->node), failure.out());
    if (failure)
        return ErrorFromGError(failure.get());
    *min = ClampToFloat(low);
    *max = ClampToFloat(high);
    return ErrSuccess;
}

ErrorCode AttributeAccess::Run(const char* name)
{
    ErrorCode error;
    const FeatureAttribute* attribute = Resolve(name, error);
    if (attribute == nullptr)
        return error;
    if (attribute->node == nullptr || !ARV_IS_GC_COMMAND(attribute->node))
        return ErrWrongType;
    // Looks at the camera's mode only, not at the command's own access flags. It follows the type
    // check, so a name that is no command gives ErrWrongType on a monitored camera too.
    if (!m_writable)
        return ErrForbidden;
    GErrorSlot failure;
    arv_gc_command_execute(ARV_GC_COMMAND(attribute->node), failure.out());
    return ErrorFromGError(failure.get());
}

ErrorCode AttributeAccess::GetString(const char* name, char* buffer, uint32_t size, uint32_t* length)
{
    // Passes true for outReady because CopyOut checks the buffer itself, after the read. A null
    // text from Aravis is delivered as an empty one.
    return Read<StringValue>(name, true, [=](const char* value) {
        return CopyOut(TextFromCamera(value == nullptr ? "" : value), buffer, size, length);
    });
}

ErrorCode AttributeAccess::SetString(const char* name, const char* value)
{
    return Write<StringValue>(name, value);
}

ErrorCode AttributeAccess::GetEnum(const char* name, char* buffer, uint32_t size, uint32_t* length)
{
    return Read<EnumValue>(name, true, [=](const char* value) {
        return CopyOut(value == nullptr ? "" : value, buffer, size, length);
    });
}

ErrorCode AttributeAccess::SetEnum(const char* name, const char* value)
{
    return Write<EnumValue>(name, value);
}

ErrorCode AttributeAccess::ReadDerived(DerivedValue derived, int64_t& value)
{
    GErrorSlot failure;
    switch (derived) {
    case DerivedValue::PacketSize:
        value = arv_gv_device_get_packet_size(ARV_GV_DEVICE(m_device), failure.out());
        break;
    case DerivedValue::TickFrequency:
        // Only a GigE Vision camera is asked for its clock; for others the nanosecond clock holds
        // and no call is made.
        value = ARV_IS_GV_DEVICE(m_device) ? static_cast<int64_t>(arv_gv_device_get_timestamp_tick_frequency(
                                                 ARV_GV_DEVICE(m_device), failure.out()))
                                           : NanosecondClock;
        break;
    case DerivedValue::SensorBits: {
        // The depth is not read from a register of its own: it follows from the pixel format now
        // selected, through the table behind FindCameraPixelFormat, and so changes with that
        // format.
        const FeatureAttribute* pixelFormat = m_model->Find("PixelFormat");
        if (pixelFormat == nullptr || pixelFormat->node == nullptr ||
            !ARV_IS_GC_ENUMERATION(pixelFormat->node))
            return ErrNotFound;
        const gint64 code =
            arv_gc_enumeration_get_int_value(ARV_GC_ENUMERATION(pixelFormat->node), failure.out());
        // Returns at once instead of leaving it to the end, so that the code of a failed read is
        // never looked up in the table.
        if (failure)
            return ErrorFromGError(failure.get());
        const CameraPixelFormat* mapped = FindCameraPixelFormat(static_cast<uint32_t>(code));
        // The camera uses a format the table does not hold, so its depth cannot be told.
        if (!mapped)
            return ErrUnavailable;
        value = mapped->bitDepth;
        break;
    }
    case DerivedValue::None:
        return ErrWrongType;
    }
    return ErrorFromGError(failure.get());
}

ErrorCode AttributeAccess::ReadInteger(const FeatureAttribute& attribute, int64_t& value)
{
    if (attribute.node == nullptr)
        return ReadDerived(attribute.derived, value);
    // Frame buffers are sized from the payload: read afresh the registers it rests on, in
    // case something the cache does not see (another host, a raw register write) changed them.
    ArvGc* genicam = arv_device_get_genicam(m_device);
    // Remembered because it is not the same for every camera or moment: CameraConnection turns the
    // cache on for a writable camera, and writing raw registers turns it off.
    const ArvRegisterCachePolicy policy = arv_gc_get_register_cache_policy(genicam);
    const bool afresh = attribute.name == FeatureModel::PayloadName;
    if (afresh)
        arv_gc_set_register_cache_policy(genicam, ARV_REGISTER_CACHE_POLICY_DISABLE);
    GErrorSlot failure;
    value = arv_gc_integer_get_value(ARV_GC_INTEGER(attribute.node), failure.out());
    // Comes before the error is looked at, so a failed read restores the policy as well. Otherwise
    // the cache would stay off for each later read of this camera.
    if (afresh)
        arv_gc_set_register_cache_policy(genicam, policy);
    return ErrorFromGError(failure.get());
}

ErrorCode AttributeAccess::WriteInteger(const FeatureAttribute& attribute, int64_t value)
{
    GErrorSlot failure;
    if (attribute.node != nullptr) {
        int64_t min = 0;
        int64_t max = 0;
        // If the bounds cannot be read the value is still sent, and the camera decides. Only the
        // limits are checked here, not the step between valid values.
        if (IntegerBounds(attribute, min, max) == ErrSuccess && (value < min || value > max))
            return ErrOutOfRange;
        arv_gc_integer_set_value(ARV_GC_INTEGER(attribute.node), value, failure.out());
    } else if (attribute.derived == DerivedValue::PacketSize) {
        int64_t min = MinPacketSize, max = MaxPacketSize;
        // The result can be ignored: for the packet size IntegerBounds always fills both bounds,
        // at most 1 to 65535, so the cast to gint below loses nothing.
        IntegerBounds(attribute, min, max);
        if (value < min || value > max)
            return ErrOutOfRange;
        arv_gv_device_set_packet_size(ARV_GV_DEVICE(m_device), static_cast<gint>(value), failure.out());
    } else {
        // SetInt64 has already refused the other derived values through Flags; this gives them the
        // same answer.
        return ErrForbidden;
    }
    return ErrorFromGError(failure.get());
}

ErrorCode AttributeAccess::GetUint(const char* name, uint32_t* value)
{
    int64_t read = 0;
    // A null output is passed on as null, so that GetInt64 refuses it in its usual place, after
    // name and type. Past this line value is known not to be null.
    if (ErrorCode result = GetInt64(name, value == nullptr ? nullptr : &read); result != ErrSuccess)
        return result;
    // A reading of 5000000000 is refused rather than cut to its low 32 bits, and the caller's
    // variable keeps its old content.
    if (read < 0 || read > int64_t{UINT32_MAX})
        return ErrOutOfRange;
    *value = static_cast<uint32_t>(read);
    return ErrSuccess;
}

ErrorCode AttributeAccess::SetUint(const char* name, uint32_t value)
{
    // Every uint32_t fits in an int64_t, so nothing is lost before the bounds are checked.
    return SetInt64(name, value);
}

ErrorCode AttributeAccess::GetInt64(const char* name, int64_t* value)
{
    ErrorCode error;
    const FeatureAttribute* attribute = ResolveInteger(name, error);
    if (attribute == nullptr)
        return error;
    if (value == nullptr)
        return ErrBadParameter;
    // Reads straight into the caller's variable, which may have changed even when an error is
    // returned. GetUint goes through a local instead.
    return ReadInteger(*attribute, *value);
}

ErrorCode AttributeAccess::SetInt64(const char* name, int64_t value)
{
    ErrorCode error;
    // Looked up twice, for the order of errors: a name that is no integer gives ErrWrongType even
    // when it is also read-only, and only then does ErrForbidden come into question.
    if (ResolveInteger(name, error) == nullptr)
        return error;
    const FeatureAttribute* attribute = ResolveWritable(name, error);
    if (attribute == nullptr)
        return error;
    return WriteInteger(*attribute, value);
}

ErrorCode AttributeAccess::GetFloat(const char* name, float* value)
{
    // The output is checked through outReady, so the lambda runs only with a pointer it can write
    // to. Values beyond float's range arrive clamped, not as an error.
    return Read<FloatValue>(name, value != nullptr, [value](double read) {
        *value = ClampToFloat(read);
        return ErrSuccess;
    });
}

ErrorCode AttributeAccess::SetFloat(const char* name, float value)
{
    return Write<FloatValue>(name, value);
}

ErrorCode AttributeAccess::GetBool(const char* name, bool* value)
{
    // A gboolean is a plain int, so the comparison takes any non-zero reading as true.
    return Read<BoolValue>(name, value != nullptr, [value](gboolean read) {
        *value = read != FALSE;
        return ErrSuccess;
    });
}

ErrorCode AttributeAccess::SetBool(const char* name, bool value)
{
    return Write<BoolValue>(name, value);
}

} // namespace camlib::aravis
