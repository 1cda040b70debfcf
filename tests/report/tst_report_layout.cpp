/*
 * Tests where Report::prepare puts bands and controls, in millimetres. Most tests use the
 * ListReport fixture on A4: a title and column header on page 1 fill down to 47.0, later pages
 * start their header at 10 with a height of 6.6, and detail rows are 10.6 tall with fields 0.4
 * below the band top. The footer takes 10.6 above a 10 mm bottom margin, so the body ends at
 * 276.4. The tests cover page breaks, bands stretched by wrapped text or rich-text documents,
 * empty data sets, paper sizes, alignment, columns, and shapes, images and charts. They check the
 * ReportCommand list of each ReportPage with the near() tolerance.
 */
#include "ReportFixture.h"

#include <QtTest>

// Where bands and controls land on the pages, in millimetres from the paper's top left corner.
class TestReportLayout : public QObject
{
    Q_OBJECT

private slots:
    void shouldPlaceBandsAndControlsInMillimetres();
    void shouldPrintTheTitleOnlyOnTheFirstPageAndTheFooterOnEveryPage();
    void shouldMoveADetailBandThatDoesNotFitToTheNextPage();
    void shouldStretchTheBandWithAWrappedTextAndPushTheDocumentDown();
    void shouldContinueALongDocumentOnTheNextPages();
    void shouldMoveAMediumDocumentWholeToTheNextPage();
    void shouldPrintAnEmptyDataSetOnlyWhenAskedTo_data();
    void shouldPrintAnEmptyDataSetOnlyWhenAskedTo();
    void shouldPrintTheDetailBandOnceWithoutADataSet();
    void shouldUseThePaperOfThePageSetup_data();
    void shouldUseThePaperOfThePageSetup();
    void shouldAlignTextsOnTheirBand_data();
    void shouldAlignTextsOnTheirBand();
    void shouldFlowDetailBandsDownColumns();
    void shouldDrawShapesImagesAndChartsInTheirBoxes();
};

void TestReportLayout::shouldPlaceBandsAndControlsInMillimetres()
{
    TempProject project;
    addEvents(*project, 2);
    ListReport r(project.table.get());
    const QList<ReportPage> pages = r.report.prepare();
    QCOMPARE(pages.size(), 1);
    const ReportPage& page = pages[0];
    // A4 portrait in millimetres.
    QVERIFY(near(page.paperSize.width(), 210) && near(page.paperSize.height(), 297));

    // Title at the top margin with its line along the bottom; header below it; rows below that.
    const QList<ReportCommand> titleLine = page.byName(QStringLiteral("TitleBand"));
    QCOMPARE(titleLine.size(), 1);
    // The title band's line lies at 40.4 and runs from 25 to 200 across the page.
    QVERIFY(near(titleLine[0].line.y1(), 40.4) && near(titleLine[0].line.x1(), 25) &&
            near(titleLine[0].line.x2(), 200));
    const QList<ReportCommand> label = page.byName(QStringLiteral("QRLabel4"));
    QCOMPARE(label.size(), 1);
    // The column header label sits at 40.8, just under the title line, and has its own 8-point
    // italic font.
    QVERIFY(near(label[0].rect.left(), 95.6) && near(label[0].rect.top(), 40.8));
    QCOMPARE(label[0].font.pointSizeF(), 8.0);
    QVERIFY(label[0].font.italic());

    const QList<ReportCommand> names = page.byName(QStringLiteral("qrdbHandelse"));
    QCOMPARE(names.size(), 2);
    QCOMPARE(names[0].text, QStringLiteral("E01"));
    QCOMPARE(names[1].text, QStringLiteral("E02"));
    // The first detail band starts at 47.0 and the field sits 0.4 into it, giving 47.4; each
    // further row is 10.6 lower.
    QVERIFY(near(names[0].rect.left(), 95.6) && near(names[0].rect.top(), 47.4));
    QVERIFY(near(names[0].rect.width(), 63.7) && near(names[0].rect.height(), 4.4));
    QVERIFY(near(names[1].rect.top(), 47.4 + 10.6));
    // A field with no font of its own prints in the report's font.
    QCOMPARE(names[0].font, r.report.font());

    // The summary follows the last row; the footer sits on the bottom margin.
    const QList<ReportCommand> sumLine = page.byName(QStringLiteral("QRBand3"));
    QCOMPARE(sumLine.size(), 1);
    // The summary band starts right after two rows, at 47.0 + 21.2 = 68.2, and draws a dotted line
    // there.
    QVERIFY(near(sumLine[0].line.y1(), 47.0 + 2 * 10.6));
    QCOMPARE(sumLine[0].penStyle, Qt::DotLine);
    const QList<ReportCommand> pageNo = page.byName(QStringLiteral("QRSysData2"));
    QCOMPARE(pageNo.size(), 1);
    // The footer band starts at 297 - 10 - 10.6 = 276.4, and the page number sits 3.5 into it,
    // giving 279.9.
    QVERIFY(near(pageNo[0].rect.top(), 297 - 10 - 10.6 + 3.5));
    QCOMPARE(pageNo[0].text, QStringLiteral("1"));
}

