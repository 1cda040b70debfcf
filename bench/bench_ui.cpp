// The windows, the chart, the reports, the RTF reader and the program's start, on the rows of
// BenchProject: the scheduling window opening on 10,000 events, its ChartUpdate, one chart
// frame at the window's initial range and fully zoomed out, the plan list report of 1,000
// events and the graph report of 30 events to PDF, reading a 1 MB RTF document, and the
// program's start next to a bare Qt window's. Google Benchmark; bench/run prints the table.

#include "BenchMain.h"
#include "BenchProject.h"

#include "platform/chart/Chart.h"
#include "platform/chart/ChartPainter.h"
#include "platform/chart/ChartWidget.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/richtext/RtfReader.h"
#include "platform/table/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/DateTimePicker.h"
#include "reports/PlanUtskrift.h"
#include "reports/qrGrafUt.h"
#include "reports/qrPlanutskriftLista.h"
#include "schedule/Schemal.h"
#include "storage/Service.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kPlanEvents = 10000;
constexpr int kListEvents = 1000;
constexpr int kGraphEvents = 30;
const QString kPlan = QStringLiteral("Plan.dat");
const QString kList = QStringLiteral("List.dat");
const QString kGraph = QStringLiteral("Graph.dat");

// The projects, made once per process: every event of the list report has a short document.
struct Fixture
{
    QTemporaryDir dir;
    Fixture()
    {
        BenchProject::createTable(dir.path(), kPlan, kPlanEvents);
        BenchProject::createTable(dir.path(), kList, kListEvents, 1);
        BenchProject::createTable(dir.path(), kGraph, kGraphEvents);
        ProjectDir = dir.path();
        CountryCode = QStringLiteral("SE");
    }
};

Fixture* theFixture = nullptr;

Fixture& fixture()
{
    if (!theFixture)
        theFixture = new Fixture;
    return *theFixture;
}

void processEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The scheduling window on the named project, shown and painted, as fmSchemal.
std::unique_ptr<TfmSchemal> openWindow(const QString& project)
{
    fixture();
    ProjectFile = project;
    auto w = std::make_unique<TfmSchemal>();
    fmSchemal = w.get();
    w->show();
    processEvents();
    return w;
}

void closeWindow(std::unique_ptr<TfmSchemal>& w)
{
    w->hide();
    fmSchemal = nullptr;
    w.reset();
}

void BM_SchemalOpen(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto w = openWindow(kPlan);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (w->Chart1->chart()->series().count() != kPlanEvents)
            state.SkipWithError("the chart does not show every event");
        closeWindow(w);
    }
}

void BM_ChartUpdate(benchmark::State& state)
{
    auto w = openWindow(kPlan);
    for (auto _ : state)
        w->ChartUpdate(nullptr);
    if (w->Chart1->chart()->series().count() != kPlanEvents)
        state.SkipWithError("the chart does not show every event");
    closeWindow(w);
}

// One frame of the window's chart into an image of the widget's size; range 0 is the range
// the window opened at, 1 everything in view as the chart repaints (what the painter keeps
// between frames reused), 2 everything in view as the first frame after the user zoomed: the
// rows in view change every frame (all of them, then all but half a row at each end), so no
// picture the painter kept fits, while what it measured of the labels still does.
void BM_ChartPaint(benchmark::State& state)
{
    auto w = openWindow(kPlan);
    Chart& chart = *w->Chart1->chart();
    if (state.range(0) >= 1) {
        for (ChartAxis* axis : {&chart.bottomAxis(), &chart.leftAxis(), &chart.topAxis(), &chart.rightAxis()})
            axis->setAutomatic(true);
    }
    QImage image(w->Chart1->size(), QImage::Format_ARGB32_Premultiplied);
    ChartPainter painter(chart);
    const double rowsFrom = chart.leftAxis().minimum(), rowsTo = chart.leftAxis().maximum();
    bool zoomed = false;
    for (auto _ : state) {
        if (state.range(0) == 2) {
            zoomed = !zoomed;
            if (zoomed)
                chart.leftAxis().setMinMax(rowsFrom + 0.5, rowsTo - 0.5);
            else
                chart.leftAxis().setAutomatic(true);
        }
        QPainter p(&image);
        painter.paint(p, QRectF(image.rect()));
    }
    state.counters["bars_drawn"] = painter.barsDrawn();
    closeWindow(w);
}

// The print-planning dialog's selection: every event, as bench projects span 2030 to 2040.
void selectAll(TfmSchemal& w, TfmPlanutskrift& dialog)
{
    dialog.dtpFrom->setValue(DateTimeUtil::encodeDate(2029, 1, 1));
    dialog.dtpTom->setValue(DateTimeUtil::encodeDate(2041, 1, 1));
    const FormatSettings& f = formatSettings();
    w.dbSchedule->setFilter(QStringLiteral("\"Start date\" >= '%1' and \"Start date\" <= '%2'")
                                .arg(Format::formatDateTime(f.shortDateFormat, dialog.dtpFrom->value()),
                                     Format::formatDateTime(f.shortDateFormat, dialog.dtpTom->value())));
    w.dbSchedule->setFiltered(true);
}

