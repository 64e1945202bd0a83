// Reading setup files of any content, and applying them to a simulated camera: file order,
// the retries that settle dependencies, what is reported, and the stream pause.
#include "export/CameraSetupExport.h"
#include "export/SetupFile.h"
#include "export/SetupLoader.h"

#include "camlib/sim/SimulatedLibrary.h"
#include "core/PausableStream.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace std::literals;

using camlib::AttributeFlagRead;
using camlib::AttributeFlagWrite;
using camlib::sim::SimAttributeSpec;
using camlib::sim::SimCameraSpec;

namespace {

constexpr uint32_t CameraId = 7002;
constexpr uint32_t RW = AttributeFlagRead | AttributeFlagWrite;

// Exposure settings that depend on their mode, listed before it as a camera may list them.
SimCameraSpec LoadCamera()
{
    SimCameraSpec camera;
    camera.uniqueId = CameraId;
    camera.displayName = "Load Cam";
    camera.serialNumber = "SN-0816";
    // The mode starts as Auto, so ExposureValue cannot be written until a line sets Manual. Width
    // is the one attribute given a further "/ImageFormat" at the end, and the one whose write
    // stops the stream in the test below. The read-only, command and raw entries are there for the
    // lines that cannot be applied.
    camera.attributes = {
        SimAttributeSpec::Uint32("ExposureValue", "/Controls", RW, 100, 10, 1000000)
            .AvailableWhen("ExposureMode=Manual"),
        SimAttributeSpec::Enum("ExposureMode", "/Controls", RW, "Manual,Auto", "Auto"),
        SimAttributeSpec::Float32("FrameRate", "/Controls", RW, 30.0f, 1.0f, 120.0f),
        SimAttributeSpec::Uint32("Width", "/ImageFormat", RW, 640, 1, 4096, "/ImageFormat"),
        SimAttributeSpec::Uint32("Gain", "/Controls", RW, 0, 0, 24),
        SimAttributeSpec::String("CameraName", "/Info", RW, "before"),
        SimAttributeSpec::Int64("TimeStampOffset", "/Stream", RW, 0, -1000, 1000),
        SimAttributeSpec::Boolean("ReverseX", "/ImageFormat", RW, false),
        SimAttributeSpec::String("FirmwareVersion", "/Info", AttributeFlagRead, "1.0"),
        SimAttributeSpec::Command("AcquisitionStart", "/Acquisition"),
        SimAttributeSpec::Raw("VendorData", "/Info"),
    };
    return camera;
}

QString WriteFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    QFile file(dir.filePath(QString::fromLatin1(name)));
    // Only an EXPECT, since an ASSERT cannot be used in a function that returns a value. The file
    // is closed, and so flushed, when the function returns, before a caller reads it.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

// Records the stops and starts the load asks of the live stream.
class PauseLog : public PausableStream {
public:
    // The two texts keep the wait flag visible: a load that only posted its stop would show as
    // "stop (posted)" and fail the comparison.
    void StopStreaming(bool wait) override { calls.push_back(wait ? "stop" : "stop (posted)"); }
    void StartStreaming(bool wait) override { calls.push_back(wait ? "start" : "start (posted)"); }
    std::vector<std::string> calls;
};

class SetupLoadTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(library.StartLibrary(), camlib::ErrSuccess);
        ASSERT_EQ(library.OpenCamera(CameraId, camlib::AccessFull, &handle), camlib::ErrSuccess);
    }
    void TearDown() override
    {
        library.CloseCamera(handle);
        library.StopLibrary();
    }

    // Runs the text through the same two steps as a file, parsing and applying, without the disk.
    // The parsed lines are kept in the fixture, so they are still there while the test looks at
    // the report.
    SetupLoadReport Load(std::string_view text, PausableStream* live = nullptr)
    {
        m_lines = ParseSetupText(text);
        return ApplySetup(library, handle, m_lines, live);
    }

    // A failed read is reported under the attribute's name and gives 0.
    uint32_t Uint(const char* name)
    {
        uint32_t value = 0;
        EXPECT_EQ(library.GetUintValue(handle, name, &value), camlib::ErrSuccess) << name;
        return value;
    }

    // Turns the problems into pairs of line number and "name: reason", so a test can compare the
    // whole list, its order included, in one step.
    static std::vector<std::pair<size_t, std::string>> Problems(const SetupLoadReport& report)
    {
        std::vector<std::pair<size_t, std::string>> problems;
        for (const SetupProblem& problem : report.problems)
            problems.emplace_back(problem.line, problem.name + ": " + problem.reason.toStdString());
        return problems;
    }

    camlib::sim::SimulatedLibrary library{{LoadCamera()}};
    camlib::CameraHandle handle = nullptr;

