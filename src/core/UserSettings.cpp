#include "core/UserSettings.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QSettings>
#include <QVariantMap>
#include <algorithm>
#include <memory>
#include <sys/stat.h>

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
// What QWidget::saveGeometry writes first, and the versions of its layout a restore reads.
constexpr quint32 GeometryMagic = 0x1D9D0CB;
constexpr quint16 NewestGeometryVersion = 3;

// Where QSettings keeps the program's settings, asked of a QSettings for a name that has no
// file: one for the program's own name would read its file at once.
QString SettingsPath()
{
    const QSettings probe(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(Organisation),
                          QStringLiteral(".vistrel-settings-path"));
    return QFileInfo(probe.fileName())
        .dir()
        .filePath(QString::fromLatin1(Application) + QStringLiteral(".conf"));
}

// Whether the settings file may be read now: a missing one may, a regular one within the size
// that no run of ours exceeds may, a larger one is removed first, anything else may not.
bool SettingsFileUsable()
{
    const QString path = SettingsPath();
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return true;
    if (!S_ISREG(info.st_mode)) {
        qWarning().noquote() << "vistrel: the settings file" << path
                             << "is not a regular file: it is neither read nor written in this run";
        return false;
    }
    if (info.st_size > UserSettings::LargestSettingsFile) {
        qWarning().noquote() << "vistrel: the settings file" << path << "holds" << qint64(info.st_size)
                             << "bytes, far more than any settings of ours: it is removed and written anew";
        if (!QFile::remove(path))
            return false;
    }
    return true;
}

// The settings as this run may keep them: in the file, or in memory when the file is not usable.
class Store {
public:
    Store()
    {
        if (SettingsFileUsable())
            m_settings = std::make_unique<QSettings>(QString::fromLatin1(Organisation),
                                                     QString::fromLatin1(Application));
    }
    QVariant value(const QString& key, const QVariant& fallback = {}) const
    {
        return m_settings ? m_settings->value(key, fallback) : Memory().value(key, fallback);
    }
    void setValue(const QString& key, const QVariant& value)
    {
        if (m_settings)
            m_settings->setValue(key, value);
        else
            Memory().insert(key, value);
    }

private:
    static QVariantMap& Memory()
    {
        static QVariantMap memory;
        return memory;
    }

    std::unique_ptr<QSettings> m_settings;
};

std::unique_ptr<Store> Settings()
{
    return std::make_unique<Store>();
}

// Whether the bytes are one whole geometry as QWidget::saveGeometry writes it.
bool IsWholeGeometry(const QByteArray& geometry)
{
    QDataStream stream(geometry);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    stream >> magic >> major >> minor;
    if (magic != GeometryMagic || major < 1 || major > NewestGeometryVersion)
        return false;
    QRect frame, normal;
    qint32 screen = 0, screenWidth = 0;
    quint8 maximized = 0, fullScreen = 0;
    stream >> frame >> normal >> screen >> maximized >> fullScreen;
    if (major > 1)
        stream >> screenWidth;
    QRect restored;
    if (major > 2)
        stream >> restored;
    return stream.status() == QDataStream::Ok && stream.atEnd() && frame.isValid() && normal.isValid();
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
    const QByteArray geometry = Settings()->value(QLatin1String(GeometryKey)).toByteArray();
    return IsWholeGeometry(geometry) ? geometry : QByteArray();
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