void exportReport(benchmark::State& state, Report& report, int events, TfmSchemal& w)
{
    report.setShowProgress(false);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("plan.pdf"));
    for (auto _ : state) {
        PdfExportFilter filter(pdf);
        report.exportTo(filter);
    }
    state.counters["events"] = w.dbSchedule->recordCount();
    state.counters["pdf_KiB"] = double(QFileInfo(pdf).size()) / 1024.0;
    if (w.dbSchedule->recordCount() != events || QFileInfo(pdf).size() == 0)
        state.SkipWithError("the report did not print every event");
    w.dbSchedule->setFiltered(false);
}

// The report form F on the named project, its report reached through member.
template<typename F>
void printReport(benchmark::State& state, const QString& project, int events, Report* F::*member)
{
    auto w = openWindow(project);
    {
        TfmPlanutskrift dialog(w.get());
        F form(w.get());
        selectAll(*w, dialog);
        exportReport(state, *(form.*member), events, *w);
    }
    closeWindow(w);
}

void BM_ListReport(benchmark::State& state)
{
    printReport(state, kList, kListEvents, &TfmqrPlanutskriftLista::qrPlanutskriftLista);
}

void BM_GraphReport(benchmark::State& state)
{
    printReport(state, kGraph, kGraphEvents, &TfmqrGrafUt::qrGrafUt);
}

// About 1 MB of RTF as a word processor writes a long document: a font and colour table, then
// paragraphs of runs in bold, italic, colour and other sizes, some as a bulleted list.
QByteArray megabyteOfRtf()
{
    QByteArray rtf = QByteArrayLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset0 Times New "
        "Roman;}{\\f2\\fnil\\fcharset2 Symbol;}}{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n"
        "\\viewkind4\\uc1\\pard\\f0\\fs20 ");
    for (int n = 0; rtf.size() < 1000000; ++n) {
        if (n % 5 == 4)
            rtf += "\\pard{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'B7}}\\fi-200\\li200 ";
        else
            rtf += "\\pard ";
        rtf += "\\b Day " + QByteArray::number(n) + "\\b0  Leave the hotel at nine; \\i the ferry\\i0  goes at "
               "\\cf1 ten past ten\\cf0 . \\f1\\fs24 Lunch on board\\f0\\fs20 , then the walk to the "
               "\\cf2\\ul old town\\ulnone\\cf0 and the museum (closed on Mondays). Caf\\'e9 at four.\\par\n";
    }
    return rtf + "}";
}

void BM_RtfRead(benchmark::State& state)
{
    const QByteArray rtf = megabyteOfRtf();
    qsizetype characters = 0;
    for (auto _ : state) {
        QTextDocument doc;
        QElapsedTimer timer;
        timer.start();
        Rtf::read(rtf, doc);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        characters = doc.characterCount();
    }
    state.counters["rtf_KiB"] = double(rtf.size()) / 1024.0;
    if (characters < rtf.size() / 4)
        state.SkipWithError("the reader lost text");
}

// A fresh process per iteration, from its start to its main window shown and painted.
void startProgram(benchmark::State& state, const QString& program)
{
    const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + program;
    for (auto _ : state) {
        QProcess child;
        child.setWorkingDirectory(fixture().dir.path());
        const auto started = std::chrono::steady_clock::now().time_since_epoch();
        child.start(path, {});
        if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            state.SkipWithError(qPrintable(program + QStringLiteral(" did not show its window")));
            break;
        }
        const qint64 shown = child.readAllStandardOutput().trimmed().toLongLong();
        const qint64 from = std::chrono::duration_cast<std::chrono::nanoseconds>(started).count();
        state.SetIterationTime(double(shown - from) / 1e9);
    }
}

void BM_Start_Ours(benchmark::State& state)
{
    startProgram(state, QStringLiteral("bench_start"));
}

void BM_Start_Bare(benchmark::State& state)
{
    startProgram(state, QStringLiteral("bench_start_bare"));
}

} // namespace

BENCHMARK(BM_SchemalOpen)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartPaint)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfRead)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Start_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Start_Bare)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    formatSettings() = FormatSettings::defaults();
    // The window opens on today +- 30 days: a day near the first events of the plan, so that
    // its first frame has bars in it.
    DateTimeUtil::setFixedClock(DateTimeUtil::encodeDate(2030, 1, 10));
    dmService = new TdmService(&app);
    const int code = runBenchmarks("bench_ui", argc, argv);
    delete theFixture;
    return code;
}
