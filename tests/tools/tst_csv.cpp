// Reading and writing CSV as RFC 4180 has it.

#include "tools/ferngrove-table/Csv.h"
#include "tools/ferngrove-table/TableCliCommon.h"

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QTest>
#include <limits>

// Data-driven tests: QTest runs each slot once per row that its _data slot adds, and QFETCH reads
// that row's value by column name.
class TestCsv : public QObject
{
    Q_OBJECT
private slots:
    void shouldReadRecords_data();
    void shouldReadRecords();
    void shouldRefuseMalformedText_data();
    void shouldRefuseMalformedText();
    void shouldQuoteFieldsThatNeedIt_data();
    void shouldQuoteFieldsThatNeedIt();
    void shouldReadIsoDatesAndTimes_data();
    void shouldReadIsoDatesAndTimes();
    void shouldReadAmounts_data();
    void shouldReadAmounts();
};

void TestCsv::shouldReadRecords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("records");
    // The 1-based line each record starts on; blank lines and breaks inside quoted fields still
    // advance it.
    QTest::addColumn<QList<int>>("lines");
    QTest::newRow("plain, LF") << QStringLiteral("a,b\nc,d\n") << QList<QStringList>{{"a", "b"}, {"c", "d"}} << QList<int>{1, 2};
    QTest::newRow("CRLF, no final break") << QStringLiteral("a,b\r\nc,d") << QList<QStringList>{{"a", "b"}, {"c", "d"}}
                                          << QList<int>{1, 2};
    // A line holds one field more than it has commas: "," gives two empty fields, ",x," three.
    QTest::newRow("empty fields") << QStringLiteral(",\n,x,\n") << QList<QStringList>{{"", ""}, {"", "x", ""}} << QList<int>{1, 2};
    QTest::newRow("quoted comma and quote") << QStringLiteral("\"a,b\",\"say \"\"hi\"\"\"\n")
                                            << QList<QStringList>{{"a,b", "say \"hi\""}} << QList<int>{1};
    QTest::newRow("line breaks inside quotes") << QStringLiteral("\"one\r\ntwo\nthree\",x\nnext\n")
                                               << QList<QStringList>{{"one\r\ntwo\nthree", "x"}, {"next"}} << QList<int>{1, 4};
    QTest::newRow("blank lines skipped") << QStringLiteral("a\n\n\nb\n") << QList<QStringList>{{"a"}, {"b"}} << QList<int>{1, 4};
    QTest::newRow("byte-order mark") << QStringLiteral("\ufeffEvent\nx\n") << QList<QStringList>{{"Event"}, {"x"}}
                                     << QList<int>{1, 2};
    // Blanks around fields belong to the value; nothing is trimmed.
    QTest::newRow("blanks kept") << QStringLiteral(" a , b \n") << QList<QStringList>{{" a ", " b "}} << QList<int>{1};
}

void TestCsv::shouldReadRecords()
{
    QFETCH(QString, text);
    QFETCH(QList<QStringList>, records);
    QFETCH(QList<int>, lines);
    QList<CsvRecord> got;
    QString error;
    QVERIFY2(parseCsv(text, &got, &error), qPrintable(error));
    // Checked first: a failed QCOMPARE returns from the slot, so the loop never indexes past
    // records or lines.
    QCOMPARE(got.size(), records.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].fields, records[i]);
        QCOMPARE(got[i].line, lines[i]);
    }
}

void TestCsv::shouldRefuseMalformedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("quote never closed") << QStringLiteral("a\nb,\"c\nd\n") << QStringLiteral("line 2: a quoted field is never closed");
    QTest::newRow("text after the quote") << QStringLiteral("a\n\"b\"c\n") << QStringLiteral("line 2: text after the closing quote of a field");
    QTest::newRow("quote inside") << QStringLiteral("a\"b\n") << QStringLiteral("line 1: a quote inside a field that does not start with one");
}

void TestCsv::shouldRefuseMalformedText()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QList<CsvRecord> got;
    QString message;
    QVERIFY(!parseCsv(text, &got, &message));
    QCOMPARE(message, error);
}

// A plain or empty value is written as it is; one with a comma, quote, line break or leading blank
// is quoted, each inner quote doubled.
void TestCsv::shouldQuoteFieldsThatNeedIt_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << QStringLiteral("Ferry") << QStringLiteral("Ferry");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("comma") << QStringLiteral("a,b") << QStringLiteral("\"a,b\"");
    QTest::newRow("quote") << QStringLiteral("say \"hi\"") << QStringLiteral("\"say \"\"hi\"\"\"");
    QTest::newRow("line break") << QStringLiteral("a\nb") << QStringLiteral("\"a\nb\"");
    QTest::newRow("leading blank") << QStringLiteral(" a") << QStringLiteral("\" a\"");
}

void TestCsv::shouldQuoteFieldsThatNeedIt()
{
    QFETCH(QString, value);
    QFETCH(QString, field);
    QCOMPARE(csvField(value), field);
    // What is written reads back as the value.
    QList<CsvRecord> got;
    QString error;
    // The trailing ",end" shows the field ends at its comma; got.value(0) yields an empty record
    // if nothing was read, so the check fails instead of indexing out of range.
    QVERIFY(parseCsv(field + QStringLiteral(",end\n"), &got, &error));
    QCOMPARE(got.value(0).fields, (QStringList{value, QStringLiteral("end")}));
}

