/*
 * Builds GenICam descriptions as XML text from small pieces: a header that opens the root element,
 * categories that list features, integers that rest on registers, and a port that closes the root.
 * Nodes refer to one another by name, so a name has to be spelled alike where it is defined and
 * where it is linked. Registers are laid out by index, four bytes apart, from the first free
 * address. The finished text goes to a test as a string, or as a file through the last function.
 */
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
// A four-byte register that starts here ends at 0xffff, the last byte of the 64 KiB.
constexpr unsigned LastRegister = 0xfffc;

// Leaves RegisterDescription open; Port() closes it, so a description starts with this piece and
// ends with that one.
std::string Header()
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<RegisterDescription ModelName=\"Generated\" VendorName=\"Vistrel\" StandardNameSpace=\"None\" "
           "SchemaMajorVersion=\"1\" SchemaMinorVersion=\"0\" SchemaSubMinorVersion=\"1\" MajorVersion=\"1\" "
           "MinorVersion=\"0\" SubMinorVersion=\"0\" ProductGuid=\"0\" VersionGuid=\"0\" "
           "xmlns=\"http://www.genicam.org/GenApi/Version_1_0\">\n";
}

// The address follows from the index alone: index 3 gives 0x4000 + 12 = 0x400c. Two registers with
// the same index would share their bytes.
std::string Register(const std::string& name, int index, bool cached = true)
{
    char address[16];
    std::snprintf(address, sizeof address, "0x%x", FirstRegister + 4u * unsigned(index));
    return "<IntReg Name=\"" + name + "\"><Address>" + address +
           "</Address><Length>4</Length><AccessMode>RW</AccessMode>" +
           (cached ? "" : "<Cachable>NoCache</Cachable>") +
           "<pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>\n";
}

// `value` is the name of the node that holds the number, not the number itself.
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
    // There is room for (0xfffc - 0x4000) / 4 + 1 = 12288 registers; more, or none, gives an empty
    // text. Testing for less than one first also keeps the subtraction from wrapping and the
    // modulo below from dividing by zero.
    if (registers < 1 || FirstRegister + 4u * unsigned(registers - 1) > LastRegister)
        return {};
    std::string text = Header() + "<Category Name=\"Root\" NameSpace=\"Standard\">"
                                  "<pFeature>Generated</pFeature></Category>\n<Category Name=\"Generated\">";
    for (int i = 0; i < features; ++i)
        text += "<pFeature>Feature" + std::to_string(i) + "</pFeature>";
    text += "</Category>\n";
    // With 5 features on 2 registers, features 0, 2 and 4 rest on Register0 and features 1 and 3
    // on Register1.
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
    // One register for each feature, so the limit on registers limits the features too: zero or
    // more than 12288 gives an empty text.
    return FlatDescription(features, features, false);
}

std::string NestedCategoryDescription(int depth)
{
    std::string text = Header() + "<Category Name=\"Root\" NameSpace=\"Standard\">"
                                  "<pFeature>Level0</pFeature></Category>\n";
    // For a depth of 3, Level0 holds Value0 and Level1, Level1 holds Value1 and Level2, and Level2
    // holds Value2 alone, since a further link would name a category that is not defined. The
    // integers share Register0, so the depth is not bounded by the register memory.
    for (int i = 0; i < depth; ++i) {
        const std::string level = std::to_string(i);
        text += "<Category Name=\"Level" + level + "\"><pFeature>Value" + level + "</pFeature>";
        if (i + 1 < depth)
            text += "<pFeature>Level" + std::to_string(i + 1) + "</pFeature>";
        text += "</Category>\n" + Integer("Value" + level, "Register0");
    }
    return text + Register("Register0", 0) + Port();
}

