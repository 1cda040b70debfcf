// The table engine side by side with SQLite on the same rows (BenchProject): durable posts,
// opening and walking in Start order, a partial-key search, resident memory, the CSV import of
// the project-file tool and the size on disk. Google Benchmark; bench/run prints the table.
//
//   bench_engine [benchmark options]     FERNGROVE_BENCH_ROWS overrides the 100,000 rows
//   bench_engine --resident ours|sqlite PATH     (the child that measures resident memory)

#include "BenchProject.h"
#include "BenchSqlite.h"
#include "BenchMain.h"

#include "platform/core/Exception.h"
#include "platform/table/Table.h"
#include "storage/ProjectTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

// Each post benchmark adds this many rows in its single iteration.
constexpr int kPosts = 1000;
const QString kTableName = QStringLiteral("Plan.dat");

int rowCount()
{
    // An unset, zero, negative or non-numeric FERNGROVE_BENCH_ROWS gives 100,000; a value of
    // "5000" gives 5000.
    const int rows = qEnvironmentVariableIntValue("FERNGROVE_BENCH_ROWS");
    return rows > 0 ? rows : 100000;
}

qint64 tableBytes(const QString& folder, const QString& dat)
{
    // For "Plan.dat" the base is folder/Plan, and the sizes of its .dat, .idx and .blb files are
    // summed; a missing file adds 0.
    const QString base = QDir(folder).filePath(QFileInfo(dat).completeBaseName());
    qint64 bytes = 0;
    for (const char* ext : {".dat", ".idx", ".blb"})
        bytes += QFileInfo(base + QLatin1String(ext)).size();
    return bytes;
}

bool copyTable(const QString& folder, const QString& from, const QString& to)
{
    // Copies the three files of from to the same extensions under to. QFile::copy does not
    // overwrite, so this fails when a target already exists.
    for (const char* ext : {".dat", ".idx", ".blb"}) {
        if (!QFile::copy(QDir(folder).filePath(from + QLatin1String(ext)), QDir(folder).filePath(to + QLatin1String(ext))))
            return false;
    }
    return true;
}

// The same reads as BenchProject::walk.
int walk(SqliteDb& db)
{
    // The rows are ordered like the Start index, so both engines visit them in the same order.
    sqlite3_stmt* s = db.prepare("SELECT start_date, event FROM events ORDER BY start_date, start_time");
    int n = 0;
    double sum = 0;
    qsizetype chars = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        sum += sqlite3_column_double(s, 0);
        // The text is read by its byte count and decoded, matching the name read in the engine's
        // walk.
        chars += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), sqlite3_column_bytes(s, 1)).size();
        ++n;
    }
    sqlite3_finalize(s);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(chars);
    return n;
}

void openTable(Table& t, const QString& folder, const QString& name, const QString& index)
{
    t.setDatabaseName(folder);
    t.setTableName(name);
    t.setIndexName(index);
    t.open();
}

// The rows, made once per process: the engine's table and SQLite's file, with copies that the
// post benchmarks add to.
struct Fixture
{
    QTemporaryDir dir;
    QString sqlitePath, sqliteRollback, sqliteWal;

    Fixture()
    {
        // The post benchmarks write only to Posts and to the two SQLite copies, so the rows that
        // the walk, search, size and resident benchmarks read stay at rowCount().
        BenchProject::createTable(dir.path(), kTableName, rowCount());
        sqlitePath = dir.filePath(QStringLiteral("plan.sqlite"));
        {
            SqliteDb db(sqlitePath);
            // The inner scope closes the database before its file is copied.
            db.insertAll(rowCount());
        }
        if (!copyTable(dir.path(), QStringLiteral("Plan"), QStringLiteral("Posts")))
            throw std::runtime_error("cannot copy the table");
        sqliteRollback = dir.filePath(QStringLiteral("posts-rollback.sqlite"));
        sqliteWal = dir.filePath(QStringLiteral("posts-wal.sqlite"));
        QFile::copy(sqlitePath, sqliteRollback);
        QFile::copy(sqlitePath, sqliteWal);
        // This temporary database closes at the end of the line. WAL mode is stored in the file,
        // so every later opening of sqliteWal uses it.
        SqliteDb(sqliteWal).exec("PRAGMA journal_mode=WAL");
    }
    QString folder() const { return dir.path(); }
};

Fixture* theFixture = nullptr;

Fixture& fixture()
{
    // The fixture is built on the first call. When BM_Size_Ours runs, it runs first and calls this
    // only after its loop, so the build stays outside every timing.
    if (!theFixture)
        theFixture = new Fixture;
    return *theFixture;
}

// Shared by all three post benchmarks, so every new event name is unique. With 100,000 rows the
// engine's run posts events 100,001 to 101,000, and the next run continues at 101,001.
int nextEventNumber = 0; // new rows of the post benchmarks, after the fixture's

