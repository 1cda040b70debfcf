/*
 * Tests when a report fires its events and what handlers connected to them can see or change,
 * using the ListReport fixture filled with events. record logs the report-level and band-level
 * events into a list. Each test then lays the report out by exporting to PDF, by calling prepare,
 * or by previewing through a CapturingPreviewer, whose whileShown hook can print while the preview
 * is up. The last test instead lets the real preview dialog open and closes it from a timer.
 */
#include "ReportFixture.h"

#include "platform/report/ReportExport.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest>

// The order of the report's events, what a band handler sees and changes, and the preview.
class TestReportEvents : public QObject
{
    Q_OBJECT

private slots:
    void shouldFireEventsInOrder_data();
    void shouldFireEventsInOrder();
    void shouldLetTheBandHandlerSeeTheRowAndRecolourIt();
    void shouldLeaveTheTableOnItsRowAndTheHandlersIndex();
    void shouldDoNothingWhenTheReportHandlerSaysNo();
    void shouldLayOutAgainWhenPrintingFromThePreview();
    void shouldShowTheProgressWindowOnlyWhenAsked_data();
    void shouldShowTheProgressWindowOnlyWhenAsked();
    void shouldShowTheRealPreviewUntilItIsClosed_data();
    void shouldShowTheRealPreviewUntilItIsClosed();

private:
    // Logs every event of r into log.
    void record(ListReport& r, Table& table, QStringList& log);
};

// The connections use this as context and capture log by reference, so log must outlive the
// report. A detail entry carries the event name of the table's current row, which shows which row
// the band was printed for.
void TestReportEvents::record(ListReport& r, Table& table, QStringList& log)
{
    connect(&r.report, &Report::beforePrint, this,
            [&log](Report*, bool&) { log << QStringLiteral("report"); });
    connect(&r.report, &Report::afterPreview, this,
            [&log](Report*) { log << QStringLiteral("afterPreview"); });
    connect(&r.report, &Report::afterPrint, this, [&log](Report*) { log << QStringLiteral("afterPrint"); });
    const QList<std::pair<ReportBand*, QString>> bands = {{r.title, QStringLiteral("title")},
                                                          {r.header, QStringLiteral("header")},
                                                          {r.detail, QStringLiteral("detail")},
                                                          {r.summary, QStringLiteral("summary")},
                                                          {r.footer, QStringLiteral("footer")}};
    for (const auto& [band, name] : bands) {
        connect(band, &ReportBand::beforePrint, this, [&log, &table, name, band](ReportBand* sender, bool&) {
            // A failing QCOMPARE here returns only from the handler; QtTest still records the
            // failure.
            QCOMPARE(sender, band);
            log << (name == QStringLiteral("detail")
                        ? name + QLatin1Char(':') + table.fieldByName(ProjectTable::Event).asString()
                        : name);
        });
    }
}

void TestReportEvents::shouldFireEventsInOrder_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QStringList>("expected");
    // The order for one row: the report event first, then each band's event once, with detail
    // carrying the row's name.
    const QStringList oneRow{"report", "title", "header", "detail:E01", "summary", "footer"};
    QTest::newRow("export, no rows") << 0 << "export"
                                     << QStringList{"report", "title", "header", "summary", "footer"};
    QTest::newRow("export, one row") << 1 << "export" << oneRow;
    QTest::newRow("preview, one row") << 1 << "preview" << oneRow + QStringList{"afterPreview"};
    // Printing from the preview lays the report out a second time, so the one-row sequence appears
    // twice. afterPrint comes before afterPreview because the printing happens while the preview
    // is shown.
    QTest::newRow("printed from the preview")
        << 1 << "print" << oneRow + oneRow + QStringList{"afterPrint", "afterPreview"};
    QStringList twoPages{"report", "title", "header"};
    // 22 detail rows fit on page 1. Page 2 opens after page 1's footer with the column header
    // again, and the summary appears only once, on the last page.
    for (int i = 1; i <= 22; ++i)
        twoPages << QStringLiteral("detail:E%1").arg(i, 2, 10, QLatin1Char('0'));
    twoPages << "footer"
             << "header"
             << "detail:E23"
             << "summary"
             << "footer";
    QTest::newRow("export, two pages: row 22 is announced, then page 1 ends") << 23 << "export" << twoPages;
}