private:
    std::vector<SetupLine> m_lines;
};

TEST(SetupFile, CutsLinesIntoNamesAndValuesAndKeepsWhatIsNotALine)
{
    // The sv suffix keeps the length of the literal; as a plain C string the text would end at the
    // zero byte in the line "Nul".
    const auto lines = ParseSetupText("Width = 1360\r\n"
                                      "\n"
                                      "  \t \n"
                                      "Name With Spaces = a = b\n"
                                      "CameraName =  two leading blanks \n"
                                      "Tight=5\n"
                                      "no equals sign\n"
                                      " = no name\n"
                                      "Nul = a\0b\n"
                                      "Empty =\n"
                                      "Last = no line end"sv);
    struct Expected {
        size_t number;
        std::string name, value;
        bool wellFormed;
    };
    // Blank lines give no entry but still count, so the numbers go from 1 to 4. The first equals
    // sign divides the line, and one blank after it is dropped, so " two leading blanks " keeps
    // the second. A line with no sign, no name or a zero byte is kept whole as its name, to be
    // quoted in a report.
    const std::vector<Expected> expected = {
        {1, "Width", "1360", true},
        {4, "Name With Spaces", "a = b", true},
        {5, "CameraName", " two leading blanks ", true},
        {6, "Tight", "5", true},
        {7, "no equals sign", "", false},
        {8, " = no name", "", false},
        {9, "Nul = a\0b"s, "", false},
        {10, "Empty", "", true},
        {11, "Last", "no line end", true},
    };
    // Stops the test on a different count, since the loop indexes both lists.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].number, expected[i].number) << i;
        EXPECT_EQ(lines[i].name, expected[i].name) << i;
        EXPECT_EQ(lines[i].value, expected[i].value) << i;
        EXPECT_EQ(lines[i].wellFormed, expected[i].wellFormed) << i;
    }
}

