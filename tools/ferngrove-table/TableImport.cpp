// import: CSV rows into a project table. Every row is checked before the first is added, so a
// file with a refused row adds nothing; then all rows go in as one durable write, so a crash or
// a failing disk part-way adds nothing either.

#include "Csv.h"

#include "TableCliCommon.h"

#include "platform/core/Exception.h"
#include "platform/table/IndexOrder.h"
#include "storage/ProjectTable.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

namespace {

constexpr int kListedRefusals = 20;

// One CSV row turned into field values (an empty cell is left out: the new row's default stays).
struct ImportRow
{
    int number = 0; // data row, from 1
    int line = 0;
    bool matchesHeader = true; // as many cells as the header has columns
    QList<QPair<QString, QVariant>> values;
    QStringList badColumns; // columns whose cell the field cannot take
    QStringList problems; // why the row is refused; none for a good row
    RowValues stored; // a good row's values as a post would store them
};

QString weekdayLabel(DateTime date)
{
    // Wednesday is written Wen in stored rows.
    static const char* const names[] = {"Mon", "Tue", "Wen", "Thu", "Fri", "Sat", "Sun"};
    return QLatin1String(names[DateTimeUtil::dayOfTheWeek(date) - 1]);
}

qsizetype codePoints(const QString& s)
{
    return s.toUcs4().size();
}

// The cell as a value of its column's field; on text the field cannot take, sets *problem and
// returns null.
QVariant convertCell(const QString& column, const QString& cell, QString* problem)
{
    const auto refuse = [&](const QString& text) {
        *problem = text;
        return QVariant();
    };
    const auto notA = [&](const QString& what) {
        return refuse(QStringLiteral("%1 '%2' is not %3").arg(column, cell, what));
    };
    if (column == ProjectTable::Event || column == ProjectTable::Day) {
        const int size = column == ProjectTable::Event ? 50 : 10;
        if (codePoints(cell) > size)
            return refuse(QStringLiteral("%1 is longer than %2 characters").arg(column).arg(size));
        return cell;
    }
    if (column == ProjectTable::StartDate || column == ProjectTable::EndDate) {
        DateTime v;
        return parseIsoDate(cell, &v) ? QVariant(v) : notA(QStringLiteral("a date (yyyy-mm-dd)"));
    }
    if (column == ProjectTable::StartTime || column == ProjectTable::EndTime) {
        DateTime v;
        return parseIsoTime(cell, &v) ? QVariant(v) : notA(QStringLiteral("a time (hh:mm or hh:mm:ss)"));
    }
    if (column == ProjectTable::Cost) {
        Currency v;
        return parseCost(cell, &v) ? QVariant::fromValue(v) : notA(QStringLiteral("an amount (digits, '.', at most four decimals)"));
    }
    if (column == ProjectTable::Booked || column == ProjectTable::Paid) {
        if (cell.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (cell.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        return notA(QStringLiteral("True or False"));
    }
    // Document: RTF source, kept as the ASCII bytes a rich-edit control writes.
    if (!cell.startsWith(QLatin1String("{\\rtf")))
        return refuse(QStringLiteral("Document is not RTF text (it must begin with {\\rtf)"));
    return documentSource(cell);
}

// Moves every start and end date by the days that bring the earliest start date to target,
// and writes each row's weekday label afresh for its moved start date.
void shiftDates(QList<ImportRow>& rows, DateTime target)
{
    std::optional<DateTime> earliest;
    for (const ImportRow& row : rows)
        for (const auto& [name, value] : row.values)
            if (name == ProjectTable::StartDate && (!earliest || value.toDouble() < *earliest))
                earliest = value.toDouble();
    if (!earliest)
        return;
    const double days = target - *earliest; // whole days: date fields hold no time of day
    for (ImportRow& row : rows) {
        row.values.removeIf([](const QPair<QString, QVariant>& v) { return v.first == ProjectTable::Day; });
        QString day;
        for (auto& [name, value] : row.values) {
            if (name == ProjectTable::StartDate || name == ProjectTable::EndDate)
                value = value.toDouble() + days;
            if (name == ProjectTable::StartDate)
                day = weekdayLabel(value.toDouble());
        }
        if (!day.isEmpty())
            row.values.append({ProjectTable::Day, day});
    }
}

QList<ImportRow> readRows(const QString& csvPath)
{
    QFile file(csvPath);
    if (!file.exists())
        throw CliError{QStringLiteral("import: the file '%1' does not exist").arg(csvPath), kExitFailed};
    if (!file.open(QIODevice::ReadOnly))
        throw CliError{QStringLiteral("import: cannot read '%1': %2").arg(csvPath, file.errorString()), kExitFailed};
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(file.readAll());
    if (utf8.hasError())
        throw CliError{QStringLiteral("import: '%1' is not UTF-8 text").arg(csvPath), kExitFailed};
    QList<CsvRecord> records;
    QString error;
    if (!parseCsv(text, &records, &error))
        throw CliError{QStringLiteral("import: %1: %2").arg(QFileInfo(csvPath).fileName(), error), kExitFailed};
    if (records.isEmpty())
        throw CliError{QStringLiteral("import: '%1' has no header row").arg(csvPath), kExitFailed};

    const QString csvName = QFileInfo(csvPath).fileName();
    QStringList header;
    for (const QString& raw : records.first().fields) {
        const QString name = raw.trimmed();
        QString column;
        for (const QString& c : projectColumns())
            if (c.compare(name, Qt::CaseInsensitive) == 0)
                column = c;
        if (column.isEmpty())
            throw CliError{QStringLiteral("import: %1: unknown column '%2'; the columns are %3")
                               .arg(csvName, name, projectColumns().join(QStringLiteral(", "))),
                           kExitFailed};
        if (header.contains(column))
            throw CliError{QStringLiteral("import: %1: the column '%2' appears twice").arg(csvName, column), kExitFailed};
        header.append(column);
    }
    const bool fillDay = !header.contains(ProjectTable::Day);

    QList<ImportRow> rows;
    rows.reserve(records.size());
    for (qsizetype r = 1; r < records.size(); ++r) {
        const CsvRecord& rec = records[r];
        ImportRow row;
        row.number = int(r);
        row.line = rec.line;
        if (rec.fields.size() != header.size()) {
            row.matchesHeader = false;
            row.problems << QStringLiteral("%1 fields where the header has %2").arg(rec.fields.size()).arg(header.size());
            rows.append(row);
            continue;
        }
        QVariant startDate;
        row.values.reserve(header.size() + 1);
        for (qsizetype c = 0; c < header.size(); ++c) {
            if (rec.fields[c].isEmpty())
                continue;
            QString problem;
            const QVariant v = convertCell(header[c], rec.fields[c], &problem);
            if (!problem.isEmpty()) {
                row.problems << problem;
                row.badColumns << header[c];
                continue;
            }
            row.values.append({header[c], v});
            if (header[c] == ProjectTable::StartDate)
                startDate = v;
        }
        if (fillDay && startDate.isValid())
            row.values.append({ProjectTable::Day, weekdayLabel(startDate.toDouble())});
        rows.append(std::move(row));
    }
    return rows;
}

// Begins a new row of the table with the row's values (Insert state). fields: the table's
// fields by name, found once for all rows (a name not among them is looked up as a post would).
void beginRow(Table& table, const QHash<QString, Field*>& fields, const ImportRow& row)
{
    table.append();
    for (const auto& [name, value] : row.values) {
        Field* field = fields.value(name);
        (field ? *field : table.fieldByName(name)).setValue(value);
    }
}

QString joinNames(const QStringList& names)
{
    if (names.size() <= 1)
        return names.value(0);
    return names.mid(0, names.size() - 1).join(QLatin1String(", ")) + QLatin1String(" and ") + names.last();
}

// A unique index of the table in the engine's own IndexOrder: two keys are equal here exactly
// when the engine finds them equal on a post.
struct UniqueIndex
{
    IndexOrder order;
    QString names; // its fields, for the reasons given
};

std::vector<UniqueIndex> uniqueIndexes(const TableSchema& schema)
{
    std::vector<UniqueIndex> indexes;
    for (const IndexDef& def : schema.indexes) {
        if (!def.isUnique())
            continue;
        std::vector<int> positions;
        std::vector<FieldType> types;
        for (const QString& name : def.fieldNames()) {
            positions.push_back(schema.fieldIndex(name));
            types.push_back(schema.fields.at(positions.back()).type);
        }
        // An index holding RecordID is unique by construction: every new row gets its own.
        if (std::find(types.begin(), types.end(), FieldType::AutoInc) == types.end())
            indexes.push_back(UniqueIndex{IndexOrder(def, positions, types), joinNames(def.fieldNames())});
    }
    return indexes;
}

// Finds what the engine would refuse in each row, were it posted after the good rows before it:
// an empty required field (the name), a key of a unique index that the table or an earlier row
// of the file already has. Adds nothing: each row is built in the new-row buffer and dropped.
void checkRowsAgainstTable(Table& table, QList<ImportRow>& rows)
{
    const TableSchema& schema = table.schema();
    std::vector<UniqueIndex> indexes = uniqueIndexes(schema);
    std::vector<int> keyFields; // of every unique index
    for (const UniqueIndex& index : indexes)
        for (int f : index.order.fieldPositions())
            if (std::find(keyFields.begin(), keyFields.end(), f) == keyFields.end())
                keyFields.push_back(f);
    QHash<QString, Field*> fields;
    for (int f = 0; f < table.fieldCount(); ++f)
        fields.insert(table.field(f).fieldName(), &table.field(f));
    // Rows whose keys are known, in file order, their key fields alone; RecordID: the row
    // number in the file.
    std::deque<TableRow> keyed;
    std::vector<ImportRow*> keyedRows;
    for (ImportRow& row : rows) {
        if (!row.matchesHeader)
            continue;
        // The row as a post would store it: the new row's defaults, then the cells in field form.
        RowValues values;
        values.reserve(schema.fields.size());
        try {
            beginRow(table, fields, row);
            for (int f = 0; f < table.fieldCount(); ++f)
                values.append(table.field(f).value());
        } catch (const Exception& e) {
            table.cancel();
            row.problems << e.message();
            continue;
        }
        table.cancel();

        bool complete = true;
        for (qsizetype f = 0; f < schema.fields.size(); ++f) {
            const FieldDef& def = schema.fields.at(f);
            if (def.required && def.type != FieldType::AutoInc && values.at(f).isNull() && !row.badColumns.contains(def.name)) {
                row.problems << QStringLiteral("%1 must have a value").arg(def.name);
                complete = false;
            }
        }
        row.stored = values;
        // Not compared while a required value is missing (the name).
        if (complete) {
            keyed.push_back(TableRow{row.number, 0, PackedRow(values, keyFields), true});
            keyedRows.push_back(&row);
        }
    }

    // Per unique index: each row against the table, then against the earlier rows of the file
    // that stand: sorted by key and row number, a row with the key of the one before it repeats
    // the first row of that key that stands.
    std::vector<ImportRow*> byNumber(size_t(rows.size()) + 1, nullptr);
    for (size_t i = 0; i < keyed.size(); ++i)
        byNumber[size_t(keyed[i].recordId)] = keyedRows[i];
    for (UniqueIndex& index : indexes) {
        const QStringList keyNames = index.order.def().fieldNames();
        std::vector<TableRow*> standing;
        for (size_t i = 0; i < keyed.size(); ++i) {
            ImportRow& row = *keyedRows[i];
            // Not compared while a cell of the key is no value.
            if (std::any_of(keyNames.begin(), keyNames.end(), [&row](const QString& name) { return row.badColumns.contains(name); }))
                continue;
            if (table.findKeyOnIndex(index.order.def().name, index.order.keyOf(keyed[i].values))) {
                row.problems << QStringLiteral("%1 already has a row with the same %2").arg(table.tableName(), index.names);
                continue;
            }
            standing.push_back(&keyed[i]);
        }
        index.order.build(std::move(standing));
        const TableRow* first = nullptr; // of the key in hand
        for (int p = 0; p < index.order.size(); ++p) {
            const TableRow* row = index.order.at(p);
            if (first && index.order.compareKeys(*first, *row) == 0)
                byNumber[size_t(row->recordId)]->problems << QStringLiteral("same %1 as row %2").arg(index.names).arg(first->recordId);
            else
                first = row;
        }
    }
}

// The refusal of a whole file: how many rows, then the first of them with their reasons.
CliError refusal(const QList<ImportRow>& rows, const QString& csvName, const QString& tableName)
{
    QStringList listed;
    int refused = 0;
    for (const ImportRow& row : rows) {
        if (row.problems.isEmpty())
            continue;
        if (++refused <= kListedRefusals)
            listed << QStringLiteral("row %1 (line %2): %3").arg(row.number).arg(row.line).arg(row.problems.join(QLatin1String("; ")));
    }
    if (refused > kListedRefusals)
        listed << QStringLiteral("... and %1 more").arg(refused - kListedRefusals);
    return CliError{QStringLiteral("import: %1 of %2 row%3 of %4 refused; nothing imported into %5")
                        .arg(refused)
                        .arg(rows.size())
                        .arg(rows.size() == 1 ? "" : "s")
                        .arg(csvName, tableName),
                    kExitFailed, listed};
}

} // namespace

void commandImport(const QStringList& args, QIODevice& out)
{
    const ParsedArgs parsed = parseArgs(args, {QStringLiteral("shift-to")}, 2, "import");
    const QString datPath = parsed.positional[0];
    const QString csvName = QFileInfo(parsed.positional[1]).fileName();
    std::optional<DateTime> shiftTo;
    if (parsed.options.contains(QStringLiteral("shift-to"))) {
        DateTime target;
        if (!parseIsoDate(parsed.options.value(QStringLiteral("shift-to")), &target))
            throw CliError{QStringLiteral("import: --shift-to '%1' is not a date (yyyy-mm-dd)")
                               .arg(parsed.options.value(QStringLiteral("shift-to"))),
                           kExitUsage};
        shiftTo = target;
    }
    QList<ImportRow> rows = readRows(parsed.positional[1]);
    if (shiftTo)
        shiftDates(rows, *shiftTo);

    Table table;
    nameTable(table, datPath);
    table.open();
    // Checked while this program alone may change the table, so no row can come between.
    checkRowsAgainstTable(table, rows);
    if (std::any_of(rows.begin(), rows.end(), [](const ImportRow& row) { return !row.problems.isEmpty(); })) {
        table.close();
        throw refusal(rows, csvName, table.tableName());
    }

    QList<RowValues> values;
    values.reserve(rows.size());
    for (const ImportRow& row : rows)
        values.append(row.stored);
    try {
        table.appendRows(values);
    } catch (const Exception& e) {
        table.close();
        throw CliError{QStringLiteral("import: %1: %2; nothing imported into %3").arg(csvName, e.message(), table.tableName()),
                       kExitFailed};
    }
    const qsizetype imported = rows.size();
    table.close();
    writeText(out, QStringLiteral("Imported %1 row%2 into %3\n")
                       .arg(imported)
                       .arg(imported == 1 ? "" : "s")
                       .arg(QFileInfo(datPath).fileName()));
}
