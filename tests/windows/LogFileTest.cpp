// Saving a window's log: the dialog's proposal, the lines as they are shown, a file replaced
// only by a complete one, and the report when it cannot be written.
#include "windows/LogFile.h"

#include "FakeFrameHost.h"
#include "core/Messages.h"
#include "windows/CInfoFrame.h"

#include <QCoreApplication>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh temporary directory, a frame built on the fake host, and a list filled
// with the lines to save.
class LogFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        std::strcpy(description.serialNumber, "EV-1");
        frame = new CInfoFrame(host, description);
        // A line with leading spaces, one with a non-ASCII letter and an empty one: the cases
        // where trimming, encoding or skipping would change the file.
        list.addItems(
            {QStringLiteral("      0.00 : 1 [0x00000001]"), QStringLiteral("< r\u00e9ponse"), QString()});
    }
    void TearDown() override
    {
        frame->DestroyWindow();
        // No event loop runs here, so deferred deletions happen only when sent explicitly, while
        // the host is still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The marker for an unopenable file keeps it distinct from an empty one in comparisons.
    QByteArray Contents(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    QTemporaryDir dir;
    camlib::CameraDescription description{};
    FakeFrameHost host;
    CInfoFrame* frame = nullptr;
    QListWidget list;
};

TEST_F(LogFileTest, WritesTheLinesAsShownAfterProposingANameFromTheCamera)
{
    const QString path = dir.filePath("log.txt");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Far longer than the 40 bytes saved over it, so any leftover tail would show in the
    // comparison.
    old.write(QByteArray(4096, 'x'));
    old.close();
    host.prompts.saveAnswers.push_back(path);
    SaveLogToFile(*frame, host.prompts, list, QStringLiteral("events"));

    // The letter é becomes the two UTF-8 bytes c3 a9, and the empty item still gets its own
    // newline.
    EXPECT_EQ(Contents(path), QByteArray("      0.00 : 1 [0x00000001]\n< r\xc3\xa9ponse\n\n"));
    ASSERT_EQ(host.prompts.saveRequests.size(), 1u);
    EXPECT_EQ(host.prompts.saveRequests[0].caption, "Save log ...");
    EXPECT_EQ(host.prompts.saveRequests[0].proposedPath, "EV-1-events.txt");
    EXPECT_EQ(host.prompts.saveRequests[0].defaultSuffix, "txt");
    EXPECT_FALSE(frame->IsBusy());
}

TEST_F(LogFileTest, CancellingWritesNothingAndAFailureIsReported)
{
    // No answer is queued, which stands for a cancelled dialog.
    SaveLogToFile(*frame, host.prompts, list, QStringLiteral("serial"));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    host.prompts.saveAnswers.push_back(dir.filePath("missing/log.txt"));
    SaveLogToFile(*frame, host.prompts, list, QStringLiteral("serial"));
    // The report is a posted event, so it must be delivered before counting. A count of 1 also
    // shows that the cancelled save reported nothing.
    QCoreApplication::sendPostedEvents(&host.recorder);
    ASSERT_EQ(host.recorder.Count(msg::ErrorReport::Id), 1);
    EXPECT_TRUE(host.recorder.received.back().text.startsWith("Failed to save the log: "));
    // The failed save must not create the absent directory either.
    EXPECT_FALSE(QFile::exists(dir.filePath("missing")));
}

} // namespace