void TestReportLayout::shouldPrintTheTitleOnlyOnTheFirstPageAndTheFooterOnEveryPage()
{
    TempProject project;
    addEvents(*project, 60);
    ListReport r(project.table.get());
    const QList<ReportPage> pages = r.report.prepare();
    // Using the room worked out in the next test, 21 rows fit on page 1 and 24 on page 2, which
    // leaves 15 of the 60 for page 3.
    QCOMPARE(pages.size(), 3);
    for (const ReportPage& page : pages) {
        // QRLabel2 belongs to the title band, so it appears on page 1 only.
        QCOMPARE(page.byName(QStringLiteral("QRLabel2")).size(), page.number == 1 ? 1 : 0);
        QCOMPARE(page.byName(QStringLiteral("QRLabel4")).size(), 1);
        const QList<ReportCommand> pageNo = page.byName(QStringLiteral("QRSysData2"));
        QCOMPARE(pageNo.size(), 1);
        QCOMPARE(pageNo[0].text, QString::number(page.number));
        QVERIFY(near(pageNo[0].rect.top(), 297 - 10 - 10.6 + 3.5));
    }
    // The column header starts pages after the first at the top margin.
    QVERIFY(near(pages[1].byName(QStringLiteral("QRLabel4"))[0].rect.top(), 10.4));
    // Every row once, in order, and the summary only on the last page.
    QStringList printed;
    // commandsOf yields pairs of page number and command across all pages.
    for (const auto& [number, c] : commandsOf(pages, QStringLiteral("qrdbHandelse")))
        printed.append(c.text);
    QCOMPARE(printed, project.names());
    QCOMPARE(commandsOf(pages, QStringLiteral("QRExpr1")).size(), 1);
    // first holds the page number: the summary prints once, on page 3.
    QCOMPARE(commandsOf(pages, QStringLiteral("QRExpr1"))[0].first, 3);
}

void TestReportLayout::shouldMoveADetailBandThatDoesNotFitToTheNextPage()
{
    // Page 1 has room for (276.4 - 47.0) / 10.6 = 21.6 rows, page 2 for (276.4 - 16.6) / 10.6 = 24.5.
    TempProject project;
    // Thirty rows: 21 on page 1 and 9 on page 2.
    addEvents(*project, 30);
    ListReport r(project.table.get());
    const QList<ReportPage> pages = r.report.prepare();
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages[0].byName(QStringLiteral("qrdbHandelse")).size(), 21);
    const QList<ReportCommand> second = pages[1].byName(QStringLiteral("qrdbHandelse"));
    QCOMPARE(second.size(), 9);
    QCOMPARE(second[0].text, QStringLiteral("E22"));
    // Page 2 has no title, so the first row begins below the 6.6 mm header at 16.6, and its field
    // sits at 17.0.
    QVERIFY(near(second[0].rect.top(), 10 + 6.6 + 0.4));
    const double bodyBottom = 297 - 10 - 10.6;
    const QList<ReportCommand> first = pages[0].byName(QStringLiteral("qrdbHandelse"));
    // Row 21's band runs from 47 + 20 × 10.6 = 259.0 to 269.6, which fits; a 22nd would end at
    // 280.2, past 276.4.
    QVERIFY(first.last().rect.top() - 0.4 + 10.6 <= bodyBottom);
}

