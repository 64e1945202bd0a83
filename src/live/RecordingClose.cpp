/*
 * Ends a recording in stages: a short blocking poll, then a question to the user, then, if they
 * wait, a progress box that keeps polling. The function owns the recorder, so it is destroyed on
 * return, and one Progress value carries the latest poll from stage to stage. Either answer to the
 * question leads to Abandon.
 */
#include "live/RecordingClose.h"

#include "core/ErrorText.h"
#include "core/Prompts.h"
#include "core/Translated.h"

#include <QCoreApplication>
#include <thread>

namespace {

// A backlog the disk clears in this time is written without a question.
constexpr std::chrono::milliseconds Grace{300};
constexpr std::chrono::milliseconds PollPeriod{10};
// The values are the button positions in the list given to AskChoice, so both orders must change
// together.
enum Choice { Wait, Leave };

bool Ended(const FrameRecorder::Progress& progress)
{
    // A failure ends the wait as well, so one during the grace returns with no question or
    // message.
    return progress.state == FrameRecorder::State::Finished || progress.state == FrameRecorder::State::Failed;
}

} // namespace

void EndRecordingAtClose(std::unique_ptr<FrameRecorder> recorder, Prompts& prompts, QWidget* owner)
{
    if (!recorder)
        return;
    recorder->Stop();
    const auto graceEnd = std::chrono::steady_clock::now() + Grace;
    FrameRecorder::Progress progress = recorder->Poll();
    // Blocks the calling thread for about 30 polls at most, 300 ms in steps of 10.
    while (!Ended(progress) && std::chrono::steady_clock::now() < graceEnd) {
        std::this_thread::sleep_for(PollPeriod);
        progress = recorder->Poll();
    }
    if (Ended(progress))
        return;
    const QString question =
        QCoreApplication::translate(
            "RecordingClose",
            "The recording still has %1 frames to write. Wait until they are written, or leave "
            "them unwritten?")
            .arg(progress.waiting);
    const int choice = prompts.AskChoice(owner, Prompts::Icon::Warning, Translated(WarningBoxTitle), question,
                                         {QCoreApplication::translate("RecordingClose", "Wait"),
                                          QCoreApplication::translate("RecordingClose", "Leave unwritten")},
                                         Leave);
    if (choice == Wait) {
        prompts.ShowProgress(
            owner, QCoreApplication::translate("RecordingClose", "Writing the recorded frames"), [&] {
                progress = recorder->Poll();
                return Prompts::ProgressStep{Ended(progress), FrameRecorder::StatusText(progress)};
            });
    }
    const uint64_t unwritten = recorder->Abandon();
    // Whoever chose Leave has already accepted the loss, so only a wait that fell short is
    // reported.
    if (unwritten > 0 && choice == Wait)
        prompts.ShowMessage(
            owner, Prompts::Icon::Warning, Translated(WarningBoxTitle),
            QCoreApplication::translate("RecordingClose", "%1 recorded frames were not written.")
                .arg(unwritten));
}
