/*
 * Writes parsed setup lines into an open camera and turns the outcome into a report and its text.
 * SetupApplier works in stages: Prepare makes each line a problem, a skipped name or a pending
 * write, Pass goes over the pending writes until a round gets none of them through, and
 * CheckApplied then asks the camera about the values that went in. Pending writes and
 * m_lastApplied point into the caller's lines, so that vector must not change during a run. An
 * applier serves a single run, since Run moves the report out. SetupLoadSummary needs no camera,
 * only the report.
 */
#include "export/SetupLoader.h"

#include "attributes/ImageImpact.h"
#include "core/StreamPause.h"
#include "core/Translated.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <map>

using namespace camlib;

namespace {

const char* const MalformedText = QT_TRANSLATE_NOOP("Vistrel", "not a \"Name = Value\" line");
const char* const CommandText = QT_TRANSLATE_NOOP("Vistrel", "a command, which has no value");
const char* const NoValueText = QT_TRANSLATE_NOOP("Vistrel", "an attribute of a type without a value");
// The editors' warning for the same situation.
const char* const InvalidatedText =
    QT_TRANSLATE_NOOP("Vistrel", "Some side effects have made this attribute invalid.");
// Names and malformed lines are cut to this many characters in the summary.
constexpr qsizetype LongestShownName = 60;
// Read-only names listed in the summary; the rest are counted.
constexpr size_t ListedSkipped = 8;

// A line whose attribute was found writable and whose value was read, waiting to be written.
struct PendingWrite {
    const SetupLine* line;
    uint32_t type;
    AttributeValue value;
    bool reachesImage;
    ErrorCode code = ErrSuccess;
};

// Has to name the same types as ParseSetupValue: one listed only here would fail there and be
// reported as neither True nor False.
bool CarriesValue(uint32_t type)
{
    switch (type) {
    case AttributeTypeString:
    case AttributeTypeEnum:
    case AttributeTypeUint32:
    case AttributeTypeFloat32:
    case AttributeTypeInt64:
    case AttributeTypeBoolean:
        return true;
    default:
        return false;
    }
}

// Texts and choices take any text, so only numbers and booleans can be mistyped.
QString ValueMismatch(uint32_t type)
{
    switch (type) {
    case AttributeTypeUint32:
        return QCoreApplication::translate("CameraSetup", "not an unsigned 32-bit number");
    case AttributeTypeInt64:
        return QCoreApplication::translate("CameraSetup", "not a signed 64-bit number");
    case AttributeTypeFloat32:
        return QCoreApplication::translate("CameraSetup", "not a number a 32-bit float holds");
    default:
        return QCoreApplication::translate("CameraSetup", "neither True nor False");
    }
}

class SetupApplier {
public:
    SetupApplier(CameraLibrary& library, CameraHandle handle, PausableStream* live,
                 const std::function<void()>& breathe)
        : m_library(library), m_handle(handle), m_pause(live), m_breathe(breathe),
          m_sliceStart(std::chrono::steady_clock::now())
    {
    }

    SetupLoadReport Run(const std::vector<SetupLine>& lines)
    {
        m_report.lines = lines.size();
        std::vector<PendingWrite> pending;
        // All lines are looked up before the first write, so types, flags and image impact are
        // those the camera had before the load.
        for (const SetupLine& line : lines) {
            Prepare(line, &pending);
            Breathe();
        }
        bool progress = true;
        while (!pending.empty() && progress)
            progress = Pass(&pending);
        for (const PendingWrite& write : pending)
            Problem(*write.line, QString::fromLatin1(ErrorCodeText(write.code)));
        CheckApplied();
        // Problems come in by stage, and CheckApplied walks the names in sorted order, so line
        // order has to be restored.
        std::stable_sort(m_report.problems.begin(), m_report.problems.end(),
                         [](const SetupProblem& a, const SetupProblem& b) { return a.line < b.line; });
        return std::move(m_report);
    }

private:
    void Prepare(const SetupLine& line, std::vector<PendingWrite>* pending)
    {
        if (!line.wellFormed)
            return Problem(line, Translated(MalformedText));
        AttributeInfo info{};
        if (const ErrorCode code = m_library.GetAttributeInfo(m_handle, line.name.c_str(), &info))
            return Problem(line, QString::fromLatin1(ErrorCodeText(code)));
        // The library's texts are only valid until its next call.
        const std::string impact = info.impact ? info.impact : "";
        // Tested ahead of CarriesValue, which would refuse a command too but with the vaguer text.
        if (info.type == AttributeTypeCommand)
            return Problem(line, Translated(CommandText));
        if (!CarriesValue(info.type))
            return Problem(line, Translated(NoValueText));
        // Left before the value is parsed, so what a read-only line holds does not matter.
        if (!(info.flags & AttributeFlagWrite)) {
            m_report.skipped.push_back(line.name);
            return;
        }
        std::optional<AttributeValue> value = ParseSetupValue(info.type, line.value);
        if (!value)
            return Problem(line, ValueMismatch(info.type));
        pending->push_back(
            {&line, info.type, std::move(*value), WriteReachesImage(m_library, m_handle, line.name, impact)});
    }