void TestReportLayout::shouldStretchTheBandWithAWrappedTextAndPushTheDocumentDown()
{
    TempProject project;
    const QString longName = QStringLiteral("A guided walk through the old town and harbour");
    // The event has cost 0 and a one-line rich-text document, printed as "Note 1".
    addEvent(*project, longName, day(2024, 5, 2), at(9), 0, false, false,
             rtfLines(1, QStringLiteral("Note")));
    addEvents(*project, 1);
    ListReport r(project.table.get());
    const QList<ReportPage> pages = r.report.prepare();
    const QList<ReportCommand> names = pages[0].byName(QStringLiteral("qrdbHandelse"));
    QCOMPARE(names.size(), 2);
    QCOMPARE(names[0].text, longName);
    QVERIFY(names[0].flags & Qt::TextWordWrap);
    // This is how much the wrapped name grew beyond one 4.4 mm line.
    const double grown = names[0].rect.height() - 4.4;
    QVERIFY2(grown > 3, qPrintable(QString::number(names[0].rect.height())));
    QVERIFY(near(names[0].rect.width(), 63.7));

    const QList<ReportCommand> docs = pages[0].byName(QStringLiteral("QRDBRichText1"));
    QCOMPARE(docs[0].kind, ReportCommand::Kind::RichText);
    QCOMPARE(docs[0].text, QStringLiteral("Note 1"));
    // The document sits 5.5 below the band top and is pushed down by the name's growth.
    QVERIFY(near(docs[0].rect.top(), names[0].rect.top() - 0.4 + 5.5 + grown));
    // The document's box starts 2.2 tall.
    const double docGrowth = docs[0].rect.height() - 2.2;
    QVERIFY(docGrowth > 1);
    // The next row starts below both.
    QVERIFY(near(names[1].rect.top(), names[0].rect.top() + 10.6 + grown + docGrowth));
}

void TestReportLayout::shouldContinueALongDocumentOnTheNextPages()
{
    TempProject project;
    addEvents(*project, 3);
    // A 150-line document is added after three short rows; the test expects it on three or more
    // pages.
    addEvent(*project, QStringLiteral("Z long"), day(2024, 6, 1), at(9), 0, false, false,
             rtfLines(150, QStringLiteral("Line")));
    ListReport r(project.table.get());
    const QList<ReportPage> pages = r.report.prepare();
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));

    // The band starts right after the three short rows, and its document runs over the pages:
    // every line once, in order, each part within the body of its page.
    const QList<ReportCommand> names = pages[0].byName(QStringLiteral("qrdbHandelse"));
    QCOMPARE(names.last().text, QStringLiteral("Z long"));
    // After three rows, the long row's field sits at 47.4 + 31.8 = 79.2.
    QVERIFY(near(names.last().rect.top(), 47.4 + 3 * 10.6));
    const auto parts = commandsOf(pages, QStringLiteral("QRDBRichText1"));
    QStringList lines;
    int lastPage = 0;
    for (const auto& [number, c] : parts) {
        // Parts that print no text add no lines.
        if (!c.text.isEmpty())
            lines += c.text.split(QLatin1Char('\n'));
        // The 1e-6 allows for floating-point error at the body's bottom edge of 276.4.
        QVERIFY(c.rect.bottom() <= 297 - 10 - 10.6 + 1e-6);
        // The first part on each later page starts right at 16.6, under the header, without the
        // 0.4 field offset.
        if (number > 1 && number != lastPage)
            QVERIFY(near(c.rect.top(), 10 + 6.6)); // a continuation starts below the column header
        lastPage = number;
    }
    QStringList expected;
    for (int i = 1; i <= 150; ++i)
        expected.append(QStringLiteral("Line %1").arg(i));
    QCOMPARE(lines, expected);
    // The document's last part is on the last page.
    QCOMPARE(lastPage, pages.size());
    // The footer still prints once on each page while the document runs on.
    QCOMPARE(commandsOf(pages, QStringLiteral("QRSysData2")).size(), pages.size());
    // The summary follows the end of the document on the last page.
    const auto sum = commandsOf(pages, QStringLiteral("QRExpr1"));
    QCOMPARE(sum.size(), 1);
    QCOMPARE(sum[0].first, pages.size());
    // The summary is placed below the end of the document's last part.
    QVERIFY(sum[0].second.rect.top() > parts.last().second.rect.bottom());
}

void TestReportLayout::shouldMoveAMediumDocumentWholeToTheNextPage()
{
    TempProject project;
    // Fifteen rows end at 47 + 15 × 10.6 = 206.0, leaving 70.4 mm of body; the 30-line document is
    // expected to start whole on page 2 rather than split there.
    addEvents(*project, 15);
    addEvent(*project, QStringLiteral("Z medium"), day(2024, 6, 1), at(9), 0, false, false,
             rtfLines(30, QStringLiteral("Line")));
    ListReport r(project.table.get());
    const QList<ReportPage> pages = r.report.prepare();
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages[0].byName(QStringLiteral("qrdbHandelse")).size(), 15);
    // Each of the 15 short rows prints its own rich-text command.
    QCOMPARE(pages[0].byName(QStringLiteral("QRDBRichText1")).size(), 15);
    const QList<ReportCommand> moved = pages[1].byName(QStringLiteral("QRDBRichText1"));
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved[0].text.split(QLatin1Char('\n')).size(), 30);
    QVERIFY(near(pages[1].byName(QStringLiteral("qrdbHandelse"))[0].rect.top(), 10 + 6.6 + 0.4));
}

