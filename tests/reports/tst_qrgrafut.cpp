// Scenario tests of the plan graph report, printed from the scheduling window's Print menu:
// the bars of the selected events (colours, rows, time axis), the title band, the paper, and
// the project table as the report leaves it.

#include "tests/schedule/tst_schemal_fixture.h"

#include "platform/chart/ChartPainter.h"
#include "platform/os/Shell.h"
#include "platform/report/Report.h"
#include "platform/report/ReportGraphicControls.h"
#include "platform/report/ReportMetrics.h"
#include "platform/report/ReportPreview.h"
#include "reports/PlanUtskrift.h"
#include "reports/qrGrafUt.h"
#include "tests/support/FakeShell.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestMain.h"
#include "tests/support/WhenShown.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>

#include <cmath>

namespace {

using F = SchemalFixture;

constexpr int kDpi = 50;

// The graph report's chart as it went on the page: its bars and where they were drawn.
struct ChartShot
{
    QList<GanttSeries::Point> bars;
    QSizeF paper;                    // mm
    QRectF chartRect;                // mm from the paper's top left corner
    QRectF plot;                     // mm: the area inside the axes
    QList<QPointF> middles;          // mm: the middle of each bar, in the series' order
    double barHalfHeight = 0;        // mm
    double timeFrom = 0, timeTo = 0; // the time axis
    // The project table when the report began its layout, and once the chart was filled.
    QString indexBefore, indexAfter;
    QString eventBefore, eventAfter;
};

// Keeps the pages the preview would show instead of showing them.
class PreviewPages : public ReportPreviewer
{
public:
    PreviewPages() { ReportPreviewer::setInstance(this); }
    ~PreviewPages() override { ReportPreviewer::setInstance(nullptr); }
    void show(Report&, const QList<ReportPage>& pages) override { shown << pages; }
    QList<QList<ReportPage>> shown;
};

QString currentEvent(Table& table)
{
    return table.fieldByName(ProjectTable::Event).asString();
}

// A project whose plan is printed through the Print menu, with the graph report watched while
// it is laid out.
struct GraphTrip
{
    SchemalFixture f;
    FakeShell shell;
    PreviewPages previews;
    TfmSchemal* w = nullptr;
    QList<ChartShot> shots;

    GraphTrip()
    {
        setShell(&shell);
        f.createProject();
    }
    ~GraphTrip() { setShell(nullptr); }

    void add(const QString& name, const QDate& start, bool booked = false, bool paid = false,
             int startHour = 9, int endHour = 17)
    {
        const DateTime s = DateTimeUtil::fromQDate(start);
        f.addEvent(name, s + F::at(startHour, 0), s + F::at(endHour, 30), QString(), booked, paid);
    }

    // The scheduling window as the main window shows it: fmSchemal while it is open.
    TfmSchemal* open()
    {
        w = f.open();
        fmSchemal = w;
        return w;
    }

    // Chooses an entry of the Print menu, then item (0 List, 1 Graphic, 2 both) and the range,
    // and OK.
    void print(QAction* entry, int item, const QDate& from, const QDate& to)
    {
        whenShown<TfmPlanutskrift>([this, item, from, to](TfmPlanutskrift* d) {
            watch(fmqrGrafUt);
            d->setItemIndex(item);
            d->dtpFrom->setValue(DateTimeUtil::fromQDate(from));
            d->dtpTom->setValue(DateTimeUtil::fromQDate(to));
            d->btnOK->click();
            if (d->isVisible())
                d->btnAvbryt->click();
        });
        entry->trigger();
    }

    // The graph alone to a PDF file at path, answering No to the question that follows.
    void exportGraph(const QString& path, const QDate& from, const QDate& to)
    {
        f.dialogs.answerFile(path);
        f.dialogs.answerConfirm(false);
        print(w->mnPdf, 1, from, to);
    }

