// Where an import's records come from: the dump file set, or the source database over a link. A
// source hands the records of the job, in order, to a sink; a table's rows name the table by the
// order of its record among the table records.
#pragma once

#include "sandbox/datapump/DataPumpWork.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace sandbox::datapump {

class ImportSink {
public:
    virtual ~ImportSink() = default;
    virtual void user(const QJsonObject &u) = 0;
    virtual void tablespace(const QJsonObject &ts) = 0;
    virtual void sequence(const QJsonObject &q) = 0;
    // True when the job loads the table's rows (a source may then fetch them).
    virtual bool table(const QJsonObject &t) = 0;
    virtual void rows(int table, const std::vector<std::vector<QVariant>> &rows) = 0;
    // Rows as a 'D' record holds them (see dump::RowReader).
    virtual void encodedRows(int table, const QByteArray &encoded) = 0;
};

class ImportSource {
public:
    virtual ~ImportSource() = default;
    // Hands every record to sink; false when the records ended early (a damaged set). Throws
    // WorkFailure when the source cannot be read at all.
    virtual bool read(ImportSink &sink) = 0;
    // After a false read: whether a record was impossible, rather than the records ending early.
    virtual bool damaged() const { return false; }
};

// The records of a dump file set.
class DumpSetSource : public ImportSource {
public:
    // encodedRows: rows come as the records hold them rather than as QVariants. serverRelease (112 for
    // 11.2) is the importing database's: a set of a newer file version cannot be read there.
    DumpSetSource(const QStringList &files, const QString &password, bool encodedRows, int serverRelease);
    bool read(ImportSink &sink) override;
    bool damaged() const override { return m_damaged; }

private:
    QStringList m_files;
    QString m_password;
    bool m_encodedRows;
    int m_serverRelease;
    bool m_damaged = false;
};

// The schemas, users, sequences, tables and rows of the source database, read over a link.
class LinkSource : public ImportSource {
public:
    struct Job {
        QString link;
        QString mode; // FULL, SCHEMA, TABLE
        QString owner;
        bool privileged = false;
        bool schemaFilter = false;                         // the job filters schemas by name
        std::function<bool(const QString &)> schemaWanted; // whether a schema is imported
        // The SUBQUERY data filter of a source table (owner, name), or empty: the rows read
        // over the link are those it keeps, as the source database selects them.
        std::function<QString(const QString &, const QString &)> rowCondition;
    };
    LinkSource(Work::Runner query, Job job);
    bool read(ImportSink &sink) override;

private:
    using TextRows = std::vector<QStringList>;
    TextRows text(const QString &query);
    QString at() const;
    QStringList owners();
    void user(const QString &owner, ImportSink &sink);
    void sequences(const QString &owner, ImportSink &sink);
    QJsonObject tableRecord(const QString &owner, const QString &name, const QString &tablespace);
    void tableRows(const QString &owner, const QString &name, int index, ImportSink &sink);

    Work::Runner m_query;
    Job m_job;
};

} // namespace sandbox::datapump