void TestReportLayout::shouldPrintAnEmptyDataSetOnlyWhenAskedTo_data()
{
    QTest::addColumn<bool>("printIfEmpty");
    QTest::addColumn<bool>("filtered");
    QTest::newRow("empty table, print") << true << false;
    QTest::newRow("empty table, no print") << false << false;
    QTest::newRow("every row filtered out, print") << true << true;
    QTest::newRow("every row filtered out, no print") << false << true;
}

void TestReportLayout::shouldPrintAnEmptyDataSetOnlyWhenAskedTo()
{
    QFETCH(bool, printIfEmpty);
    QFETCH(bool, filtered);
    TempProject project;
    if (filtered) {
        addEvents(*project, 3);
        // No event starts after 2030, so the filter leaves no row.
        project->setFilter(QStringLiteral("\"Start date\" > '1/1/2030'"));
        project->setFiltered(true);
    }
    ListReport r(project.table.get());
    r.report.setPrintIfEmpty(printIfEmpty);
    const QList<ReportPage> pages = r.report.prepare();
    if (!printIfEmpty) {
        // If printing an empty set is not asked for, prepare returns no pages at all.
        QVERIFY(pages.isEmpty());
        return;
    }
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages[0].byName(QStringLiteral("QRLabel2")).size(), 1);
    QCOMPARE(pages[0].byName(QStringLiteral("QRLabel4")).size(), 1);
    QCOMPARE(pages[0].byName(QStringLiteral("qrdbHandelse")).size(), 0);
    const QList<ReportCommand> sum = pages[0].byName(QStringLiteral("QRExpr1"));
    QCOMPARE(sum.size(), 1);
    QCOMPARE(sum[0].text, QStringLiteral("$0.00"));
    // With no rows, the summary takes the place where the first row would go: 47.0 plus its 3.5
    // offset.
    QVERIFY(near(sum[0].rect.top(), 47.0 + 3.5));
    QCOMPARE(pages[0].byName(QStringLiteral("QRSysData2")).size(), 1);
}

void TestReportLayout::shouldPrintTheDetailBandOnceWithoutADataSet()
{
    // A report over one event without a data set of its own: its fields read the table's
    // current row; the title once, the detail once, the footer on every page.
    TempProject project;
    addEvents(*project, 3);
    // first then next leaves the table on its second row, E02.
    project->first();
    project->next();
    ListReport r(project.table.get());
    // Without a data set the detail band prints once, with its fields reading the table's current
    // row.
    r.report.setDataSet(nullptr);
    // Prepare is called twice, and the second run must still print that single row.
    QCOMPARE(r.report.prepare().size(), 1);
    const QList<ReportPage> pages = r.report.prepare();
    QCOMPARE(pages[0].byName(QStringLiteral("qrdbHandelse")).size(), 1);
    QCOMPARE(pages[0].byName(QStringLiteral("qrdbHandelse"))[0].text, QStringLiteral("E02"));
    r.report.setPrintIfEmpty(false);
    // Even without a data set, turning off printIfEmpty gives no pages.
    QVERIFY(r.report.prepare().isEmpty());
}

void TestReportLayout::shouldUseThePaperOfThePageSetup_data()
{
    QTest::addColumn<PaperSize>("paper");
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    QTest::addColumn<QSizeF>("size");
    QTest::newRow("A4 portrait") << PaperSize::A4 << QPageLayout::Portrait << QSizeF(210, 297);
    QTest::newRow("A4 landscape") << PaperSize::A4 << QPageLayout::Landscape << QSizeF(297, 210);
    // Letter paper is 8.5 by 11 inches, which is 215.9 by 279.4 mm.
    QTest::newRow("Letter portrait") << PaperSize::Letter << QPageLayout::Portrait << QSizeF(215.9, 279.4);
    QTest::newRow("Letter landscape") << PaperSize::Letter << QPageLayout::Landscape << QSizeF(279.4, 215.9);
}

