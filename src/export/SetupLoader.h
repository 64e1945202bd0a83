#pragma once
// Puts a camera back the way a setup file describes it: each line's value written through
// the same writes as the attribute editors', with the live stream stopped around those
// that reach the image format.

#include "camlib/CameraLibrary.h"
#include "export/SetupFile.h"

#include <QString>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

class PausableStream;

// A line that was not applied, or whose value a later line made invalid.
struct SetupProblem {
    size_t line = 0;
    std::string name;
    QString reason;
};

struct SetupLoadReport {
    size_t lines = 0;
    size_t applied = 0;
    // In line order.
    std::vector<SetupProblem> problems;
    // The names of read-only attributes, in line order: the export writes them too, and a
    // camera's read-only values are no failure of the load.
    std::vector<std::string> skipped;
};

// Settings depend on one another (a width limited by an offset, a format that changes
// ranges), so the lines are applied in file order and the writes the camera refused are
// tried again, pass after pass, as long as a pass applies one more. A live stream (none:
// nullptr) is stopped before the first write that reaches the image format and started
// again at the end. Lines of read-only attributes are skipped and named; every other line not
// applied is reported: malformed lines, unknown names, attributes without a value, values not
// of the attribute's type, and writes the camera refused, with the library's error text.
// `breathe` (none: nothing) is called between slices of the work, about every
// SetupSliceTime, so that a long file leaves the windows painting.
SetupLoadReport ApplySetup(camlib::CameraLibrary& library, camlib::CameraHandle handle,
                           const std::vector<SetupLine>& lines, PausableStream* live,
                           const std::function<void()>& breathe = nullptr);

inline constexpr std::chrono::milliseconds SetupSliceTime{40};

// The summary box's text: what was applied, which read-only lines were skipped and, for at
// most `listed` problems, the line, the name and the reason.
QString SetupLoadSummary(const QString& fileName, const SetupLoadReport& report, size_t listed);