void TestReportEvents::shouldFireEventsInOrder()
{
    QFETCH(int, rows);
    QFETCH(QString, route);
    QFETCH(QStringList, expected);
    TempProject project;
    addEvents(*project, rows);
    ListReport r(project.table.get());
    QStringList log;
    record(r, *project, log);
    CapturingPreviewer previewer;
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("out.pdf"));
    if (route == QStringLiteral("export")) {
        PdfExportFilter filter(pdf);
        r.report.exportTo(filter);
    } else {
        if (route == QStringLiteral("print")) {
            // Prints to the same PDF path while the capturing preview is shown, as a user pressing
            // Print would.
            previewer.whileShown = [&](Report& shown) {
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
                shown.print(printer);
            };
        }
        r.report.preview();
        QCOMPARE(previewer.shown.size(), 1);
    }
    QCOMPARE(log, expected);
    // Only the pure preview route writes no file.
    QVERIFY(QFileInfo(pdf).size() > 0 || route == QStringLiteral("preview"));
}

void TestReportEvents::shouldLetTheBandHandlerSeeTheRowAndRecolourIt()
{
    TempProject project;
    addEvent(*project, QStringLiteral("A booked"), day(2024, 5, 1), at(9), 0, true, false);
    addEvent(*project, QStringLiteral("B open"), day(2024, 5, 2), at(9), 0, false, false);
    addEvent(*project, QStringLiteral("C paid"), day(2024, 5, 3), at(9), 0, true, true);
    ListReport r(project.table.get());
    const QColor green(0, 128, 0), red(255, 0, 0);
    // The handler runs for each detail row before it is printed and reads the row through the
    // table's current field, so each mark gets its own colour.
    connect(r.detail, &ReportBand::beforePrint, r.detail, [&](ReportBand*, bool&) {
        r.booked->setFontColor(project->fieldByName(ProjectTable::Booked).asBoolean() ? green : red);
    });
    const ReportPage page = r.report.prepare()[0];
    const QList<ReportCommand> names = page.byName(QStringLiteral("qrdbHandelse"));
    const QList<ReportCommand> marks = page.byName(QStringLiteral("qrdbBooked"));
    QCOMPARE(marks.size(), 3);
    const QStringList expectedNames{"A booked", "B open", "C paid"};
    const QStringList expectedMarks{"True", "False", "True"};
    const QList<QColor> expectedColours{green, red, green};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(names[i].text, expectedNames[i]);
        QCOMPARE(marks[i].text, expectedMarks[i]);
        QCOMPARE(marks[i].color, expectedColours[i]);
        // Names stay black: the recolouring reaches only the control the handler changed.
        QCOMPARE(names[i].color, QColor(Qt::black));
    }
}

void TestReportEvents::shouldLeaveTheTableOnItsRowAndTheHandlersIndex()
{
    TempProject project;
    addEvent(*project, QStringLiteral("A late"), day(2024, 5, 9), at(9), 0);
    addEvent(*project, QStringLiteral("B early"), day(2024, 5, 1), at(9), 0);
    addEvent(*project, QStringLiteral("C middle"), day(2024, 5, 5), at(9), 0);
    // The cursor is put on "B early", second in insertion order.
    project->first();
    project->next(); // "B early"
    ListReport r(project.table.get());
    connect(&r.report, &Report::beforePrint, &r.report,
            [&](Report*, bool&) { project->setIndexName(ProjectTable::StartIndex); });
    QStringList printed;
    for (const ReportCommand& c : r.report.prepare()[0].byName(QStringLiteral("qrdbHandelse")))
        printed.append(c.text);
    // The handler switches to the start index in beforePrint, before any row is read, so the rows
    // come in start-date order: 1, 5 and 9 May.
    QCOMPARE(printed, (QStringList{"B early", "C middle", "A late"}));
    // Afterwards the cursor is back on the row it was on, the index the handler set stays in
    // force, and controls are enabled again.
    QCOMPARE(project.current(), QStringLiteral("B early"));
    QCOMPARE(project->indexName(), ProjectTable::StartIndex);
    QVERIFY(!project->controlsDisabled());
}

void TestReportEvents::shouldDoNothingWhenTheReportHandlerSaysNo()
{
    TempProject project;
    addEvents(*project, 2);
    ListReport r(project.table.get());
    QStringList log;
    record(r, *project, log);
    // Connected after record, so the log entry comes before the veto, and each of the three calls
    // below stops right after the report event.
    connect(&r.report, &Report::beforePrint, &r.report,
            [](Report*, bool& printReport) { printReport = false; });
    CapturingPreviewer previewer;
    QVERIFY(r.report.prepare().isEmpty());
    r.report.preview();
    QTemporaryDir out;
    PdfExportFilter filter(out.filePath(QStringLiteral("no.pdf")));
    r.report.exportTo(filter);
    // One "report" entry each for prepare, preview and export, and no band event, since nothing is
    // laid out.
    QCOMPARE(log, (QStringList{"report", "report", "report"}));
    QVERIFY(previewer.shown.isEmpty());
    QVERIFY(!QFile::exists(filter.fileName()));
}

