// The SQL file of a SQL_FILE job: the DDL an import would run, one statement per object, each
// under the object type path it belongs to, as Oracle writes it.
#pragma once

#include "sandbox/datapump/JobSettings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace sandbox::datapump {

class SqlFileWriter {
public:
    // Creates (or empties) the file; throws WorkFailure when it cannot.
    SqlFileWriter(const QString &path, const JobSettings &settings);

    void user(const QString &path, const QString &name, const QJsonObject &u, const QString &tablespace);
    void tablespace(const QString &prefix, const QString &name, const QString &file, int blockSize);
    void sequence(const QString &path, const QString &owner, const QString &name, const QJsonObject &q);
    void table(const QString &path, const QString &owner, const QString &name, const QJsonArray &columns,
               const QString &tablespace);

private:
    QString tableClauses(const QString &tablespace) const;
    void write(const QString &text);

    const JobSettings &m_settings;
    QFile m_file;
};

} // namespace sandbox::datapump
