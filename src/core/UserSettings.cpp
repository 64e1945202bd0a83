/*
 * Reads and writes the options kept between runs, opening a QSettings object for each call, so
 * nothing is cached here. Save folders are stored per file suffix: SetSavedFile() records where a
 * file went, and ProposedSavePath() later puts a bare file name into that folder. The live view's
 * options fall back to the struct's own defaults key by key, and the gain is brought into range
 * when it is read.
 */
#include "core/UserSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <memory>

namespace {
// The settings key the program has always named, and the program's name under it.
constexpr char Organisation[] = "Corvane";
constexpr char Application[] = "Vistrel";
constexpr char GeometryKey[] = "MainWindow/geometry";
constexpr char SaveFoldersGroup[] = "SaveFolders/";
constexpr char StretchKey[] = "LiveView/stretch";
constexpr char AncillaryKey[] = "LiveView/showAncillary";
constexpr char InterpolateKey[] = "LiveView/interpolate";
constexpr char GainKey[] = "LiveView/gain";
constexpr char StatisticsKey[] = "LiveView/showStatistics";
constexpr int HighestGain = 6;

std::unique_ptr<QSettings> Settings()
{
    return std::make_unique<QSettings>(QString::fromLatin1(Organisation), QString::fromLatin1(Application));
}

// Lower-casing makes "PNG" and "png" share one key, "SaveFolders/png".
QString SaveFolderKey(const QString& suffix)
{
    // The suffix names the kind of file; an empty one still gets a key of its own.
    return QString::fromLatin1(SaveFoldersGroup) +
           (suffix.isEmpty() ? QStringLiteral("none") : suffix.toLower());
}
} // namespace

QByteArray UserSettings::MainWindowGeometry()
{
    return Settings()->value(QLatin1String(GeometryKey)).toByteArray();
}

void UserSettings::SetMainWindowGeometry(const QByteArray& geometry)
{
    Settings()->setValue(QLatin1String(GeometryKey), geometry);
}

QString UserSettings::SaveFolder(const QString& suffix)
{
    return Settings()->value(SaveFolderKey(suffix)).toString();
}

void UserSettings::SetSavedFile(const QString& suffix, const QString& path)
{
    // Only the folder is kept: "/data/run/a.png" stores "/data/run". An empty path leaves the
    // remembered folder as it was.
    if (!path.isEmpty())
        Settings()->setValue(SaveFolderKey(suffix), QFileInfo(path).absolutePath());
}

QString UserSettings::ProposedSavePath(const QString& proposedPath, const QString& suffix)
{
    const QString folder = SaveFolder(suffix);
    // A folder that has gone since would only make the dialog open somewhere arbitrary.
    if (folder.isEmpty() || !QDir(folder).exists() || QFileInfo(proposedPath).isAbsolute() ||
        proposedPath.contains(QLatin1Char('/')))
        return proposedPath;
    // With "/data" remembered, "a.png" becomes "/data/a.png", while "sub/a.png" was already
    // returned unchanged above. An empty name gives the folder itself.
    return proposedPath.isEmpty() ? folder : QDir(folder).filePath(proposedPath);
}

UserSettings::ViewOptions UserSettings::LiveViewOptions()
{
    const auto settings = Settings();
    // An untouched instance supplies the fallbacks, so the defaults are written down only in the
    // struct.
    const ViewOptions defaults;
    ViewOptions options;
    options.stretch = settings->value(QLatin1String(StretchKey), defaults.stretch).toBool();
    options.showAncillary = settings->value(QLatin1String(AncillaryKey), defaults.showAncillary).toBool();
    options.interpolate = settings->value(QLatin1String(InterpolateKey), defaults.interpolate).toBool();
    // The stored value may be out of range or not a number: 9 is read as 6, -2 as 0, and text that
    // toInt() cannot convert as 0.
    options.gain = std::clamp(settings->value(QLatin1String(GainKey), defaults.gain).toInt(), 0, HighestGain);
    options.showStatistics = settings->value(QLatin1String(StatisticsKey), defaults.showStatistics).toBool();
    return options;
}

void UserSettings::SetLiveViewOptions(const ViewOptions& options)
{
    const auto settings = Settings();
    settings->setValue(QLatin1String(StretchKey), options.stretch);
    settings->setValue(QLatin1String(AncillaryKey), options.showAncillary);
    settings->setValue(QLatin1String(InterpolateKey), options.interpolate);
    settings->setValue(QLatin1String(GainKey), options.gain);
    settings->setValue(QLatin1String(StatisticsKey), options.showStatistics);
}