    void watch(TfmqrGrafUt* form)
    {
        Table* table = fmSchemal->dbSchedule;
        QObject::connect(form->qrGrafUt, &Report::beforePrint, form, [this, table](Report*, bool&) {
            shots.append(ChartShot{});
            shots.last().indexBefore = table->indexName();
            shots.last().eventBefore = currentEvent(*table);
        });
        // Connected after the report's own handler, so the series is filled by now.
        QObject::connect(form->QRChart1, &ReportChart::printing, form,
                         [this, table](ReportChart* sender, const QRectF& paper, const QRectF& box) {
                             ChartShot& s = shots.last();
                             Chart& chart = sender->chart();
                             ChartPainter painter(chart);
                             painter.setGeometry(box, ReportMetrics::pixelMm);
                             const GanttSeries& series = chart.series();
                             for (int i = 0; i < series.count(); ++i) {
                                 s.bars << series.point(i);
                                 s.middles
                                     << painter.toPixel((series.start(i) + series.end(i)) / 2, series.y(i));
                             }
                             s.paper = paper.size();
                             s.chartRect = box;
                             s.plot = painter.plotRect();
                             s.barHalfHeight = series.barHalfHeight() * ReportMetrics::pixelMm;
                             s.timeFrom = chart.bottomAxis().minimum();
                             s.timeTo = chart.bottomAxis().maximum();
                             s.indexAfter = table->indexName();
                             s.eventAfter = currentEvent(*table);
                         });
    }
};


// The first page of a PDF at kDpi.
QImage rasterise(const QString& path)
{
    const QString stem = path + QStringLiteral("-page");
    PdfTools::run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(kDpi),
                                     QStringLiteral("-singlefile"), path, stem});
    return QImage(stem + QStringLiteral(".png"));
}

// The pixel of the rasterised page that covers a spot (mm).
QPoint pixelAt(const QPointF& mm)
{
    const QPointF px = mm * kDpi / 25.4;
    return QPoint(int(std::floor(px.x())), int(std::floor(px.y())));
}

// A bar's colour as it shows on white paper: 37 % of white through it.
QColor onWhite(quint32 colorRef)
{
    const QColor c = fromColorRef(colorRef);
    const auto mix = [](int channel) { return int(channel * 0.63 + 255 * 0.37 + 0.5); };
    return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
}

bool looksLike(const QColor& seen, const QColor& expected)
{
    return qAbs(seen.red() - expected.red()) <= 20 && qAbs(seen.green() - expected.green()) <= 20 &&
           qAbs(seen.blue() - expected.blue()) <= 20;
}

// How many of five spots along the middle of a bar (below the row's grid line) have colour.
int spotsOfColour(const QImage& page, const ChartShot& shot, int bar, const QColor& colour)
{
    const QPointF middle = shot.middles.at(bar);
    const GanttSeries::Point& p = shot.bars.at(bar);
    const double barWidthMm = (p.end - p.start) / (shot.timeTo - shot.timeFrom) * shot.plot.width();
    int hits = 0;
    for (int k = -2; k <= 2; ++k) {
        const QPointF spot(middle.x() + k * barWidthMm * 0.15, middle.y() + shot.barHalfHeight / 2);
        hits += looksLike(page.pixelColor(pixelAt(spot)), colour) ? 1 : 0;
    }
    return hits;
}

// The pixels of colour in an area of the page (mm).
int pixelsOfColour(const QImage& page, const QRectF& mm, const QColor& colour)
{
    const QRect px = QRect(pixelAt(mm.topLeft()), pixelAt(mm.bottomRight())) & page.rect();
    int n = 0;
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            n += looksLike(page.pixelColor(x, y), colour) ? 1 : 0;
    return n;
}

bool near(double a, double b, double tolerance = 0.05)
{
    return qAbs(a - b) < tolerance;
}

const quint32 kYellow = 0x00FFFF;
const quint32 kBlue = 0xFF0000;
const quint32 kGreen = 0x008000;

} // namespace

