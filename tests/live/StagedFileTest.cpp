/*
 * Tests StagedFile against real directories: bytes go to a staged file first and reach the target
 * path through MoveTo, so the tests list directories to see which names exist at each stage. They
 * go through a move between two file systems, a save that is dropped or refused, targets reached
 * through symbolic links, and the removal of staging files whose writer has died. That last test
 * forks a process and uses flock, because the lock tells a file in use from an abandoned one.
 */
#include "live/StagedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file that cannot be opened gives a marker instead of an empty array, so a failed comparison
// tells a missing file from an empty one.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList Entries(const QString& dir)
{
    // Hidden brings in names that start with a dot, and System brings in links that resolve to
    // nothing, such as the loop-a and loop-b pair. Names come back sorted without regard to case,
    // which is the order the expected lists use.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// ASSERT_TRUE returns from this helper only, so the calling test still runs on after a failed
// open.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(StagedFile, CopiesAcrossFileSystemsAndLeavesNoStagedFile)
{
    QTemporaryDir stage(QDir("/dev/shm").filePath("staged-XXXXXX"));
    QTemporaryDir target;
    struct stat stageInfo {
    }, targetInfo{};
    // Equal device numbers would mean a plain rename could do the move, and the copy would go
    // untested.
    if (!stage.isValid() || ::stat(QFile::encodeName(stage.path()), &stageInfo) != 0 ||
        ::stat(QFile::encodeName(target.path()), &targetInfo) != 0 || stageInfo.st_dev == targetInfo.st_dev)
        GTEST_SKIP() << "no second file system to move across";

    // A fixed mask makes the permission check below independent of the shell that runs the tests:
    // 0666 without 022 is 0644, so the group may read but not write.
    const mode_t previousMask = ::umask(022);
    const QString path = target.filePath("frame.bmp");
    {
        StagedFile staged(stage.path(), "NEW");
        ASSERT_TRUE(staged.IsOpen());
        staged.File().write(QByteArray(3 << 20, 'x')); // more than one copy chunk
        EXPECT_TRUE(staged.MoveTo(path));
    }
    // The checks come after the inner scope, once the StagedFile has been destroyed, so its
    // clean-up is tested too.
    EXPECT_EQ(Contents(path), QByteArray(3 << 20, 'x'));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::WriteGroup), QFile::ReadGroup);
    EXPECT_TRUE(Entries(stage.path()).isEmpty());
    EXPECT_EQ(Entries(target.path()), QStringList{"frame.bmp"});
    ::umask(previousMask);
}

// A save killed while it writes leaves nothing behind: the file has no name until it is complete.
TEST(StagedFile, HasNoNameUntilItIsMovedAndAFileNeverMovedLeavesTheTargetAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.tif");
    WriteFile(path, "kept");
    {
        StagedFile staged = StagedFile::Beside(path);
        ASSERT_TRUE(staged.IsOpen());
        staged.File().write("half written");
        // Without the flush the bytes could still sit in QFile's buffer, and the listing would not
        // show what a half-written file looks like on disk.
        ASSERT_TRUE(staged.File().flush());
        EXPECT_EQ(Entries(dir.path()), QStringList{"kept.tif"});
        // The folder "missing" does not exist, so the move has to fail, and destroying the object
        // must then leave only the old file.
        EXPECT_FALSE(staged.MoveTo(dir.filePath("missing/kept.tif")));
    }
    EXPECT_EQ(Contents(path), "kept");
    EXPECT_EQ(Entries(dir.path()), QStringList{"kept.tif"});
}

TEST(StagedFile, StagesBesideTheFileALinkEndsAtAndRefusesALoopOrADirectory)
{
    QTemporaryDir dir, elsewhere;
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    // A relative link is read from the directory that holds it, through a second link.
    WriteFile(elsewhere.filePath("real.tif"), "old");
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere.filePath("real.tif")),
                        QFile::encodeName(dir.filePath("sub/abs"))),
              0);
    // The chain runs frame.tif to sub/abs to real.tif in the other directory, so the new bytes
    // must land there while frame.tif stays a link.
    ASSERT_EQ(::symlink("sub/abs", QFile::encodeName(dir.filePath("frame.tif"))), 0);
    {
        StagedFile staged = StagedFile::Beside(dir.filePath("frame.tif"));
        staged.File().write("new");
        EXPECT_TRUE(staged.MoveTo(dir.filePath("frame.tif")));
    }
    EXPECT_EQ(Contents(elsewhere.filePath("real.tif")), "new");
    EXPECT_TRUE(QFileInfo(dir.filePath("frame.tif")).isSymLink());
    EXPECT_EQ(Entries(elsewhere.path()), QStringList{"real.tif"});

    ASSERT_EQ(::symlink("loop-b", QFile::encodeName(dir.filePath("loop-a"))), 0);
    ASSERT_EQ(::symlink("loop-a", QFile::encodeName(dir.filePath("loop-b"))), 0);
    for (const char* name : {"loop-a", "sub"}) {
        StagedFile staged = StagedFile::Beside(dir.filePath(name));
        staged.File().write("new");
        EXPECT_FALSE(staged.MoveTo(dir.filePath(name))) << name;
    }
    EXPECT_EQ(Entries(dir.path()), (QStringList{"frame.tif", "loop-a", "loop-b", "sub"}));
}

} // namespace

// Where a file system cannot make unnamed files, a killed save leaves a named staging file:
// the next recording in that folder removes it, while a staging file someone still writes
// (locked), a link, a file of another name and a directory stay.
TEST(StagedFile, AStagingFileAKilledWriterLeftIsRemovedAndOneInUseIsNot)
{
    QTemporaryDir dir;
    // The name is encoded before the fork, which leaves the child with nothing but plain system
    // calls to make.
    const QByteArray left = QFile::encodeName(dir.filePath(".vistrel-k1LLed"));
    // A writer that names its staging file and locks it as StagedFile does, then is killed.
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        const int descriptor = ::open(left.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0 || ::flock(descriptor, LOCK_EX | LOCK_NB) != 0 ||
            ::write(descriptor, "half", 4) != 4)
            ::_exit(1);
        ::pause();
    }
    while (!QFileInfo::exists(QFile::decodeName(left)))
        ::usleep(1000);
    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    // Once waitpid has returned, the writer's descriptor is closed and its lock is gone. The
    // status shows that the signal ended it, not the early _exit(1).
    ASSERT_TRUE(WIFSIGNALED(status));

    const QString inUse = dir.filePath(".vistrel-iNuse1");
    WriteFile(inUse, "writing");
    // A flock lock belongs to the open file description, so this one also blocks a second open of
    // the same file within this process.
    const int held = ::open(QFile::encodeName(inUse).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    // Seven characters follow the prefix here, against six in the names of the staging files.
    WriteFile(dir.filePath(".vistrel-longer1"), "not ours");
    WriteFile(dir.filePath("frame.tif"), "a frame");
    ASSERT_TRUE(QFile::link(dir.filePath("frame.tif"), dir.filePath(".vistrel-liNk12")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(".vistrel-dIr123"));

    StagedFile::RemoveAbandoned(dir.path());
    EXPECT_EQ(Entries(dir.path()), (QStringList{".vistrel-dIr123", ".vistrel-iNuse1", ".vistrel-liNk12",
                                                ".vistrel-longer1", "frame.tif"}));
    ::close(held);
    // The same file counts as abandoned as soon as the descriptor that held its lock is closed.
    StagedFile::RemoveAbandoned(dir.path());
    EXPECT_FALSE(QFileInfo::exists(inUse)) << "no longer held";
}
