#include "export/CameraSetupLoad.h"

#include "core/PausableStream.h"
#include "core/Prompts.h"
#include "core/Translated.h"
#include "core/WaitCursor.h"
#include "export/ExportHost.h"
#include "export/SetupLoader.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

const char* const DialogTitle = QT_TRANSLATE_NOOP("Vistrel", "Loading camera setup ...");
const char* const FileFilter = QT_TRANSLATE_NOOP("Vistrel", "TEXT Files (*.txt);;All Files (*)");
const char* const OpenFailure = QT_TRANSLATE_NOOP("Vistrel", "Failed to open the camera");
const char* const ReadOnlyCamera =
    QT_TRANSLATE_NOOP("Vistrel", "The camera is open for reading only: its setup cannot be loaded");
// Problems listed in the box itself, and in its details: a file of nothing but bad lines
// still gives a box that opens at once.
constexpr size_t ListedProblems = 15;
constexpr size_t DetailedProblems = 5000;
// A setup file is small and local: one that takes longer is on a mount that stopped answering.
constexpr std::chrono::seconds ReadLimit{5};

// Between slices of a long load, the windows paint and the messages come; input waits.
void LetWindowsGoOn()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The camera's live stream as it is at each stop and start: one whose window closes while the
// load lets the windows go on is not used after.
class CurrentLiveStream : public PausableStream {
public:
    CurrentLiveStream(ExportHost& host, uint32_t uniqueId) : m_host(host), m_uniqueId(uniqueId) {}
    void StopStreaming(bool wait) override
    {
        if (PausableStream* live = m_host.LiveStreamOf(m_uniqueId))
            live->StopStreaming(wait);
    }
    void StartStreaming(bool wait) override
    {
        if (PausableStream* live = m_host.LiveStreamOf(m_uniqueId))
            live->StartStreaming(wait);
    }

private:
    ExportHost& m_host;
    const uint32_t m_uniqueId;
};

// Applies the file to the open camera; nothing when it cannot be loaded, which is then reported.
std::optional<SetupLoadReport> Apply(ExportHost& host, camlib::CameraLibrary& library, uint32_t uniqueId,
                                     const std::vector<SetupLine>& lines)
{
    const WaitCursor wait;
    if (const camlib::ErrorCode opened = host.EnsureCameraOpen(uniqueId); opened != camlib::ErrSuccess) {
        host.ShowError(Translated(OpenFailure), opened);
        return std::nullopt;
    }
    const bool windowOpen = host.HasCameraWindow(uniqueId);
    if (!host.HasFullAccess(uniqueId)) {
        if (!windowOpen)
            host.ReleaseCamera(uniqueId);
        host.ShowError(Translated(ReadOnlyCamera), 0);
        return std::nullopt;
    }
    CurrentLiveStream live(host, uniqueId);
    SetupLoadReport report = ApplySetup(library, host.CameraHandleOf(uniqueId), lines,
                                        host.LiveStreamOf(uniqueId) ? &live : nullptr, LetWindowsGoOn);
    if (windowOpen)
        host.SetupLoaded(uniqueId);
    else
        host.ReleaseCamera(uniqueId);
    return report;
}

} // namespace

void LoadCameraSetup(ExportHost& host, camlib::CameraLibrary& library, uint32_t uniqueId)
{
    if (!host.CameraDescriptionOf(uniqueId))
        return;
    Prompts& prompts = host.GetPrompts();
    const QString path =
        prompts.AskOpenFileName(host.DialogOwner(), Translated(DialogTitle), Translated(FileFilter));
    if (path.isEmpty())
        return;
    const QString fileName = QFileInfo(path).fileName();
    QString error;
    std::optional<std::vector<SetupLine>> lines;
    {
        const WaitCursor wait;
        lines = ReadSetupFileBeside(path, &error, ReadLimit);
    }
    if (!lines) {
        host.ShowError(QCoreApplication::translate("CameraSetup", "Failed to read the setup file %1: %2")
                           .arg(fileName, error),
                       0);
        return;
    }
    const std::optional<SetupLoadReport> report = Apply(host, library, uniqueId, *lines);
    if (!report)
        return;
    const QString details = report->problems.size() > ListedProblems
                                ? SetupLoadSummary(fileName, *report, DetailedProblems)
                                : QString();
    prompts.ShowReport(host.DialogOwner(),
                       report->problems.empty() ? Prompts::Icon::Information : Prompts::Icon::Warning,
                       Translated(DialogTitle), SetupLoadSummary(fileName, *report, ListedProblems), details);
}