void TestReportLayout::shouldUseThePaperOfThePageSetup()
{
    QFETCH(PaperSize, paper);
    QFETCH(QPageLayout::Orientation, orientation);
    QFETCH(QSizeF, size);
    TempProject project;
    addEvents(*project, 1);
    ListReport r(project.table.get());
    r.report.page().paperSize = paper;
    r.report.page().orientation = orientation;
    const QList<ReportPage> pages = r.report.prepare();
    QVERIFY(near(pages[0].paperSize.width(), size.width(), 0.1));
    QVERIFY(near(pages[0].paperSize.height(), size.height(), 0.1));
    // The footer on the bottom margin, the title line across the width between the margins.
    QVERIFY(
        near(pages[0].byName(QStringLiteral("QRSysData2"))[0].rect.top(), size.height() - 20.6 + 3.5, 0.1));
    // The title line ends at the right margin, 10 mm from the paper's edge.
    QVERIFY(near(pages[0].byName(QStringLiteral("TitleBand"))[0].line.x2(), size.width() - 10, 0.1));
}

void TestReportLayout::shouldAlignTextsOnTheirBand_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("toBand");
    QTest::addColumn<double>("left");  // expected left edge, mm from the band's left edge; < 0: not checked
    QTest::addColumn<double>("right"); // expected right edge; < 0: not checked
    // The label's box is 40 to 70 mm on the band; aligned within its own box, the text starts at
    // 40 or ends at 70.
    QTest::newRow("left, own place") << int(Qt::AlignLeft) << false << 40.0 << -1.0;
    QTest::newRow("right, own box") << int(Qt::AlignRight) << false << -1.0 << 70.0;
    QTest::newRow("left on the band") << int(Qt::AlignLeft) << true << 0.0 << -1.0;
    // With a 25 mm left margin and a 10 mm right one, the band spans 25 to 200, 175 wide, so band
    // alignment puts the text at 0 or at 175 from the band's left.
    QTest::newRow("right on the band") << int(Qt::AlignRight) << true << -1.0 << 175.0;
}

void TestReportLayout::shouldAlignTextsOnTheirBand()
{
    QFETCH(int, alignment);
    QFETCH(bool, toBand);
    QFETCH(double, left);
    QFETCH(double, right);
    Report report;
    report.setPrintIfEmpty(true);
    report.page().leftMargin = 25;
    auto* band = new ReportBand(ReportBand::Type::Title, &report);
    auto* label = new ReportLabel(band);
    label->setObjectName(QStringLiteral("label"));
    label->setCaption(QStringLiteral("Printed"));
    label->setGeometry(40, 1, 30, 4.4);
    label->setAlignment(Qt::Alignment(alignment));
    label->setAlignToBand(toBand);
    const ReportCommand c = report.prepare()[0].byName(QStringLiteral("label"))[0];
    // Auto-sized: as wide as the text, well under the box.
    QVERIFY(c.rect.width() > 8 && c.rect.width() < 20);
    if (left >= 0)
        QVERIFY(near(c.rect.left(), 25 + left));
    if (right >= 0)
        QVERIFY(near(c.rect.right(), 25 + right));

    // Centred on the band: the same room on both sides.
    label->setAlignment(Qt::AlignHCenter);
    label->setAlignToBand(true);
    const ReportCommand centred = report.prepare()[0].byName(QStringLiteral("label"))[0];
    // The room left of the text (left - 25) must equal the room right of it (200 - right).
    QVERIFY(near(centred.rect.left() - 25, 200 - centred.rect.right()));
}

void TestReportLayout::shouldFlowDetailBandsDownColumns()
{
    TempProject project;
    addEvents(*project, 30);
    Report report;
    report.setDataSet(project.table.get());
    // Two columns with 10 mm between them.
    report.page().columns = 2;
    report.page().columnSpace = 10;
    auto* detail = new ReportBand(ReportBand::Type::Detail, &report);
    detail->setHeight(20);
    auto* name = new ReportDbText(detail);
    name->setObjectName(QStringLiteral("name"));
    name->setDataSet(project.table.get());
    name->setDataField(ProjectTable::Event);
    name->setGeometry(1, 1, 40, 5);
    // 277 mm of body: 13 rows a column, 26 a page.
    const QList<ReportPage> pages = report.prepare();
    QCOMPARE(pages.size(), 2);
    const QList<ReportCommand> first = pages[0].byName(QStringLiteral("name"));
    QCOMPARE(first.size(), 26);
    // The 13th row is the last in column one: its top is 10 + 12 × 20 + 1 = 251, and its left is
    // 10 + 1.
    QVERIFY(near(first[12].rect.left(), 11) && near(first[12].rect.top(), 10 + 12 * 20 + 1));
    QCOMPARE(first[13].text, QStringLiteral("E14"));
    // Each column is (210 - 20 - 10) / 2 = 90 wide, so column two starts at 10 + 90 + 10, and the
    // field sits at 111.
    QVERIFY(near(first[13].rect.left(), 10 + 90 + 10 + 1) && near(first[13].rect.top(), 11));
    QCOMPARE(pages[1].byName(QStringLiteral("name")).size(), 4);
}