void BM_PostDurable_Ours(benchmark::State& state)
{
    Table t;
    openTable(t, fixture().folder(), QStringLiteral("Posts.dat"), QString());
    for (auto _ : state) {
        for (int i = 0; i < kPosts; ++i) {
            t.append();
            BenchProject::fill(t, BenchProject::event(rowCount() + ++nextEventNumber));
            t.post();
        }
    }
    // Because close comes after the loop, flushing on close is not part of the measured time.
    t.close(); // after the timed loop
}

void postSqlite(benchmark::State& state, const QString& path)
{
    SqliteDb db(path);
    sqlite3_stmt* s = db.insertStatement();
    // There is no BEGIN here: each insert is its own transaction and, under synchronous=FULL, is
    // durable before the next one.
    for (auto _ : state) {
        for (int i = 0; i < kPosts; ++i)
            db.insert(s, BenchProject::event(rowCount() + ++nextEventNumber));
    }
    sqlite3_finalize(s);
}

void BM_PostDurable_SqliteRollback(benchmark::State& state)
{
    postSqlite(state, fixture().sqliteRollback);
}

void BM_PostDurable_SqliteWal(benchmark::State& state)
{
    postSqlite(state, fixture().sqliteWal);
}

void BM_OpenWalk_Ours(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        Table t;
        openTable(t, fixture().folder(), kTableName, ProjectTable::StartIndex);
        const int seen = BenchProject::walk(t);
        // The time covers opening and walking; closing happens after the time is recorded.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        t.close();
        if (seen != rowCount())
            state.SkipWithError("the walk missed rows");
    }
}

void BM_OpenWalk_Sqlite(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto db = std::make_unique<SqliteDb>(fixture().sqlitePath);
        const int seen = walk(*db);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        // The database is closed after the time is taken, as the engine's table is.
        db.reset();
        if (seen != rowCount())
            state.SkipWithError("the walk missed rows");
    }
}

// The search of the event list: the name alone, the leading field of the primary index.
void BM_KeySearch_Ours(benchmark::State& state)
{
    Table t;
    openTable(t, fixture().folder(), kTableName, QString());
    // Seed 7 is used in both search benchmarks, so both look up the same sequence of names.
    QRandomGenerator rnd(7);
    Field& start = t.fieldByName(ProjectTable::StartDate);
    for (auto _ : state) {
        const QString name = QStringLiteral("Event %1").arg(1 + rnd.bounded(rowCount()));
        // Only the name is given, the leading field of the primary index. Names are unique, so
        // exactly one row matches.
        if (!t.findKey({name}))
            state.SkipWithError("a search found nothing");
        benchmark::DoNotOptimize(start.asFloat());
    }
    t.close();
}

void BM_KeySearch_Sqlite(benchmark::State& state)
{
    SqliteDb db(fixture().sqlitePath);
    sqlite3_stmt* s = db.prepare("SELECT id, start_date FROM events WHERE event = ? ORDER BY event, start_date, "
                                 "start_time LIMIT 1");
    QRandomGenerator rnd(7);
    for (auto _ : state) {
        const QByteArray name = QStringLiteral("Event %1").arg(1 + rnd.bounded(rowCount())).toUtf8();
        sqlite3_bind_text(s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(s) != SQLITE_ROW)
            state.SkipWithError("a search found nothing");
        benchmark::DoNotOptimize(sqlite3_column_double(s, 1));
        // Resetting lets the next iteration rebind the name and step from the start.
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
}

// Runs this program as a fresh child that opens the table, walks it once and reports how much
// its resident memory grew while the table stays open.
void residentIn(benchmark::State& state, const QString& which, const QString& path)
{
    qint64 kib = 0;
    for (auto _ : state) {
        QProcess child;
        // A fresh process starts from a baseline that the fixture and earlier benchmarks in this
        // process cannot affect.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--resident"), which, path});
        // Waits up to 120 seconds; a timeout, a crash or a nonzero exit skips the benchmark.
        if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            state.SkipWithError("the child measuring resident memory failed");
            break;
        }
        kib = child.readAllStandardOutput().trimmed().toLongLong();
    }
    // Only the last iteration's reading is reported, converted to MiB: 20480 KiB gives 20.
    state.counters["resident_MiB"] = double(kib) / 1024.0;
}

void BM_Resident_Ours(benchmark::State& state)
{
    residentIn(state, QStringLiteral("ours"), QDir(fixture().folder()).filePath(kTableName));
}

void BM_Resident_Sqlite(benchmark::State& state)
{
    residentIn(state, QStringLiteral("sqlite"), fixture().sqlitePath);
}