    // Writes each pending line once; keeps those refused. True when one was applied.
    bool Pass(std::vector<PendingWrite>* pending)
    {
        std::vector<PendingWrite> refused;
        for (PendingWrite& write : *pending) {
            // The hold has to come before the write, and nothing here ends it between writes or
            // passes.
            if (write.reachesImage)
                m_pause.Hold();
            write.code =
                WriteAttributeValue(m_library, m_handle, write.line->name.c_str(), write.type, write.value);
            Breathe();
            if (write.code == ErrSuccess) {
                ++m_report.applied;
                m_lastApplied[write.line->name] = write.line;
            } else {
                refused.push_back(std::move(write));
            }
        }
        // Moving writes out leaves the size of `pending` as it was, so the two sizes still
        // compare, but only before `pending` is replaced.
        const bool progress = refused.size() < pending->size();
        *pending = std::move(refused);
        return progress;
    }

    // A value applied early may have been made invalid by a later one, as the editors warn.
    void CheckApplied()
    {
        for (const auto& [name, line] : m_lastApplied) {
            // Only ErrOutOfRange counts; other codes are passed over. The line stays in `applied`,
            // so a load can report all lines applied and still list a problem.
            if (m_library.CheckAttributeValue(m_handle, name.c_str()) == ErrOutOfRange)
                Problem(*line, Translated(InvalidatedText));
            Breathe();
        }
    }

    // Lets the windows go on once a slice of the work has taken its time.
    void Breathe()
    {
        if (!m_breathe || std::chrono::steady_clock::now() - m_sliceStart < SetupSliceTime)
            return;
        m_breathe();
        // Taken after the callback, so time spent painting does not use up the next 40 ms slice.
        m_sliceStart = std::chrono::steady_clock::now();
    }

    void Problem(const SetupLine& line, QString reason)
    {
        m_report.problems.push_back({line.number, line.name, std::move(reason)});
    }

    CameraLibrary& m_library;
    CameraHandle m_handle;
    StreamPause m_pause;
    // A reference: the caller's function has to live until Run returns.
    const std::function<void()>& m_breathe;
    std::chrono::steady_clock::time_point m_sliceStart;
    SetupLoadReport m_report;
    std::map<std::string, const SetupLine*> m_lastApplied;
};

// A name or line as it can be shown: cut when long, with control characters made visible.
QString Shown(const std::string& text)
{
    // The explicit length keeps a NUL inside a malformed line from ending the text; like other
    // control characters it shows as U+FFFD.
    QString shown = QString::fromUtf8(text.data(), qsizetype(text.size()));
    for (QChar& c : shown) {
        if (c.category() == QChar::Other_Control)
            c = QChar(0xFFFD);
    }
    // 61 UTF-16 units become 60 and an ellipsis.
    if (shown.size() > LongestShownName)
        shown = shown.left(LongestShownName) + QChar(0x2026);
    return shown;
}

} // namespace

SetupLoadReport ApplySetup(CameraLibrary& library, CameraHandle handle, const std::vector<SetupLine>& lines,
                           PausableStream* live, const std::function<void()>& breathe)
{
    // The applier is a temporary: it and its StreamPause end with this statement, also when Run
    // throws.
    return SetupApplier(library, handle, live, breathe).Run(lines);
}

QString SetupLoadSummary(const QString& fileName, const SetupLoadReport& report, size_t listed)
{
    QString text = QCoreApplication::translate("CameraSetup", "%1: %2 of %3 lines applied.")
                       .arg(fileName)
                       .arg(report.applied)
                       .arg(report.lines);
    if (!report.skipped.empty()) {
        QStringList names;
        for (size_t i = 0; i < std::min(ListedSkipped, report.skipped.size()); ++i)
            names << Shown(report.skipped[i]);
        if (report.skipped.size() > ListedSkipped)
            names << QCoreApplication::translate("CameraSetup", "and %1 more")
                         .arg(report.skipped.size() - ListedSkipped);
        text +=
            QCoreApplication::translate("CameraSetup", " %1 lines of read-only attributes were skipped: %2.")
                .arg(report.skipped.size())
                .arg(names.join(QStringLiteral(", ")));
    }
    if (report.problems.empty())
        return text;
    text +=
        QCoreApplication::translate("CameraSetup", "\n\nLines not applied, or made invalid by a later one:");
    const size_t shown = std::min(listed, report.problems.size());
    for (size_t i = 0; i < shown; ++i) {
        const SetupProblem& problem = report.problems[i];
        // The two texts go in through one arg call, so a name that holds %3 is not filled with the
        // reason.
        text += QCoreApplication::translate("CameraSetup", "\nLine %1, \"%2\": %3")
                    .arg(problem.line)
                    .arg(Shown(problem.name), problem.reason);
    }
    // 20 problems with `listed` at 15 give 15 lines and a last one counting 5.
    if (shown < report.problems.size())
        text += QCoreApplication::translate("CameraSetup", "\n... and %1 more.")
                    .arg(report.problems.size() - shown);
    return text;
}
