/*
 * Checks the text-to-date and text-to-time parsers in Format against several regional settings.
 * The checks cover refusals, two-digit years, AM and PM markers, reading back text that Format
 * itself wrote, and the exceptions thrown by the strTo* variants. Most tests are data-driven: a
 * _data function adds one row per case with a region key, and the test builds its settings with
 * RegionalSettings::byName. Every test runs against the fixed clock set by init, so results that
 * depend on the current year do not change from day to day.
 */
#include "RegionalSettings.h"
#include "platform/core/Exception.h"

#include <QtTest>

using namespace DateTimeUtil;

// Parsing is checked with the clock fixed on 2026-12-11, so two-digit years and dates typed
// without a year have one answer.
class TestDateParse : public QObject
{
    Q_OBJECT

private slots:
    // The clock is fixed at noon on 11 December 2026 and cleared after each test, so a fixed clock
    // never outlasts its test.
    void init() { setFixedClock(encodeDate(2026, 12, 11) + 0.5); }
    void cleanup() { clearFixedClock(); }

    void shouldParseDates_data();
    void shouldParseDates();
    void shouldReadFormattedDatesBack_data();
    void shouldReadFormattedDatesBack();
    void shouldParseTimes_data();
    void shouldParseTimes();
    void shouldParseDateTimes_data();
    void shouldParseDateTimes();
    void shouldReadDateTimeToStrBack_data();
    void shouldReadDateTimeToStrBack();
    void shouldLeaveTheValueWhenParsingFails();
    void shouldRaiseConvertErrorsFromStrToDateAndTime();
};

void TestDateParse::shouldParseDates_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("text");
    // On refused rows the value passed in must come back unchanged.
    QTest::addColumn<QDate>("expected"); // invalid: the text is refused

    QTest::newRow("us m/d/yyyy") << "us" << "5/1/2024" << QDate(2024, 5, 1);
    QTest::newRow("us padded") << "us" << "05/01/2024" << QDate(2024, 5, 1);
    QTest::newRow("us blanks around") << "us" << "  5 / 1 / 2024 " << QDate(2024, 5, 1);
    // Two-digit years fall in a window from 50 years before the fixed year to 49 years after it.
    // With 2026 that is 1976 to 2075, so 76 gives 1976 and 75 gives 2075.
    QTest::newRow("us two-digit year this century") << "us" << "5/1/24" << QDate(2024, 5, 1);
    QTest::newRow("us two-digit year, 50 years back") << "us" << "5/1/76" << QDate(1976, 5, 1);
    QTest::newRow("us two-digit year, 49 years on") << "us" << "5/1/75" << QDate(2075, 5, 1);
    QTest::newRow("us year 00") << "us" << "1/1/00" << QDate(2000, 1, 1);
    // A year written with four digits is taken as written, even when it has leading zeros.
    QTest::newRow("us four-digit year is kept") << "us" << "1/1/0024" << QDate(24, 1, 1);
    // A date without a year takes the year of the fixed clock.
    QTest::newRow("us without a year is this year") << "us" << "5/1" << QDate(2026, 5, 1);
    QTest::newRow("us leap day") << "us" << "2/29/2024" << QDate(2024, 2, 29);
    QTest::newRow("us no leap day in 2023") << "us" << "2/29/2023" << QDate();
    QTest::newRow("us month 13") << "us" << "13/1/2024" << QDate();
    QTest::newRow("us day 0") << "us" << "1/0/2024" << QDate();
    QTest::newRow("us wrong separator") << "us" << "5-1-2024" << QDate();
    QTest::newRow("us empty") << "us" << "" << QDate();
    QTest::newRow("us blanks") << "us" << "   " << QDate();
    QTest::newRow("us letters") << "us" << "abc" << QDate();
    QTest::newRow("us a lone number") << "us" << "5" << QDate();
    QTest::newRow("us missing part") << "us" << "5//2024" << QDate();
    QTest::newRow("us trailing separator") << "us" << "5/1/" << QDate();
    QTest::newRow("us trailing text") << "us" << "5/1/2024x" << QDate();
    // A date parser refuses text that carries a time as well.
    QTest::newRow("us a time is not a date") << "us" << "5/1/2024 8:00" << QDate();
    QTest::newRow("us five-digit year") << "us" << "5/1/20245" << QDate();
    QTest::newRow("us huge number") << "us" << "99999999999999999999/1/2024" << QDate();
    QTest::newRow("us negative") << "us" << "-5/1/2024" << QDate();

    QTest::newRow("se yyyy-mm-dd") << "se" << "2024-05-01" << QDate(2024, 5, 1);
    // The order of the fields comes from the short date format, so Swedish text is read year first
    // and a two-digit year still gets the century window.
    QTest::newRow("se two-digit year first") << "se" << "24-5-1" << QDate(2024, 5, 1);
    QTest::newRow("se month and day without a year") << "se" << "05-01" << QDate(2026, 5, 1);
    QTest::newRow("se slashes refused") << "se" << "2024/05/01" << QDate();

    QTest::newRow("de dd.mm.yyyy") << "de" << "01.05.2024" << QDate(2024, 5, 1);
    QTest::newRow("de unpadded") << "de" << "1.5.2024" << QDate(2024, 5, 1);
    QTest::newRow("de day and month") << "de" << "1.5" << QDate(2026, 5, 1);
    QTest::newRow("de 31 April") << "de" << "31.4.2024" << QDate();
    QTest::newRow("de us text refused") << "de" << "5/1/2024" << QDate();

    // In the era format, ee takes the place of yyyy, so the year is read first.
    QTest::newRow("era year first") << "era" << "2024/05/01" << QDate(2024, 5, 1);
    QTest::newRow("era two-digit year first") << "era" << "24/5/1" << QDate(2024, 5, 1);

    // With a blank as the date separator and no field order in the format, month/day/year is used
    // and runs of blanks are accepted.
    QTest::newRow("blank separator, no order in the format") << "unreadable" << "5  1 2024" << QDate(2024, 5, 1);
    QTest::newRow("blank separator refuses slashes") << "unreadable" << "5/1/2024" << QDate();
}