int residentChild(const QString& which, const QString& path)
{
    // The growth is measured from before opening to after the walk, while the table or database is
    // still open.
    const qint64 before = BenchProject::residentKiB();
    if (which == QLatin1String("ours")) {
        Table t;
        // The path is split back into the folder and the table name that openTable expects.
        openTable(t, QFileInfo(path).path(), QFileInfo(path).fileName(), ProjectTable::StartIndex);
        BenchProject::walk(t);
        std::printf("%lld\n", static_cast<long long>(BenchProject::residentKiB() - before));
        t.close();
    } else {
        SqliteDb db(path);
        walk(db);
        std::printf("%lld\n", static_cast<long long>(BenchProject::residentKiB() - before));
    }
    return 0;
}

QString toolPath()
{
    // The tool is looked up relative to this program's own folder: one level up, then
    // tools/ferngrove-table.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/ferngrove-table/ferngrove-table");
}

bool runTool(const QStringList& arguments, QString* error)
{
    QProcess tool;
    tool.start(toolPath(), arguments);
    // waitForFinished(-1) waits without a limit. On failure the message is the tool's standard
    // error or, when the tool wrote nothing, QProcess's own error text, as when the tool could not
    // start.
    if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        *error = QString::fromLocal8Bit(tool.readAllStandardError()).trimmed();
        if (error->isEmpty())
            *error = tool.errorString();
        return false;
    }
    return true;
}

// The real tool on a CSV file of the fixture's rows: "create" untimed, then "import" timed.
void BM_Import_Ours(benchmark::State& state)
{
    const QString csvPath = QDir(fixture().folder()).filePath(QStringLiteral("events.csv"));
    // The CSV file is written once and reused by later repetitions.
    if (!QFile::exists(csvPath)) {
        QFile f(csvPath);
        if (!f.open(QIODevice::WriteOnly) || f.write(BenchProject::csv(rowCount())) < 0) {
            state.SkipWithError("cannot write the CSV file");
            return;
        }
    }
    int run = 0;
    for (auto _ : state) {
        // The run number keeps each repetition's folder name distinct. The folder and the table in
        // it are removed when target goes out of scope at the end of the iteration.
        QTemporaryDir target(QDir(fixture().folder()).filePath(QStringLiteral("import-%1-XXXXXX").arg(++run)));
        const QString dat = target.filePath(QStringLiteral("Imported.dat"));
        QString error;
        if (!runTool({QStringLiteral("create"), dat}, &error)) {
            state.SkipWithError(qPrintable(QStringLiteral("ferngrove-table create: ") + error));
            break;
        }
        // Only the import is timed; create has already run before the timer starts.
        QElapsedTimer timer;
        timer.start();
        if (!runTool({QStringLiteral("import"), dat, csvPath}, &error)) {
            state.SkipWithError(qPrintable(QStringLiteral("ferngrove-table import: ") + error));
            break;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

// The same rows in one transaction, durable at its commit.
void BM_Import_Sqlite(benchmark::State& state)
{
    int run = 0;
    for (auto _ : state) {
        const QString path = QDir(fixture().folder()).filePath(QStringLiteral("import-%1.sqlite").arg(++run));
        QElapsedTimer timer;
        timer.start();
        {
            SqliteDb db(path);
            db.insertAll(rowCount());
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        // The file is removed so the next repetition starts from a new file.
        QFile::remove(path);
    }
}

void BM_Size_Ours(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(rowCount());
    // The counter is set after the loop, in millions of bytes; the loop itself only gives the
    // framework its iteration.
    state.counters["size_MB"] = double(tableBytes(fixture().folder(), kTableName)) / 1e6;
}

void BM_Size_Sqlite(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(rowCount());
    // Only the main database file is counted.
    state.counters["size_MB"] = double(QFileInfo(fixture().sqlitePath).size()) / 1e6;
}

} // namespace

// Benchmarks run in registration order, so the size benchmarks come first and the first of them
// builds the fixture.
BENCHMARK(BM_Size_Ours)->Iterations(1);
BENCHMARK(BM_Size_Sqlite)->Iterations(1);
// With one iteration, each run posts exactly kPosts rows.
BENCHMARK(BM_PostDurable_Ours)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostDurable_SqliteRollback)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostDurable_SqliteWal)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWalk_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWalk_Sqlite)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeySearch_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeySearch_Sqlite)->Unit(benchmark::kMicrosecond);
// Each repetition starts its own child, giving three separate readings.
BENCHMARK(BM_Resident_Ours)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Resident_Sqlite)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Import_Ours)->Iterations(1)->Repetitions(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import_Sqlite)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The child mode needs exactly three arguments after the program name and never starts the
    // benchmark framework.
    if (argc == 4 && QLatin1String(argv[1]) == QLatin1String("--resident"))
        return runGuarded("bench_engine", [&] {
            return residentChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        });
    const int code = runBenchmarks("bench_engine", argc, argv);
    // Deleting the fixture removes its temporary folder and everything the benchmarks wrote there.
    delete theFixture;
    return code;
}
