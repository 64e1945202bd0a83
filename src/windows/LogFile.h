#pragma once
// Saving the log of a window that logs line by line (events, serial traffic) to a text file.

#include <QByteArray>
#include <QString>

class CChildFrame;
class Prompts;
class QListWidget;

// The list's lines, each ended by '\n', as UTF-8.
QByteArray LogText(const QListWidget& list);

// Asks for a file (proposing "<serial>-<kind>.txt") while the window is busy, then writes the
// list's lines to it, replacing a file there only with a complete one. A failure is reported.
void SaveLogToFile(CChildFrame& frame, Prompts& prompts, const QListWidget& list, const QString& kind);