class TestQrGrafUt : public QObject
{
    Q_OBJECT
private slots:
    void init() { CountryCode = QStringLiteral("SE"); }
    void cleanup()
    {
        CountryCode.clear();
        ProjectsDir.clear();
    }
    void shouldColourTheBarsByBookedAndPaid();
    void shouldDrawOneRowPerEventInStartOrderOverTheirTime();
    void shouldLabelEachInstantOfTheTimeAxisOnce_data();
    void shouldLabelEachInstantOfTheTimeAxisOnce();
    void shouldPrintTheTitleBandAndAnEmptyChartWhenNothingIsSelected();
    void shouldLeaveRowsPastThirtyBelowTheAxis();
    void shouldUseLetterLandscapeForTheUnitedStates();
    void shouldLeaveTheTableOnItsIndexAndEvent_data();
    void shouldLeaveTheTableOnItsIndexAndEvent();
    void shouldPlaceTheTitleAndTheChartInMillimetres_data();
    void shouldPlaceTheTitleAndTheChartInMillimetres();
    void shouldFillTheTitleAndShowTheKeyInTheBarsColours();
    void shouldPrintWithoutALogoThatCannotBeRead();
};

void TestQrGrafUt::shouldColourTheBarsByBookedAndPaid()
{
    GraphTrip t;
    t.add(QStringLiteral("Planned"), QDate(2024, 6, 2));
    t.add(QStringLiteral("Booked"), QDate(2024, 6, 3), true, false);
    t.add(QStringLiteral("Paid"), QDate(2024, 6, 4), false, true);
    t.add(QStringLiteral("Booked and paid"), QDate(2024, 6, 5), true, true);
    t.open();
    const QString path = t.f.folder() + QStringLiteral("/colours.pdf");
    t.exportGraph(path, QDate(2024, 6, 1), QDate(2024, 6, 30));
    QCOMPARE(t.shots.size(), 1);
    const ChartShot& shot = t.shots[0];
    const quint32 expected[] = {kYellow, kBlue, kGreen, kGreen};
    QCOMPARE(shot.bars.size(), 4);
    const QImage page = rasterise(path);
    QVERIFY(!page.isNull());
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(shot.bars[i].color, expected[i]);
        const QColor colour = onWhite(expected[i]);
        const QColor seen = page.pixelColor(pixelAt(shot.middles[i] + QPointF(0, shot.barHalfHeight / 2)));
        QVERIFY2(
            spotsOfColour(page, shot, i, colour) >= 3,
            qPrintable(QStringLiteral("bar %1: %2, expected %3").arg(i).arg(seen.name(), colour.name())));
    }
}

void TestQrGrafUt::shouldDrawOneRowPerEventInStartOrderOverTheirTime()
{
    GraphTrip t;
    t.add(QStringLiteral("Museum"), QDate(2024, 6, 8), false, false, 13, 15);
    t.add(QStringLiteral("Before the range"), QDate(2024, 5, 31));
    t.add(QStringLiteral("Breakfast"), QDate(2024, 6, 8), false, false, 7, 8);
    t.add(QStringLiteral("Ferry"), QDate(2024, 6, 3), false, false, 10, 12);
    t.add(QStringLiteral("After the range"), QDate(2024, 6, 21));
    t.add(QStringLiteral("Hike"), QDate(2024, 6, 15), false, false, 8, 18);
    t.open();
    const QString path = t.f.folder() + QStringLiteral("/order.pdf");
    t.exportGraph(path, QDate(2024, 6, 1), QDate(2024, 6, 20));
    QCOMPARE(t.shots.size(), 1);
    const ChartShot& shot = t.shots[0];
    const QStringList inStartOrder = {QStringLiteral("Ferry"), QStringLiteral("Breakfast"),
                                      QStringLiteral("Museum"), QStringLiteral("Hike")};
    QCOMPARE(shot.bars.size(), inStartOrder.size());
    for (int k = 0; k < inStartOrder.size(); ++k) {
        QCOMPARE(shot.bars[k].label, inStartOrder[k]);
        QCOMPARE(shot.bars[k].y, double(k + 1));
        // Row k + 1 lies lower on the page than row k.
        if (k > 0)
            QVERIFY(shot.middles[k].y() > shot.middles[k - 1].y());
    }
    const DateTime ferry = F::day(6, 3);
    QCOMPARE(shot.bars[0].start, ferry + F::at(10, 0));
    QCOMPARE(shot.bars[0].end, ferry + F::at(12, 30));
    // The time axis runs from the first start to the last end, with no empty time around them.
    QCOMPARE(shot.timeFrom, ferry + F::at(10, 0));
    QCOMPARE(shot.timeTo, F::day(6, 15) + F::at(18, 30));
    QVERIFY(near(shot.middles[0].x() - (shot.bars[0].end - shot.bars[0].start) / 2 /
                                           (shot.timeTo - shot.timeFrom) * shot.plot.width(),
                 shot.plot.left(), 0.01));
    // The names go beside their rows.
    const QString text = PdfTools::text(path);
    for (const QString& name : inStartOrder)
        QVERIFY2(text.contains(name), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("range")));
}

