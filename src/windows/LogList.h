#pragma once
// The list of a window that logs a whole session, line by line (events, serial traffic):
// each line costs the same however long the session runs, and memory stays bounded.

#include <QStringList>

class QListWidget;

// A list longer than this is emptied before the next lines are added. It is a threshold,
// not a cap: one large batch can leave more lines.
inline constexpr int LogListThreshold = 2000;

// Gives the list uniform item sizes, so that a new line is laid out without measuring all
// the others again.
void PrepareLogList(QListWidget& list);

// Empties the list when it is past the threshold, then adds the lines; with `selectLast` it
// then selects the last line, which brings it into view.
void AppendToLogList(QListWidget& list, const QStringList& lines, bool selectLast);
