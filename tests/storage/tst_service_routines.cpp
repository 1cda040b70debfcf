/*
 * Tests the storage service routines against a fake locale and a fake shell, with some shell tests
 * run against real programs. ReloadFormatSettings is expected to fill the global FormatSettings
 * from locale items, using a fixed default for any item that is missing, malformed or too long.
 * ConvertDateFormat is expected to rewrite date pictures according to the thread calendar and the
 * startup language. GetCountryCode, CutAtLastChar and RunProgram are checked case by case through
 * data tables. Each test starts from a fresh United States fake and default settings, and cleanup
 * detaches the fakes so the globals never point at destroyed objects.
 */
#include "platform/core/FormatSettings.h"
#include "platform/os/LocaleInfo.h"
#include "platform/os/Shell.h"
#include "tests/support/FakeShell.h"
#include "storage/Service.h"

#include <QtTest>

using namespace LocaleItem;

class TestServiceRoutines : public QObject
{
    Q_OBJECT

private:
    // The fake locale the routines read through setLocaleInfo; tests change single items in it
    // before reloading.
    FakeLocaleInfo m_locale;

private slots:
    // Runs before every test and every data row, so each row starts from the same United States
    // values and default settings rather than what the previous row left behind.
    void init()
    {
        m_locale = FakeLocaleInfo::unitedStates();
        setLocaleInfo(&m_locale);
        formatSettings() = FormatSettings::defaults();
    }

    // Clears both globals because the fake shell is a local of each shell test and m_locale ends
    // with this object; leaving them set would leave dangling pointers for later tests. Resetting
    // formatSettings keeps one test's reload from leaking into the next.
    void cleanup()
    {
        setLocaleInfo(nullptr);
        setShell(nullptr);
        formatSettings() = FormatSettings::defaults();
    }

