// dump: the rows of a table in an index order, as CSV or JSON, without changing a file.

#include "Csv.h"
#include "TableCliCommon.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Booleans and currency become a JSON bool and a JSON number; every other type, dates, times and
// documents included, goes through isoText, so JSON and CSV show the same text for them.
QJsonValue jsonValue(Field& field)
{
    // A null field is JSON null here, while the CSV path prints it as an empty cell through
    // isoText.
    if (field.isNull())
        return QJsonValue::Null;
    switch (field.dataType()) {
    case FieldType::Boolean: return field.asBoolean();
    case FieldType::Currency: return field.asCurrency().toDouble();
    default: return isoText(field);
    }
}

} // namespace

void commandDump(const QStringList& args, QIODevice& out)
{
    const ParsedArgs parsed =
        parseArgs(args, {QStringLiteral("index"), QStringLiteral("filter"), QStringLiteral("format")}, 1, "dump");
    // Without --format the output is CSV.
    const QString format = parsed.options.value(QStringLiteral("format"), QStringLiteral("csv"));
    if (format != QLatin1String("csv") && format != QLatin1String("json"))
        throw CliError{QStringLiteral("dump: --format takes csv or json, not '%1'").arg(format), kExitUsage};
    // The word primary is turned into an empty index name before it reaches setIndexName.
    QString index = parsed.options.value(QStringLiteral("index"), QStringLiteral("primary"));
    if (index == QLatin1String("primary"))
        index.clear();

    Table table;
    table.setReadOnly(true); // never waits for, nor keeps out, a program that is changing it
    nameTable(table, parsed.positional[0]);
    // Index and filter are set before open, so the cursor walks the rows in that order with the
    // filter applied.
    table.setIndexName(index);
    if (parsed.options.contains(QStringLiteral("filter"))) {
        table.setFilter(parsed.options.value(QStringLiteral("filter")));
        table.setFiltered(true);
    }
    table.open();
    // The fields are looked up once, in projectColumns order, and read through these pointers as
    // the cursor moves from row to row.
    QList<Field*> fields;
    for (const QString& name : projectColumns())
        fields.append(&table.fieldByName(name));

    if (format == QLatin1String("csv")) {
        QStringList header;
        for (const QString& name : projectColumns())
            header.append(csvField(name));
        // The header is quoted by csvField like the cells, and every line, the header included,
        // ends in CRLF.
        QString text = header.join(QLatin1Char(',')) + QStringLiteral("\r\n");
        for (table.first(); !table.eof(); table.next()) {
            QStringList cells;
            for (Field* f : fields)
                cells.append(csvField(isoText(*f)));
            text += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
        }
        writeText(out, text);
    } else {
        QJsonArray rows;
        for (table.first(); !table.eof(); table.next()) {
            QJsonObject row;
            for (Field* f : fields)
                row.insert(f->fieldName(), jsonValue(*f));
            rows.append(row);
        }
        // An array of objects keyed by field name; a table with no rows gives an empty array.
        out.write(QJsonDocument(rows).toJson(QJsonDocument::Indented));
    }
    table.close();
}
