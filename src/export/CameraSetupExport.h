#pragma once
// Writes the value of every readable string, enumeration, unsigned and float attribute of
// a camera to a text file, one "name = value" line each, in the library's order.

#include "attributes/AttributeValue.h"
#include "camlib/CameraLibrary.h"

#include <QString>
#include <optional>
#include <string>

class ExportHost;
class QIODevice;

// Asks for the file, opens the camera if needed, writes the file and closes the camera
// again unless one of its windows still works with it.
void ExportCameraSetup(ExportHost& host, camlib::CameraLibrary& library, uint32_t uniqueId);

// Replaces the file at `path` as a whole: a file that cannot be created leaves nothing
// behind, and an attribute list that cannot be read leaves an empty file. False in both cases.
bool WriteSetupFile(camlib::CameraLibrary& library, camlib::CameraHandle handle, const QString& path);

// Writes the attribute's line, or nothing when its type has no line or it cannot be read.
void WriteAttributeLine(camlib::CameraLibrary& library, camlib::CameraHandle handle, const char* name,
                        QIODevice& file);

// The value text of a line: texts as they are, unsigned as "%lu", float widened to double as
// "%g"; nothing for the types that have no line.
std::optional<std::string> SetupValueText(const AttributeValue& value);
