// The import wizard's remap and transform lists: adding entries and the calls made from them.
#include "import/Remaps.h"

#include "wizard/PlsqlText.h"

namespace importwiz {

namespace {

using wizard::literal;

bool isTextTransform(const QString &type)
{
    return type == QLatin1String("INMEMORY_CLAUSE") || type == QLatin1String("TABLE_COMPRESSION_CLAUSE");
}

// The transforms whose line holds the setting as 1 or 0 and no object type.
bool isSwitchTransform(const QString &type)
{
    return type == QLatin1String("INMEMORY") || type == QLatin1String("DISABLE_ARCHIVE_LOGGING");
}

bool listHolds(const QStringList &lines, const QString &line)
{
    return lines.contains(line, Qt::CaseInsensitive);
}

template <typename Entry> QStringList linesOf(const QList<Entry> &list)
{
    QStringList lines;
    for (const Entry &entry : list)
        lines << entry.line;
    return lines;
}

bool isWholeNumber(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar ch : text)
        if (!ch.isDigit())
            return false;
    return true;
}

} // namespace

const QStringList &basicTransformTypes()
{
    static const QStringList v = {QStringLiteral("PCTSPACE"), QStringLiteral("SEGMENT_ATTRIBUTES"),
                                  QStringLiteral("STORAGE"), QStringLiteral("OID")};
    return v;
}

const QStringList &transformTypes121()
{
    static const QStringList v = {QStringLiteral("DISABLE_ARCHIVE_LOGGING"), QStringLiteral("INMEMORY"),
                                  QStringLiteral("INMEMORY_CLAUSE"), QStringLiteral("LOB_STORAGE"),
                                  QStringLiteral("TABLE_COMPRESSION_CLAUSE")};
    return v;
}

TransformEditor transformEditorOf(const QString &transformType)
{
    if (transformType == QLatin1String("PCTSPACE"))
        return TransformEditor::Percentage;
    if (isTextTransform(transformType))
        return TransformEditor::Text;
    if (transformType == QLatin1String("LOB_STORAGE"))
        return TransformEditor::LobStorage;
    return TransformEditor::YesNo;
}

AddOutcome AddRemap(QList<RemapEntry> &list, const RemapInput &input)
{
    if (input.remapType.trimmed().isEmpty())
        return {QStringLiteral("Remap Type is not specified.")};
    if (input.oldValue.trimmed().isEmpty())
        return {QStringLiteral("Old value is not specified.")};
    if (input.newValue.trimmed().isEmpty())
        return {QStringLiteral("New value is not specified.")};
    const TRemapObj record{input.remapType.toUpper(), input.oldValue.toUpper(), input.newValue.toUpper(),
                           input.objectType.toUpper()};
    QString line = record.remapType + QLatin1Char(':') + record.oldValue + QStringLiteral("->") + record.newValue;
    if (!record.objectType.isEmpty())
        line += QLatin1Char('(') + record.objectType + QLatin1Char(')');
    if (listHolds(linesOf(list), line))
        return {};
    list << RemapEntry{line, record};
    return {QString(), true};
}

AddOutcome AddTransform(QList<TransformEntry> &list, const TransformInput &input)
{
    const QString type = input.transformType;
    if (type.trimmed().isEmpty())
        return {QStringLiteral("Transform Type is not specified.")};
    const bool percentage = type == QLatin1String("PCTSPACE");
    const QString setting = percentage ? QString::number(input.percentage) : input.yesNo;
    QString line = type.toUpper() + QLatin1Char(':') + setting;
    if (!input.objectType.isEmpty())
        line += QLatin1Char('(') + input.objectType.toUpper() + QLatin1Char(')');
    // The duplicate check compares this first form of the line, also for the types whose line is
    // written differently below: their second entry with the same setting is not found.
    if (listHolds(linesOf(list), line))
        return {};
    const bool yes = input.yesNo == QLatin1String("Yes");
    TMetaObj record{type, percentage ? setting : (yes ? QStringLiteral("1") : QStringLiteral("0")), input.objectType};
    if (isSwitchTransform(type)) {
        line = type.toUpper() + (yes ? QStringLiteral(":1") : QStringLiteral(":0"));
    } else if (isTextTransform(type)) {
        line = type.toUpper() + QLatin1Char(':') + input.text.trimmed();
        record.value = literal(input.text.trimmed());
    } else if (type == QLatin1String("LOB_STORAGE")) {
        line = type.toUpper() + QLatin1Char(':') + input.lobStorage.trimmed();
        record.value = literal(input.lobStorage.trimmed());
    }
    list << TransformEntry{line, record};
    return {QString(), true};
}

