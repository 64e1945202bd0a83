#include "core/UserSettings.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SettingsFile()
{
    return QSettings(QStringLiteral("Corvane"), QStringLiteral("Vistrel")).fileName();
}

// Qt's messages of one scope, as they would reach standard error.
class Warnings {
public:
    Warnings() { m_previous = qInstallMessageHandler(&Warnings::Take); }
    ~Warnings()
    {
        qInstallMessageHandler(m_previous);
        Taken().clear();
    }
    static QStringList& Taken()
    {
        static QStringList taken;
        return taken;
    }

private:
    static void Take(QtMsgType, const QMessageLogContext&, const QString& text) { Taken() << text; }
    QtMessageHandler m_previous;
};

// Moves the settings file aside for a stand-in, and puts it back.
class StandIn {
public:
    StandIn() : m_path(SettingsFile()) { QFile::remove(m_path); }
    ~StandIn()
    {
        QFile::remove(m_path);
        ::unlink(QFile::encodeName(m_path).constData());
    }
    const QString& Path() const { return m_path; }

private:
    QString m_path;
};

TEST(UserSettings, StayOutOfTheUsersOwnSettingsInTests)
{
    const QString file = QSettings(QStringLiteral("Corvane"), QStringLiteral("Vistrel")).fileName();
    // Asks only for the path of the settings file, to make sure that the writes below do not land
    // in the home directory.
    EXPECT_FALSE(file.startsWith(QDir::homePath())) << file.toStdString();
    EXPECT_TRUE(file.endsWith(QStringLiteral("Corvane/Vistrel.conf"))) << file.toStdString();
}

TEST(UserSettings, ViewOptionsStartAsTheMenuDoesAndComeBackAsStored)
{
    const UserSettings::ViewOptions defaults = UserSettings::LiveViewOptions();
    EXPECT_FALSE(defaults.stretch);
    EXPECT_FALSE(defaults.showAncillary);
    EXPECT_TRUE(defaults.interpolate);
    EXPECT_EQ(defaults.gain, 0);
    EXPECT_FALSE(defaults.showStatistics);

    // Each value differs from its default, so an option that was not stored would show.
    UserSettings::SetLiveViewOptions({true, true, false, 4, true});
    const UserSettings::ViewOptions stored = UserSettings::LiveViewOptions();
    EXPECT_TRUE(stored.stretch);
    EXPECT_TRUE(stored.showAncillary);
    EXPECT_FALSE(stored.interpolate);
    EXPECT_EQ(stored.gain, 4);
    EXPECT_TRUE(stored.showStatistics);

    // A value edited by hand out of range comes back within it.
    QSettings(QStringLiteral("Corvane"), QStringLiteral("Vistrel")).setValue("LiveView/gain", 40);
    // The stored 40 is brought down to the upper limit of 6 when read.
    EXPECT_EQ(UserSettings::LiveViewOptions().gain, 6);
}

TEST(UserSettings, SaveDialogsStartInTheFolderLastSavedIntoForTheirKindOfFile)
{
    QTemporaryDir frames, exports;
    const QString tiffName = QDir(frames.path()).filePath("frame.tif");
    EXPECT_EQ(UserSettings::ProposedSavePath("S-101", "txt"), "S-101"); // nothing saved yet

    UserSettings::SetSavedFile("tif", tiffName);
    UserSettings::SetSavedFile("txt", QDir(exports.path()).filePath("setup.txt"));
    // Only the folder is remembered, not the file name, and separately for each kind of file.
    EXPECT_EQ(UserSettings::SaveFolder("tif"), frames.path());
    EXPECT_EQ(UserSettings::SaveFolder("bmp"), QString());
    // With no name to propose, the folder itself is the proposal.
    EXPECT_EQ(UserSettings::ProposedSavePath(QString(), "tif"), frames.path());
    EXPECT_EQ(UserSettings::ProposedSavePath("S-101", "txt"), QDir(exports.path()).filePath("S-101"));
    // A path of its own, or a proposal for a kind never saved, stays as it is.
    EXPECT_EQ(UserSettings::ProposedSavePath("/var/tmp/x.tif", "tif"), "/var/tmp/x.tif");
    EXPECT_EQ(UserSettings::ProposedSavePath(QString(), "bmp"), QString());

    const QString gone = exports.path();
    exports.remove();
    // The remembered folder no longer exists, so the bare name is proposed, as if nothing had been
    // saved.
    EXPECT_EQ(UserSettings::ProposedSavePath("S-101", "txt"), "S-101") << gone.toStdString();
}

TEST(UserSettings, MainWindowGeometryComesBackAsStoredAndOnlyWhole)
{
    EXPECT_TRUE(UserSettings::MainWindowGeometry().isEmpty());
    QWidget window;
    window.setGeometry(120, 80, 640, 480);
    const QByteArray geometry = window.saveGeometry();
    UserSettings::SetMainWindowGeometry(geometry);
    EXPECT_EQ(UserSettings::MainWindowGeometry(), geometry);
    // Cut short, or a few bytes edited by hand: no geometry at all.
    UserSettings::SetMainWindowGeometry(geometry.left(geometry.size() - 9));
    EXPECT_TRUE(UserSettings::MainWindowGeometry().isEmpty());
    UserSettings::SetMainWindowGeometry(QByteArray("\x01\xd9\xd0\xcb", 4));
    EXPECT_TRUE(UserSettings::MainWindowGeometry().isEmpty());
}

// A settings file that is a FIFO (or a link to one) would hold the start in open(): it is
// neither read nor written, the run keeps what it sets in memory, and standard error says why.
TEST(UserSettings, ASettingsFileThatIsNotARegularFileIsLeftAloneWithAWarning)
{
    const StandIn file;
    QDir().mkpath(QFileInfo(file.Path()).path());
    ASSERT_EQ(::mkfifo(QFile::encodeName(file.Path()).constData(), 0600), 0);
    const Warnings warnings;
    EXPECT_TRUE(UserSettings::LiveViewOptions().interpolate);
    UserSettings::SetLiveViewOptions({true, false, true, 3, false});
    EXPECT_EQ(UserSettings::LiveViewOptions().gain, 3) << "kept for the run";
    ASSERT_FALSE(Warnings::Taken().isEmpty());
    EXPECT_TRUE(Warnings::Taken().front().contains("is not a regular file"))
        << Warnings::Taken().front().toStdString();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(file.Path()).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "left as it was";
}

// A settings file far larger than any run writes is removed, and the settings written anew.
TEST(UserSettings, ASettingsFileBeyondItsSizeIsRemovedAndWrittenAnew)
{
    const StandIn file;
    QDir().mkpath(QFileInfo(file.Path()).path());
    {
        QFile large(file.Path());
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
        large.write("[LiveView]\ngain=5\n");
        large.write(QByteArray(UserSettings::LargestSettingsFile, '#'));
    }
    const Warnings warnings;
    EXPECT_EQ(UserSettings::LiveViewOptions().gain, 0) << "not read";
    EXPECT_EQ(Warnings::Taken().size(), 1);
    UserSettings::SetLiveViewOptions({false, false, true, 2, false});
    EXPECT_EQ(UserSettings::LiveViewOptions().gain, 2);
    EXPECT_LT(QFileInfo(file.Path()).size(), 4096);
}

} // namespace
