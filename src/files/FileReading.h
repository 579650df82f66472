// Reading a server text file a hundred lines at a time through UTL_FILE: the block, and one read
// from a byte position. Used by the file viewer and by the job monitor's log page.
#pragma once

#include "db/Session.h"

#include <QString>
#include <QStringList>

namespace files {

// The reading block: opens :loc/:fname, seeks to :bmove when positive, reads up to 100 lines (each
// after a carriage return) into :outMsg and returns the position after them in :lastPos; at the end
// of the file it returns what it read.
QStringList readNextLinesBlockLines();

struct LinesRead {
    double lastPos = -1; // the byte position after the lines read; 0 for an empty file
    QString text;        // the lines, each after a carriage return; empty when none
};
// Runs the block from the position (from the start when it is 0 or less). Database errors propagate.
LinesRead readLines(const db::SessionPtr &session, const QString &directory, const QString &fileName, double position);

} // namespace files