// Expands to main(); the slots come from the class declaration, so the definitions after it still
// run.
QTEST_GUILESS_MAIN(TestCsv)
// The cells of an import: yyyy-mm-dd, and h:mm or hh:mm with optional :ss, ASCII digits only.
void TestCsv::shouldReadIsoDatesAndTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("date");     // read as a date, else as a time
    QTest::addColumn<double>("expected"); // -1: refused
    // The test tells accepted rows by expected >= 0, so it relies on every encoded date and time
    // here being non-negative.
    QTest::newRow("date") << "2026-07-08" << true << DateTimeUtil::encodeDate(2026, 7, 8);
    QTest::newRow("leap day") << "2028-02-29" << true << DateTimeUtil::encodeDate(2028, 2, 29);
    // 2028 is a leap year and 2026 is not.
    QTest::newRow("no such day") << "2026-02-29" << true << -1.0;
    QTest::newRow("month 13") << "2026-13-01" << true << -1.0;
    QTest::newRow("year 0") << "0000-01-01" << true << -1.0;
    QTest::newRow("short") << "2026-7-08" << true << -1.0;
    QTest::newRow("slashes") << "2026/07/08" << true << -1.0;
    QTest::newRow("trailing space") << "2026-07-08 " << true << -1.0;
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0662\u0660\u0662\u0666-07-08") << true << -1.0;
    QTest::newRow("hh:mm") << "09:15" << false << DateTimeUtil::encodeTime(9, 15, 0);
    // The hour may have one digit, but minutes and seconds always need two (see "10:5" and
    // "10:00:5").
    QTest::newRow("h:mm") << "9:15" << false << DateTimeUtil::encodeTime(9, 15, 0);
    QTest::newRow("hh:mm:ss") << "23:59:59" << false << DateTimeUtil::encodeTime(23, 59, 59);
    QTest::newRow("h:mm:ss") << "7:05:09" << false << DateTimeUtil::encodeTime(7, 5, 9);
    QTest::newRow("hour 24") << "24:00" << false << -1.0;
    QTest::newRow("minute 60") << "10:60" << false << -1.0;
    QTest::newRow("one-digit minute") << "10:5" << false << -1.0;
    QTest::newRow("three-digit hour") << "100:00" << false << -1.0;
    QTest::newRow("seconds cut") << "10:00:5" << false << -1.0;
    QTest::newRow("no hour") << ":30" << false << -1.0;
    QTest::newRow("empty") << "" << false << -1.0;
}

void TestCsv::shouldReadIsoDatesAndTimes()
{
    QFETCH(QString, text);
    QFETCH(bool, date);
    QFETCH(double, expected);
    // Starting at -7 shows whether a refused text left the output untouched.
    DateTime value = -7;
    const bool ok = date ? parseIsoDate(text, &value) : parseIsoTime(text, &value);
    QCOMPARE(ok, expected >= 0);
    QCOMPARE(value, ok ? expected : -7.0);
}

void TestCsv::shouldReadAmounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("units"); // ten-thousandths

    QTest::newRow("whole") << "12" << true << qint64(120000);
    QTest::newRow("zero") << "0" << true << qint64(0);
    // Units are the amount times 10 000: 340 * 10000 + 2500 = 3402500.
    QTest::newRow("two decimals") << "340.25" << true << qint64(3402500);
    QTest::newRow("four decimals") << "0.0001" << true << qint64(1);
    QTest::newRow("negative") << "-7.5" << true << qint64(-75000);
    // qint64 max, 9223372036854775807 units, with its last four digits as decimals; the negative
    // row is its negation, not qint64 min.
    QTest::newRow("largest") << "922337203685477.5807" << true << std::numeric_limits<qint64>::max();
    QTest::newRow("largest, negative") << "-922337203685477.5807" << true << -std::numeric_limits<qint64>::max();
    // One unit past the maximum is refused, not wrapped.
    QTest::newRow("past the largest") << "922337203685477.5808" << false << qint64(0);
    // As many whole digits as the largest, but 999999999999999 * 10000 is about 1e19, above the
    // 9.22e18 limit, so it is refused.
    QTest::newRow("fifteen nines") << "999999999999999" << false << qint64(0);
    QTest::newRow("sixteen digits") << "1000000000000000" << false << qint64(0);
    QTest::newRow("five decimals") << "1.00001" << false << qint64(0);
    // Digits are needed on both sides of a point, and the only sign allowed is a leading minus.
    QTest::newRow("point, no decimals") << "12." << false << qint64(0);
    QTest::newRow("no whole part") << ".5" << false << qint64(0);
    QTest::newRow("decimal comma") << "12,50" << false << qint64(0);
    QTest::newRow("plus sign") << "+3" << false << qint64(0);
    QTest::newRow("minus alone") << "-" << false << qint64(0);
    QTest::newRow("spaces") << " 3" << false << qint64(0);
    QTest::newRow("letters after") << "3kr" << false << qint64(0);
    QTest::newRow("line break after") << "3\n" << false << qint64(0);
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("\xD9\xA3") << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
}

void TestCsv::shouldReadAmounts()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, units);
    // -42 units marks an untouched output, which a refused text must leave as it is.
    Currency value = Currency::fromUnits(-42);
    QCOMPARE(parseCost(text, &value), ok);
    QCOMPARE(value.units, ok ? units : qint64(-42));
}

#include "tst_csv.moc"