void TestQrGrafUt::shouldLabelEachInstantOfTheTimeAxisOnce_data()
{
    QTest::addColumn<QList<QDate>>("days"); // an event from 9:00 to 17:30 on each
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("over days") << QList<QDate>{QDate(2024, 6, 2), QDate(2024, 6, 5)}
                               << QStringList{QStringLiteral("6/3/2024"), QStringLiteral("6/4/2024"),
                                              QStringLiteral("6/5/2024")};
    QTest::newRow("within a day") << QList<QDate>{QDate(2024, 6, 5)}
                                  << QStringList{QStringLiteral("6/5/2024 9:00 AM"),
                                                 QStringLiteral("6/5/2024 1:00 PM"),
                                                 QStringLiteral("6/5/2024 5:00 PM")};
}

void TestQrGrafUt::shouldLabelEachInstantOfTheTimeAxisOnce()
{
    QFETCH(QList<QDate>, days);
    QFETCH(QStringList, labels);
    GraphTrip t;
    for (const QDate& day : days)
        t.add(QStringLiteral("Event on %1").arg(day.day()), day);
    t.open();
    const QString path = t.f.folder() + QStringLiteral("/labels.pdf");
    t.exportGraph(path, QDate(2024, 6, 1), QDate(2024, 6, 30));
    const QString text = PdfTools::text(path);
    for (const QString& label : labels)
        QVERIFY2(text.count(label) == 1, qPrintable(label + QStringLiteral(" in\n") + text));
}

void TestQrGrafUt::shouldPrintTheTitleBandAndAnEmptyChartWhenNothingIsSelected()
{
    GraphTrip t;
    t.add(QStringLiteral("Paid in July"), QDate(2024, 7, 2), false, true);
    t.add(QStringLiteral("Planned in July"), QDate(2024, 7, 3));
    t.open();
    const QString path = t.f.folder() + QStringLiteral("/empty.pdf");
    t.exportGraph(path, QDate(2024, 6, 1), QDate(2024, 6, 30));
    QCOMPARE(t.shots.size(), 1);
    const ChartShot& shot = t.shots[0];
    QVERIFY(shot.bars.isEmpty());
    const QString info = PdfTools::info(path);
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    const QString text = PdfTools::text(path);
    for (const char* title : {"Ferngrove", "yellow = planned", "blue = booked", "green = paid",
                              "(Empty timespace in beginning and end not shown in graph)", "Printed",
                              "6/1/2024", "6/30/2024", "Trip"})
        QVERIFY2(text.contains(QLatin1String(title)), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("July")));
    const QImage page = rasterise(path);
    QVERIFY(!page.isNull());
    for (quint32 colour : {kYellow, kBlue, kGreen})
        QCOMPARE(pixelsOfColour(page, shot.chartRect, onWhite(colour)), 0);
    // The chart is there: its frame darkens the box's edge.
    QVERIFY(qGray(page.pixel(pixelAt(QPointF(shot.chartRect.center().x(), shot.chartRect.top() + 0.2)))) <
            160);
}