    // Sets every item the reload reads to a value different from the United States fake, so a
    // field that kept its old value would fail its comparison.
    void shouldReadEveryItemOfTheLocale()
    {
        m_locale.set(SCURRENCY, QStringLiteral("kr"));
        m_locale.set(ICURRENCY, QStringLiteral("3"));
        m_locale.set(INEGCURR, QStringLiteral("8"));
        m_locale.set(STHOUSAND, QString(QChar(0xA0)));
        m_locale.set(SDECIMAL, QStringLiteral(","));
        m_locale.set(ICURRDIGITS, QStringLiteral("3"));
        m_locale.set(SDATE, QStringLiteral("-"));
        m_locale.set(SSHORTDATE, QStringLiteral("yyyy-MM-dd"));
        m_locale.set(SLONGDATE, QStringLiteral("'den 'd MMMM yyyy"));
        m_locale.set(STIME, QStringLiteral("."));
        m_locale.set(S1159, QStringLiteral("fm"));
        m_locale.set(S2359, QStringLiteral("em"));
        m_locale.set(SLIST, QStringLiteral(";"));
        // The reload must report success when every item is readable.
        QVERIFY(ReloadFormatSettings());
        const FormatSettings& fs = formatSettings();
        QCOMPARE(fs.currencyString, QStringLiteral("kr"));
        QCOMPARE(fs.currencyFormat, 3);
        QCOMPARE(fs.negCurrFormat, 8);
        QCOMPARE(fs.thousandSeparator, QChar(0xA0));
        QCOMPARE(fs.decimalSeparator, QLatin1Char(','));
        QCOMPARE(fs.currencyDecimals, 3);
        QCOMPARE(fs.dateSeparator, QLatin1Char('-'));
        QCOMPARE(fs.shortDateFormat, QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(fs.longDateFormat, QStringLiteral("'den 'd MMMM yyyy"));
        QCOMPARE(fs.timeSeparator, QLatin1Char('.'));
        QCOMPARE(fs.timeAMString, QStringLiteral("fm"));
        QCOMPARE(fs.timePMString, QStringLiteral("em"));
        // The time pictures are not set from the items above; they are built from the
        // leading-zero, clock and marker items, which this test leaves as the fake holds them.
        QCOMPARE(fs.shortTimeFormat, QStringLiteral("h:mm AMPM"));
        QCOMPARE(fs.longTimeFormat, QStringLiteral("h:mm:ss AMPM"));
        QCOMPARE(fs.listSeparator, QLatin1Char(';'));
    }

    // Each row makes one item unreadable and names the FormatSettings field that must then hold
    // its default, written as text.
    void shouldTakeTheDefaultOfAnUnreadableItem_data()
    {
        QTest::addColumn<int>("item");
        // An empty value removes the item. The sentinel "<empty>" instead sets the item to an
        // empty string, so a present but empty item can be tested separately from a missing one.
        QTest::addColumn<QString>("value"); // empty: the item is removed
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        const QString gone;
        QTest::newRow("currency symbol") << int(SCURRENCY) << gone << "currencyString"
                                         << "";
        QTest::newRow("currency format") << int(ICURRENCY) << gone << "currencyFormat"
                                         << "0";
        QTest::newRow("negative format") << int(INEGCURR) << gone << "negCurrFormat"
                                         << "0";
        QTest::newRow("thousands") << int(STHOUSAND) << gone << "thousandSeparator"
                                   << " ";
        QTest::newRow("decimal is a space") << int(SDECIMAL) << gone << "decimalSeparator"
                                            << " ";
        QTest::newRow("currency digits") << int(ICURRDIGITS) << gone << "currencyDecimals"
                                         << "0";
        QTest::newRow("date separator is a space") << int(SDATE) << gone << "dateSeparator"
                                                   << " ";
        // An unreadable date picture defaults to a single space, not to an empty string.
        QTest::newRow("short date") << int(SSHORTDATE) << gone << "shortDateFormat"
                                    << " ";
        QTest::newRow("long date") << int(SLONGDATE) << gone << "longDateFormat"
                                   << " ";
        QTest::newRow("time separator") << int(STIME) << gone << "timeSeparator"
                                        << ":";
        QTest::newRow("morning") << int(S1159) << gone << "timeAMString"
                                 << "am";
        QTest::newRow("afternoon") << int(S2359) << gone << "timePMString"
                                   << "pm";
        QTest::newRow("list") << int(SLIST) << gone << "listSeparator"
                              << ",";
        // A separator must be exactly one character; a two-character value is treated like a
        // missing item and gets the same default.
        QTest::newRow("two-character thousands") << int(STHOUSAND) << "''"
                                                 << "thousandSeparator"
                                                 << " ";
        QTest::newRow("two-character decimal") << int(SDECIMAL) << ".."
                                               << "decimalSeparator"
                                               << " ";
        QTest::newRow("two-character list") << int(SLIST) << ";;"
                                            << "listSeparator"
                                            << ",";
        QTest::newRow("empty date separator") << int(SDATE) << "<empty>"
                                              << "dateSeparator"
                                              << " ";
        // Numeric items must parse completely: "two" and "5x" both fall back to 0 rather than to a
        // partial number.
        QTest::newRow("not a number") << int(ICURRDIGITS) << "two"
                                      << "currencyDecimals"
                                      << "0";
        QTest::newRow("not a number either") << int(INEGCURR) << "5x"
                                             << "negCurrFormat"
                                             << "0";
        // The boundary of item length: 255 characters are kept unchanged, 256 count as unreadable
        // and give the default single space.
        QTest::newRow("255 characters fit") << int(SLONGDATE) << QString(255, QLatin1Char('d'))
                                            << "longDateFormat" << QString(255, QLatin1Char('d'));
        QTest::newRow("256 characters do not")
            << int(SLONGDATE) << QString(256, QLatin1Char('d')) << "longDateFormat"
            << " ";
        // An over-long currency symbol gives the empty default, as a missing one does.
        QTest::newRow("long currency symbol")
            << int(SCURRENCY) << QString(300, QLatin1Char('$')) << "currencyString"
            << "";
    }

    void shouldTakeTheDefaultOfAnUnreadableItem()
    {
        QFETCH(int, item);
        QFETCH(QString, value);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // Removes, empties or sets the item according to the row's value; see the column comment
        // above.
        if (value.isEmpty())
            m_locale.remove(item);
        else
            m_locale.set(item, value == QLatin1String("<empty>") ? QString() : value);
        // The return value is not checked, because these rows expect a default to be taken rather
        // than a failure to be reported.
        ReloadFormatSettings();
        const FormatSettings& fs = formatSettings();
        // Converts every field to text so one table can cover string, character and integer fields
        // alike. For example, a currencyFormat of 0 becomes "0", and a thousandSeparator that is a
        // space becomes " ".
        const QMap<QString, QString> fields{
            {"currencyString", fs.currencyString},
            {"currencyFormat", QString::number(fs.currencyFormat)},
            {"negCurrFormat", QString::number(fs.negCurrFormat)},
            {"thousandSeparator", QString(fs.thousandSeparator)},
            {"decimalSeparator", QString(fs.decimalSeparator)},
            {"currencyDecimals", QString::number(fs.currencyDecimals)},
            {"dateSeparator", QString(fs.dateSeparator)},
            {"shortDateFormat", fs.shortDateFormat},
            {"longDateFormat", fs.longDateFormat},
            {"timeSeparator", QString(fs.timeSeparator)},
            {"timeAMString", fs.timeAMString},
            {"timePMString", fs.timePMString},
            {"listSeparator", QString(fs.listSeparator)},
        };
        // Guards against a misspelt field name in the data: without it, value() would return an
        // empty string, and that would match the empty expected currency symbol.
        QVERIFY(fields.contains(field));
        QCOMPARE(fields.value(field), expected);
    }

    // Columns are the leading-zero, clock and marker-position items, then the expected short and
    // long pictures. Any non-zero leading-zero value gives "hh", a non-zero clock value means
    // 24-hour with no marker, and marker position 1 puts "AMPM" first.
    void shouldBuildTheTimeFormats_data()
    {
        QTest::addColumn<QString>("leadingZero");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QString>("markerPosition");
        QTest::addColumn<QString>("shortTime");
        QTest::addColumn<QString>("longTime");
        QTest::newRow("24-hour, leading zero") << "1"
                                               << "1"
                                               << "0"
                                               << "hh:mm"
                                               << "hh:mm:ss";
        QTest::newRow("12-hour, marker after") << "0"
                                               << "0"
                                               << "0"
                                               << "h:mm AMPM"
                                               << "h:mm:ss AMPM";
        QTest::newRow("12-hour, marker before") << "1"
                                                << "0"
                                                << "1"
                                                << "AMPM hh:mm"
                                                << "AMPM hh:mm:ss";
        // With a 24-hour clock the marker position is ignored: it is 1 here, yet no "AMPM"
        // appears.
        QTest::newRow("24-hour ignores the marker") << "0"
                                                    << "1"
                                                    << "1"
                                                    << "h:mm"
                                                    << "h:mm:ss";
        QTest::newRow("any non-zero is a leading zero") << "7"
                                                        << "2"
                                                        << "0"
                                                        << "hh:mm"
                                                        << "hh:mm:ss";
        // Unreadable items act as 0 for all three, giving the 12-hour form with no leading zero
        // and the marker after the time.
        QTest::newRow("unreadable: 12-hour, no zero, after") << ""
                                                             << ""
                                                             << ""
                                                             << "h:mm AMPM"
                                                             << "h:mm:ss AMPM";
        QTest::newRow("not numbers count as 0") << "x"
                                                << "y"
                                                << "z"
                                                << "h:mm AMPM"
                                                << "h:mm:ss AMPM";
    }

    void shouldBuildTheTimeFormats()
    {
        QFETCH(QString, leadingZero);
        QFETCH(QString, clock);
        QFETCH(QString, markerPosition);
        QFETCH(QString, shortTime);
        QFETCH(QString, longTime);
        const QList<QPair<int, QString>> items{
            {ITLZERO, leadingZero}, {ITIME, clock}, {ITIMEMARKPOSN, markerPosition}};
        // An empty value removes the item so that the reload finds it unreadable.
        for (const auto& [item, value] : items) {
            if (value.isEmpty())
                m_locale.remove(item);
            else
                m_locale.set(item, value);
        }
        ReloadFormatSettings();
        QCOMPARE(formatSettings().shortTimeFormat, shortTime);
        QCOMPARE(formatSettings().longTimeFormat, longTime);
    }

    // Reloading must not touch month or day names: they keep the values set here even though the
    // locale now offers a different first month name.
    void shouldLeaveMonthAndDayNamesAlone()
    {
        formatSettings().longMonthNames[0] = QStringLiteral("januari");
        formatSettings().shortDayNames[0] = QStringLiteral("sön");
        m_locale.set(SMONTHNAME1, QStringLiteral("Jänner"));
        ReloadFormatSettings();
        QCOMPARE(formatSettings().longMonthNames.at(0), QStringLiteral("januari"));
        QCOMPARE(formatSettings().shortDayNames.at(0), QStringLiteral("sön"));
    }

    // Columns are the thread calendar item (empty: removed), the startup primary language, the
    // picture, and the expected result. For calendars 3, 4 and 5, "gg" or "GG" becomes "ggg" and
    // each run of y or Y becomes an equally long run of e. For the Gregorian calendar with a
    // Japanese, Chinese or Korean startup language, every g and G is dropped. Any other case
    // leaves the picture unchanged.
    void shouldConvertDatesOfEraCalendars_data()
    {
        QTest::addColumn<QString>("calendar"); // thread locale; empty: unreadable
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        const int english = LocaleLanguage::English, japanese = LocaleLanguage::Japanese;
        QTest::newRow("japanese era") << "3" << japanese << "gg yyyy/MM/dd"
                                      << "ggg eeee/MM/dd";
        QTest::newRow("japanese era, short year") << "3" << english << "yy/M/d"
                                                  << "ee/M/d";
        QTest::newRow("taiwan, capitals") << "4" << english << "GG YYYY Y"
                                          << "ggg eeee e";
        QTest::newRow("korean, single y") << "5" << english << "y.M.d"
                                          << "e.M.d";
        QTest::newRow("five y") << "3" << english << "yyyyy"
                                << "eeeee";
        QTest::newRow("three y") << "3" << english << "yyy"
                                 << "eee";
        // A single g is not an era marker and stays as it is, with the day part untouched.
        QTest::newRow("single g is kept") << "3" << english << "g d"
                                          << "g d";
        // The leading character is stored as a surrogate pair; the conversion must keep both
        // halves together and rewrite only the y run after it.
        QTest::newRow("surrogate pair kept whole")
            << "3" << english << QString::fromUtf8("\xF0\xA0\x80\x8Byyyy")
            << QString::fromUtf8("\xF0\xA0\x80\x8B") + "eeee";
        // Tracing "gg yyyy/MM/dd" with calendar 1 and Japanese: both g characters are removed,
        // leaving the space, so the result is " yyyy/MM/dd".
        QTest::newRow("gregorian, japanese start") << "1" << japanese << "gg yyyy/MM/dd"
                                                   << " yyyy/MM/dd";
        QTest::newRow("gregorian, chinese start") << "1" << int(LocaleLanguage::Chinese) << "Gyyyy/g"
                                                  << "yyyy/";
        QTest::newRow("gregorian, korean start") << "1" << int(LocaleLanguage::Korean) << "gg yy"
                                                 << " yy";
        QTest::newRow("gregorian, english") << "1" << english << "gg yyyy/MM/dd"
                                            << "gg yyyy/MM/dd";
        QTest::newRow("hebrew calendar is not an era one") << "8" << english << "yy"
                                                           << "yy";
        // A missing or non-numeric calendar item is treated as Gregorian, so the startup language
        // then decides whether g is removed.
        QTest::newRow("unreadable calendar is gregorian") << "" << english << "yy"
                                                          << "yy";
        QTest::newRow("not a number is gregorian") << "three" << japanese << "gg yy"
                                                   << " yy";
    }

    void shouldConvertDatesOfEraCalendars()
    {
        QFETCH(QString, calendar);
        QFETCH(int, language);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        // Removes any calendar item the fake starts with, so an empty calendar column really
        // leaves it unreadable.
        m_locale.remove(ICALENDARTYPE);
        if (!calendar.isEmpty())
            m_locale.set(LocaleScope::Thread, ICALENDARTYPE, calendar);
        m_locale.setStartupPrimaryLanguage(language);
        QCOMPARE(ConvertDateFormat(format), expected);
    }

    // The user default says era calendar 3 while the thread says Gregorian. "yyyy" coming back
    // unchanged shows that the thread value was read.
    void shouldReadTheCalendarOfTheThreadNotTheUser()
    {
        m_locale.set(LocaleScope::UserDefault, ICALENDARTYPE, QStringLiteral("3"));
        m_locale.set(LocaleScope::Thread, ICALENDARTYPE, QStringLiteral("1"));
        QCOMPARE(ConvertDateFormat(QStringLiteral("yyyy")), QStringLiteral("yyyy"));
    }

    // The reload must pass both date pictures it reads through the era conversion: "gg yy" becomes
    // "ggg ee", and the quoted literal text is kept.
    void shouldConvertTheDatePicturesItReads()
    {
        m_locale.set(LocaleScope::Thread, ICALENDARTYPE, QStringLiteral("3"));
        m_locale.set(SSHORTDATE, QStringLiteral("gg yy/MM/dd"));
        m_locale.set(SLONGDATE, QStringLiteral("gg yyyy'年'M'月'd'日'"));
        ReloadFormatSettings();
        QCOMPARE(formatSettings().shortDateFormat, QStringLiteral("ggg ee/MM/dd"));
        QCOMPARE(formatSettings().longDateFormat, QStringLiteral("ggg eeee'年'M'月'd'日'"));
    }

    // The expected code is always two characters. Missing, empty or too-long values give two NUL
    // characters, and a single letter is padded with one NUL.
    void shouldGiveTheTwoLetterCountry_data()
    {
        QTest::addColumn<QString>("value"); // "<none>": unreadable
        QTest::addColumn<QString>("expected");
        const QString zeros(2, QChar(0));
        QTest::newRow("united states") << "US"
                                       << "US";
        QTest::newRow("sweden") << "SE"
                                << "SE";
        QTest::newRow("unreadable") << "<none>" << zeros;
        QTest::newRow("too long for the buffer") << "USA" << zeros;
        QTest::newRow("one letter") << "X" << QStringLiteral("X") + QChar(0);
        QTest::newRow("empty") << "" << zeros;
    }

    void shouldGiveTheTwoLetterCountry()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        if (value == QLatin1String("<none>"))
            m_locale.remove(SISO3166CTRYNAME);
        else
            m_locale.set(SISO3166CTRYNAME, value);
        const QString code = GetCountryCode();
        // Checked on its own first so that a wrong length gives a clearer failure than the string
        // comparison that follows.
        QCOMPARE(code.size(), 2);
        QCOMPARE(code, expected);
    }

