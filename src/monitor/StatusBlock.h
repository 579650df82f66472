// The PL/SQL a job monitor runs and what it reads back: the attach block, the status block of each
// server layout with its binds and inspector rows, the parsed status, the master-table lookup of a
// 10.1 job's files and the mapping of a server file path to its directory object. No widgets.
#pragma once

#include "db/Value.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace monitor {

// Which inspectors a server's version prefix uses: the 10.2 layout (10.2 to 12.1), the 10.1
// layout, or none for a prefix outside them.
enum class StatusLayout { V102, V101, None };
StatusLayout layoutFor(const QString &versionPrefix);

// One inspector row: its caption, its object name when the window needs it by name, and the bind
// and status field that fill it.
struct InspectorRow {
    QString caption;
    QString name;  // "rLog102", "rPctDone101", ... or empty
    QString bind;  // "p1" ...
    QString field; // "jd.job_name" ...
};

// The description and status inspectors of a layout (empty for StatusLayout::None).
const std::vector<InspectorRow> &descriptionRows(StatusLayout layout);
const std::vector<InspectorRow> &statusRows(StatusLayout layout);

// "DECLARE ... DBMS_DATAPUMP.ATTACH( job_name => :jName, job_owner => :jOwner ) ... :outHandle := hd; END;"
QStringList attachBlockLines();
// The status block of a layout: GET_STATUS with every mask, one assignment per inspector row, the
// work-in-progress lines into :pLog and the error lines into :pErr. Without `lineFeeds` the entries
// run together as the server gives them; with it each ends with a line feed, so that the monitor's
// panes and tessaro-job show one message a line.
QStringList statusBlockLines(StatusLayout layout, bool lineFeeds = false);
// The block's parameters before a run: :handle first, then the outputs (pLog and pErr as CLOBs,
// the inspector binds as text).
db::ParamList statusBlockParams(StatusLayout layout, double handle);

// What one run of the status block read.
struct JobStatus {
    QStringList description; // one value per description row, in row order
    QStringList status;      // one value per status row, in row order
    QString log;             // the work-in-progress messages, empty when none
    QString error;           // the error messages, empty when none

    // The status row of the given caption, empty when the layout has none.
    QString statusValue(const QString &caption, StatusLayout layout) const;
    QString descriptionValue(const QString &caption, StatusLayout layout) const;
    // The percent done as the progress bar takes it: 0 for an empty text, nullopt for one that is
    // not a whole number (the bar stays).
    std::optional<int> percentDone(StatusLayout layout) const;
};
JobStatus parseStatus(StatusLayout layout, const db::ParamList &params);

// A name as a quoted identifier: "NAME", a double quote in it doubled.
QString quotedIdentifier(const QString &name);
// The query of a 10.1 job's master table for one of its rows (bind :par), with the owner and job
// name as quoted identifiers: a job name may hold blanks or lower case.
QString masterTableQuery(const QString &owner, const QString &jobName);
// A directory path and a file name joined the way the path writes its folders (a path that ends in
// its separator gets no second one): "/" when the path
// has a forward slash, else "\" when it has a backslash, else directly; the file alone for an empty path.
QString joinServerPath(const QString &directoryPath, const QString &fileName);

// The directory object whose path holds the file's folder: the folder with its trailing separator
// looked up first, then without it. `lookup` answers the name for an upper-cased path, or empty.
QString DirectoryOfPath(const QString &path, const std::function<QString(const QString &upperPath)> &lookup);
// The text after the last separator (either kind), or the whole path.
QString FileNameOfPath(const QString &path);

} // namespace monitor
