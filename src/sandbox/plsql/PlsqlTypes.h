// The object and collection types a PL/SQL block may declare beyond the scalar ones: Oracle's
// Data Pump types (ku$_Status, ku$_LogEntry, ku$_LogLine1010, ku$_JobStatus, ku$_dumpfile_info,
// ...), by their public synonyms. An object type has named fields in order; a collection type
// (TABLE OF) has an element type.
#pragma once

#include <QString>
#include <QStringList>

namespace sandbox::plsql::PlsqlTypes {

struct TypeInfo {
    QString name; // upper case, as declared
    bool collection = false;
    QStringList fields;  // object types: field names, upper case, in order
    QString elementType; // collections: the element type's name
};

// The type of that name (upper case), or nullptr.
const TypeInfo *find(const QString &name);

} // namespace sandbox::plsql::PlsqlTypes
