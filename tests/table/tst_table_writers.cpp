// Two programs on one table, as real processes on real files: a second writer is refused at
// once and the first one's rows are all there; a writer killed with SIGKILL leaves no lock
// behind; readers never wait for a writer and always see whole rows and sound files.

#include "killchild/KillRows.h"
#include "tst_table_fixture.h"

#include "platform/table/store/TableCheck.h"

#include <QProcess>
#include <set>

namespace {

const QString kTableName = QStringLiteral("Kill.dat");

void createKillTable(const QString& folder)
{
    Table t;
    t.setDatabaseName(folder);
    t.setTableName(kTableName);
    ProjectTable::define(t);
    t.createTable(ProjectTable::properties());
}

// The next line the child writes, or an empty string if it ends or stays silent for 30 s.
QString readLine(QProcess& child)
{
    while (!child.canReadLine()) {
        if (child.state() != QProcess::Running && child.bytesAvailable() == 0)
            return {};
        if (!child.waitForReadyRead(30000) && !child.canReadLine())
            return QString::fromUtf8(child.readAll()).trimmed();
    }
    return QString::fromUtf8(child.readLine()).trimmed();
}

std::unique_ptr<QProcess> startWriter(const QString& folder, const QString& tag, int rows)
{
    auto child = std::make_unique<QProcess>();
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(QStringLiteral(FERNGROVE_WRITER_CHILD), {folder, tag, QString::number(rows)});
    return child;
}

// Every row read-only, each checked whole; the RecordIDs seen.
std::set<qint64> readWholeRows(const QString& folder, QStringList& problems)
{
    std::set<qint64> ids;
    Table table;
    table.setReadOnly(true);
    table.setDatabaseName(folder);
    table.setTableName(kTableName);
    table.open();
    for (table.first(); !table.eof(); table.next()) {
        const QString wrong = KillRows::mismatch(table, KillRows::versionOf(table));
        if (!wrong.isEmpty())
            problems << QStringLiteral("row %1 is not whole: %2").arg(table.bookmark()).arg(wrong);
        if (!ids.insert(table.bookmark()).second)
            problems << QStringLiteral("row %1 seen twice").arg(table.bookmark());
    }
    return ids;
}

QString findingsOf(const TableCheckResult& r)
{
    QStringList out;
    for (const TableCheckFinding& f : r.findings)
        out << f.file + QLatin1String(": ") + f.text;
    return out.join(QLatin1String("; "));
}

} // namespace

class TestTableWriters : public QObject
{
    Q_OBJECT
private slots:
    void shouldRefuseTheSecondOfTwoWritersStartedAtOnce();
    void shouldOpenAtOnceAfterTheWriterIsKilled();
    void shouldReadWholeRowsWhileAWriterChangesThem();
};

void TestTableWriters::shouldRefuseTheSecondOfTwoWritersStartedAtOnce()
{
    constexpr int rounds = 20, rows = 40;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir dir;
        createKillTable(dir.path());
        auto a = startWriter(dir.path(), QStringLiteral("a"), rows);
        auto b = startWriter(dir.path(), QStringLiteral("b"), rows);
        QVERIFY(a->waitForStarted(10000) && b->waitForStarted(10000));
        a->write("go\n");
        b->write("go\n");
        const QString first[2] = {readLine(*a), readLine(*b)};
        const int winner = first[0] == QLatin1String("holding") ? 0 : 1;
        QProcess& won = winner == 0 ? *a : *b;
        QProcess& lost = winner == 0 ? *b : *a;
        QCOMPARE(first[winner], QStringLiteral("holding"));
        QCOMPARE(first[1 - winner], QStringLiteral("refused The table 'Kill.dat' is in use by another program"));
        QCOMPARE(readLine(won), QStringLiteral("posted %1").arg(rows));
        won.write("quit\n");
        QVERIFY(won.waitForFinished(30000) && lost.waitForFinished(30000));
        QCOMPARE(won.exitCode(), 0);
        QCOMPARE(lost.exitCode(), 0);

        QStringList problems;
        const std::set<qint64> ids = readWholeRows(dir.path(), problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QCOMPARE(int(ids.size()), rows);
        const TableCheckResult check = checkTableFiles(realFileSystem(), dir.filePath(kTableName));
        QVERIFY2(check.verdict() == TableCheckResult::Verdict::Sound, qPrintable(findingsOf(check)));
        QCOMPARE(check.rows, quint32(rows));
    }
}

void TestTableWriters::shouldOpenAtOnceAfterTheWriterIsKilled()
{
    QTemporaryDir dir;
    createKillTable(dir.path());
    auto holder = startWriter(dir.path(), QStringLiteral("h"), 3);
    QVERIFY(holder->waitForStarted(10000));
    holder->write("go\n");
    QCOMPARE(readLine(*holder), QStringLiteral("holding"));
    QCOMPARE(readLine(*holder), QStringLiteral("posted 3"));

    Table table;
    table.setDatabaseName(dir.path());
    table.setTableName(kTableName);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, table.open());

    holder->kill(); // SIGKILL: the process never closes the table itself
    QVERIFY(holder->waitForFinished(10000));
    QCOMPARE(holder->exitStatus(), QProcess::CrashExit);
    table.open(); // at once: no stale lock, no waiting
    QCOMPARE(table.recordCount(), 3);
    table.append();
    KillRows::fill(table, KillRows::RowVersion{QStringLiteral("after"), 0, 0}, true);
    table.post();
    QCOMPARE(table.recordCount(), 4);
}

// The kill test's child changes the table without pause (posts, edits, deletes, documents,
// now and then a close and reopen); every read-only open and check meanwhile must succeed and
// see only whole rows.
void TestTableWriters::shouldReadWholeRowsWhileAWriterChangesThem()
{
    QTemporaryDir dir;
    createKillTable(dir.path());
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.start(QStringLiteral(FERNGROVE_KILL_CHILD), {dir.path(), QStringLiteral("7")});
    QVERIFY(writer.waitForStarted(10000));
    QCOMPARE(readLine(writer), QStringLiteral("ready"));

    std::set<qint64> everSeen;
    for (int look = 0; look < 150; ++look) {
        writer.readAll(); // keep the pipe from filling up
        QStringList problems;
        const std::set<qint64> ids = readWholeRows(dir.path(), problems);
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("look %1: %2").arg(look).arg(problems.join(QLatin1Char('\n')))));
        everSeen.insert(ids.begin(), ids.end());
        const TableCheckResult check = checkTableFiles(realFileSystem(), dir.filePath(kTableName));
        QVERIFY2(check.verdict() == TableCheckResult::Verdict::Sound,
                 qPrintable(QStringLiteral("look %1: %2").arg(look).arg(findingsOf(check))));
        QCOMPARE(writer.state(), QProcess::Running);
    }
    writer.kill();
    QVERIFY(writer.waitForFinished(10000));
    // The reader saw the table change, not one copy over and over.
    QVERIFY2(everSeen.size() > 10, qPrintable(QString::number(everSeen.size())));
}

QTEST_GUILESS_MAIN(TestTableWriters)
#include "tst_table_writers.moc"