void TestDateParse::shouldParseDates()
{
    QFETCH(QString, region);
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    // A sentinel value: when the text is refused, tryStrToDate must leave the value as it was.
    DateTime value = -7;
    const bool ok = Format::tryStrToDate(text, value, RegionalSettings::byName(region));
    QCOMPARE(ok, expected.isValid());
    if (ok)
        QCOMPARE(toQDate(value), expected);
    else
        QCOMPARE(value, -7.0);
}

void TestDateParse::shouldReadFormattedDatesBack_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QDate>("date");
    // Three regions by six dates give 18 rows, named by region and ISO date. The dates include day
    // zero, the day before it, a leap day, and the first and last days of the calendar.
    const char* regions[] = {"us", "se", "de"};
    const QDate dates[] = {QDate(1899, 12, 30), QDate(1899, 12, 29), QDate(2024, 2, 29), QDate(2026, 12, 9),
                           QDate(1, 1, 1),      QDate(9999, 12, 31)};
    for (const char* region : regions)
        for (const QDate& date : dates)
            QTest::addRow("%s %s", region, qPrintable(date.toString(Qt::ISODate))) << QString::fromLatin1(region)
                                                                                    << date;
}

void TestDateParse::shouldReadFormattedDatesBack()
{
    QFETCH(QString, region);
    QFETCH(QDate, date);
    const FormatSettings fs = RegionalSettings::byName(region);
    const DateTime value = fromQDate(date);
    // Text written with the region's own short date format must parse back to the exact serial
    // value.
    const QString text = Format::formatDateTime(fs.shortDateFormat, value, fs);
    DateTime back = 0;
    QVERIFY2(Format::tryStrToDate(text, back, fs), qPrintable(text));
    QCOMPARE(back, value);
}

