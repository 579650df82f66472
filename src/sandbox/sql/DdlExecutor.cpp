// Catalogue-changing statements of the sandbox.
#include "sandbox/sql/DdlExecutor.h"

#include "sandbox/SessionContext.h"
#include "sandbox/sql/OraErrors.h"
#include "sandbox/storage/PasswordHash.h"
#include "sandbox/storage/SqliteDb.h"
#include "sandbox/storage/TableKeys.h"

#include <QRegularExpression>

namespace sandbox {

using namespace ast;

namespace {

// ALL on a TABLE expands to these seven names. They are also the only valid names for grants on a
// TABLE or a VIEW.
const QStringList tablePrivileges = {QStringLiteral("ALTER"),  QStringLiteral("DELETE"),     QStringLiteral("INDEX"),
                                     QStringLiteral("INSERT"), QStringLiteral("REFERENCES"), QStringLiteral("SELECT"),
                                     QStringLiteral("UPDATE")};

} // namespace

// The constructor dereferences ctx.db, so the session must carry a database. m_db and m_cat both
// work on that one database.
DdlExecutor::DdlExecutor(SessionContext &ctx) : m_ctx(ctx), m_db(*ctx.db), m_cat(*ctx.db)
{}

void DdlExecutor::requirePrivilege(const QString &privilege)
{
    if (!m_ctx.hasPrivilege(privilege))
        throw ora::insufficientPrivileges();
}

// PUBLIC is accepted without a lookup. Any other grantee must be a user or a role.
void DdlExecutor::requireGrantee(const QString &grantee)
{
    if (grantee == QLatin1String("PUBLIC"))
        return;
    // ?1 appears twice, so the single bound grantee fills both subqueries. A name that is both a
    // user and a role counts 2 and still passes.
    const qint64 n = m_db.scalar(QStringLiteral("SELECT (SELECT count(*) FROM users WHERE username = ?1) + "
                                                "(SELECT count(*) FROM roles WHERE role = ?1)"),
                                 {grantee})
                         .toLongLong();
    if (n == 0)
        throw ora::userMissing(grantee);
}

bool DdlExecutor::nameUsed(const QString &owner, const QString &name, const QString &exceptType)
{
    // Only top-level objects (subobject_name IS NULL) of the listed types count. An empty
    // exceptType binds NULL, so ifnull gives '' and no type is excluded. createJava passes 'JAVA
    // SOURCE' so that the source it is replacing does not count against itself.
    return m_db.scalar(QStringLiteral("SELECT count(*) FROM objects WHERE owner = ? AND object_name = ? AND "
                                      "subobject_name IS NULL AND object_type IN ('TABLE','VIEW','SEQUENCE','SYNONYM',"
                                      "'PROCEDURE','FUNCTION','PACKAGE','TYPE','JAVA SOURCE','JAVA CLASS') AND "
                                      "object_type <> ifnull(?, '')"),
                       {owner, name, exceptType.isEmpty() ? QVariant() : QVariant(exceptType)})
               .toLongLong()
           > 0;
}

void DdlExecutor::storeSource(const QString &owner, const QString &name, const QString &type, const QString &text)
{
    // Earlier rows for this object are deleted first, so storing the source again replaces it
    // instead of adding lines.
    m_db.scalar(QStringLiteral("DELETE FROM source WHERE owner = ? AND name = ? AND type = ?"), {owner, name, type});
    QString t = text;
    // CRLF is turned into LF before splitting. Lines are numbered from 1, and each is stored with
    // a '\n' appended: "a\r\nb" becomes (1, "a\n") and (2, "b\n").
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = t.split(QLatin1Char('\n'));
    int line = 0;
    for (const QString &l : lines)
        m_db.scalar(QStringLiteral("INSERT INTO source VALUES (?,?,?,?,?)"),
                    {owner, name, type, ++line, l + QLatin1Char('\n')});
}

void DdlExecutor::dropObject(const QString &owner, const QString &name, const QString &type)
{
    m_db.scalar(QStringLiteral("DELETE FROM objects WHERE owner = ? AND object_name = ? AND object_type = ?"),
                {owner, name, type});
    // Privileges are removed by owner and name alone, whatever the object's type.
    m_db.scalar(QStringLiteral("DELETE FROM obj_privs WHERE owner = ? AND object_name = ?"), {owner, name});
}

void DdlExecutor::run(Statement &st)
{
    // Each statement runs in its own transaction. commit is reached only when the handler returns,
    // and a throwing handler skips bumpVersion as well.
    SqliteTransaction tx(m_db);
    switch (st.kind) {
    case Statement::Kind::CreateDirectory: createDirectory(st.directory); break;
    case Statement::Kind::CreateDbLink: createDbLink(st.link); break;
    case Statement::Kind::CreateTable: createTable(st.table); break;
    case Statement::Kind::CreateJava: createJava(st.java); break;
    case Statement::Kind::CreateProcedure: createProcedure(st.procedure); break;
    case Statement::Kind::Grant:
        // An empty objectName means system privileges or roles. REVOKE goes down the same two
        // paths, told apart by g.revoke.
        if (st.grant.objectName.isEmpty())
            grantSystem(st.grant);
        else
            grantObject(st.grant);
        break;
    case Statement::Kind::Drop: drop(st.drop); break;
    case Statement::Kind::User: user(st.user); break;
    case Statement::Kind::CreateSequence: createSequence(st.sequence); break;
    case Statement::Kind::CreateView: createView(st.view); break;
    case Statement::Kind::AlterTable: alterTable(st.alter); break;
    case Statement::Kind::CreateIndex: createIndex(st.index); break;
    default: throw ora::invalidSqlStatement();
    }
    m_cat.bumpVersion();
    tx.commit();
}

void DdlExecutor::createDirectory(const CreateDirectory &d)
{
    // The privilege is checked before the existence test, so a user without it gets insufficient
    // privileges even for a name that exists.
    requirePrivilege(QStringLiteral("CREATE ANY DIRECTORY"));
    const bool exists =
        m_db.scalar(QStringLiteral("SELECT count(*) FROM directories WHERE directory_name = ?"), {d.name}).toLongLong()
        > 0;
    if (exists) {
        if (!d.orReplace)
            throw ora::nameInUse();
        // With OR REPLACE, an existing directory only gets its new path and last_ddl_time; its
        // grants are kept.
        m_db.scalar(QStringLiteral("UPDATE directories SET directory_path = ? WHERE directory_name = ?"),
                    {d.path, d.name});
        m_db.scalar(QStringLiteral("UPDATE objects SET last_ddl_time = ? WHERE owner = 'SYS' AND object_name = ? AND "
                                   "object_type = 'DIRECTORY'"),
                    {Catalog::now(), d.name});
        return;
    }
    // Directories always belong to SYS, whoever creates them.
    m_db.scalar(QStringLiteral("INSERT INTO directories VALUES ('SYS', ?, ?)"), {d.name, d.path});
    m_cat.addObject(QStringLiteral("SYS"), d.name, QStringLiteral("DIRECTORY"));
    // A creator other than SYS gets READ and WRITE on the new directory, recorded as granted by
    // SYS with grantable YES.
    if (m_ctx.user != QLatin1String("SYS")) {
        for (const char *priv : {"READ", "WRITE"})
            m_db.scalar(QStringLiteral("INSERT OR REPLACE INTO obj_privs VALUES (?, 'SYS', ?, 'SYS', ?, 'YES')"),
                        {m_ctx.user, d.name, QString::fromLatin1(priv)});
    }
}

void DdlExecutor::createDbLink(const CreateDbLink &l)
{
    requirePrivilege(l.isPublic ? QStringLiteral("CREATE PUBLIC DATABASE LINK")
                                : QStringLiteral("CREATE DATABASE LINK"));
    // Public links are stored under the owner name PUBLIC. Duplicates are checked per owner, so a
    // private link and a public link may share a name.
    const QString owner = l.isPublic ? QStringLiteral("PUBLIC") : m_ctx.user;
    if (m_db.scalar(QStringLiteral("SELECT count(*) FROM db_links WHERE owner = ? AND db_link = ?"), {owner, l.name})
            .toLongLong()
        > 0)
        throw ora::duplicateLink();
    // User and host are stored as NULL when empty. The password is sealed with the session key
    // file only when a user is given; otherwise it is stored as NULL.
    m_db.scalar(QStringLiteral("INSERT INTO db_links VALUES (?,?,?,?,?,?)"),
                {owner, l.name, l.user.isEmpty() ? QVariant() : QVariant(l.user),
                 l.user.isEmpty() ? QVariant() : QVariant(Catalog::seal(m_ctx.keyFile(), l.password)),
                 l.host.isEmpty() ? QVariant() : QVariant(l.host), Catalog::now()});
    m_cat.addObject(owner, l.name, QStringLiteral("DATABASE LINK"));
}

// def is taken by value, so the owner, tablespace and nullability filled in below change only this
// copy.
void DdlExecutor::createTable(TableDef def)
{
    if (def.owner.isEmpty())
        def.owner = m_ctx.user;
    requirePrivilege(def.owner == m_ctx.user ? QStringLiteral("CREATE TABLE") : QStringLiteral("CREATE ANY TABLE"));
    // The user lookup doubles as the existence check: an invalid result is taken to mean there is
    // no such user.
    const QVariant defaultTs =
        m_db.scalar(QStringLiteral("SELECT default_tablespace FROM users WHERE username = ?"), {def.owner});
    if (!defaultTs.isValid())
        throw ora::noSuchUser(def.owner);
    if (nameUsed(def.owner, def.name))
        throw ora::nameInUse();
    // A temporary table gets no tablespace. Any other table falls back to the owner's default
    // tablespace, which must exist.
    if (def.temporary) {
        def.tablespace.clear();
    } else {
        if (def.tablespace.isEmpty())
            def.tablespace = defaultTs.toString();
        if (m_db.scalar(QStringLiteral("SELECT count(*) FROM tablespaces WHERE tablespace_name = ?"), {def.tablespace})
                .toLongLong()
            == 0)
            throw ora::tablespaceMissing(def.tablespace);
    }
    // A primary key's columns are NOT NULL.
    for (const KeyDef &key : def.keys)
        if (key.type == QLatin1String("P"))
            for (ColumnDef &c : def.columns)
                if (key.columns.contains(c.name))
                    c.nullable = false;
    // The catalogue entry is made only after the primary-key columns above have been marked NOT
    // NULL, so those columns are created that way.
    m_cat.createTable(def);
    // (The keys of a temporary table are not held: its rows live in each session's own storage.)
    if (def.temporary)
        return;
    TableKeys keys(m_db);
    // Each unnamed key gets its own system-generated name, and each key is added with the table's
    // tablespace.
    for (KeyDef key : def.keys) {
        if (key.name.isEmpty())
            key.name = keys.systemName();
        keys.addKey(def.owner, def.name, key, def.tablespace);
    }
}

QString DdlExecutor::tableTablespace(const QString &owner, const QString &table)
{
    const auto rows = m_db.rows(QStringLiteral("SELECT tablespace_name, temporary FROM tabs WHERE owner = ? AND "
                                               "table_name = ?"),
                                {owner, table});
    // A missing table is reported here, before any privilege check in the callers. Temporary
    // tables are refused as unimplemented.
    if (rows.empty())
        throw ora::tableOrViewMissing();
    if (rows[0][1].toString() == QLatin1String("Y"))
        throw ora::unimplemented();
    return rows[0][0].toString();
}

// The object privilege on another schema's table, or the ANY privilege that stands for it (ALTER
// ANY TABLE, CREATE ANY INDEX). A table the user has no privilege on at all is not there for them.
void DdlExecutor::requireTableAccess(const QString &owner, const QString &table, const QString &privilege)
{
    // The owner, SYSDBA, or a direct object privilege of this name passes without further checks.
    if (owner == m_ctx.user || m_ctx.sysdba || m_ctx.hasObjectPrivilege(owner, table, privilege))
        return;
    // ALTER maps to ALTER ANY TABLE. Every other privilege, as INDEX from createIndex, maps to
    // CREATE ANY INDEX.
    const QString any =
        privilege == QLatin1String("ALTER") ? QStringLiteral("ALTER ANY TABLE") : QStringLiteral("CREATE ANY INDEX");
    if (m_ctx.hasPrivilege(any))
        return;
    // This counts privileges of any kind held on the table by the session's grantees, to decide
    // which error to report.
    const qint64 granted =
        m_db.scalar(QStringLiteral("SELECT count(*) FROM obj_privs WHERE owner = ? AND object_name = ? AND "
                                   "grantee IN (SELECT g FROM temp.sess_grantees)"),
                    {owner, table})
            .toLongLong();
    // With no privilege at all and no SELECT ANY TABLE, the table is reported as missing. A user
    // holding only SELECT who asks for ALTER gets insufficient privileges instead.
    if (granted == 0 && !m_ctx.hasPrivilege(QStringLiteral("SELECT ANY TABLE")))
        throw ora::tableOrViewMissing();
    throw ora::insufficientPrivileges();
}

void DdlExecutor::alterTable(const AlterTable &a)
{
    const QString owner = a.owner.isEmpty() ? m_ctx.user : a.owner;
    const QString tablespace = tableTablespace(owner, a.table);
    requireTableAccess(owner, a.table, QStringLiteral("ALTER"));
    TableKeys keys(m_db);
    // Only a single key is added per ALTER TABLE. An unnamed key gets a system name, and its
    // tablespace is the table's.
    KeyDef key = a.key;
    if (key.name.isEmpty())
        key.name = keys.systemName();
    keys.addKey(owner, a.table, key, tablespace);
}

void DdlExecutor::createIndex(const CreateIndex &i)
{
    // The table owner and the index owner default to the session user separately, so "CREATE INDEX
    // x ON other.t" puts x in the user's own schema.
    const QString tableOwner = i.tableOwner.isEmpty() ? m_ctx.user : i.tableOwner;
    const QString owner = i.owner.isEmpty() ? m_ctx.user : i.owner;
    QString tablespace = tableTablespace(tableOwner, i.table);
    // An index in another schema needs only CREATE ANY INDEX; the table-access check runs only
    // when the index goes in the user's own schema.
    if (owner != m_ctx.user)
        requirePrivilege(QStringLiteral("CREATE ANY INDEX"));
    else
        requireTableAccess(tableOwner, i.table, QStringLiteral("INDEX"));
    // An explicit tablespace must exist and overrides the table's.
    if (!i.tablespace.isEmpty()) {
        checkTablespace(i.tablespace);
        tablespace = i.tablespace;
    }
    TableKeys(m_db).addIndex(owner, i.name, tableOwner, i.table, i.columns, i.unique, tablespace);
}

void DdlExecutor::createJava(const CreateJava &j)
{
    // The check for Java in the database profile comes before the privilege check.
    if (!m_ctx.profile.java)
        throw ora::javaNotInstalled();
    const QString owner = j.owner.isEmpty() ? m_ctx.user : j.owner;
    requirePrivilege(owner == m_ctx.user ? QStringLiteral("CREATE PROCEDURE") : QStringLiteral("CREATE ANY PROCEDURE"));
    const bool exists =
        m_db.scalar(QStringLiteral("SELECT count(*) FROM objects WHERE owner = ? AND object_name = ? AND "
                                   "object_type = 'JAVA SOURCE'"),
                    {owner, j.name})
            .toLongLong()
        > 0;
    if (exists && !j.orReplace)
        throw ora::nameInUse();
    // With OR REPLACE, a name taken by another object type still fails. The existing JAVA SOURCE
    // itself is excluded through exceptType.
    if (nameUsed(owner, j.name, QStringLiteral("JAVA SOURCE")) && !exists)
        throw ora::nameInUse();
    if (exists) {
        // On replace, the source object, its privileges and the JAVA CLASS rows under the source's
        // name are removed before the new ones are added.
        dropObject(owner, j.name, QStringLiteral("JAVA SOURCE"));
        m_db.scalar(QStringLiteral("DELETE FROM objects WHERE owner = ? AND object_type = 'JAVA CLASS' AND "
                                   "object_name = ?"),
                    {owner, j.name});
    }
    storeSource(owner, j.name, QStringLiteral("JAVA SOURCE"), j.sourceText);
    m_cat.addObject(owner, j.name, QStringLiteral("JAVA SOURCE"));
    // The class object is named after the first "public class X" in the source, else after the
    // source. For example, source H with "public class Hello" gives a JAVA CLASS named Hello.
    static const QRegularExpression publicClass(QStringLiteral("public\\s+class\\s+([A-Za-z_$][A-Za-z0-9_$]*)"));
    const QRegularExpressionMatch m = publicClass.match(j.sourceText);
    m_cat.addObject(owner, m.hasMatch() ? m.captured(1) : j.name, QStringLiteral("JAVA CLASS"));
}

void DdlExecutor::createProcedure(const CreateProcedure &p)
{
    // Only LANGUAGE JAVA call specs are stored; any other language throws unimplemented.
    if (p.language != QLatin1String("JAVA"))
        throw ora::unimplemented();
    const QString owner = p.owner.isEmpty() ? m_ctx.user : p.owner;
    const QString type = p.function ? QStringLiteral("FUNCTION") : QStringLiteral("PROCEDURE");
    requirePrivilege(owner == m_ctx.user ? QStringLiteral("CREATE PROCEDURE") : QStringLiteral("CREATE ANY PROCEDURE"));
    const bool exists =
        m_db.scalar(QStringLiteral("SELECT count(*) FROM objects WHERE owner = ? AND object_name = ? AND "
                                   "object_type = ?"),
                    {owner, p.name, type})
            .toLongLong()
        > 0;
    if (exists && !p.orReplace)
        throw ora::nameInUse();
    if (!exists && nameUsed(owner, p.name))
        throw ora::nameInUse();
    // INSERT OR REPLACE overwrites the call spec on replace. The return type stays NULL for
    // procedures.
    m_db.scalar(QStringLiteral("INSERT OR REPLACE INTO procedures(owner, object_name, language, external_name, "
                               "parameters, return_type) VALUES (?,?,?,?,?,?)"),
                {owner, p.name, p.language, p.externalName, p.parameters,
                 p.function ? QVariant(p.returnType) : QVariant()});
    // The stored source starts at the PROCEDURE or FUNCTION keyword, as Oracle keeps it.
    QString text = p.sourceText;
    // The pattern strips "CREATE" and an optional "OR REPLACE" at the start, case-insensitively:
    // "create or replace procedure p ..." is stored as "procedure p ...".
    static const QRegularExpression head(QStringLiteral("^\\s*create\\s+(or\\s+replace\\s+)?"),
                                         QRegularExpression::CaseInsensitiveOption);
    text.remove(head);
    storeSource(owner, p.name, type, text);
    // A replaced procedure keeps its objects row, including its creation time; only last_ddl_time
    // is updated and the status is set to VALID.
    if (!exists)
        m_cat.addObject(owner, p.name, type);
    else
        m_db.scalar(QStringLiteral("UPDATE objects SET last_ddl_time = ?, status = 'VALID' WHERE owner = ? AND "
                                   "object_name = ? AND object_type = ?"),
                    {Catalog::now(), owner, p.name, type});
}

void DdlExecutor::grantSystem(const Grant &g)
{
    // Names are checked and applied one at a time, so an error on a later name stops the loop
    // after earlier names have been written in this transaction.
    for (const QString &priv : g.privileges) {
        const bool isRole =
            m_db.scalar(QStringLiteral("SELECT count(*) FROM roles WHERE role = ?"), {priv}).toLongLong() > 0;
        const bool isSys =
            m_db.scalar(QStringLiteral("SELECT count(*) FROM system_privilege_map WHERE privilege = ?"), {priv})
                .toLongLong()
            > 0;
        // An unknown name containing a space, as "CREATE FOO", is an invalid privilege. A single
        // unknown word is reported as a missing role.
        if (!isRole && !isSys) {
            if (priv.contains(QLatin1Char(' ')))
                throw ora::missingOrInvalidPrivilege();
            throw ora::roleMissing(priv);
        }
        // SYSDBA may always grant. Otherwise a system privilege needs GRANT ANY PRIVILEGE or that
        // privilege held with admin option by one of the session's grantees, and a role needs
        // GRANT ANY ROLE or admin option on the role. REVOKE goes through the same check.
        bool allowed = m_ctx.sysdba;
        if (!allowed && isSys)
            allowed =
                m_ctx.hasPrivilege(QStringLiteral("GRANT ANY PRIVILEGE"))
                || m_db.scalar(QStringLiteral("SELECT count(*) FROM sys_privs WHERE privilege = ? AND "
                                              "admin_option = 'YES' AND grantee IN (SELECT g FROM temp.sess_grantees)"),
                               {priv})
                           .toLongLong()
                       > 0;
        if (!allowed && isRole)
            allowed =
                m_ctx.hasPrivilege(QStringLiteral("GRANT ANY ROLE"))
                || m_db.scalar(QStringLiteral("SELECT count(*) FROM role_privs WHERE granted_role = ? AND "
                                              "admin_option = 'YES' AND grantee IN (SELECT g FROM temp.sess_grantees)"),
                               {priv})
                           .toLongLong()
                       > 0;
        if (!allowed)
            throw ora::insufficientPrivileges();
        for (const QString &grantee : g.grantees) {
            requireGrantee(grantee);
            // A name that is both a role and a system privilege is handled as a role here.
            if (isRole) {
                // Only the direct case of granting a role to itself is detected.
                if (grantee == priv)
                    throw ora::error(1934, QStringLiteral("circular role grant detected"));
                // REVOKE needs an existing direct grant to this grantee, or it throws.
                if (g.revoke) {
                    if (m_db.scalar(QStringLiteral(
                                        "SELECT count(*) FROM role_privs WHERE grantee = ? AND granted_role = ?"),
                                    {grantee, priv})
                            .toLongLong()
                        == 0)
                        throw ora::roleNotGranted(priv, grantee);
                    m_db.scalar(QStringLiteral("DELETE FROM role_privs WHERE grantee = ? AND granted_role = ?"),
                                {grantee, priv});
                } else {
                    // The upsert never lowers the admin option: an existing YES stays YES after a
                    // plain grant, while a NO becomes YES after a grant WITH ADMIN OPTION.
                    m_db.scalar(
                        QStringLiteral("INSERT INTO role_privs(grantee, granted_role, admin_option) VALUES (?,?,?) "
                                       "ON CONFLICT DO UPDATE SET admin_option = CASE WHEN excluded.admin_option = "
                                       "'YES' THEN 'YES' ELSE admin_option END"),
                        {grantee, priv, g.withOption ? QStringLiteral("YES") : QStringLiteral("NO")});
                }
            } else if (g.revoke) {
                if (m_db.scalar(QStringLiteral("SELECT count(*) FROM sys_privs WHERE grantee = ? AND privilege = ?"),
                                {grantee, priv})
                        .toLongLong()
                    == 0)
                    throw ora::sysPrivNotGranted(grantee);
                m_db.scalar(QStringLiteral("DELETE FROM sys_privs WHERE grantee = ? AND privilege = ?"),
                            {grantee, priv});
            } else {
                m_db.scalar(
                    QStringLiteral("INSERT INTO sys_privs VALUES (?,?,?) ON CONFLICT DO UPDATE SET admin_option = "
                                   "CASE WHEN excluded.admin_option = 'YES' THEN 'YES' ELSE admin_option END"),
                    {grantee, priv, g.withOption ? QStringLiteral("YES") : QStringLiteral("NO")});
            }
        }
    }
}

void DdlExecutor::grantObject(const Grant &g)
{
    QString owner;
    QString name = g.objectName;
    QString type;
    // Directories are looked up by name alone and always belong to SYS.
    if (g.onDirectory) {
        if (m_db.scalar(QStringLiteral("SELECT count(*) FROM directories WHERE directory_name = ?"), {name})
                .toLongLong()
            == 0)
            throw ora::tableOrViewMissing();
        owner = QStringLiteral("SYS");
        type = QStringLiteral("DIRECTORY");
    } else {
        owner = g.objectOwner.isEmpty() ? m_ctx.user : g.objectOwner;
        // Package bodies, Java classes, indexes and database links cannot be the target of an
        // object grant.
        auto rows =
            m_db.rows(QStringLiteral("SELECT object_type FROM objects WHERE owner = ? AND object_name = ? AND "
                                     "subobject_name IS NULL AND object_type NOT IN ('PACKAGE BODY', 'JAVA CLASS', "
                                     "'INDEX', 'DATABASE LINK')"),
                      {owner, name});
        // An unqualified name that is not found is resolved through a PUBLIC synonym. owner and
        // name then refer to the synonym's target, and that second lookup excludes only package
        // bodies.
        if (rows.empty() && g.objectOwner.isEmpty()) {
            const auto syn =
                m_db.rows(QStringLiteral("SELECT table_owner, table_name FROM synonyms WHERE owner = 'PUBLIC' "
                                         "AND synonym_name = ?"),
                          {name});
            if (!syn.empty()) {
                owner = syn[0][0].toString();
                name = syn[0][1].toString();
                rows =
                    m_db.rows(QStringLiteral("SELECT object_type FROM objects WHERE owner = ? AND object_name = ? AND "
                                             "subobject_name IS NULL AND object_type <> 'PACKAGE BODY'"),
                              {owner, name});
            }
        }
        if (rows.empty())
            throw ora::tableOrViewMissing();
        type = rows[0][0].toString();
    }
    QStringList privileges;
    for (const QString &p : g.privileges) {
        // ALL expands by object type: READ and WRITE for a directory, the seven table privileges
        // for a table, and EXECUTE for any other type.
        if (p == QLatin1String("ALL")) {
            if (type == QLatin1String("DIRECTORY"))
                privileges << QStringLiteral("READ") << QStringLiteral("WRITE");
            else if (type == QLatin1String("TABLE"))
                privileges << tablePrivileges;
            else
                privileges << QStringLiteral("EXECUTE");
            continue;
        }
        // Valid names depend on the type: READ, WRITE or EXECUTE for a directory, the table list
        // for a TABLE or VIEW, SELECT or ALTER for a sequence, and EXECUTE or DEBUG for anything
        // else.
        bool valid = false;
        if (type == QLatin1String("DIRECTORY"))
            valid = p == QLatin1String("READ") || p == QLatin1String("WRITE") || p == QLatin1String("EXECUTE");
        else if (type == QLatin1String("TABLE") || type == QLatin1String("VIEW"))
            valid = tablePrivileges.contains(p);
        else if (type == QLatin1String("SEQUENCE"))
            valid = p == QLatin1String("SELECT") || p == QLatin1String("ALTER");
        else
            valid = p == QLatin1String("EXECUTE") || p == QLatin1String("DEBUG");
        if (!valid) {
            // EXECUTE on a table gets its own ORA-02224 error; every other mismatch is an invalid
            // privilege.
            if (p == QLatin1String("EXECUTE") && type == QLatin1String("TABLE"))
                throw ora::error(2224, QStringLiteral("EXECUTE privilege not allowed for tables"));
            throw ora::missingOrInvalidPrivilege();
        }
        privileges << p;
    }
    for (const QString &priv : privileges) {
        // The grantor may be SYSDBA, the owner, a holder of GRANT ANY OBJECT PRIVILEGE, or a
        // session grantee holding this privilege as grantable. A failed REVOKE reports
        // cannot-revoke instead of insufficient privileges.
        bool allowed =
            m_ctx.sysdba || owner == m_ctx.user || m_ctx.hasPrivilege(QStringLiteral("GRANT ANY OBJECT PRIVILEGE"));
        if (!allowed)
            allowed =
                m_db.scalar(QStringLiteral("SELECT count(*) FROM obj_privs WHERE owner = ? AND object_name = ? AND "
                                           "privilege = ? AND grantable = 'YES' AND grantee IN "
                                           "(SELECT g FROM temp.sess_grantees)"),
                            {owner, name, priv})
                    .toLongLong()
                > 0;
        if (!allowed) {
            if (g.revoke)
                throw ora::cannotRevokeObjectPrivs();
            throw ora::insufficientPrivileges();
        }
        for (const QString &grantee : g.grantees) {
            requireGrantee(grantee);
            if (g.revoke) {
                // A revoke deletes the privilege for this grantee whoever granted it; it fails if
                // the grantee has no such privilege.
                if (m_db.scalar(QStringLiteral("SELECT count(*) FROM obj_privs WHERE grantee = ? AND owner = ? AND "
                                               "object_name = ? AND privilege = ?"),
                                {grantee, owner, name, priv})
                        .toLongLong()
                    == 0)
                    throw ora::cannotRevokeObjectPrivs();
                m_db.scalar(
                    QStringLiteral("DELETE FROM obj_privs WHERE grantee = ? AND owner = ? AND object_name = ? AND "
                                   "privilege = ?"),
                    {grantee, owner, name, priv});
            } else {
                // The session user is recorded as the grantor. As with system grants, an existing
                // grantable YES is never lowered.
                m_db.scalar(
                    QStringLiteral("INSERT INTO obj_privs VALUES (?,?,?,?,?,?) ON CONFLICT DO UPDATE SET "
                                   "grantable = CASE WHEN excluded.grantable = 'YES' THEN 'YES' ELSE grantable END"),
                    {grantee, owner, name, m_ctx.user, priv,
                     g.withOption ? QStringLiteral("YES") : QStringLiteral("NO")});
            }
        }
    }
}

void DdlExecutor::drop(const Drop &d)
{
    const QString owner = d.owner.isEmpty() ? m_ctx.user : d.owner;
    // For a table, existence is checked before DROP ANY TABLE, so a missing table in another
    // schema is reported as missing.
    if (d.objectType == QLatin1String("TABLE")) {
        const auto rows =
            m_db.rows(QStringLiteral("SELECT temporary FROM tabs WHERE owner = ? AND table_name = ?"), {owner, d.name});
        if (rows.empty())
            throw ora::tableOrViewMissing();
        if (owner != m_ctx.user)
            requirePrivilege(QStringLiteral("DROP ANY TABLE"));
        Catalog(m_db).dropTable(owner, d.name, rows[0][0].toString() == QLatin1String("Y"));
        return;
    }
    // DROP ANY DIRECTORY is required even from the user who created the directory.
    if (d.objectType == QLatin1String("DIRECTORY")) {
        if (m_db.scalar(QStringLiteral("SELECT count(*) FROM directories WHERE directory_name = ?"), {d.name})
                .toLongLong()
            == 0)
            throw ora::objectMissing(d.name);
        requirePrivilege(QStringLiteral("DROP ANY DIRECTORY"));
        m_db.scalar(QStringLiteral("DELETE FROM directories WHERE directory_name = ?"), {d.name});
        dropObject(QStringLiteral("SYS"), d.name, QStringLiteral("DIRECTORY"));
        return;
    }
    // Both "DATABASE LINK" and "PUBLIC DATABASE LINK" arrive here. A private link is looked up in
    // the session user's schema, and d.owner is not used.
    if (d.objectType.endsWith(QLatin1String("DATABASE LINK"))) {
        const bool isPublic = d.objectType.startsWith(QLatin1String("PUBLIC"));
        const QString linkOwner = isPublic ? QStringLiteral("PUBLIC") : m_ctx.user;
        if (m_db.scalar(QStringLiteral("SELECT count(*) FROM db_links WHERE owner = ? AND db_link = ?"),
                        {linkOwner, d.name})
                .toLongLong()
            == 0)
            throw ora::error(2024, QStringLiteral("database link not found"));
        // Only a public link needs a privilege to drop.
        if (isPublic)
            requirePrivilege(QStringLiteral("DROP PUBLIC DATABASE LINK"));
        m_db.scalar(QStringLiteral("DELETE FROM db_links WHERE owner = ? AND db_link = ?"), {linkOwner, d.name});
        dropObject(linkOwner, d.name, QStringLiteral("DATABASE LINK"));
        return;
    }
    if (d.objectType == QLatin1String("VIEW")) {
        if (m_db.scalar(QStringLiteral("SELECT count(*) FROM views WHERE owner = ? AND view_name = ?"), {owner, d.name})
                .toLongLong()
            == 0)
            throw ora::tableOrViewMissing();
        if (owner != m_ctx.user)
            requirePrivilege(QStringLiteral("DROP ANY VIEW"));
        m_db.scalar(QStringLiteral("DELETE FROM views WHERE owner = ? AND view_name = ?"), {owner, d.name});
        dropObject(owner, d.name, QStringLiteral("VIEW"));
        return;
    }
    // The ANY privilege is checked only for another schema; dropObject then removes the catalogue
    // row and its grants.
    if (d.objectType == QLatin1String("SEQUENCE")) {
        if (m_db.scalar(QStringLiteral("SELECT count(*) FROM sequences WHERE sequence_owner = ? AND sequence_name = ?"),
                        {owner, d.name})
                .toLongLong()
            == 0)
            throw ora::sequenceMissing();
        if (owner != m_ctx.user)
            requirePrivilege(QStringLiteral("DROP ANY SEQUENCE"));
        m_db.scalar(QStringLiteral("DELETE FROM sequences WHERE sequence_owner = ? AND sequence_name = ?"),
                    {owner, d.name});
        dropObject(owner, d.name, QStringLiteral("SEQUENCE"));
        return;
    }
    // PROCEDURE, FUNCTION and JAVA SOURCE.
    if (m_db.scalar(
                QStringLiteral("SELECT count(*) FROM objects WHERE owner = ? AND object_name = ? AND object_type = ?"),
                {owner, d.name, d.objectType})
            .toLongLong()
        == 0)
        throw ora::objectMissing(d.name);
    // Any other type name is looked up in objects under that type, so a type without a row there
    // fails as a missing object.
    if (owner != m_ctx.user)
        requirePrivilege(QStringLiteral("DROP ANY PROCEDURE"));
    dropObject(owner, d.name, d.objectType);
    m_db.scalar(QStringLiteral("DELETE FROM source WHERE owner = ? AND name = ? AND type = ?"),
                {owner, d.name, d.objectType});
    // A PROCEDURE or FUNCTION also loses its call spec; any other type here, as JAVA SOURCE, also
    // loses the JAVA CLASS rows named after it.
    if (d.objectType == QLatin1String("PROCEDURE") || d.objectType == QLatin1String("FUNCTION"))
        m_db.scalar(QStringLiteral("DELETE FROM procedures WHERE owner = ? AND object_name = ?"), {owner, d.name});
    else
        m_db.scalar(
            QStringLiteral("DELETE FROM objects WHERE owner = ? AND object_name = ? AND object_type = 'JAVA CLASS'"),
            {owner, d.name});
}

} // namespace sandbox

