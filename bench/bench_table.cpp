// Times the table engine on a large project table in real files and prints one line per
// measure. No assertions on speed; the only failure is a post that needs more than two syncs.
//
//   bench_table [rows]      (default 100000)

#include "BenchFiles.h"
#include "BenchProject.h"

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/table/Table.h"
#include "storage/ProjectTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// One line per measure; syncNsecs is the part of nsecs spent in syncs (shown when not 0).
void report(const char* what, qint64 nsecs, int ops, qint64 syncNsecs = 0)
{
    // Times per operation come from the total: 2.5e9 ns over 100000 ops gives 2500 ms and 25
    // us/op; with 0 ops the rate shows as 0 instead of dividing.
    const double ms = double(nsecs) / 1e6;
    std::printf("%-40s %10.1f ms %12.2f us/op %8d ops", what, ms, ops > 0 ? ms * 1000.0 / ops : 0.0, ops);
    if (syncNsecs > 0) {
        const double rest = double(nsecs - syncNsecs) / 1e6;
        std::printf("   without syncs %8.1f ms %10.2f us/op", rest, ops > 0 ? rest * 1000.0 / ops : 0.0);
    }
    std::printf("\n");
    // Flushed so each line appears as soon as it is measured, even when stdout is a pipe.
    std::fflush(stdout);
}

const DateTime firstDay = DateTimeUtil::encodeDate(2030, 1, 1);
constexpr int daySpan = 3650; // events spread over ten years

QByteArray documentText(int n)
{
    return QByteArrayLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Notes for event ")
           + QByteArray::number(n) + QByteArray(200, 'x') + QByteArrayLiteral("\\par}");
}

// Fills the current row of t (in Insert or Edit) as event n.
void fillEvent(Table& t, int n, QRandomGenerator& rnd, bool withDocument)
{
    // Starts fall uniformly over the 3650 days; the end date is 0 to 4 days later, and the time is
    // any whole minute of the day.
    const DateTime start = firstDay + rnd.bounded(daySpan);
    const DateTime time = DateTimeUtil::encodeTime(rnd.bounded(24), rnd.bounded(60), 0);
    t.fieldByName(QStringLiteral("Event")).setValue(QStringLiteral("Event %1").arg(n));
    t.fieldByName(QStringLiteral("Start date")).setValue(start);
    t.fieldByName(QStringLiteral("Start time")).setValue(time);
    t.fieldByName(QStringLiteral("End date")).setValue(start + rnd.bounded(5));
    t.fieldByName(QStringLiteral("Cost")).setValue(QVariant::fromValue(Currency::fromUnits(rnd.bounded(1000000))));
    t.fieldByName(QStringLiteral("Booked")).setValue(rnd.bounded(2) == 1);
    t.fieldByName(QStringLiteral("Day")).setValue(QStringLiteral("Wen"));
    if (withDocument)
        t.fieldByName(QStringLiteral("Document")).setValue(documentText(n));
}

