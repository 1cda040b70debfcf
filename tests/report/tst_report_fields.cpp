/*
 * Tests what report controls print: data-bound fields with masks and regional formats, currency
 * sums over the rows, rejected expressions and fields, and the date, time and page number. Each
 * test fills a TempProject table with events and builds either its own Report or the ListReport
 * fixture around it. It then calls prepare(), which returns the laid-out pages, and picks printed
 * commands out by control object name with byName() or commandsOf(). The date test fixes the
 * clock, and cleanup() releases it after every test function.
 */
#include "ReportFixture.h"

#include "platform/core/FormatSettings.h"

#include <QtTest>

// What the field, expression and system-data controls print.
class TestReportFields : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs cleanup after every test function, so a clock fixed by the date test never
    // reaches the tests that follow it.
    void cleanup() { DateTimeUtil::clearFixedClock(); }
    void shouldPrintFieldsByTheirDisplayTextAndMask_data();
    void shouldPrintFieldsByTheirDisplayTextAndMask();
    void shouldSumCurrencyExactly_data();
    void shouldSumCurrencyExactly();
    void shouldSumOnlyThePrintedRowsAndResetAfterPrinting();
    void shouldRefuseUnknownExpressionsAndFields();
    void shouldPrintTheDateOfPrintingAndThePageNumber_data();
    void shouldPrintTheDateOfPrintingAndThePageNumber();
};

void TestReportFields::shouldPrintFieldsByTheirDisplayTextAndMask_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");
    QTest::newRow("time, hh:mm") << ProjectTable::StartTime << "hh:mm"
                                 << "07:05";
    QTest::newRow("date, yyyy-mm-dd") << ProjectTable::StartDate << "yyyy-mm-dd"
                                      << "2024-05-02";
    // With no mask the date takes the regional short form, here month/day/year, so 2 May prints as
    // 5/2/2024.
    QTest::newRow("date, regional short date") << ProjectTable::StartDate << ""
                                               << "5/2/2024";
    // EndDate is never set by addEvent in the test body, so the mask has nothing to format and the
    // field prints empty.
    QTest::newRow("empty date with a mask") << ProjectTable::EndDate << "yyyy-mm-dd"
                                            << "";
    // The event's cost of 12345000 ten-thousandths is 1234.5, printed in currency style as
    // $1,234.50; the time mask is ignored for a currency field.
    QTest::newRow("currency, regional format; a mask does not apply") << ProjectTable::Cost << "hh:mm"
                                                                      << "$1,234.50";
    QTest::newRow("boolean true") << ProjectTable::Booked << ""
                                  << "True";
    QTest::newRow("boolean false") << ProjectTable::Paid << ""
                                   << "False";
    QTest::newRow("text") << ProjectTable::Day << ""
                          << "Thu";
}

void TestReportFields::shouldPrintFieldsByTheirDisplayTextAndMask()
{
    QFETCH(QString, field);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    TempProject project;
    // The cost is in ten-thousandths, so 12345000 is 1234.50; the two flags fill Booked and Paid,
    // matching the True and False rows of the data.
    addEvent(*project, QStringLiteral("Flight"), day(2024, 5, 2), at(7, 5), 12345000, true, false);
    // Day is filled through edit and post so that the text row has a known value to print.
    project->edit();
    project->fieldByName(ProjectTable::Day).setAsString(QStringLiteral("Thu"));
    project->post();

    Report report;
    report.setDataSet(project.table.get());
    auto* detail = new ReportBand(ReportBand::Type::Detail, &report);
    auto* text = new ReportDbText(detail);
    text->setObjectName(QStringLiteral("field"));
    text->setDataSet(project.table.get());
    text->setDataField(field);
    text->setMask(mask);
    text->setGeometry(10, 1, 30, 4.4);
    // One event gives one detail band, so the field must appear exactly once on the first page.
    const QList<ReportCommand> printed = report.prepare()[0].byName(QStringLiteral("field"));
    QCOMPARE(printed.size(), 1);
    QCOMPARE(printed[0].text, expected);
}

void TestReportFields::shouldSumCurrencyExactly_data()
{
    // Costs and sums are integer counts of ten-thousandths, so 1000 is 0.10.
    QTest::addColumn<QList<qint64>>("costs"); // in ten-thousandths
    QTest::addColumn<qint64>("sum");
    QTest::addColumn<QString>("asField");
    QTest::addColumn<QString>("plain");
    // As integers, 1000 + 2000 is exactly 3000 units; the plain format drops trailing zeros, so
    // 0.30 shows as 0.3.
    QTest::newRow("0.1 + 0.2") << QList<qint64>{1000, 2000} << qint64(3000) << "$0.30"
                               << "0.3";
    QTest::newRow("ten times 0.1") << QList<qint64>(10, 1000) << qint64(10000) << "$1.00"
                                   << "1";
    // 1234567890123456 + 3 = 1234567890123459 units, which is 123456789012.3459; the currency
    // field rounds this to two places, giving .35.
    QTest::newRow("large with ten-thousandths")
        << QList<qint64>{1234567890123456, 1, 1, 1} << qint64(1234567890123459) << "$123,456,789,012.35"
        << "123456789012.346";
    QTest::newRow("debts and payments") << QList<qint64>{-5000, 2500, 2500} << qint64(0) << "$0.00"
                                        << "0";
}