namespace sandbox {

void DdlExecutor::createSequence(const CreateSequence &q)
{
    const QString owner = q.owner.isEmpty() ? m_ctx.user : q.owner;
    requirePrivilege(owner == m_ctx.user ? QStringLiteral("CREATE SEQUENCE") : QStringLiteral("CREATE ANY SEQUENCE"));
    // A sequence has no OR REPLACE path: any object of the same name in the shared namespace
    // fails.
    if (nameUsed(owner, q.name))
        throw ora::nameInUse();
    // The values are bound in the table's column order, with the literal 'N' filling the seventh
    // column and q.start last.
    m_db.scalar(QStringLiteral("INSERT INTO sequences VALUES (?,?,?,?,?,?,'N',?,?)"),
                {owner, q.name, q.minValue, q.maxValue, q.increment,
                 q.cycle ? QStringLiteral("Y") : QStringLiteral("N"), q.cache, q.start});
    m_cat.addObject(owner, q.name, QStringLiteral("SEQUENCE"));
}

void DdlExecutor::createView(const CreateView &v)
{
    const QString owner = v.owner.isEmpty() ? m_ctx.user : v.owner;
    requirePrivilege(owner == m_ctx.user ? QStringLiteral("CREATE VIEW") : QStringLiteral("CREATE ANY VIEW"));
    const bool exists =
        m_db.scalar(QStringLiteral("SELECT count(*) FROM views WHERE owner = ? AND view_name = ?"), {owner, v.name})
            .toLongLong()
        > 0;
    // The view's own name passes with OR REPLACE, but a name taken by another object type always
    // fails.
    if ((exists && !v.orReplace) || (!exists && nameUsed(owner, v.name)))
        throw ora::nameInUse();
    QStringList columns;
    // Each column name is double-quoted with inner quotes doubled, then joined with commas: the
    // column a"b is stored as "a""b". Without a column list, NULL is stored.
    for (const QString &c : v.columns)
        columns << QLatin1Char('"') + QString(c).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    m_db.scalar(
        QStringLiteral("INSERT OR REPLACE INTO views VALUES (?,?,?,?)"),
        {owner, v.name, v.queryText, columns.isEmpty() ? QVariant() : QVariant(columns.join(QLatin1Char(',')))});
    // A replaced view keeps its objects row; only last_ddl_time is updated.
    if (exists)
        m_db.scalar(QStringLiteral("UPDATE objects SET last_ddl_time = ? WHERE owner = ? AND object_name = ? AND "
                                   "object_type = 'VIEW'"),
                    {Catalog::now(), owner, v.name});
    else
        m_cat.addObject(owner, v.name, QStringLiteral("VIEW"));
}

void DdlExecutor::checkTablespace(const QString &name)
{
    // An empty name passes, so callers can check options that were not given.
    if (!name.isEmpty()
        && m_db.scalar(QStringLiteral("SELECT count(*) FROM tablespaces WHERE tablespace_name = ?"), {name})
                   .toLongLong()
               == 0)
        throw ora::tablespaceMissing(name);
}

void DdlExecutor::user(const UserDdl &u)
{
    const bool exists =
        m_db.scalar(QStringLiteral("SELECT count(*) FROM users WHERE username = ?"), {u.name}).toLongLong() > 0;
    // A password is upper-cased before hashing unless the profile makes passwords case-sensitive.
    // No password gives an empty verifier, which alter skips.
    const QString verifier =
        u.password.isEmpty()
            ? QString()
            : PasswordHash::make(m_ctx.profile.caseSensitivePasswords() ? u.password : u.password.toUpper());
    if (u.action == UserDdl::Action::Drop) {
        requirePrivilege(QStringLiteral("DROP USER"));
        if (!exists)
            throw ora::noSuchUser(u.name);
        const qint64 owned =
            m_db.scalar(QStringLiteral("SELECT count(*) FROM objects WHERE owner = ?"), {u.name}).toLongLong();
        // Owning any object needs CASCADE; a user with no objects is dropped without it.
        if (owned > 0 && !u.cascade)
            throw ora::error(1922, QStringLiteral("CASCADE must be specified to drop '%1'").arg(u.name));
        const auto tables =
            m_db.rows(QStringLiteral("SELECT table_name FROM tabs WHERE owner = ? AND temporary = 'N'"), {u.name});
        // Only permanent tables have a main storage table to drop; temporary tables are removed
        // only from the catalogue rows below.
        for (const auto &t : tables)
            m_db.exec(QStringLiteral("DROP TABLE IF EXISTS main.") + Catalog::storageName(u.name, t[0].toString()));
        // ?1 binds the one user name for every statement. Grants the user received and grants on
        // the user's objects are both removed.
        for (const char *sql : {"DELETE FROM tabs WHERE owner = ?1",
                                "DELETE FROM tab_columns WHERE owner = ?1",
                                "DELETE FROM tab_partitions WHERE table_owner = ?1",
                                "DELETE FROM constraints WHERE owner = ?1",
                                "DELETE FROM indexes WHERE owner = ?1",
                                "DELETE FROM cons_columns WHERE owner = ?1",
                                "DELETE FROM ind_columns WHERE index_owner = ?1",
                                "DELETE FROM errors WHERE owner = ?1",
                                "DELETE FROM sequences WHERE sequence_owner = ?1",
                                "DELETE FROM synonyms WHERE owner = ?1",
                                "DELETE FROM views WHERE owner = ?1",
                                "DELETE FROM source WHERE owner = ?1",
                                "DELETE FROM procedures WHERE owner = ?1",
                                "DELETE FROM db_links WHERE owner = ?1",
                                "DELETE FROM objects WHERE owner = ?1",
                                "DELETE FROM obj_privs WHERE owner = ?1 OR grantee = ?1",
                                "DELETE FROM sys_privs WHERE grantee = ?1",
                                "DELETE FROM role_privs WHERE grantee = ?1",
                                "DELETE FROM ts_quotas WHERE username = ?1",
                                "DELETE FROM users WHERE username = ?1"})
            m_db.scalar(QString::fromLatin1(sql), {u.name});
        return;
    }
    // Tablespaces are checked before the CREATE USER or ALTER USER privilege, so a wrong
    // tablespace is reported first.
    checkTablespace(u.defaultTablespace);
    checkTablespace(u.temporaryTablespace);
    for (const auto &q : u.quotas)
        checkTablespace(q.first);
    if (u.action == UserDdl::Action::Create) {
        requirePrivilege(QStringLiteral("CREATE USER"));
        // A new user name may not match an existing user or role.
        if (exists
            || m_db.scalar(QStringLiteral("SELECT count(*) FROM roles WHERE role = ?"), {u.name}).toLongLong() > 0)
            throw ora::userNameConflict(u.name);
        // The new id is one more than the highest existing user_id.
        const qint64 id = m_db.scalar(QStringLiteral("SELECT max(user_id) + 1 FROM users")).toLongLong();
        // lock is 1 for LOCKED; any other value gives OPEN. Unset tablespaces default to USERS and
        // TEMP.
        m_db.scalar(QStringLiteral("INSERT INTO users(user_id, username, password, account_status, default_tablespace, "
                                   "temporary_tablespace, created) VALUES (?,?,?,?,?,?,?)"),
                    {id, u.name, verifier, u.lock == 1 ? QStringLiteral("LOCKED") : QStringLiteral("OPEN"),
                     u.defaultTablespace.isEmpty() ? QStringLiteral("USERS") : u.defaultTablespace,
                     u.temporaryTablespace.isEmpty() ? QStringLiteral("TEMP") : u.temporaryTablespace, Catalog::now()});
    } else {
        if (!exists)
            throw ora::noSuchUser(u.name);
        // Users may change their own password without ALTER USER.
        const bool ownPassword = u.name == m_ctx.user && !u.password.isEmpty() && u.defaultTablespace.isEmpty()
                                 && u.temporaryTablespace.isEmpty() && u.quotas.empty() && u.lock < 0;
        if (!ownPassword)
            requirePrivilege(QStringLiteral("ALTER USER"));
        // Each clause updates its own column, and clauses that were not given leave their column
        // unchanged.
        if (!verifier.isEmpty())
            m_db.scalar(QStringLiteral("UPDATE users SET password = ? WHERE username = ?"), {verifier, u.name});
        if (!u.defaultTablespace.isEmpty())
            m_db.scalar(QStringLiteral("UPDATE users SET default_tablespace = ? WHERE username = ?"),
                        {u.defaultTablespace, u.name});
        if (!u.temporaryTablespace.isEmpty())
            m_db.scalar(QStringLiteral("UPDATE users SET temporary_tablespace = ? WHERE username = ?"),
                        {u.temporaryTablespace, u.name});
        if (u.lock >= 0)
            m_db.scalar(QStringLiteral("UPDATE users SET account_status = ? WHERE username = ?"),
                        {u.lock == 1 ? QStringLiteral("LOCKED") : QStringLiteral("OPEN"), u.name});
    }
    // Quotas are upserted for both CREATE and ALTER; a repeated tablespace replaces the earlier
    // max_bytes.
    for (const auto &q : u.quotas)
        m_db.scalar(QStringLiteral("INSERT INTO ts_quotas VALUES (?,?,?) ON CONFLICT DO UPDATE SET max_bytes = "
                                   "excluded.max_bytes"),
                    {u.name, q.first, q.second});
}

} // namespace sandbox
