// Times the plan list report of a project of many events, each with a short document, exported
// to PDF as the print-planning dialog does it. Prints milliseconds and pages; no assertions.
//
//   bench_report [events] [runs]      (default 1000 events, 3 runs)

#include "reports/PlanUtskrift.h"
#include "reports/qrPlanutskriftLista.h"
#include "schedule/Schemal.h"
#include "storage/ProjectTable.h"
#include "storage/Service.h"

#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/table/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/DateTimePicker.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>

namespace {

// Two paragraphs, a bold heading with the event number and a fixed sentence, so every event's
// document has about the same size.
QByteArray shortDocument(int i)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("Booking %1").arg(i), bold);
    c.insertBlock();
    c.insertText(QStringLiteral("Meet at the harbour ten minutes before; bring the tickets."), QTextCharFormat());
    return Rtf::write(doc);
}

void makeProject(const QString& folder, int events)
{
    Table t;
    t.setDatabaseName(folder);
    t.setTableName(QStringLiteral("Bench.dat"));
    ProjectTable::define(t);
    t.createTable(ProjectTable::properties());
    t.open();
    const DateTime first = DateTimeUtil::encodeDate(2026, 1, 1);
    for (int i = 0; i < events; ++i) {
        t.append();
        t.fieldByName(ProjectTable::Event).setAsString(QStringLiteral("Event %1").arg(i + 1));
        // Integer division puts four events on each day: i = 0..3 on the first day, 4..7 on the
        // next, so 1000 events fill 250 days.
        t.fieldByName(ProjectTable::StartDate).setAsDateTime(first + i / 4);
        // i % 4 * 3 gives 0, 3, 6 or 9, so starts fall at 8, 11, 14 and 17 o'clock, and each end
        // time below is two hours later.
        t.fieldByName(ProjectTable::StartTime).setAsDateTime(DateTimeUtil::encodeTime(8 + i % 4 * 3, 0, 0));
        t.fieldByName(ProjectTable::EndDate).setAsDateTime(first + i / 4);
        t.fieldByName(ProjectTable::EndTime).setAsDateTime(DateTimeUtil::encodeTime(10 + i % 4 * 3, 0, 0));
        // Costs cycle through 100..149; Booked is set on even i and Paid on every third i, from i
        // = 0.
        t.fieldByName(ProjectTable::Cost).setAsString(QString::number(100 + i % 50));
        t.fieldByName(ProjectTable::Booked).setAsBoolean(i % 2 == 0);
        t.fieldByName(ProjectTable::Paid).setAsBoolean(i % 3 == 0);
        t.fieldByName(ProjectTable::Document).setAsBytes(shortDocument(i));
        t.post();
    }
    t.close();
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the Application is built, because Qt picks its platform then; the benchmark runs
    // with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    // atoi turns text that is not a number into 0, giving an empty project or no runs at all.
    const int events = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    QTemporaryDir dir;
    formatSettings() = FormatSettings::defaults();
    dmService = new TdmService(&app);
    makeProject(dir.path(), events);
    ProjectDir = dir.path();
    ProjectFile = QStringLiteral("Bench.dat");
    CountryCode = QStringLiteral("SE");

    TfmSchemal window;
    // The global points at the window before the dialog and the report form are made, and is
    // cleared before the window is destroyed.
    fmSchemal = &window;
    TfmPlanutskrift dialog(&window);
    TfmqrPlanutskriftLista list(&window);
    // The dialog's range and the table filter span the same wide period, wide enough to hold every
    // event made above.
    dialog.dtpFrom->setValue(DateTimeUtil::encodeDate(2025, 1, 1));
    dialog.dtpTom->setValue(DateTimeUtil::encodeDate(2030, 1, 1));
    window.dbSchedule->setFiltered(true);
    window.dbSchedule->setFilter(QStringLiteral("\"Start date\" >= '1/1/2025'and \"Start date\" <= '1/1/2030'"));
    list.qrPlanutskriftLista->setShowProgress(false);

    const QString pdf = dir.filePath(QStringLiteral("plan.pdf"));
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        // prepare lays the pages out once to count them; exportTo below lays them out again, so
        // the export time includes layout.
        const int pages = int(list.qrPlanutskriftLista->prepare().size());
        const qint64 layout = timer.elapsed();
        timer.restart();
        // Every run overwrites the same file; its size is read after the export.
        PdfExportFilter filter(pdf);
        list.qrPlanutskriftLista->exportTo(filter);
        const qint64 export_ = timer.elapsed();
        // Integer division truncates the size: 1535 bytes prints as 1 KiB.
        std::printf("%d events: layout %lld ms (%d pages), export to PDF %lld ms (layout included), %lld KiB\n",
                    events, static_cast<long long>(layout), pages, static_cast<long long>(export_),
                    static_cast<long long>(QFileInfo(pdf).size() / 1024));
    }
    window.dbSchedule->setFiltered(false);
    fmSchemal = nullptr;
    return 0;
}
