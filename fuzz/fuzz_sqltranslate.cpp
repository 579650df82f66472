// Arbitrary text through the sandbox's SQL parser and, when it parses as a query or DML, through
// the translator. Oracle errors (DbError) are ordinary outcomes; anything else is a finding.
#include "db/DbError.h"
#include "sandbox/sql/OraErrors.h"
#include "sandbox/sql/SqlParser.h"
#include "sandbox/sql/SqlTranslator.h"

#include <cstddef>
#include <cstdint>

namespace {

// Two tables and a sequence of one schema, in the storage names the real resolver returns.
class FuzzResolver : public sandbox::NameResolver {
public:
    QString resolveTable(const QString &schema, const QString &name, const QString &access) override
    {
        if (!schema.isEmpty() && schema != QLatin1String("SCOTT"))
            throw sandbox::ora::tableOrViewMissing();
        if (name == QLatin1String("EMP") || name == QLatin1String("DEPT"))
            return QStringLiteral("main.\"SCOTT.%1\"").arg(name);
        throw sandbox::ora::tableOrViewMissing();
    }
    std::pair<QString, QString> resolveSequence(const QString &schema, const QString &name) override
    {
        if ((schema.isEmpty() || schema == QLatin1String("SCOTT")) && name == QLatin1String("EMP_SEQ"))
            return {QStringLiteral("SCOTT"), name};
        throw sandbox::ora::sequenceMissing();
    }
    QStringList columnsOf(const QString &source) override
    {
        if (source.endsWith(QLatin1String(".EMP\"")))
            return {QStringLiteral("EMPNO"), QStringLiteral("ENAME"), QStringLiteral("SAL"), QStringLiteral("DEPTNO")};
        if (source.endsWith(QLatin1String(".DEPT\"")))
            return {QStringLiteral("DEPTNO"), QStringLiteral("DNAME")};
        return {};
    }
    QString currentUser() const override { return QStringLiteral("SCOTT"); }
    qint64 currentUserId() const override { return 100; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        sandbox::SqlParser parser(text);
        const sandbox::ast::Statement st = parser.parseStatement();
        FuzzResolver resolver;
        sandbox::SqlTranslator translator(resolver);
        using Kind = sandbox::ast::Statement::Kind;
        switch (st.kind) {
        case Kind::Select:
            if (st.select)
                translator.select(*st.select);
            break;
        case Kind::Insert: translator.insert(st.insert); break;
        case Kind::Update:
            if (st.update)
                translator.update(*st.update);
            break;
        case Kind::Delete:
            if (st.del)
                translator.remove(*st.del);
            break;
        default: break;
        }
    } catch (const db::DbError &) {
    }
    return 0;
}
