// The definition of a table as the catalogue stores it: its columns, its partitions, its keys and
// where it lives. Readers that only describe tables (the SQL tree and its parser) need nothing more.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace sandbox {

struct ColumnDef {
    QString name;
    QString dataType;   // NUMBER, VARCHAR2, CHAR, DATE, CLOB, BLOB, ...
    int length = 0;     // characters for text types
    int precision = -1; // -1 when not given
    int scale = -1;
    bool nullable = true;
};

struct PartitionDef {
    QString name;
    QString highValue;
    QString tablespace;
};

// A primary key ("P") or unique key ("U") over one or more columns; no name: the server names it.
struct KeyDef {
    QString name;
    QString type;
    QStringList columns;
};

struct TableDef {
    QString owner;
    QString name;
    QString tablespace; // empty for temporary and partitioned tables
    bool temporary = false;
    bool preserveRows = false; // ON COMMIT PRESERVE ROWS
    std::vector<ColumnDef> columns;
    std::vector<PartitionDef> partitions;
    QString partitionKey; // the column a range-partitioned table is partitioned by
    std::vector<KeyDef> keys;
};

} // namespace sandbox