int run(int rows)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    // Every file access of the table goes through fs: skipSyncs turns syncs off, while syncs and
    // syncNsecs count them and their time.
    CountingFileSystem fs;
    // A fixed seed builds the same rows and picks the same bookmarks on every run, so timings
    // compare.
    QRandomGenerator rnd(20240601);
    QElapsedTimer timer;
    Table t;
    t.setFileSystem(&fs);
    t.setDatabaseName(dir.path());
    t.setTableName(QStringLiteral("Bench.dat"));
    ProjectTable::define(t);
    t.createTable();
    // Set before the first open, so every walk below follows the Start order.
    t.setIndexName(QStringLiteral("Start"));
    std::printf("table engine, %d rows, files in %s\n", rows, qPrintable(dir.path()));

    // Syncs are skipped only for the bulk fill and are turned on again before the timings that
    // count.
    fs.skipSyncs = true;
    t.open();
    timer.start();
    for (int i = 1; i <= rows; ++i) {
        t.append();
        // Every tenth row gets a document.
        fillEvent(t, i, rnd, i % 10 == 0);
        t.post();
    }
    report("fill (syncs skipped)", timer.nsecsElapsed(), rows);
    timer.start();
    t.close();
    report("close after fill (writes .idx)", timer.nsecsElapsed(), 1);
    fs.skipSyncs = false;

    timer.start();
    t.open();
    report("open, valid .idx", timer.nsecsElapsed(), rows);
    timer.start();
    int seen = BenchProject::walk(t);
    report("walk in Start order", timer.nsecsElapsed(), seen);
    if (seen != rows)
        std::printf("  walk saw %d rows, not %d\n", seen, rows);
    t.close();

    const QString idxPath = dir.filePath(QStringLiteral("Bench.idx"));
    // Without the .idx file, the open must rebuild the orders from the rows.
    fs.remove(idxPath);
    timer.start();
    t.open();
    report("open, no .idx (orders rebuilt)", timer.nsecsElapsed(), rows);
    timer.start();
    seen = BenchProject::walk(t);
    report("walk in Start order", timer.nsecsElapsed(), seen);

    // Posts: half new events (every fifth with a document), half changes to existing ones.
    constexpr int posts = 1000;
    int maxSyncs = 0;
    qint64 totalSyncs = 0;
    fs.syncNsecs = 0;
    timer.start();
    for (int i = 0; i < posts; ++i) {
        // Syncs are counted per post as the difference from before, for both the maximum and the
        // average.
        const int before = fs.syncs;
        if (i % 2 == 0) {
            t.append();
            fillEvent(t, rows + 1 + i, rnd, i % 10 == 0);
        } else {
            // Bookmarks 1..rows may repeat, so the 500 changes can touch fewer distinct rows.
            t.gotoBookmark(Bookmark(1 + rnd.bounded(rows)));
            t.edit();
            t.fieldByName(QStringLiteral("Cost")).setValue(QVariant::fromValue(Currency::fromUnits(i)));
            t.fieldByName(QStringLiteral("Paid")).setValue(true);
        }
        t.post();
        maxSyncs = std::max(maxSyncs, fs.syncs - before);
        totalSyncs += fs.syncs - before;
    }
    report("1000 posts (500 new, 500 changed)", timer.nsecsElapsed(), posts, fs.syncNsecs);
    std::printf("  syncs per post: at most %d, %.2f on average\n", maxSyncs, double(totalSyncs) / posts);

    // Deletes of rows spread over the table (the first RecordIDs, in a random order).
    constexpr int deletes = 1000;
    std::vector<qint64> ids;
    for (int i = 1; i <= std::min(rows, deletes); ++i)
        ids.push_back(qint64(i) * std::max(1, rows / deletes));
    // Shuffled with the seeded generator, so the order of deletes repeats from run to run.
    std::shuffle(ids.begin(), ids.end(), rnd);
    fs.syncNsecs = 0;
    timer.start();
    for (qint64 id : ids) {
        t.gotoBookmark(id);
        t.deleteRecord();
    }
    // Fewer than 1000 ops are reported when rows is below 1000.
    report("1000 deletes (go to row, delete)", timer.nsecsElapsed(), int(ids.size()), fs.syncNsecs);

    // The print dialog's filter: events starting in one year.
    const FormatSettings& f = formatSettings();
    // Day 365 to day 729 after firstDay is 365 of the 3650 days, so about a tenth of the rows pass
    // the filter.
    const QString from = Format::formatDateTime(f.shortDateFormat, firstDay + 365);
    const QString to = Format::formatDateTime(f.shortDateFormat, firstDay + 729);
    t.setFilter(QStringLiteral("\"Start date\" >= '%1' and \"Start date\" <= '%2'").arg(from, to));
    timer.start();
    t.setFiltered(true);
    report("date filter on", timer.nsecsElapsed(), t.recordCount());
    timer.start();
    seen = BenchProject::walk(t);
    report("walk filtered rows", timer.nsecsElapsed(), seen);
    timer.start();
    t.setFiltered(false);
    report("filter off", timer.nsecsElapsed(), t.recordCount());

    timer.start();
    t.close();
    report("close (writes .idx)", timer.nsecsElapsed(), 1);
    timer.start();
    t.open();
    report("open again, valid .idx", timer.nsecsElapsed(), t.recordCount());
    t.close();

    // Checked only at the end, so every measure prints even when the sync limit fails.
    if (maxSyncs > 2) {
        std::printf("FAIL: a post took %d syncs; at most 2 are allowed\n", maxSyncs);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rows = 100000;
    if (argc > 1) {
        bool ok = false;
        rows = QString::fromLocal8Bit(argv[1]).toInt(&ok);
        // Bad arguments exit with 2, apart from the 1 that run returns on failure.
        if (!ok || rows < 1) {
            std::fprintf(stderr, "usage: bench_table [rows]\n");
            return 2;
        }
    }
    // A table-engine Exception from any step ends the run with its message and exit code 1.
    try {
        return run(rows);
    } catch (const Exception& e) {
        std::fprintf(stderr, "error: %s\n", qPrintable(e.message()));
        return 1;
    }
}
