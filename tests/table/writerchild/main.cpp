// A second program on the same table, for the writers test: waits for "go" on standard input,
// opens the table in its folder for writing and posts rows, then holds the table open until
// standard input says "quit" or ends.
//
//   table_writerchild <folder> <tag> <rows>
//
// Lines: "refused <message>" when the table could not be opened (then it exits 0), else
// "holding" once open and "posted <n>" after the rows. Exits 2 on any other error.

#include "tests/table/killchild/KillRows.h"

#include "platform/core/Exception.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

void report(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    if (::write(STDOUT_FILENO, bytes.constData(), size_t(bytes.size())) != bytes.size())
        _exit(3);
}

void waitFor(const char* word)
{
    std::string line;
    while (std::getline(std::cin, line))
        if (line == word)
            return;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: table_writerchild <folder> <tag> <rows>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString tag = QString::fromLocal8Bit(argv[2]);
    const int rows = QByteArray(argv[3]).toInt();
    waitFor("go");
    try {
        Table table;
        table.setDatabaseName(folder);
        table.setTableName(QStringLiteral("Kill.dat"));
        try {
            table.open();
        } catch (const EDatabaseError& e) {
            report(QStringLiteral("refused ") + e.message());
            return 0;
        }
        report(QStringLiteral("holding"));
        for (int i = 0; i < rows; ++i) {
            table.append();
            KillRows::fill(table, KillRows::RowVersion{QStringLiteral("%1-%2").arg(tag).arg(i), 0, 0}, true);
            table.post();
        }
        report(QStringLiteral("posted %1").arg(rows));
        waitFor("quit");
        table.close();
    } catch (const Exception& e) {
        std::fprintf(stderr, "table_writerchild: %s\n", e.what());
        return 2;
    }
    return 0;
}
