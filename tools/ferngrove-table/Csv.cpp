/*
 * Splits CSV text into records of fields, and quotes one value for writing. parseCsv walks the
 * text once with a single index and a line counter that numbers both records and error messages;
 * it skips a leading byte-order mark, takes CRLF, LF or a lone CR as the end of a record, and
 * stops at the first malformed field. csvField returns a value unchanged unless it holds a comma,
 * a quote, a line break or a space at either edge.
 */
#include "Csv.h"

// records is cleared first; on failure *error is set and records keeps the records read before the
// faulty one.
bool parseCsv(const QString& text, QList<CsvRecord>* records, QString* error)
{
    records->clear();
    qsizetype i = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
    const qsizetype n = text.size();
    int line = 1;
    while (i < n) {
        CsvRecord rec;
        rec.line = line;
        bool endOfRecord = false;
        while (!endOfRecord) {
            QString field;
            if (i < n && text[i] == QLatin1Char('"')) {
                const int openedOn = line;
                ++i;
                bool closed = false;
                // The text between quotes is taken a run at a time, not a character at a time.
                qsizetype run = i;
                // run marks where text not yet appended starts: in "a""b" the first quote appends
                // "a", the doubled quote adds one '"', and the run restarts after both, giving
                // a"b.
                while (i < n) {
                    const QChar c = text[i];
                    if (c == QLatin1Char('"')) {
                        field += QStringView(text).mid(run, i - run);
                        ++i;
                        if (i < n && text[i] == QLatin1Char('"')) {
                            field += c;
                            run = ++i;
                            continue;
                        }
                        closed = true;
                        break;
                    }
                    // A line break inside quotes belongs to the field but still counts, so later
                    // records and messages carry true line numbers.
                    if (c == QLatin1Char('\n'))
                        ++line;
                    ++i;
                }
                if (!closed) {
                    *error = QStringLiteral("line %1: a quoted field is never closed").arg(openedOn);
                    return false;
                }
                // Only a separator, a line break or the end of the text may follow a closing
                // quote.
                if (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\n') && text[i] != QLatin1Char('\r')) {
                    *error = QStringLiteral("line %1: text after the closing quote of a field").arg(line);
                    return false;
                }
            } else {
                const qsizetype start = i;
                while (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\n') && text[i] != QLatin1Char('\r')) {
                    if (text[i] == QLatin1Char('"')) {
                        *error = QStringLiteral("line %1: a quote inside a field that does not start with one").arg(line);
                        return false;
                    }
                    ++i;
                }
                field = text.mid(start, i - start);
            }
            rec.fields.append(std::move(field));
            if (i >= n) {
                endOfRecord = true;
            } else if (text[i] == QLatin1Char(',')) {
                ++i;
            } else {
                // CRLF, LF or a lone CR ends the record.
                if (text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                    ++i;
                ++i;
                ++line;
                endOfRecord = true;
            }
        }
        // A line whose only field is empty is dropped, so "a\n\nb" gives two records.
        const bool blank = rec.fields.size() == 1 && rec.fields[0].isEmpty();
        if (!blank)
            records->append(std::move(rec));
    }
    return true;
}

QString csvField(const QString& value)
{
    const bool quote = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"'))
                    || value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))
                    || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!quote)
        return value;
    QString q = value;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // say "hi" becomes "say ""hi""", while an empty value comes back empty and unquoted.
    return QLatin1Char('"') + q + QLatin1Char('"');
}