    // Expected rule: cut at the last occurrence of a one-character mark. Text without the mark, or
    // any mark that is not exactly one character long, comes back unchanged.
    void shouldCutAtTheLastMark_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Trip.dat") << "Trip.dat"
                                  << "."
                                  << "Trip";
        QTest::newRow("a.b.dat") << "a.b.dat"
                                 << "."
                                 << "a.b";
        QTest::newRow("no mark") << "Trip"
                                 << "."
                                 << "Trip";
        // With the mark first, everything before it is empty; with the mark last, only the mark
        // itself is dropped.
        QTest::newRow(".dat") << ".dat"
                              << "."
                              << "";
        QTest::newRow("final point") << "Trip."
                                     << "."
                                     << "Trip";
        QTest::newRow("empty text") << ""
                                    << "."
                                    << "";
        QTest::newRow("two-character mark") << "Trip.dat"
                                            << ".d"
                                            << "Trip.dat";
        QTest::newRow("empty mark") << "Trip.dat"
                                    << ""
                                    << "Trip.dat";
        QTest::newRow("other mark") << "C:/Projects/Trip.dat"
                                    << "/"
                                    << "C:/Projects";
        // The match is case-sensitive: the lower-case x at the end is not the mark, so the cut
        // falls at the upper-case X.
        QTest::newRow("case matters") << "TripXdatx"
                                      << "X"
                                      << "Trip";
    }

    void shouldCutAtTheLastMark()
    {
        QFETCH(QString, text);
        QFETCH(QString, mark);
        QFETCH(QString, expected);
        QCOMPARE(CutAtLastChar(text, mark), expected);
    }

    // The 150-character parameter and 120-character directory must reach the shell whole. A NUL
    // inside the parameters ends them, so "a.pdf" followed by a NUL and "junk" sends only "a.pdf".
    void shouldHandTheCallToTheShellWhole_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("sentParameters");
        QTest::newRow("reader") << "Acrord32"
                                << "/home/u/Trip.pdf"
                                << ""
                                << "/home/u/Trip.pdf";
        QTest::newRow("150 characters") << "Acrobat" << QString(150, QLatin1Char('p'))
                                        << QString(120, QLatin1Char('d')) << QString(150, QLatin1Char('p'));
        QTest::newRow("a NUL ends the text") << "Acrobat" << QStringLiteral("a.pdf") + QChar(0) + "junk"
                                             << ""
                                             << "a.pdf";
    }

    void shouldHandTheCallToTheShellWhole()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, parameters);
        QFETCH(QString, directory);
        QFETCH(QString, sentParameters);
        // The fake records each call and returns the result set for the file name, so 42 can only
        // come back if RunProgram passes the shell's value through.
        FakeShell fake;
        fake.setResult(fileName, 42);
        setShell(&fake);
        QCOMPARE(RunProgram(fileName, parameters, directory, 1), 42);
        // Exactly one shell call is expected, carrying the file name, the parameters as cut above,
        // the directory and the show command unchanged.
        QCOMPARE(fake.calls().size(), 1);
        QCOMPARE(fake.calls().first().fileName, fileName);
        QCOMPARE(fake.calls().first().parameters, sentParameters);
        QCOMPARE(fake.calls().first().directory, directory);
        QCOMPARE(fake.calls().first().showCommand, 1);
    }

    // A failure value from the shell must be returned as the integer 2, not mapped to some other
    // code.
    void shouldReturnTheShellsFailureUnchanged()
    {
        FakeShell fake;
        fake.setDefaultResult(ShellResult::FileNotFound);
        setShell(&fake);
        QCOMPARE(RunProgram(QStringLiteral("Acrord32"), QStringLiteral("x.pdf"), QString(), 1), 2);
    }

    // No fake shell is installed here. The program name is one that cannot exist on the path, and
    // results of 32 or below count as failure.
    void shouldFailForAProgramThatCannotBeFound()
    {
        QVERIFY(RunProgram(QStringLiteral("no-such-program-ferngrove"), QString(), QString(), 1) <= 32);
    }

    // Values above 32 count as success; "true" is expected to be found on the path.
    void shouldStartAProgramOnThePath()
    {
        QVERIFY(RunProgram(QStringLiteral("true"), QString(), QString(), 1) > 32);
    }

    void shouldPassALongParameterToTheProgramWhole()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString out = dir.path() + QStringLiteral("/argument.txt");
        const QString script = dir.path() + QStringLiteral("/record-argument");
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The script writes its first argument to a temporary file beside itself and then renames
        // it to the output path. The output therefore appears only once it is complete, and the
        // wait below never reads a partial file.
        file.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$0.tmp\" && /bin/mv \"$0.tmp\" \"" + out.toUtf8() +
                   "\"\n");
        file.close();
        // Owner execute permission is needed for the script to be started as a program.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString parameter(150, QLatin1Char('a'));
        QVERIFY(RunProgram(script, parameter, dir.path(), 1) > 32);
        // Polls for up to ten seconds because the started program may still be running when
        // RunProgram returns.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out), 10000);
        QFile written(out);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(written.readAll()), parameter);
    }
};

// Runs the tests under a core application, so no display is needed.
QTEST_GUILESS_MAIN(TestServiceRoutines)
#include "tst_service_routines.moc"