TEST(SetupFile, ReadsValuesAsTheExportAndTheEditorsWriteThem)
{
    using camlib::AttributeTypeBoolean, camlib::AttributeTypeFloat32, camlib::AttributeTypeInt64,
        camlib::AttributeTypeUint32, camlib::AttributeTypeEnum, camlib::AttributeTypeCommand;
    struct Case {
        uint32_t type;
        std::string text;
        std::optional<AttributeValue> value;
    };
    // The limits are tried from both sides: 4294967295 is the largest unsigned 32-bit number and
    // the next is refused, and 1e39 is beyond the largest float of about 3.4e38. Blanks around
    // numbers, booleans and enumeration values are dropped, but in a string they belong to the
    // value. Booleans are read only in the spelling True and False, and a decimal comma is no
    // number.
    const std::vector<Case> cases = {
        {AttributeTypeUint32, "1360", uint32_t{1360}},
        {AttributeTypeUint32, " 4294967295 ", uint32_t{4294967295u}},
        {AttributeTypeUint32, "4294967296", std::nullopt},
        {AttributeTypeUint32, "-1", std::nullopt},
        {AttributeTypeUint32, "12abc", std::nullopt},
        {AttributeTypeUint32, "", std::nullopt},
        {AttributeTypeFloat32, "1e-05", 0.00001f},
        {AttributeTypeFloat32, "1.23457e+06", 1234570.0f},
        {AttributeTypeFloat32, "-0.5", -0.5f},
        {AttributeTypeFloat32, "1e39", std::nullopt},
        {AttributeTypeFloat32, "inf", std::nullopt},
        {AttributeTypeFloat32, "nan", std::nullopt},
        {AttributeTypeFloat32, "0,5", std::nullopt},
        {AttributeTypeInt64, "-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {AttributeTypeInt64, "9223372036854775808", std::nullopt},
        {AttributeTypeBoolean, "True", true},
        {AttributeTypeBoolean, "False ", false},
        {AttributeTypeBoolean, "true", std::nullopt},
        {AttributeTypeBoolean, "1", std::nullopt},
        {AttributeTypeEnum, " Mono8 ", std::string("Mono8")},
        {camlib::AttributeTypeString, " two blanks ", std::string(" two blanks ")},
        {AttributeTypeCommand, "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseSetupValue(c.type, c.text), c.value) << c.type << " \"" << c.text << '"';
}

// Every text a camera may hold comes back from its line as it was: line breaks that would
// make a second line (and set another attribute), blanks at either end, '=', quotes,
// backslashes, control characters and non-ASCII text.
TEST(SetupFile, EveryTextValueComesBackFromItsLine)
{
    // The literal with the non-ASCII word is cut before its last letter because e is a hex digit
    // and would otherwise be taken into the \x9F escape. Two values try to smuggle in a GainValue
    // line, and the one with \xFF\xFE is not valid UTF-8, so the bytes have to pass through
    // without being decoded as text.
    const std::vector<std::string> values = {
        "cam\nGainValue = 24",
        "cam\r\nGainValue = 24\r",
        "  leading",
        "trailing  ",
        "\t",
        " ",
        "a = b = c",
        "\"quoted\"",
        "\"",
        "say \"hi\"",
        "back\\slash \\n \\x41",
        "\x01\x1f\x7f bell\a",
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC",
        "\xFF\xFE not UTF-8",
        "",
        "plain",
    };
    std::string file;
    // All values go into one text, so a line break that was written raw would show up as an extra
    // line and make the count below differ.
    for (const std::string& value : values)
        file += SetupLineText("CameraName", value);
    const std::vector<SetupLine> lines = ParseSetupText(file);
    ASSERT_EQ(lines.size(), values.size()) << file;
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_TRUE(lines[i].wellFormed) << i;
        EXPECT_EQ(lines[i].name, "CameraName") << i;
        EXPECT_EQ(lines[i].value, values[i]) << i;
    }
    // What needs no quotes is written as it always was.
    EXPECT_EQ(SetupLineText("Width", "1360"), "Width = 1360\n");
    // An equals sign in the value needs no quotes, as the line is divided at the first one.
    EXPECT_EQ(SetupLineText("CameraName", "a = b"), "CameraName = a = b\n");
    EXPECT_EQ(SetupLineText("CameraName", ""), "CameraName = \n");
    // The line break is written as a backslash and an n inside quotes, which keeps the value on
    // one line of the file.
    EXPECT_EQ(SetupLineText("CameraName", "cam\nGain = 2"), "CameraName = \"cam\\nGain = 2\"\n");
}

// Files written before values were quoted read as they did: a value that is not one whole
// quoted text with known escapes stands as it is.
TEST(SetupFile, ValuesOfEarlierFilesReadAsTheyStand)
{
    // Each line but the last misses the quoted form in one way: A does not begin with a quote, B
    // is not closed, C has an unknown escape, D is two quoted texts, E has none, and F gives \x a
    // single digit where two are needed. G is one whole quoted text, and the blanks and carriage
    // return after it do not spoil that.
    const auto lines = ParseSetupText("A = a \"b\" c\n"
                                      "B = \"unclosed\n"
                                      "C = \"bad \\q escape\"\n"
                                      "D = \"one\" \"two\"\n"
                                      "E = C:\\path\\file\n"
                                      "F = \"short \\x4\"\n"
                                      "G = \"closed\"  \r\n"sv);
    const std::vector<std::string> expected = {"a \"b\" c",       "\"unclosed",     "\"bad \\q escape\"",
                                               "\"one\" \"two\"", "C:\\path\\file", "\"short \\x4\"",
                                               "closed"};
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].value, expected[i]) << i;
}

