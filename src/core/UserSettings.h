#pragma once
// What the program keeps between runs, under the settings key "Corvane" and the program's
// name: the main window's geometry, the folder last saved into for each kind of file, and the
// live view's options. The settings file is outside input, read defensively: one that is not
// a regular file (a FIFO would hold the start) is neither read nor written, with a warning on
// standard error, and the run keeps its settings in memory; one larger than
// LargestSettingsFile, which no run of ours writes, is removed with a warning and written anew.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class UserSettings {
public:
    static constexpr qint64 LargestSettingsFile = qint64(1) << 20;

    // The options of the live view's context menu that a new live window starts with.
    struct ViewOptions {
        bool stretch = false;
        bool showAncillary = false;
        bool interpolate = true;
        int gain = 0;
        bool showStatistics = false;
    };

    // The stored geometry when it is one whole geometry as the main window saves it; empty
    // otherwise (a file cut short, edited by hand).
    static QByteArray MainWindowGeometry();
    static void SetMainWindowGeometry(const QByteArray& geometry);

    // The folder last saved into for files with this suffix; empty when there is none yet.
    static QString SaveFolder(const QString& suffix);
    // Remembers the folder of a file just saved.
    static void SetSavedFile(const QString& suffix, const QString& path);
    // What a save dialog proposes: the proposed path as it is when it names a folder of its own,
    // else the proposed name in the folder last saved into.
    static QString ProposedSavePath(const QString& proposedPath, const QString& suffix);

    static ViewOptions LiveViewOptions();
    static void SetLiveViewOptions(const ViewOptions& options);
};