void TestReportLayout::shouldDrawShapesImagesAndChartsInTheirBoxes()
{
    Report report;
    report.setPrintIfEmpty(true);
    auto* band = new ReportBand(ReportBand::Type::Title, &report);
    band->setHeight(40);
    auto* line = new ReportShape(band);
    line->setObjectName(QStringLiteral("line"));
    // The line is drawn through the middle of its 1.6 mm box, at 22.2 + 0.8 = 23.0, from 85.7 to
    // 85.7 + 6.6 = 92.3, all offset by the 10 mm margins.
    line->setGeometry(85.7, 22.2, 6.6, 1.6);
    line->setPenWidth(2);
    auto* image = new ReportImage(band);
    image->setObjectName(QStringLiteral("logo"));
    image->setGeometry(2.6, 2.6, 50, 25.9);
    auto* empty = new ReportImage(band);
    // This image has no picture and no geometry, and no command is expected for it.
    empty->setObjectName(QStringLiteral("empty"));
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    image->setPicture(picture);
    // The chart belongs to the report, not a band, so its box is taken as is, without the margin
    // offset.
    auto* chart = new ReportChart(&report);
    chart->setObjectName(QStringLiteral("chart"));
    chart->setGeometry(11.2, 38.7, 274.8, 160.1);
    QList<QRectF> told;
    // The printing signal reports the whole paper and the chart's box; both are collected to check
    // them below.
    connect(chart, &ReportChart::printing, chart,
            [&](ReportChart* sender, const QRectF& paper, const QRectF& box) {
                QCOMPARE(sender, chart);
                told << paper << box;
            });

    const ReportPage page = report.prepare()[0];
    const ReportCommand l = page.byName(QStringLiteral("line"))[0];
    QCOMPARE(l.kind, ReportCommand::Kind::Line);
    QVERIFY(near(l.line.y1(), 10 + 23.0) && near(l.line.y2(), 10 + 23.0));
    QVERIFY(near(l.line.x1(), 10 + 85.7) && near(l.line.x2(), 10 + 92.3));
    // A 2-pixel pen counts at 96 pixels per inch: 2 × 25.4 / 96 ≈ 0.53 mm.
    QVERIFY(near(l.penWidth, 2 * 25.4 / 96));
    const ReportCommand i = page.byName(QStringLiteral("logo"))[0];
    QCOMPARE(i.kind, ReportCommand::Kind::Image);
    // The image box 2.6, 2.6 is moved by the 10 mm margins to 12.6, 12.6.
    QCOMPARE(i.rect, QRectF(12.6, 12.6, 50, 25.9));
    QCOMPARE(i.image.size(), QSize(20, 10));
    QVERIFY(page.byName(QStringLiteral("empty")).isEmpty());
    const ReportCommand c = page.byName(QStringLiteral("chart"))[0];
    QCOMPARE(c.kind, ReportCommand::Kind::Chart);
    QCOMPARE(c.chart, &chart->chart());
    QCOMPARE(c.rect, QRectF(11.2, 38.7, 274.8, 160.1));
    QCOMPARE(told.size(), 2);
    QCOMPARE(told[0], QRectF(0, 0, 210, 297));
    QCOMPARE(told[1], c.rect);

    // A picture file that cannot be read: an error naming it, the old picture stays.
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("Logo.bmp"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    try {
        image->loadFromFile(bad);
        QFAIL("no error for a file that is not a picture");
    } catch (const Exception& e) {
        QVERIFY2(e.message().contains(bad), qPrintable(e.message()));
    }
    // The failed load leaves the earlier 20 × 10 picture in place.
    QCOMPARE(image->picture().size(), QSize(20, 10));
}

QTEST_MAIN(TestReportLayout)
#include "tst_report_layout.moc"
