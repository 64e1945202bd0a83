/*
 * Saves a camera's attribute values as a text file that the user names. The export asks for the
 * path first and opens the camera only once there is one, then writes the file and releases the
 * camera if no window uses it. Writing goes through the library's attribute list, and each
 * attribute passes a type check, a read and a conversion to text before its line is added. An
 * attribute that fails at one of these steps is left out, and the rest are still written.
 */
#include "export/CameraSetupExport.h"

#include "core/Prompts.h"
#include "core/Translated.h"
// Before WaitCursor.h, which uses QCursor without including it.
#include "core/WaitCursor.h"
#include "export/ExportHost.h"
#include "export/SetupFile.h"
#include "live/StagedFile.h"
#include <QCursor>

#include <charconv>

namespace {

// QT_TRANSLATE_NOOP only marks a text for translation and yields the source text, so these need
// Translated() where they are shown. The suffix is not marked, as it must be the same in every
// language.
const char* const DialogTitle = QT_TRANSLATE_NOOP("Vistrel", "Exporting camera setup ...");
const char* const FileFilter = QT_TRANSLATE_NOOP("Vistrel", "TEXT Files (*.txt)");
const char* const FileSuffix = "txt";
const char* const OpenFailure = QT_TRANSLATE_NOOP("Vistrel", "Failed to open the camera");
constexpr uint32_t TextBufferSize = 128;

bool HasLine(uint32_t type)
{
    switch (type) {
    case camlib::AttributeTypeString:
    case camlib::AttributeTypeEnum:
    case camlib::AttributeTypeUint32:
    case camlib::AttributeTypeFloat32:
        return true;
    default:
        return false;
    }
}

// Formatted as printf does in the C locale: the file reads the same on every desktop.
template <typename... Format> std::string Printed(auto value, Format... format)
{
    // Ample for the values printed here: a uint32_t has at most 10 digits, and six significant
    // digits with sign, point and exponent are not much longer.
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, format...);
    return error == std::errc() ? std::string(text, end) : std::string();
}

// Signed and boolean values have no line in a setup file.
struct ValueText {
    std::optional<std::string> operator()(const std::string& text) const { return text; }
    std::optional<std::string> operator()(uint32_t value) const { return Printed(value); }
    // Widened, 0.1f is about 0.100000001, which six digits bring back to "0.1"; 1234567 becomes
    // "1.23457e+06".
    std::optional<std::string> operator()(float value) const
    {
        // "%g": six significant digits, trailing zeros dropped.
        return Printed(static_cast<double>(value), std::chars_format::general, 6);
    }
    // std::visit does not compile unless every alternative of the variant has an overload, so the
    // types without a line need theirs too.
    std::optional<std::string> operator()(int64_t) const { return std::nullopt; }
    std::optional<std::string> operator()(bool) const { return std::nullopt; }
};

} // namespace

std::optional<std::string> SetupValueText(const AttributeValue& value)
{
    return std::visit(ValueText{}, value);
}

void WriteAttributeLine(camlib::CameraLibrary& library, camlib::CameraHandle handle, const char* name,
                        QIODevice& file)
{
    camlib::AttributeInfo info{};
    // The type is checked before the read, so attributes that have no line are not read at all.
    if (library.GetAttributeInfo(handle, name, &info) != camlib::ErrSuccess || !HasLine(info.type))
        return;
    const auto value = ReadAttributeValue(library, handle, name, info.type, TextBufferSize);
    const auto text = value ? SetupValueText(*value) : std::nullopt;
    if (!text)
        return;
    const std::string line = SetupLineText(name, *text);
    file.write(line.data(), static_cast<qint64>(line.size()));
}

bool WriteSetupFile(camlib::CameraLibrary& library, camlib::CameraHandle handle, const QString& path)
{
    // Written in full and then put in place of the target, as the frame savers do, so a
    // failure part-way never leaves a damaged file where the old one was.
    StagedFile file = StagedFile::Beside(path);
    if (!file.IsOpen())
        return false;
    const char* const* names = nullptr;
    uint32_t count = 0;
    const bool listed = library.ListAttributes(handle, &names, &count) == camlib::ErrSuccess;
    if (listed) {
        for (uint32_t i = 0; i < count; ++i)
            WriteAttributeLine(library, handle, names[i], file.File());
    }
    // The move stands first so that it runs even when the listing failed; with the operands
    // swapped, && would skip it and the old file would stay.
    return file.MoveTo(path) && listed;
}

void ExportCameraSetup(ExportHost& host, camlib::CameraLibrary& library, uint32_t uniqueId)
{
    const camlib::CameraDescription* description = host.CameraDescriptionOf(uniqueId);
    if (!description)
        return;
    // The length is bounded by the array, so a serial number that fills it without a terminating
    // null is not read past its end. The copy is made before the dialog, and the description is
    // not used after it.
    const auto serial = QString::fromUtf8(
        description->serialNumber, qstrnlen(description->serialNumber, sizeof description->serialNumber));
    const QString path =
        host.GetPrompts().AskSaveFileName(host.DialogOwner(), Translated(DialogTitle), serial,
                                          Translated(FileFilter), QString::fromLatin1(FileSuffix));
    // A cancelled dialog ends here, before the camera has been opened.
    if (path.isEmpty())
        return;

    WaitCursor wait;
    // Must come before CameraHandleOf below, which is asked for the handle of the opened camera.
    if (const camlib::ErrorCode opened = host.EnsureCameraOpen(uniqueId); opened != camlib::ErrSuccess) {
        host.ShowError(Translated(OpenFailure), opened);
        return;
    }
    WriteSetupFile(library, host.CameraHandleOf(uniqueId), path);
    // A camera window still works with the open camera, so it is released only when there is none.
    if (!host.HasCameraWindow(uniqueId))
        host.ReleaseCamera(uniqueId);
}
