#include "live/StagedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool IsEmpty(const QString& dir)
{
    return QDir(dir).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(StagedFile, CopiesAcrossFileSystemsAndLeavesNoStagedFile)
{
    QTemporaryDir stage(QDir("/dev/shm").filePath("staged-XXXXXX"));
    QTemporaryDir target;
    struct stat stageInfo {
    }, targetInfo{};
    if (!stage.isValid() || ::stat(QFile::encodeName(stage.path()), &stageInfo) != 0 ||
        ::stat(QFile::encodeName(target.path()), &targetInfo) != 0 || stageInfo.st_dev == targetInfo.st_dev)
        GTEST_SKIP() << "no second file system to move across";

    const mode_t previousMask = ::umask(022);
    const QString path = target.filePath("frame.bmp");
    {
        StagedFile staged(stage.path(), "NEW");
        ASSERT_TRUE(staged.IsOpen());
        staged.File().write(QByteArray(3 << 20, 'x')); // more than one copy chunk
        EXPECT_TRUE(staged.MoveTo(path));
    }
    EXPECT_EQ(Contents(path), QByteArray(3 << 20, 'x'));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::WriteGroup), QFile::ReadGroup);
    EXPECT_TRUE(IsEmpty(stage.path()));
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"frame.bmp"});
    ::umask(previousMask);
}

TEST(StagedFile, AFileNeverMovedIsRemovedAndTheTargetKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.tif");
    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("kept");
    existing.close();
    {
        StagedFile staged = StagedFile::Beside(path);
        ASSERT_TRUE(staged.IsOpen());
        staged.File().write("half written");
        EXPECT_FALSE(staged.MoveTo(dir.filePath("missing/kept.tif")));
    }
    EXPECT_EQ(Contents(path), "kept");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.tif"});
}

} // namespace