TEST(SetupFile, ReadsAByteOrderMarkAndUtf16AndRefusesUtf16ThatDoesNotDecode)
{
    QTemporaryDir dir;
    const auto write = [&](const char* name, const QByteArray& bytes) { return WriteFile(dir, name, bytes); };
    const QString text = QStringLiteral("Width = 1360\r\nCameraName = Gr\u00fc\u00dfe\r\n");
    // Encodes the same text in either byte order, with or without a byte order mark.
    const auto utf16 = [&](QStringConverter::Encoding encoding, bool mark) {
        QStringEncoder encode(encoding,
                              mark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
        return QByteArray(encode(text));
    };
    // The last two files carry no mark, so the byte order has to be found from the content: the
    // leading W is 57 00 in little-endian and 00 57 in big-endian order.
    const std::vector<std::pair<const char*, QByteArray>> files = {
        {"utf8.txt", text.toUtf8()},
        {"bom.txt", "\xEF\xBB\xBF" + text.toUtf8()},
        {"le-bom.txt", utf16(QStringConverter::Utf16LE, true)},
        {"be-bom.txt", utf16(QStringConverter::Utf16BE, true)},
        {"le.txt", utf16(QStringConverter::Utf16LE, false)},
        {"be.txt", utf16(QStringConverter::Utf16BE, false)},
    };
    for (const auto& [name, bytes] : files) {
        QString error;
        const auto lines = ReadSetupFile(write(name, bytes), &error);
        ASSERT_TRUE(lines) << name << ": " << error.toStdString();
        ASSERT_EQ(lines->size(), 2u) << name;
        // A mark that was not removed would end up in front of the first name and make it differ
        // from "Width".
        EXPECT_EQ((*lines)[0].name, "Width") << name;
        EXPECT_EQ((*lines)[0].value, "1360") << name;
        EXPECT_EQ((*lines)[1].value, "Gr\xC3\xBC\xC3\x9F"
                                     "e")
            << name;
    }
    QString error;
    // After the little-endian mark and a W comes D800, the first half of a surrogate pair,
    // followed by an equals sign where the second half has to be. The length is given because the
    // literal contains zero bytes.
    EXPECT_FALSE(ReadSetupFile(write("broken.txt", QByteArray("\xFF\xFEW\0\x00\xD8=\0", 8)), &error));
    EXPECT_EQ(error, "it is UTF-16 text that does not decode");
}

TEST(SetupFile, ReadsAnyContentSafelyAndRefusesWhatCannotBeASetup)
{
    QTemporaryDir dir;
    const auto write = [&](const char* name, const QByteArray& bytes) { return WriteFile(dir, name, bytes); };
    QString error;

    // The fixed seed gives the same 64 KiB on every run, so a failure can be repeated.
    std::mt19937 random(16);
    QByteArray binary(64 << 10, '\0');
    for (char& byte : binary)
        byte = char(random());
    const auto binaryLines = ReadSetupFile(write("binary.bin", binary), &error);
    ASSERT_TRUE(binaryLines) << error.toStdString();
    size_t previous = 0;
    // What the lines of random bytes hold is left open. They only have to keep two rules: line
    // numbers rise strictly, and a well-formed line has a name that is not empty and has no zero
    // byte.
    for (const SetupLine& line : *binaryLines) {
        EXPECT_GT(line.number, previous);
        previous = line.number;
        EXPECT_TRUE(!line.wellFormed || (!line.name.empty() && line.name.find('\0') == std::string::npos));
    }

    // Checks that a large number of short lines comes through complete, with the last one still
    // numbered correctly.
    QByteArray many;
    for (int i = 0; i < 20000; ++i)
        many += "Gain = " + QByteArray::number(i % 25) + "\n";
    const auto manyLines = ReadSetupFile(write("many.txt", many), &error);
    ASSERT_TRUE(manyLines);
    EXPECT_EQ(manyLines->size(), 20000u);
    EXPECT_EQ(manyLines->back().number, 20000u);

    // "CameraName = " is 13 bytes and the line break one more, so the file has exactly
    // LargestSetupFile bytes. That size is still accepted; the same file with one byte added is
    // refused below.
    const QByteArray huge = "CameraName = " + QByteArray(LargestSetupFile - 14, 'x') + "\n";
    const auto hugeLines = ReadSetupFile(write("huge.txt", huge), &error);
    ASSERT_TRUE(hugeLines);
    EXPECT_EQ(hugeLines->front().value.size(), size_t(LargestSetupFile - 14));

    EXPECT_FALSE(ReadSetupFile(write("large.txt", huge + "x"), &error));
    EXPECT_TRUE(error.contains("larger than 1024 KiB")) << error.toStdString();
    EXPECT_FALSE(ReadSetupFile(dir.filePath("missing.txt"), &error));
    // A directory exists but cannot be read as a setup, so it gets a reason of its own.
    EXPECT_FALSE(ReadSetupFile(dir.path(), &error));
    EXPECT_EQ(error, "it is not a file");
}

TEST_F(SetupLoadTest, AppliesEveryKindOfValueInFileOrder)
{
    // Gain stands here twice. Both writes count as applied, which makes six, and the later line
    // wins because the order of the file is kept.
    const auto report = Load("Gain = 3\nGain = 7\nCameraName = a = b\nFrameRate = 12.5\n"
                             "TimeStampOffset = -20\nReverseX = True\n");
    EXPECT_EQ(report.lines, 6u);
    EXPECT_EQ(report.applied, 6u);
    EXPECT_TRUE(report.problems.empty());
    EXPECT_EQ(Uint("Gain"), 7u);
    char name[64] = {};
    library.GetStringValue(handle, "CameraName", name, sizeof name, nullptr);
    EXPECT_STREQ(name, "a = b");
    float rate = 0;
    library.GetFloatValue(handle, "FrameRate", &rate);
    // 12.5 has an exact binary form, so the floats can be compared for equality.
    EXPECT_EQ(rate, 12.5f);
    int64_t offset = 0;
    library.GetInt64Value(handle, "TimeStampOffset", &offset);
    EXPECT_EQ(offset, -20);
    bool reversed = false;
    library.GetBoolValue(handle, "ReverseX", &reversed);
    EXPECT_TRUE(reversed);
}

TEST_F(SetupLoadTest, RetriesWhatFailedWhileAPassMakesProgress)
{
    // The value comes first but is only writable once the mode after it is set.
    const auto report = Load("ExposureValue = 500\nExposureMode = Manual\n");
    // In the first pass ExposureValue fails while the mode is Auto and ExposureMode succeeds. That
    // progress earns a second pass, in which 500 is accepted, so the earlier failure leaves no
    // trace in the report.
    EXPECT_EQ(report.applied, 2u);
    EXPECT_TRUE(report.problems.empty());
    EXPECT_EQ(Uint("ExposureValue"), 500u);
}

TEST_F(SetupLoadTest, ListsEveryLineNotAppliedWithItsReasonAndGoesOn)
{
    // "Gain = many" fails when the text is read as a number, while "Gain = 99" is a valid number
    // that the camera refuses, its range ending at 24. Width comes last to show that the failures
    // before it do not end the load.
    const auto report = Load("Unknown Name = 1\n"
                             "FirmwareVersion = 2.0\n"
                             "AcquisitionStart = 1\n"
                             "VendorData = 00\n"
                             "garbage\n"
                             "Gain = many\n"
                             "Gain = 99\n"
                             "ReverseX = yes\n"
                             "Width = 800\n");
    EXPECT_EQ(report.lines, 9u);
    // The nine lines are all accounted for: one applied, seven listed as problems and one skipped
    // as read-only.
    EXPECT_EQ(report.applied, 1u);
    EXPECT_EQ(Uint("Width"), 800u);
    const std::vector<std::pair<size_t, std::string>> expected = {
        {1, "Unknown Name: Camera or attribute not found"},
        {3, "AcquisitionStart: a command, which has no value"},
        {4, "VendorData: an attribute of a type without a value"},
        {5, "garbage: not a \"Name = Value\" line"},
        {6, "Gain: not an unsigned 32-bit number"},
        {7, "Gain: Attribute value is out of the expected range"},
        {8, "ReverseX: neither True nor False"},
    };
    EXPECT_EQ(Problems(report), expected);
    EXPECT_EQ(report.skipped, std::vector<std::string>{"FirmwareVersion"}) << "read-only: no failure";
}

// Through a camera: a name holding what would be a second line sets no other attribute, and
// every hostile text comes back as it was exported.
TEST_F(SetupLoadTest, HostileTextsRoundTripThroughTheExport)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("setup.txt"));
    for (const std::string value : {"cam\nGain = 24", "cam\r\nGain = 24\r", "  both ends  ",
                                    "= = =", "\"\\\"", "\xC3\xA9t\xC3\xA9 \xE2\x9C\x93", "\x01\x7f"}) {
        ASSERT_EQ(library.SetStringValue(handle, "CameraName", value.c_str()), camlib::ErrSuccess);
        ASSERT_TRUE(WriteSetupFile(library, handle, path));
        // Overwrites the name between export and load, so the original can only come back from the
        // file.
        ASSERT_EQ(library.SetStringValue(handle, "CameraName", "changed"), camlib::ErrSuccess);
        QString error;
        const auto lines = ReadSetupFile(path, &error);
        ASSERT_TRUE(lines) << error.toStdString();
        const SetupLoadReport report = ApplySetup(library, handle, *lines, nullptr);
        EXPECT_TRUE(report.problems.empty()) << value;
        char text[128] = {};
        ASSERT_EQ(library.GetStringValue(handle, "CameraName", text, sizeof text, nullptr),
                  camlib::ErrSuccess);
        EXPECT_EQ(std::string(text), value);
        // Gain starts at 0 and two of the names contain "Gain = 24", so any other value would mean
        // that part of a name was read as a line.
        EXPECT_EQ(Uint("Gain"), 0u) << "no line was made out of the name";
    }
}

