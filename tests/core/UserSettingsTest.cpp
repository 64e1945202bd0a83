/*
 * Checks that view options, save folders and window geometry survive a round trip through the
 * settings store, and what comes back when nothing usable is stored. The tests write to a store
 * shared by the whole run, so each check of a default relies on nothing having been saved for that
 * key before.
 */
#include "core/UserSettings.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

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

TEST(UserSettings, MainWindowGeometryComesBackAsStored)
{
    EXPECT_TRUE(UserSettings::MainWindowGeometry().isEmpty());
    // The length is given explicitly, and bytes above 0x7F show that the data is kept as binary
    // and not converted as text.
    UserSettings::SetMainWindowGeometry(QByteArray("\x01\xd9\xd0\xcb", 4));
    EXPECT_EQ(UserSettings::MainWindowGeometry(), QByteArray("\x01\xd9\xd0\xcb", 4));
}

} // namespace
