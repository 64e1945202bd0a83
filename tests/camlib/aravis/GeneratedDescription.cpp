#include "GeneratedDescription.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace camlib::aravis::test {
namespace {

// Above the GigE Vision bootstrap registers and the fake camera's own, below the end of its
// 64 KiB register memory.
constexpr unsigned FirstRegister = 0x4000;
constexpr unsigned LastRegister = 0xfffc;

std::string Header()
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<RegisterDescription ModelName=\"Generated\" VendorName=\"Vistrel\" StandardNameSpace=\"None\" "
           "SchemaMajorVersion=\"1\" SchemaMinorVersion=\"0\" SchemaSubMinorVersion=\"1\" MajorVersion=\"1\" "
           "MinorVersion=\"0\" SubMinorVersion=\"0\" ProductGuid=\"0\" VersionGuid=\"0\" "
           "xmlns=\"http://www.genicam.org/GenApi/Version_1_0\">\n";
}

std::string Register(const std::string& name, int index, bool cached = true)
{
    char address[16];
    std::snprintf(address, sizeof address, "0x%x", FirstRegister + 4u * unsigned(index));
    return "<IntReg Name=\"" + name + "\"><Address>" + address +
           "</Address><Length>4</Length><AccessMode>RW</AccessMode>" +
           (cached ? "" : "<Cachable>NoCache</Cachable>") +
           "<pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>\n";
}

std::string Integer(const std::string& name, const std::string& value)
{
    return "<Integer Name=\"" + name + "\"><pValue>" + value +
           "</pValue><Min>0</Min><Max>1000</Max></Integer>\n";
}

std::string Port()
{
    return "<Port Name=\"Device\" NameSpace=\"Standard\"></Port>\n</RegisterDescription>\n";
}

std::string FlatDescription(int features, int registers, bool cached)
{
    if (registers < 1 || FirstRegister + 4u * unsigned(registers - 1) > LastRegister)
        return {};
    std::string text = Header() + "<Category Name=\"Root\" NameSpace=\"Standard\">"
                                  "<pFeature>Generated</pFeature></Category>\n<Category Name=\"Generated\">";
    for (int i = 0; i < features; ++i)
        text += "<pFeature>Feature" + std::to_string(i) + "</pFeature>";
    text += "</Category>\n";
    for (int i = 0; i < features; ++i)
        text += Integer("Feature" + std::to_string(i), "Register" + std::to_string(i % registers));
    for (int k = 0; k < registers; ++k)
        text += Register("Register" + std::to_string(k), k, cached);
    return text + Port();
}

} // namespace

std::string SharedRegisterDescription(int features, int registers)
{
    return FlatDescription(features, registers, true);
}

std::string VolatileDescription(int features)
{
    return FlatDescription(features, features, false);
}

std::string NestedCategoryDescription(int depth)
{
    std::string text = Header() + "<Category Name=\"Root\" NameSpace=\"Standard\">"
                                  "<pFeature>Level0</pFeature></Category>\n";
    for (int i = 0; i < depth; ++i) {
        const std::string level = std::to_string(i);
        text += "<Category Name=\"Level" + level + "\"><pFeature>Value" + level + "</pFeature>";
        if (i + 1 < depth)
            text += "<pFeature>Level" + std::to_string(i + 1) + "</pFeature>";
        text += "</Category>\n" + Integer("Value" + level, "Register0");
    }
    return text + Register("Register0", 0) + Port();
}

std::string WriteDescriptionFile(const std::string& text, const std::string& name)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path.string();
}

} // namespace camlib::aravis::test
