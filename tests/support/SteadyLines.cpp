/*
 * Reads an exported file and asks the library about the attribute named on each line, dropping the
 * volatile ones. The handle should belong to the camera whose setup was saved, since its
 * attributes decide what is dropped.
 */
#include "SteadyLines.h"

#include <QFile>

std::string SteadyLines(camlib::CameraLibrary& library, camlib::CameraHandle handle, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(missing)";
    std::string steady;
    for (const QByteArray& line : file.readAll().split('\n')) {
        camlib::AttributeInfo info{};
        // The name ends at the first " = ". A line whose name the library does not know is kept,
        // so unexpected lines still show up in a comparison.
        const QByteArray name = line.left(line.indexOf(" = "));
        if (library.GetAttributeInfo(handle, name.constData(), &info) == camlib::ErrSuccess &&
            (info.flags & camlib::AttributeFlagVolatile))
            continue;
        steady += line.toStdString() + "\n";
    }
    return steady;
}