TRemapObj remapRecordOf(const RemapEntry &entry)
{
    if (entry.record)
        return *entry.record;
    // Only the first ":" ends the remap type: a data file path keeps its own colons.
    const QString &line = entry.line;
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    TRemapObj record;
    record.remapType = colon < 0 ? line : line.left(colon);
    const QString rest = colon < 0 ? QString() : line.mid(colon + 1);
    const qsizetype arrow = rest.indexOf(QLatin1String("->"));
    record.oldValue = (arrow < 0 ? rest : rest.left(arrow)).toUpper();
    const QString target = arrow < 0 ? QString() : rest.mid(arrow + 2);
    const qsizetype open = target.indexOf(QLatin1Char('('));
    record.newValue = (open < 0 ? target : target.left(open)).toUpper();
    if (open >= 0)
        record.objectType = target.mid(open + 1).chopped(1).toUpper();
    return record;
}

TMetaObj transformRecordOf(const TransformEntry &entry)
{
    if (entry.record)
        return *entry.record;
    const QString &line = entry.line;
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    TMetaObj record;
    record.transformName = colon < 0 ? line : line.left(colon);
    QString value = colon < 0 ? QString() : line.mid(colon + 1);
    const TransformEditor editor = transformEditorOf(record.transformName);
    if (editor == TransformEditor::Text || editor == TransformEditor::LobStorage) {
        // These lines never carry an object type: the whole rest is the value, parentheses and all.
        record.value = literal(value);
        return record;
    }
    const qsizetype open = value.indexOf(QLatin1Char('('));
    if (open >= 0) {
        record.objectType = value.mid(open + 1).chopped(1);
        value.truncate(open);
    }
    if (value == QLatin1String("Yes"))
        value = QStringLiteral("1");
    else if (value == QLatin1String("No"))
        value = QStringLiteral("0");
    record.value = value;
    return record;
}

void EmitRemaps(QStringList &block, const QList<RemapEntry> &list)
{
    for (const RemapEntry &entry : list) {
        const TRemapObj r = remapRecordOf(entry);
        QString call = QStringLiteral(" DBMS_DATAPUMP.METADATA_REMAP ( handle => hd, name => %1, old_value => %2, "
                                      "value => %3")
                           .arg(literal(r.remapType), literal(r.oldValue), literal(r.newValue));
        if (!r.objectType.isEmpty())
            call += QStringLiteral(", object_type => ") + literal(r.objectType);
        block << call + QStringLiteral(" ); ");
    }
}

void EmitTransforms(QStringList &block, const QList<TransformEntry> &list)
{
    for (const TransformEntry &entry : list) {
        const TMetaObj t = transformRecordOf(entry);
        // A text value is a literal already; a setting that is not a whole number (a line edited by
        // hand) is sent quoted, for the server to refuse, rather than as PL/SQL text.
        const TransformEditor editor = transformEditorOf(t.transformName);
        const bool textValued = editor == TransformEditor::Text || editor == TransformEditor::LobStorage;
        const QString value = textValued || isWholeNumber(t.value) ? t.value : literal(t.value);
        QString call = QStringLiteral("  DBMS_DATAPUMP.METADATA_TRANSFORM( handle => hd, name => %1, value => %2")
                           .arg(literal(t.transformName), value);
        if (!t.objectType.isEmpty())
            call += QStringLiteral(", object_type => ") + literal(t.objectType);
        block << call + QStringLiteral(" );");
    }
}

} // namespace importwiz