void TestDateParse::shouldParseTimes_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("expected"); // invalid: the text is refused

    QTest::newRow("hours and minutes") << "us" << "8:05" << QTime(8, 5);
    QTest::newRow("with seconds") << "us" << "08:05:09" << QTime(8, 5, 9);
    // A single fraction digit is tenths of a second, so .5 is 500 ms and .007 is 7 ms.
    QTest::newRow("with a fraction of a second") << "us" << "8:05:09.5" << QTime(8, 5, 9, 500);
    QTest::newRow("with milliseconds") << "us" << "8:05:09.007" << QTime(8, 5, 9, 7);
    QTest::newRow("24-hour") << "us" << "20:05" << QTime(20, 5);
    QTest::newRow("PM") << "us" << "8:05 PM" << QTime(20, 5);
    QTest::newRow("pm in lower case, no blank") << "us" << "8:05pm" << QTime(20, 5);
    // On the 12-hour clock, 12 AM maps to hour 0 and 12 PM stays at 12. A marker with an hour
    // above 12 is refused.
    QTest::newRow("12 AM is midnight") << "us" << "12:00 AM" << QTime(0, 0);
    QTest::newRow("12 PM is noon") << "us" << "12:30 PM" << QTime(12, 30);
    QTest::newRow("hour and marker only") << "us" << "8 PM" << QTime(20, 0);
    // The marker may come before or after the time, but a second marker makes the text invalid.
    QTest::newRow("marker first") << "us" << "PM 8:05" << QTime(20, 5);
    QTest::newRow("13 PM") << "us" << "13:00 PM" << QTime();
    QTest::newRow("24:00") << "us" << "24:00" << QTime();
    QTest::newRow("minute 60") << "us" << "8:60" << QTime();
    QTest::newRow("second 60") << "us" << "8:00:60" << QTime();
    QTest::newRow("a lone number") << "us" << "8" << QTime();
    QTest::newRow("three-digit hour") << "us" << "008:00" << QTime();
    QTest::newRow("two markers") << "us" << "AM 8:00 PM" << QTime();
    QTest::newRow("empty") << "us" << "" << QTime();
    QTest::newRow("letters") << "us" << "abc" << QTime();
    QTest::newRow("trailing separator") << "us" << "8:" << QTime();
    QTest::newRow("a date is not a time") << "us" << "5/1/2024" << QTime();

    QTest::newRow("se regional afternoon marker") << "se" << "8:05 em" << QTime(20, 5);
    // The fraction of a second follows the region's decimal separator, so ,25 is 250 ms.
    QTest::newRow("se seconds fraction by comma") << "se" << "08:05:09,25" << QTime(8, 5, 9, 250);
    QTest::newRow("de 24-hour, no markers") << "de" << "20:05:09" << QTime(20, 5, 9);
    QTest::newRow("de English marker still read") << "de" << "8:05 PM" << QTime(20, 5);
}

void TestDateParse::shouldParseTimes()
{
    QFETCH(QString, region);
    QFETCH(QString, text);
    QFETCH(QTime, expected);
    DateTime value = -7;
    const bool ok = Format::tryStrToTime(text, value, RegionalSettings::byName(region));
    QCOMPARE(ok, expected.isValid());
    if (ok) {
        // A parsed time carries no date part; it is a fraction of day zero.
        QCOMPARE(dateOf(value), 0.0);
        QCOMPARE(toQTime(value), expected);
    } else {
        QCOMPARE(value, -7.0);
    }
}

void TestDateParse::shouldParseDateTimes_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("expected");
    const DateTime may1 = encodeDate(2024, 5, 1);
    QTest::newRow("date and time") << "us" << "5/1/2024 8:05 PM" << true << may1 + encodeTime(20, 5, 0);
    QTest::newRow("date only") << "us" << "5/1/2024" << true << may1;
    QTest::newRow("time only") << "us" << "8:05" << true << encodeTime(8, 5, 0);
    QTest::newRow("date without year and time") << "us" << "5/1 8:05" << true
                                                << encodeDate(2026, 5, 1) + encodeTime(8, 5, 0);
    // On 29 December 1899 at 06:00, the day -1 and the time 0.25 combine to -1.25, not -0.75. The
    // time adds to the size of a negative value.
    QTest::newRow("before day zero") << "us" << "12/29/1899 6:00 AM" << true << -1.25;
    // Rows with ok false keep 0.0 as an expected value that is never compared.
    QTest::newRow("trailing text") << "us" << "5/1/2024 8:05 x" << false << 0.0;
    QTest::newRow("bad time") << "us" << "5/1/2024 25:00" << false << 0.0;
    QTest::newRow("empty") << "us" << "" << false << 0.0;
    QTest::newRow("se date and time") << "se" << "2024-05-01 20:05:09" << true << may1 + encodeTime(20, 5, 9);
    QTest::newRow("de date and time") << "de" << "01.05.2024 20:05" << true << may1 + encodeTime(20, 5, 0);
}