void TestReportFields::shouldSumCurrencyExactly()
{
    QFETCH(QList<qint64>, costs);
    QFETCH(qint64, sum);
    QFETCH(QString, asField);
    QFETCH(QString, plain);
    TempProject project;
    for (qsizetype i = 0; i < costs.size(); ++i)
        addEvent(*project, QStringLiteral("E%1").arg(i), day(2024, 5, 1), at(9), costs[i]);
    ListReport r(project.table.get());
    const QList<ReportPage> pages = r.report.prepare();
    // units is the raw ten-thousandths total held by the expression after prepare.
    QCOMPARE(r.sum->value().value<Currency>().units, sum);
    QCOMPARE(pages.last().byName(QStringLiteral("QRExpr1"))[0].text, asField);

    r.sum->setNumberFormat(ReportExpr::NumberFormat::Plain);
    // Preparing again with the plain number format must print the same total in the other style.
    QCOMPARE(r.report.prepare().last().byName(QStringLiteral("QRExpr1"))[0].text, plain);
    // If a second prepare kept adding to the first total, the units would double here.
    QCOMPARE(r.sum->value().value<Currency>().units, sum); // every layout sums from zero
}

void TestReportFields::shouldSumOnlyThePrintedRowsAndResetAfterPrinting()
{
    TempProject project;
    // The events are named E01 to E04.
    addEvents(*project, 4); // 1.00 + 2.00 + 3.00 + 4.00
    ListReport r(project.table.get());
    // Rows a handler leaves out are not summed; the filter in force decides the rest.
    connect(r.detail, &ReportBand::beforePrint, r.detail,
            [&](ReportBand*, bool& printBand) { printBand = project.current() != QStringLiteral("E02"); });
    project->setFilter(QStringLiteral("\"Event\" <> 'E04'"));
    project->setFiltered(true);
    QList<ReportPage> pages = r.report.prepare();
    QCOMPARE(pages[0].byName(QStringLiteral("qrdbHandelse")).size(), 2);
    QCOMPARE(pages[0].byName(QStringLiteral("QRExpr1"))[0].text, QStringLiteral("$4.00"));
    QCOMPARE(r.sum->value().value<Currency>(), Currency::fromUnits(40000));

    // With reset after print the summary still shows $4.00, but the value goes back to an empty
    // Currency once it has printed.
    r.sum->setResetAfterPrint(true);
    pages = r.report.prepare();
    QCOMPARE(pages[0].byName(QStringLiteral("QRExpr1"))[0].text, QStringLiteral("$4.00"));
    QCOMPARE(r.sum->value().value<Currency>(), Currency());
}

void TestReportFields::shouldRefuseUnknownExpressionsAndFields()
{
    TempProject project;
    addEvents(*project, 1);
    ListReport r(project.table.get());
    r.sum->setExpression(QStringLiteral("avg(Cost)"));
    // Each bad setting must make prepare throw with this exact message.
    FG_VERIFY_THROWS_MESSAGE(Exception, r.report.prepare(), "Unknown report expression 'avg(Cost)'");
    r.sum->setExpression(QStringLiteral("SUM(Event)"));
    FG_VERIFY_THROWS_MESSAGE(Exception, r.report.prepare(), "Cannot sum the field 'Event'");
    // Accepted despite mixed case, spaces and a quoted field name; with one event of 1.00 the sum
    // prints $1.00.
    r.sum->setExpression(QStringLiteral("Sum( \"Cost\" )"));
    QCOMPARE(r.report.prepare()[0].byName(QStringLiteral("QRExpr1"))[0].text, QStringLiteral("$1.00"));
    // The table has no field called Name, so the database layer raises the error rather than the
    // report.
    r.name->setDataField(QStringLiteral("Name"));
    FG_VERIFY_THROWS_MESSAGE(EDatabaseError, r.report.prepare(), "Field 'Name' not found");
}

void TestReportFields::shouldPrintTheDateOfPrintingAndThePageNumber_data()
{
    QTest::addColumn<ReportSysData::Data>("data");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected"); // per page
    // Thirty events take two pages, and the footer prints once per page, so each row lists two
    // expected texts.
    QTest::newRow("date") << ReportSysData::Data::Date << "" << QStringList{"6/1/2024", "6/1/2024"};
    QTest::newRow("date after a text")
        << ReportSysData::Data::Date << "Printed " << QStringList{"Printed 6/1/2024", "Printed 6/1/2024"};
    QTest::newRow("time") << ReportSysData::Data::Time << "" << QStringList{"2:30 PM", "2:30 PM"};
    QTest::newRow("page number") << ReportSysData::Data::PageNumber << "Page "
                                 << QStringList{"Page 1", "Page 2"};
}

void TestReportFields::shouldPrintTheDateOfPrintingAndThePageNumber()
{
    QFETCH(ReportSysData::Data, data);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    // Fixes now at 1 June 2024, 14:30, so the date and time rows print a known value.
    DateTimeUtil::setFixedClock(day(2024, 6, 1) + at(14, 30));
    TempProject project;
    addEvents(*project, 30);
    ListReport r(project.table.get());
    // Placed on the footer band, the control prints once on each page.
    auto* sys = new ReportSysData(r.footer);
    sys->setObjectName(QStringLiteral("sys"));
    sys->setData(data);
    sys->setText(text);
    sys->setGeometry(0, 1, 30, 4.4);
    sys->setAlignment(Qt::AlignRight);
    // Aligned right to the band, the text ends at the band's right edge at 200 mm, not at the end
    // of its own 30 mm box.
    sys->setAlignToBand(true);
    QStringList printed;
    for (const auto& [page, c] : commandsOf(r.report.prepare(), QStringLiteral("sys"))) {
        printed.append(c.text);
        QVERIFY(near(c.rect.right(), 200)); // right-aligned to the band's right edge
    }
    QCOMPARE(printed, expected);
}

QTEST_MAIN(TestReportFields)
#include "tst_report_fields.moc"
