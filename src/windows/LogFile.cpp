/*
 * Turns a list widget into text and saves it under a name the user picks. The prompt runs inside
 * its own scope, so the busy state ends before the window is checked and the file written.
 */
#include "windows/LogFile.h"

#include "core/Prompts.h"
#include "core/WaitCursor.h"
#include "windows/BusyScope.h"
#include "windows/CChildFrame.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QSaveFile>

namespace {
const char* const Caption = QT_TRANSLATE_NOOP("LogFile", "Save log ...");
const char* const Filter = QT_TRANSLATE_NOOP("LogFile", "TEXT Files (*.txt)");
const char* const Suffix = "txt";
} // namespace

QByteArray LogText(const QListWidget& list)
{
    QByteArray text;
    // Lines "a" and "b" give four bytes, as the last line is ended too; an empty list gives an
    // empty text.
    for (int i = 0; i < list.count(); ++i)
        text += list.item(i)->text().toUtf8() + '\n';
    return text;
}

void SaveLogToFile(CChildFrame& frame, Prompts& prompts, const QListWidget& list, const QString& kind)
{
    const camlib::CameraDescription& description = frame.Description();
    const QString serial =
        QString::fromLatin1(description.serialNumber,
                            qsizetype(qstrnlen(description.serialNumber, sizeof description.serialNumber)));
    QString path;
    {
        const BusyScope busy(frame);
        path = prompts.AskSaveFileName(
            &frame, QCoreApplication::translate("LogFile", Caption), serial + '-' + kind + ".txt",
            QCoreApplication::translate("LogFile", Filter), QString::fromLatin1(Suffix));
    }
    // The path is empty when no name was chosen, and the window may have been destroyed while the
    // prompt was open.
    if (path.isEmpty() || frame.IsDestroyed())
        return;
    const WaitCursor wait;
    QSaveFile file(path);
    const QByteArray text = LogText(list);
    // The order matters: commit runs only after every byte was accepted, and until it succeeds a
    // file already at the path keeps its contents.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        frame.ReportError(
            QCoreApplication::translate("LogFile", "Failed to save the log: %1").arg(file.errorString()), 0);
}