TEST_F(SetupLoadTest, NamesAValueALaterLineMadeInvalid)
{
    // An exposure longer than the frame period is refused by no write, only by the check after.
    const auto report = Load("ExposureMode = Manual\nExposureValue = 900000\nFrameRate = 30\n");
    // All three writes succeeded, so a line can count as applied and still be listed as a problem.
    // The two numbers do not add up to the number of lines.
    EXPECT_EQ(report.applied, 3u);
    // Both sides of the conflict are named, with the numbers of the lines that set them, since the
    // check cannot tell which one was meant.
    EXPECT_EQ(Problems(report), (std::vector<std::pair<size_t, std::string>>{
                                    {2, "ExposureValue: Some side effects have made this attribute invalid."},
                                    {3, "FrameRate: Some side effects have made this attribute invalid."}}));
}

TEST_F(SetupLoadTest, StopsTheStreamOnceAroundWritesThatReachTheImage)
{
    PauseLog live;
    // Neither attribute reaches the image, so the stream is not touched at all.
    Load("Gain = 2\nCameraName = x\n", &live);
    EXPECT_TRUE(live.calls.empty());
    // Width is written twice, but the stream stops once before the first of these writes and
    // starts once after the load, not around each line.
    Load("Gain = 2\nWidth = 320\nWidth = 330\nCameraName = y\n", &live);
    EXPECT_EQ(live.calls, (std::vector<std::string>{"stop", "start"}));
    EXPECT_EQ(Uint("Width"), 330u);
}