void TestQrGrafUt::shouldLeaveRowsPastThirtyBelowTheAxis()
{
    GraphTrip t;
    // 32 events, two a day; the last two are paid, the others only planned.
    for (int i = 1; i <= 32; ++i)
        t.add(QStringLiteral("Stop %1").arg(i, 2, 10, QLatin1Char('0')),
              QDate(2024, 6, 1).addDays((i - 1) / 2), false, i > 30, i % 2 ? 8 : 13, i % 2 ? 11 : 16);
    t.open();
    const QString path = t.f.folder() + QStringLiteral("/many.pdf");
    t.exportGraph(path, QDate(2024, 6, 1), QDate(2024, 6, 30));
    QCOMPARE(t.shots.size(), 1);
    const ChartShot& shot = t.shots[0];
    QCOMPARE(shot.bars.size(), 32);
    QCOMPARE(shot.bars[31].y, 32.0);
    // Row 30 sits on the axis's end; rows 31 and 32 fall below it.
    QVERIFY(near(shot.middles[29].y(), shot.plot.bottom(), 0.01));
    QVERIFY(shot.middles[30].y() > shot.plot.bottom());
    const QImage page = rasterise(path);
    QVERIFY(!page.isNull());
    QVERIFY(pixelsOfColour(page, shot.chartRect, onWhite(kYellow)) > 0);
    QCOMPARE(pixelsOfColour(page, shot.chartRect, onWhite(kGreen)), 0);
    const QString text = PdfTools::text(path);
    QVERIFY2(text.contains(QStringLiteral("Stop 30")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Stop 31")));
    QVERIFY(!text.contains(QStringLiteral("Stop 32")));
}

void TestQrGrafUt::shouldUseLetterLandscapeForTheUnitedStates()
{
    CountryCode = QStringLiteral("US");
    GraphTrip t;
    t.add(QStringLiteral("Alpha"), QDate(2024, 6, 5), true);
    t.open();
    const QString path = t.f.folder() + QStringLiteral("/us.pdf");
    t.exportGraph(path, QDate(2024, 6, 1), QDate(2024, 6, 30));
    const QString info = PdfTools::info(path);
    QVERIFY2(info.contains(QStringLiteral("792 x 612")), qPrintable(info));
    QCOMPARE(t.shots.size(), 1);
    QVERIFY(near(t.shots[0].paper.width(), 279.4) && near(t.shots[0].paper.height(), 215.9));
    // The chart keeps its place and size and so reaches past the paper's right edge.
    QCOMPARE(t.shots[0].chartRect, QRectF(11.2, 38.7, 274.8, 160.1));
    QVERIFY(t.shots[0].chartRect.right() > t.shots[0].paper.width());
}

void TestQrGrafUt::shouldLeaveTheTableOnItsIndexAndEvent_data()
{
    // The dialog's filter makes the first event of the index in force current.
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("index"); // the index the window's table is on before printing
    QTest::addColumn<QString>("event"); // the event the graph report finds current
    QTest::newRow("primary index (names)") << 1 << QString() << QStringLiteral("Aquarium");
    QTest::newRow("Start index") << 1 << QStringLiteral("Start") << QStringLiteral("Harbour");
    // The list report's layout puts the table on "Start", and its export leaves it there.
    QTest::newRow("after the list") << 2 << QString() << QStringLiteral("Aquarium");
}

void TestQrGrafUt::shouldLeaveTheTableOnItsIndexAndEvent()
{
    QFETCH(int, item);
    QFETCH(QString, index);
    QFETCH(QString, event);
    GraphTrip t;
    t.add(QStringLiteral("Aquarium"), QDate(2024, 6, 5));
    t.add(QStringLiteral("Zoo"), QDate(2024, 6, 20));
    t.add(QStringLiteral("Market"), QDate(2024, 6, 12));
    t.add(QStringLiteral("Harbour"), QDate(2024, 6, 1));
    TfmSchemal* w = t.open();
    w->dbSchedule->setIndexName(index);
    for (int i = 0; i < (item == 2 ? 2 : 1); ++i) {
        t.f.dialogs.answerFile(t.f.folder() + QStringLiteral("/out%1.pdf").arg(i));
        t.f.dialogs.answerConfirm(false);
    }
    t.print(w->mnPdf, item, QDate(2024, 6, 1), QDate(2024, 6, 30));
    QCOMPARE(t.shots.size(), 1);
    const ChartShot& shot = t.shots[0];
    QCOMPARE(shot.bars.size(), 4);
    QCOMPARE(shot.bars[3].label, QStringLiteral("Zoo"));
    QCOMPARE(shot.indexBefore, item == 2 ? QStringLiteral("Start") : index);
    QCOMPARE(shot.eventBefore, event);
    // The walk over the rows in start order ends on "Zoo"; the table is back where it was.
    QCOMPARE(shot.indexAfter, shot.indexBefore);
    QCOMPARE(shot.eventAfter, shot.eventBefore);
    QVERIFY(!w->dbSchedule->filtered());
}

void TestQrGrafUt::shouldPlaceTheTitleAndTheChartInMillimetres_data()
{
    // Margins 10 mm: the title band's controls lie 10 mm right of and below their places in
    // the band; the chart is placed from the paper's corner.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRectF>("expected"); // width and height 0: not checked
    QTest::newRow("Logga") << QStringLiteral("Logga") << QRectF(12.1, 12.1, 47.6, 23.8);
    QTest::newRow("QRLabel3") << QStringLiteral("QRLabel3") << QRectF(65.6, 17.9, 0, 0);
    QTest::newRow("QRLabel4") << QStringLiteral("QRLabel4") << QRectF(65.6, 23.2, 0, 0);
    QTest::newRow("QRLabel5") << QStringLiteral("QRLabel5") << QRectF(65.6, 28.5, 0, 0);
    QTest::newRow("QRLabel6") << QStringLiteral("QRLabel6") << QRectF(121.1, 31.2, 0, 0);
    QTest::newRow("qrlFrom") << QStringLiteral("qrlFrom") << QRectF(139.6, 25.9, 0, 0);
    QTest::newRow("QRLabel1") << QStringLiteral("QRLabel1") << QRectF(154.9, 13.6, 0, 0);
    QTest::newRow("qrlUrval") << QStringLiteral("qrlUrval") << QRectF(158.2, 20.6, 0, 0);
    QTest::newRow("QRShape1") << QStringLiteral("QRShape1") << QRectF(160.8, 27.9, 8.3, 0);
    QTest::newRow("qrlTom") << QStringLiteral("qrlTom") << QRectF(171.4, 25.9, 0, 0);
    QTest::newRow("QRLabel2") << QStringLiteral("QRLabel2") << QRectF(256.1, 28.5, 0, 0);
    QTest::newRow("QRSysData1") << QStringLiteral("QRSysData1") << QRectF(274.6, 28.5, 0, 0);
    QTest::newRow("QRChart1") << QStringLiteral("QRChart1") << QRectF(11.2, 38.7, 274.8, 160.1);
}

void TestQrGrafUt::shouldPlaceTheTitleAndTheChartInMillimetres()
{
    QFETCH(QString, control);
    QFETCH(QRectF, expected);
    GraphTrip t;
    QDir().mkpath(t.f.folder() + QStringLiteral("/Projects"));
    QVERIFY(
        QFile::copy(qEnvironmentVariable("FERNGROVE_SOURCE_DIR") + QStringLiteral("/demo/Projects/Logo.bmp"),
                    t.f.folder() + QStringLiteral("/Projects/Logo.bmp")));
    ProjectsDir = t.f.folder() + QStringLiteral("/Projects");
    t.add(QStringLiteral("Alpha"), QDate(2024, 6, 5));
    TfmSchemal* w = t.open();
    t.print(w->mnPaper, 1, QDate(2024, 6, 1), QDate(2024, 6, 30));
    QCOMPARE(t.previews.shown.size(), 1);
    QCOMPARE(t.previews.shown[0].size(), 1);
    const ReportPage& page = t.previews.shown[0][0];
    QCOMPARE(page.paperSize, QSizeF(297, 210));
    const QList<ReportCommand> found = page.byName(control);
    QCOMPARE(found.size(), 1);
    const QRectF r = found[0].rect;
    const QString where = QStringLiteral("%1 at %2, %3, %4 x %5")
                              .arg(control)
                              .arg(r.left())
                              .arg(r.top())
                              .arg(r.width())
                              .arg(r.height());
    QVERIFY2(near(r.left(), expected.left()) && near(r.top(), expected.top()), qPrintable(where));
    if (expected.width() > 0)
        QVERIFY2(near(r.width(), expected.width()), qPrintable(where));
    if (expected.height() > 0)
        QVERIFY2(near(r.height(), expected.height()), qPrintable(where));
    // The title band's line along its bottom, 28.4 mm below the top margin.
    const QList<ReportCommand> frame = page.byName(QStringLiteral("QRBand1"));
    QCOMPARE(frame.size(), 1);
    QVERIFY(near(frame[0].line.y1(), 38.4) && near(frame[0].line.y2(), 38.4));
}

void TestQrGrafUt::shouldFillTheTitleAndShowTheKeyInTheBarsColours()
{
    GraphTrip t;
    t.add(QStringLiteral("Alpha"), QDate(2024, 6, 5));
    TfmSchemal* w = t.open();
    t.print(w->mnPaper, 1, QDate(2024, 6, 1), QDate(2024, 6, 30));
    QCOMPARE(t.previews.shown.size(), 1);
    const ReportPage& page = t.previews.shown[0][0];
    const auto textOf = [&page](const char* name) { return page.byName(QLatin1String(name)).value(0).text; };
    QCOMPARE(textOf("qrlFrom"), QStringLiteral("6/1/2024"));
    QCOMPARE(textOf("qrlTom"), QStringLiteral("6/30/2024"));
    QCOMPARE(textOf("qrlUrval"), QStringLiteral("Trip"));
    QCOMPARE(textOf("QRSysData1"), QStringLiteral("5/15/2024"));
    QCOMPARE(textOf("QRLabel1"), QStringLiteral("Ferngrove"));
    const ReportCommand title = page.byName(QStringLiteral("QRLabel1")).value(0);
    QCOMPARE(title.font.family(), QStringLiteral("Arial"));
    QVERIFY(title.font.bold());
    QCOMPARE(title.font.pointSize(), 14);
    const std::pair<const char*, quint32> key[] = {
        {"QRLabel3", kYellow}, {"QRLabel4", kBlue}, {"QRLabel5", kGreen}};
    for (const auto& [name, colour] : key) {
        const ReportCommand c = page.byName(QLatin1String(name)).value(0);
        QCOMPARE(c.color, fromColorRef(colour));
        QCOMPARE(c.font.family(), QStringLiteral("Arial"));
        QCOMPARE(c.font.pointSize(), 10);
    }
    QCOMPARE(page.byName(QStringLiteral("QRLabel3")).value(0).color, QColor(255, 255, 0));
    // Without a logo file the box stays empty.
    QVERIFY(page.byName(QStringLiteral("Logga")).isEmpty());
    QVERIFY(t.f.dialogs.calls().isEmpty());
}

void TestQrGrafUt::shouldPrintWithoutALogoThatCannotBeRead()
{
    GraphTrip t;
    QDir().mkpath(t.f.folder() + QStringLiteral("/Projects"));
    QFile bad(t.f.folder() + QStringLiteral("/Projects/Logo.bmp"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    ProjectsDir = t.f.folder() + QStringLiteral("/Projects");
    t.add(QStringLiteral("Alpha"), QDate(2024, 6, 5));
    TfmSchemal* w = t.open();
    t.print(w->mnPaper, 1, QDate(2024, 6, 1), QDate(2024, 6, 30));
    // The platform's error box while the form was created, after the one of the list report's
    // form, which is created first.
    const QStringList errors = t.f.dialogs.textsOf(DialogKind::DefaultError);
    QCOMPARE(errors.size(), 2);
    QVERIFY2(errors[1].contains(QStringLiteral("Logo.bmp")), qPrintable(errors[1]));
    QCOMPARE(t.previews.shown.size(), 1);
    const ReportPage& page = t.previews.shown[0][0];
    QVERIFY(page.byName(QStringLiteral("Logga")).isEmpty());
    QCOMPARE(page.byName(QStringLiteral("QRChart1")).size(), 1);
    QCOMPARE(t.shots.value(0).bars.size(), 1);
}

FERNGROVE_TEST_MAIN(TestQrGrafUt)
#include "tst_qrgrafut.moc"