void TestReportEvents::shouldLayOutAgainWhenPrintingFromThePreview()
{
    // The printout reads the table as it is when Print is pressed, not as the preview showed it.
    TempProject project;
    addEvents(*project, 1);
    ListReport r(project.table.get());
    CapturingPreviewer previewer;
    QTemporaryDir out;
    QStringList printedNames;
    previewer.whileShown = [&](Report& shown) {
        addEvent(*project, QStringLiteral("E99"), day(2024, 7, 1), at(9), 0);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out.filePath(QStringLiteral("printed.pdf")));
        // Connected only inside whileShown, so it sees the second layout, made when printing, and
        // not the one the preview showed.
        connect(r.detail, &ReportBand::beforePrint, r.detail,
                [&](ReportBand*, bool&) { printedNames << project.current(); });
        shown.print(printer);
    };
    r.report.preview();
    QCOMPARE(previewer.shown.size(), 1);
    QCOMPARE(previewer.shown[0][0].byName(QStringLiteral("qrdbHandelse")).size(), 1);
    // The preview had one row. The printout, laid out again, also holds E99, which was added while
    // the preview was up.
    QCOMPARE(printedNames, (QStringList{"E01", "E99"}));
    QVERIFY(QFileInfo(out.filePath(QStringLiteral("printed.pdf"))).size() > 0);
}

void TestReportEvents::shouldShowTheProgressWindowOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("show");
    QTest::newRow("asked") << true;
    QTest::newRow("not asked") << false;
}

void TestReportEvents::shouldShowTheProgressWindowOnlyWhenAsked()
{
    QFETCH(bool, show);
    TempProject project;
    addEvents(*project, 2);
    ListReport r(project.table.get());
    r.report.setShowProgress(show);
    int seen = 0;
    // Counts visible progress dialogs each time a detail row is printed, so the two rows give 2
    // when the window is asked for and 0 when it is not.
    connect(r.detail, &ReportBand::beforePrint, r.detail, [&](ReportBand*, bool&) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QProgressDialog*>(w) && w->isVisible())
                ++seen;
        }
    });
    QTemporaryDir out;
    PdfExportFilter filter(out.filePath(QStringLiteral("p.pdf")));
    r.report.exportTo(filter);
    QCOMPARE(seen, show ? 2 : 0);
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<QProgressDialog*>(w)); // gone once the export is done
}

void TestReportEvents::shouldShowTheRealPreviewUntilItIsClosed_data()
{
    QTest::addColumn<Report::PreviewState>("state");
    QTest::newRow("maximised") << Report::PreviewState::Maximized;
    QTest::newRow("normal") << Report::PreviewState::Normal;
}

void TestReportEvents::shouldShowTheRealPreviewUntilItIsClosed()
{
    QFETCH(Report::PreviewState, state);
    TempProject project;
    addEvents(*project, 30);
    ListReport r(project.table.get());
    r.report.setPreviewInitialState(state);
    QStringList log;
    record(r, *project, log);
    bool maximised = false;
    int pages = 0;
    QTimer poll;
    // preview() blocks in the modal dialog, so this timer is what runs meanwhile. Every 20 ms it
    // looks for the visible preview dialog, checks that layout finished before the dialog opened
    // and that afterPreview has not fired, and reads the window state and page count. It then
    // rejects the dialog so preview() returns.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        QCOMPARE(dialog->objectName(), QStringLiteral("reportPreview"));
        QVERIFY(log.contains(QStringLiteral("footer")));
        QVERIFY(!log.contains(QStringLiteral("afterPreview"))); // the call is still waiting
        maximised = dialog->windowState() & Qt::WindowMaximized;
        pages = dialog->findChild<QPrintPreviewWidget*>()->pageCount();
        dialog->reject();
    });
    poll.start(20);
    r.report.preview();
    poll.stop();
    // 30 rows give two pages, in line with the 22 rows per page seen in the two-page export row.
    QCOMPARE(pages, 2);
    QCOMPARE(maximised, state == Report::PreviewState::Maximized);
    QCOMPARE(log.last(), QStringLiteral("afterPreview"));
    // The preview lays the report out once; opening the dialog does not fire beforePrint again.
    QCOMPARE(log.count(QStringLiteral("report")), 1);
}

// QTEST_MAIN builds a QApplication, which the widgets and dialogs here need, while the other
// suites use the GUI-less main.
QTEST_MAIN(TestReportEvents)
#include "tst_report_events.moc"
