// A camera's GenICam description, which the camera hands over and the program believes: read
// by Aravis into a node map, then walked into the program's attributes, their categories and
// impacts. Registers the description points at are those of Aravis's fake camera.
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
    device = arv_fake_device_new("FUZZ0", failure.out());
    Require(device != nullptr, "Aravis makes its fake device");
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
