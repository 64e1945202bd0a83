// A camera's GenICam description, which the camera hands over and the program believes: read
// by Aravis into a node map, then walked into the program's attributes, their categories and
// impacts. Registers the description points at are those of Aravis's fake camera, behind a
// device that refuses addresses outside its register memory as a real camera does (the fake
// camera itself reads past its memory for them).
//
// Input: one byte of flags (bit 0: a GigE Vision camera), a name to look up, then the XML.

#include "FuzzInput.h"
#include "camlib/Records.h"
#include "camlib/aravis/FeatureModel.h"
#include "camlib/aravis/GObjectPtr.h"

#include <string>
#include <unordered_set>

namespace {

using camlib::aravis::FeatureAttribute;
using camlib::aravis::FeatureModel;
using camlib::aravis::GObjectPtr;

// The names the program asks for whatever the camera carries.
constexpr const char* Aliases[] = {"TotalBytesPerFrame", "PacketSize", "TimeStampFrequency", "SensorBits"};

ArvDevice* device = nullptr;
ArvDevice* fakeDevice = nullptr;

bool InRegisterMemory(guint64 address, guint32 size)
{
    return size > 0 && address < ARV_FAKE_CAMERA_MEMORY_SIZE && size <= ARV_FAKE_CAMERA_MEMORY_SIZE - address;
}

gboolean Refuse(GError** error)
{
    g_set_error(error, ARV_DEVICE_ERROR, ARV_DEVICE_ERROR_PROTOCOL_ERROR_INVALID_ADDRESS,
                "outside the register memory");
    return FALSE;
}

} // namespace

extern "C" {
struct BoundedDevice {
    ArvDevice parent;
};
struct BoundedDeviceClass {
    ArvDeviceClass parent_class;
};
}

G_DEFINE_TYPE(BoundedDevice, bounded_device, ARV_TYPE_DEVICE)

static void bounded_device_init(BoundedDevice*)
{
}

static void bounded_device_class_init(BoundedDeviceClass* type)
{
    ArvDeviceClass* deviceClass = ARV_DEVICE_CLASS(type);
    deviceClass->read_memory = [](ArvDevice*, guint64 address, guint32 size, void* buffer, GError** error) {
        return InRegisterMemory(address, size)
                   ? arv_device_read_memory(fakeDevice, address, size, buffer, error)
                   : Refuse(error);
    };
    deviceClass->write_memory = [](ArvDevice*, guint64 address, guint32 size, void* buffer, GError** error) {
        return InRegisterMemory(address, size)
                   ? arv_device_write_memory(fakeDevice, address, size, buffer, error)
                   : Refuse(error);
    };
    deviceClass->read_register = [](ArvDevice*, guint64 address, guint32* value, GError** error) {
        return InRegisterMemory(address, 4) ? arv_device_read_register(fakeDevice, address, value, error)
                                            : Refuse(error);
    };
    deviceClass->write_register = [](ArvDevice*, guint64 address, guint32 value, GError** error) {
        return InRegisterMemory(address, 4) ? arv_device_write_register(fakeDevice, address, value, error)
                                            : Refuse(error);
    };
}

namespace {

bool IsTypeCode(uint32_t type)
{
    switch (type) {
    case camlib::AttributeTypeUnknown:
    case camlib::AttributeTypeCommand:
    case camlib::AttributeTypeString:
    case camlib::AttributeTypeEnum:
    case camlib::AttributeTypeUint32:
    case camlib::AttributeTypeFloat32:
    case camlib::AttributeTypeInt64:
    case camlib::AttributeTypeBoolean:
        return true;
    default:
        return false;
    }
}

void CheckAttribute(const FeatureAttribute& attribute, FeatureModel& model)
{
    Require(!attribute.name.empty(), "an attribute has a name");
    Require(!attribute.category || attribute.category->empty() || attribute.category->front() == '/',
            "a category path starts with '/'");
    Require(IsTypeCode(attribute.type), "an attribute has a type code");
    // Every attribute an impact names is one the program can find; "/" stands for them all.
    size_t start = 0;
    while (start < attribute.impact.size()) {
        const size_t comma = std::min(attribute.impact.find(',', start), attribute.impact.size());
        const std::string piece = attribute.impact.substr(start, comma - start);
        Require(piece == "/" || model.Find(piece) != nullptr, "an impact names an attribute");
        start = comma + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    camlib::aravis::GErrorSlot failure;
    fakeDevice = arv_fake_device_new("FUZZ0", failure.out());
    Require(fakeDevice != nullptr, "Aravis makes its fake device");
    device = ARV_DEVICE(g_object_new(bounded_device_get_type(), nullptr));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const bool gigE = input.Take<uint8_t>() & 1;
    const std::string lookup(input.TakeText());
    const std::string_view xml = input.TakeRest();
    const GObjectPtr<ArvGc> genicam(arv_gc_new(device, xml.data(), xml.size()));
    if (!genicam)
        return 0;

    FeatureModel model(genicam.get(), gigE);
    std::unordered_set<std::string> seen;
    for (const char* name : model.Names()) {
        Require(seen.insert(name).second, "a name is listed once");
        const FeatureAttribute* attribute = model.Find(name);
        Require(attribute != nullptr && attribute->name == name, "a listed name is found as itself");
        CheckAttribute(*attribute, model);
    }
    for (const char* alias : Aliases) {
        if (const FeatureAttribute* attribute = model.Find(alias)) {
            Require(attribute->name == alias, "an alias is found as itself");
            CheckAttribute(*attribute, model);
        }
    }
    Require(model.Find("TimeStampFrequency") != nullptr, "the clock's frequency always has a name");
    if (const FeatureAttribute* attribute = model.Find(lookup))
        CheckAttribute(*attribute, model);
    return 0;
}
