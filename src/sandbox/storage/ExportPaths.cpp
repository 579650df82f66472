// The object paths of the three *_EXPORT_OBJECTS views, kept as rows: one row per object kind, from
// which every form the views list is made (the kind's short name, its path below the mode's root and
// the full path from the root).
#include "sandbox/storage/ExportPaths.h"

#include "sandbox/storage/SqliteDb.h"

#include <QStringList>
#include <iterator>

namespace sandbox::ExportPaths {

namespace {

// Export modes a row belongs to.
enum Mode : unsigned { Full = 1, Schema = 2, Table = 4 };

// One object kind the export views can list. Every form of the kind is derived from path and
// fullPath by rowForms, and seed keeps a row only for the modes in `modes` and only from release
// `since` on.
struct PathRow {
    const char *path;     // below the root of a schema or table export: "TABLE/INDEX"
    const char *fullPath; // below DATABASE_EXPORT; nullptr = "SCHEMA/" + path; "" = the short name only
    // Bit set of Mode values. Full | Schema | Table lists the kind in all three views, while Full
    // alone lists it only under DATABASE_EXPORT.
    unsigned modes;
    const char *named; // "Y" when the kind's objects have names a name filter can pick
    int since;         // first release that lists the row (101 = 10.1); 0 for every release
    // Text written to the comment column of every form the row produces.
    const char *comment;
    // False only for the VIEWS_AS_TABLES rows. Their last parts, TABLE and TABLE_DATA, would
    // repeat the short names the plain table rows already list.
    bool listShort = true; // also listed by its last part alone
};

// clang-format off
const PathRow rows[] = {
    // Tables and what hangs on them.
    {"TABLE", nullptr, Full | Schema, "Y", 0, "Tables"},
    {"TABLE/TABLE_DATA", nullptr, Full | Schema | Table, "N", 0, "Rows of the tables"},
    {"TABLE/INDEX", nullptr, Full | Schema | Table, "Y", 0, "Indexes on the tables"},
    {"TABLE/CONSTRAINT", nullptr, Full | Schema | Table, "N", 0, "Constraints other than referential ones (NOT NULL always stays with its table)"},
    {"TABLE/CONSTRAINT/REF_CONSTRAINT", nullptr, Full | Schema | Table, "N", 0, "Referential (foreign key) constraints"},
    {"TABLE/COMMENT", nullptr, Full | Schema | Table, "N", 0, "Comments on tables and their columns"},
    {"TABLE/TRIGGER", nullptr, Full | Schema | Table, "Y", 0, "Triggers on the tables"},
    {"TABLE/AUDIT_OBJ", nullptr, Full | Schema | Table, "N", 0, "Audit settings on the tables"},
    {"TABLE/MATERIALIZED_VIEW_LOG", nullptr, Full | Schema | Table, "Y", 0, "Materialized view logs on the tables"},
    {"STATISTICS", "", Full | Schema | Table, "N", 0, "Optimizer statistics of tables and indexes"},
    {"TABLE/STATISTICS/TABLE_STATISTICS", nullptr, Full | Schema | Table, "N", 0, "Optimizer statistics of the tables"},
    {"TABLE/INDEX/STATISTICS/INDEX_STATISTICS", nullptr, Full | Schema | Table, "N", 0, "Optimizer statistics of the indexes"},
    // Grants.
    {"GRANT", "", Full | Schema | Table, "N", 0, "Object grants and system privilege grants"},
    {"TABLE/GRANT/OWNER_GRANT/OBJECT_GRANT", nullptr, Full | Schema | Table, "N", 0, "Grants on the exported objects, made by their owners"},
    {"SYSTEM_GRANT", "SCHEMA/GRANT/SYSTEM_GRANT", Full | Schema, "N", 0, "System privileges granted to the exported users"},
    {"ROLE_GRANT", nullptr, Full | Schema, "N", 0, "Roles granted to the exported users"},
    {"DEFAULT_ROLE", nullptr, Full | Schema, "N", 0, "Default roles of the exported users"},
    {"TABLESPACE_QUOTA", nullptr, Full | Schema, "N", 0, "Tablespace quotas of the exported users"},
    // Users and other schema objects.
    {"USER", nullptr, Full | Schema, "Y", 0, "Definitions of the users who own the exported schemas"},
    {"PASSWORD_HISTORY", nullptr, Full, "N", 0, "Earlier passwords of the users, as password profiles keep them"},
    {"VIEW", nullptr, Full | Schema, "Y", 0, "Views"},
    {"SEQUENCE", nullptr, Full | Schema, "Y", 0, "Sequences"},
    {"SYNONYM", nullptr, Full | Schema, "Y", 0, "Private synonyms"},
    {"PUBLIC_SYNONYM", "SCHEMA/PUBLIC_SYNONYM", Full, "Y", 0, "Public synonyms"},
    {"PUBLIC_SYNONYM/SYNONYM", "SCHEMA/PUBLIC_SYNONYM/SYNONYM", Full, "Y", 0, "Public synonyms"},
    {"PROCEDURE", nullptr, Full | Schema, "Y", 0, "Stored procedures, with their grants and audit settings"},
    {"FUNCTION", nullptr, Full | Schema, "Y", 0, "Stored functions, with their grants and audit settings"},
    {"PACKAGE", nullptr, Full | Schema, "Y", 0, "Packages: specifications and bodies"},
    {"PACKAGE/PACKAGE_SPEC", nullptr, Full | Schema, "Y", 0, "Package specifications"},
    {"PACKAGE/PACKAGE_BODY", nullptr, Full | Schema, "Y", 0, "Package bodies"},
    {"TYPE", nullptr, Full | Schema, "Y", 0, "Object types: specifications and bodies"},
    {"TYPE/TYPE_SPEC", nullptr, Full | Schema, "Y", 0, "Object type specifications"},
    {"TYPE/TYPE_BODY", nullptr, Full | Schema, "Y", 0, "Object type bodies"},
    {"DB_LINK", nullptr, Full | Schema, "Y", 0, "Private database links"},
    {"JOB", nullptr, Full | Schema, "N", 0, "Jobs of the job queue"},
    {"MATERIALIZED_VIEW", nullptr, Full | Schema, "Y", 0, "Materialized views"},
    {"CLUSTER", nullptr, Full | Schema, "Y", 0, "Clusters, with their indexes"},
    {"JAVA_SOURCE", nullptr, Full | Schema, "Y", 0, "Java sources"},
    {"JAVA_CLASS", nullptr, Full | Schema, "Y", 0, "Java classes"},
    {"JAVA_RESOURCE", nullptr, Full | Schema, "Y", 0, "Java resources"},
    {"LIBRARY", nullptr, Full | Schema, "Y", 0, "External procedure libraries"},
    {"OPERATOR", nullptr, Full | Schema, "Y", 0, "User-defined operators"},
    {"DIMENSION", nullptr, Full | Schema, "Y", 0, "Dimensions"},
    {"INDEXTYPE", nullptr, Full | Schema, "Y", 0, "Index types"},
    {"VIEWS_AS_TABLES/TABLE", nullptr, Full | Schema | Table, "Y", 121, "Tables made from the rows of views (VIEWS_AS_TABLES)", false},
    {"VIEWS_AS_TABLES/TABLE_DATA", nullptr, Full | Schema | Table, "N", 121, "Rows of the tables made from views", false},
    // Objects of the whole database.
    {"SCHEMA", "SCHEMA", Full, "Y", 0, "Schemas: a user with every object the user owns"},
    {"TABLESPACE", "TABLESPACE", Full, "Y", 0, "Tablespaces"},
    {"PROFILE", "PROFILE", Full, "Y", 0, "Password and resource profiles"},
    {"PASSWORD_VERIFY_FUNCTION", "PASSWORD_VERIFY_FUNCTION", Full, "N", 0, "Password verify functions of the profiles"},
    {"ROLE", "ROLE", Full, "Y", 0, "Roles"},
    {"DIRECTORY", "DIRECTORY", Full, "Y", 0, "Directory objects"},
    {"CONTEXT", "CONTEXT", Full, "Y", 0, "Application contexts"},
    {"ROLLBACK_SEGMENT", "ROLLBACK_SEGMENT", Full, "Y", 0, "Rollback segments"},
    {"AUDIT", "AUDIT", Full, "N", 0, "Statement and privilege audit settings"},
    {"RESOURCE_COST", "RESOURCE_COST", Full, "N", 0, "Resource cost weights"},
    {"TRUSTED_DB_LINK", "TRUSTED_DB_LINK", Full, "N", 0, "Trusted database link settings"},
};
// clang-format on

int releaseOf(const QString &version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    return parts.value(0).toInt() * 10 + parts.value(1).toInt();
}

} // namespace

namespace {

// One export mode's view: the mode bit a row must carry, the kind value stored beside each form,
// and the prefix that each rooted form starts with.
struct Root {
    Mode mode;
    const char *kind; // the export_objects.kind the view reads
    const char *root;
};
// Only the three modes whose views seed fills. forms picks its root from the job mode instead and
// knows more modes.
const Root roots[] = {
    {Full, "DATABASE", "DATABASE_EXPORT/"}, {Schema, "SCHEMA", "SCHEMA_EXPORT/"}, {Table, "TABLE", "TABLE_EXPORT/"}};

// Builds a row's forms in a fixed order: the short name, then the path below the schema root when
// it has more than one part, then the rooted path. For TABLE/INDEX in a schema export that gives
// INDEX, TABLE/INDEX and SCHEMA_EXPORT/TABLE/INDEX. In a full export the last form becomes
// DATABASE_EXPORT/SCHEMA/TABLE/INDEX.
QStringList rowForms(const PathRow &row, const QString &root, bool full)
{
    const QString path = QString::fromLatin1(row.path);
    QStringList forms;
    if (row.listShort)
        forms << path.section(QLatin1Char('/'), -1);
    // An empty fullPath stops after the short name. STATISTICS and GRANT are listed only as
    // themselves and never under a root.
    if (row.fullPath && !*row.fullPath)
        return forms;
    // A one-part path equals its short name, so it is not added twice. SEQUENCE gives only
    // SEQUENCE and SCHEMA_EXPORT/SEQUENCE.
    if (path.contains(QLatin1Char('/')))
        forms << path;
    // Outside a full export the path sits directly below the root. In a full export an explicit
    // fullPath wins; otherwise the path is placed under SCHEMA/. So SYSTEM_GRANT becomes
    // DATABASE_EXPORT/SCHEMA/GRANT/SYSTEM_GRANT, while VIEW becomes DATABASE_EXPORT/SCHEMA/VIEW.
    const QString below = !full          ? path
                          : row.fullPath ? QString::fromLatin1(row.fullPath)
                                         : QStringLiteral("SCHEMA/") + path;
    forms << root + below;
    return forms;
}

} // namespace

// Walks every root against every row. A kind in all three modes is therefore written once per
// root, each time with that root's kind value.
void seed(SqliteDb &db, const DatabaseProfile &profile)
{
    // Emptying the table first lets the same call reseed an existing database, as Seeder::upgrade
    // does, without leaving forms from an earlier seed behind.
    db.exec(QStringLiteral("DELETE FROM export_objects"));
    const int release = releaseOf(profile.version);
    for (const Root &r : roots)
        for (const PathRow &row : rows) {
            // Rows outside the mode, or newer than the release, are skipped. For release 112 the
            // VIEWS_AS_TABLES rows (since 121) are absent; for 121 they appear.
            if (!(row.modes & r.mode) || release < row.since)
                continue;
            // OR IGNORE turns an insert that collides with a key of export_objects into a no-op.
            // So a form two rows share, such as the short SYNONYM of both SYNONYM and
            // PUBLIC_SYNONYM/SYNONYM, cannot fail the seed.
            for (const QString &form : rowForms(row, QLatin1String(r.root), r.mode == Full))
                db.scalar(QStringLiteral("INSERT OR IGNORE INTO export_objects VALUES (?,?,?,?)"),
                          {QString::fromLatin1(r.kind), form, QString::fromLatin1(row.comment),
                           QString::fromLatin1(row.named)});
        }
}

// Unlike seed, this matches the path against every row whatever its modes and release, and it also
// serves modes that have no view.
QStringList forms(const QString &jobMode, const QString &path)
{
    const bool full = jobMode == QLatin1String("FULL");
    // Any job mode other than FULL, SCHEMA and TRANSPORTABLE, TABLESPACE included, takes the
    // TABLE_EXPORT/ root. Only FULL uses the fullPath and SCHEMA/ rules.
    const QString root = full                                        ? QStringLiteral("DATABASE_EXPORT/")
                         : jobMode == QLatin1String("SCHEMA")        ? QStringLiteral("SCHEMA_EXPORT/")
                         : jobMode == QLatin1String("TRANSPORTABLE") ? QStringLiteral("TRANSPORTABLE_EXPORT/")
                                                                     : QStringLiteral("TABLE_EXPORT/");
    // Paths are matched exactly and with case, and the first row with that path decides.
    for (const PathRow &row : rows)
        if (path == QLatin1String(row.path))
            return rowForms(row, root, full);
    // A path no row knows comes back alone, with no short or rooted forms.
    return {path};
}

} // namespace sandbox::ExportPaths