TEST(SetupLoadSummary, ListsTheFirstProblemsAndCountsTheRest)
{
    SetupLoadReport report;
    report.lines = 5;
    report.applied = 2;
    EXPECT_EQ(SetupLoadSummary("setup.txt", report, 2), "setup.txt: 2 of 5 lines applied.");
    // The second name has 101 characters, the last a control character. The summary cuts it to 60
    // and adds an ellipsis, so neither its length nor the control character reaches the message.
    report.problems = {{1, "Unknown", "Camera or attribute not found"},
                       {3, std::string(100, 'n') + "\x01", "not a \"Name = Value\" line"},
                       {4, "Gain", "Attribute value is out of the expected range"}};
    // The last argument limits how many problems are listed, not how many are counted: with 2 of 3
    // shown, the rest becomes "... and 1 more."
    EXPECT_EQ(SetupLoadSummary("setup.txt", report, 2), "setup.txt: 2 of 5 lines applied.\n\n"
                                                        "Lines not applied, or made invalid by a later one:\n"
                                                        "Line 1, \"Unknown\": Camera or attribute not found\n"
                                                        "Line 3, \"" +
                                                            QString(60, 'n') + QChar(0x2026) +
                                                            "\": not a \"Name = Value\" line\n"
                                                            "... and 1 more.");
    // With room for all three, the text ends in the last problem and has no line for the rest.
    EXPECT_TRUE(SetupLoadSummary("setup.txt", report, 3)
                    .endsWith("Line 4, \"Gain\": Attribute value is out of the expected range"));

    report.problems.clear();
    // Skipped attributes are no problems, so they follow in the same paragraph and bring no list
    // of lines with them.
    report.skipped = {"DeviceVendorName", "DeviceModelName"};
    EXPECT_EQ(SetupLoadSummary("setup.txt", report, 2),
              "setup.txt: 2 of 5 lines applied. 2 lines of read-only attributes were skipped: "
              "DeviceVendorName, DeviceModelName.");
    // Resizing keeps the two names and adds eight times "Sensor", ten in all. Eight are shown and
    // "2 more" counted, although the last argument is still 2: the skipped names have a limit of
    // their own.
    report.skipped.resize(10, "Sensor");
    EXPECT_TRUE(SetupLoadSummary("setup.txt", report, 2).endsWith("Sensor, Sensor, and 2 more."));
}

} // namespace