std::string LoopingDescription()
{
    // The features a reader of the tree meets. Helpers such as MinusOne, WidthMax and ModeIsOff
    // are not listed and are reached only through the links of these.
    const char* features[] = {"Width",  "OffsetX", "Mode",  "Bounded", "Pair1",    "Pair2",
                              "Itself", "Formula", "Entry", "Huge",    "Negative", "OnHuge"};
    std::string text = Header() + "<Category Name=\"Root\" NameSpace=\"Standard\">"
                                  "<pFeature>Generated</pFeature></Category>\n<Category Name=\"Generated\">";
    for (const char* name : features)
        text += std::string("<pFeature>") + name + "</pFeature>";
    text += "</Category>\n";
    // Loops.
    text += Integer("Pair1", "Pair2") + Integer("Pair2", "Pair1") + Integer("Itself", "Itself");
    // The formula's only variable is the formula's own result, so the loop runs through a variable
    // and not a value link.
    text += "<IntSwissKnife Name=\"Formula\"><pVariable Name=\"F\">Formula</pVariable>"
            "<Formula>F+1</Formula></IntSwissKnife>\n";
    // The register's address is the value of its own entry: finding where to read needs the
    // reading first.
    text += "<StructReg Comment=\"Looped\"><pAddress>Entry</pAddress><Length>4</Length>"
            "<AccessMode>RW</AccessMode><pPort>Device</pPort><Endianess>BigEndian</Endianess>"
            "<StructEntry Name=\"Entry\"><LSB>7</LSB><MSB>0</MSB></StructEntry></StructReg>\n";
    // The value itself rests on a plain register; only the maximum leads into the loop of Pair1
    // and Pair2.
    text += "<Integer Name=\"Bounded\"><pValue>Register0</pValue><Min>0</Min><pMax>Pair1</pMax></Integer>\n";
    // Registers no camera has: reading them would allocate their length.
    text += "<IntReg Name=\"Huge\"><Address>0x4000</Address><Length>100000000000</Length>"
            "<AccessMode>RO</AccessMode></IntReg>\n"
            "<StringReg Name=\"Negative\"><Address>0x4000</Address><pLength>MinusOne</pLength>"
            "<AccessMode>RO</AccessMode><pPort>Device</pPort></StringReg>\n"
            "<IntSwissKnife Name=\"MinusOne\"><Formula>0-1</Formula></IntSwissKnife>\n"
            "<Integer Name=\"OnHuge\"><pValue>Huge</pValue></Integer>\n";
    // Not loops.
    text +=
        "<Integer Name=\"Width\"><pValue>Register1</pValue><Min>1</Min><pMax>WidthMax</pMax></Integer>\n"
        "<IntSwissKnife Name=\"WidthMax\"><pVariable Name=\"X\">OffsetX</pVariable>"
        "<Formula>1000-X</Formula></IntSwissKnife>\n"
        "<Integer Name=\"OffsetX\"><pValue>Register2</pValue><Min>0</Min><pMax>OffsetXMax</pMax></Integer>\n"
        "<IntSwissKnife Name=\"OffsetXMax\"><pVariable Name=\"W\">Width</pVariable>"
        "<Formula>1000-W</Formula></IntSwissKnife>\n";
    // Entry "On" is available only while Mode reads 0. That check needs Mode's number, which comes
    // straight from Register3 without asking about entries, so it ends there.
    text += "<Enumeration Name=\"Mode\"><EnumEntry Name=\"Off\"><Value>0</Value></EnumEntry>"
            "<EnumEntry Name=\"On\"><pIsAvailable>ModeIsOff</pIsAvailable><Value>1</Value></EnumEntry>"
            "<pValue>Register3</pValue></Enumeration>\n"
            "<IntSwissKnife Name=\"ModeIsOff\"><pVariable Name=\"M\">Mode</pVariable>"
            "<Formula>M=0</Formula></IntSwissKnife>\n";
    // Registers 0 to 3 carry Bounded, Width, OffsetX and Mode. Registers 1 and 2 name each other
    // as invalidators, which concerns cached values and reads nothing, so it is no loop. The
    // element is put in before pPort, which Register() writes every time, so the search finds it.
    for (int k = 0; k < 4; ++k) {
        std::string reg = Register("Register" + std::to_string(k), k);
        if (k == 1 || k == 2) {
            const std::string other = k == 1 ? "Register2" : "Register1";
            reg.insert(reg.find("<pPort>"), "<pInvalidator>" + other + "</pInvalidator>");
        }
        text += reg;
    }
    return text + Port();
}

std::string WriteDescriptionFile(const std::string& text, const std::string& name)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
    // The stream is a temporary, closed at the end of this statement, so the text is flushed
    // before a caller gets the path.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path.string();
}

} // namespace camlib::aravis::test