void TestDateParse::shouldParseDateTimes()
{
    QFETCH(QString, region);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, expected);
    DateTime value = 0;
    QCOMPARE(Format::tryStrToDateTime(text, value, RegionalSettings::byName(region)), ok);
    if (ok)
        QCOMPARE(value, expected);
}

void TestDateParse::shouldReadDateTimeToStrBack_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<double>("value");
    const char* regions[] = {"us", "se", "de"};
    // 45413 is 1 May 2024 and 46365.25 is 9 December 2026 at 06:00. These include a negative value
    // and the last second of a day.
    const double values[] = {0.0,   0.5,   -1.25, encodeDate(2024, 5, 1) + encodeTime(23, 59, 59),
                             45413, 46365.25};
    for (const char* region : regions)
        for (double value : values)
            QTest::addRow("%s %g", region, value) << QString::fromLatin1(region) << value;
}

void TestDateParse::shouldReadDateTimeToStrBack()
{
    QFETCH(QString, region);
    QFETCH(double, value);
    const FormatSettings fs = RegionalSettings::byName(region);
    const QString text = Format::dateTimeToStr(value, fs);
    DateTime back = 0;
    QVERIFY2(Format::tryStrToDateTime(text, back, fs), qPrintable(text));
    // The values are compared through toQDateTime, so the parsed double needs to match only to the
    // millisecond, not to the last bit.
    QCOMPARE(toQDateTime(back), toQDateTime(value));
}

void TestDateParse::shouldLeaveTheValueWhenParsingFails()
{
    DateTime value = 123.5;
    // Minute 99 makes the whole text fail, even though the date part is valid.
    QVERIFY(!Format::tryStrToDateTime(QStringLiteral("5/1/2024 8:99"), value, RegionalSettings::us()));
    QCOMPARE(value, 123.5);
}

void TestDateParse::shouldRaiseConvertErrorsFromStrToDateAndTime()
{
    const FormatSettings fs = RegionalSettings::us();
    QCOMPARE(Format::strToDate(QStringLiteral("5/1/2024"), fs), encodeDate(2024, 5, 1));
    // 06:00 is a quarter of a day, and 30 December 1899 is day zero, so both calls give 0.25.
    QCOMPARE(Format::strToTime(QStringLiteral("6:00 AM"), fs), 0.25);
    QCOMPARE(Format::strToDateTime(QStringLiteral("12/30/1899 6:00 AM"), fs), 0.25);
    try {
        // QFAIL runs only if no exception was thrown. The message quotes the text exactly as it
        // was given.
        Format::strToDate(QStringLiteral("abc"), fs);
        QFAIL("no error for abc");
    } catch (const EConvertError& e) {
        QCOMPARE(e.message(), QStringLiteral("'abc' is not a valid date"));
    }
    try {
        Format::strToTime(QStringLiteral("25:00"), fs);
        QFAIL("no error for 25:00");
    } catch (const EConvertError& e) {
        QCOMPARE(e.message(), QStringLiteral("'25:00' is not a valid time"));
    }
    try {
        Format::strToDateTime(QStringLiteral("x"), fs);
        QFAIL("no error for x");
    } catch (const EConvertError& e) {
        QCOMPARE(e.message(), QStringLiteral("'x' is not a valid date and time"));
    }
}

// Only core types are used, so the test needs no QApplication.
QTEST_APPLESS_MAIN(TestDateParse)
#include "tst_dateparse.moc"
