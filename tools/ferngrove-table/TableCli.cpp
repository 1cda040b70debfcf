/*
 * Runs the ferngrove-table command line: runTableCli takes the first argument as the command,
 * hands the rest to that command's function, and turns every failure into lines on the error
 * device plus an exit code. Commands report expected failures by throwing CliError, which carries
 * its own exit code and detail lines; other exceptions become kExitFailed. create and check are
 * written here, and import, dump and ics are called the same way. create and check read their
 * arguments through parseArgs, allowing no options and exactly one positional path.
 */
#include "TableCli.h"

#include "TableCliCommon.h"

#include "platform/core/Exception.h"
#include "platform/table/store/TableCheck.h"
#include "storage/Service.h"

#include <QFileInfo>

QString tableCliUsage()
{
    // The same text answers --help for every command.
    return QStringLiteral(
        "Usage: ferngrove-table COMMAND ARGUMENTS\n"
        "\n"
        "  create FOLDER/NAME.dat\n"
        "      Makes an empty project table, as \"New project\" does (NAME without an extension\n"
        "      gets .dat; NoName.dat is refused).\n"
        "  import NAME.dat EVENTS.csv [--shift-to yyyy-mm-dd]\n"
        "      Adds the rows of a CSV file (RFC 4180, UTF-8). The first row names the columns:\n"
        "      Event, Start date, Start time, End date, End time, Cost, Booked, Paid, Day,\n"
        "      Document, in any order and any subset. Dates yyyy-mm-dd, times hh:mm or hh:mm:ss,\n"
        "      Cost with a '.' and at most four decimals, Booked and Paid True or False, Document\n"
        "      RTF text ({\\rtf1...}). An empty cell leaves the field as a new event has it.\n"
        "      Without a Day column the weekday of the start date is written (Mon Tue Wen Thu\n"
        "      Fri Sat Sun). The import is all or nothing: every row is checked before the\n"
        "      first is added, for its values, an empty name, and a name, start date and start\n"
        "      time that an earlier row of the file or a row of the table already has (equal\n"
        "      as the table's primary index finds them: letter case counts, an empty start\n"
        "      time is 00:00:00). If any row is refused, nothing is added, the exit status is\n"
        "      1 and standard error has a first line\n"
        "        ferngrove-table: import: K of N rows of EVENTS.csv refused; nothing imported into NAME.dat\n"
        "      then a line \"row R (line L): REASON\" (several reasons joined by \"; \") for each\n"
        "      of the first 20 refused rows and \"... and M more\" for the rest. The rows of a\n"
        "      good file are added in one durable write: a crash or a failing disk during the\n"
        "      import leaves the project as it was before it.\n"
        "      --shift-to moves every start and end date by the same number of days, so that\n"
        "      the earliest start date becomes the date given (the days between events stay),\n"
        "      and writes each row's weekday label for its moved start date, in place of any\n"
        "      Day column.\n"
        "  dump NAME.dat [--index Start|primary] [--filter EXPR] [--format csv|json]\n"
        "      Prints the rows in the order of the index (default: primary, by name, then start)\n"
        "      as CSV (default) or JSON: ISO dates and times, costs with '.', True/False, the\n"
        "      documents as RTF text. EXPR is a filter of the table engine: field names in\n"
        "      double quotes, constants in single quotes, = <> < > <= >=, and/or/not and\n"
        "      parentheses; a date constant is written in the short date format of your\n"
        "      locale (LC_TIME), for example\n"
        "        --filter \"\\\"Start date\\\" >= '7/1/2026' and \\\"Booked\\\" = False\"\n"
        "  check NAME.dat\n"
        "      Verifies the three files: magic numbers, versions, checksums, both copies of\n"
        "      every row slot, the index cache against the rows and the document references.\n"
        "      Prints what it found. Exit 0 sound, 1 damaged, 2 not a table or unreadable.\n"
        "  ics NAME.dat [--from yyyy-mm-dd] [--to yyyy-mm-dd]\n"
        "      Writes an iCalendar file (RFC 5545) to standard output: one event per row whose\n"
        "      start date lies in the range, in local time, the document's plain text and\n"
        "      booked, paid and cost in the description. Rows without a start date are left\n"
        "      out (a note on standard error says how many).\n"
        "\n"
        "Only create and import change files. A project is changed by one program at a\n"
        "time: while Ferngrove or another import has it open, create and import refuse with\n"
        "\"The table 'NAME.dat' is in use by another program\" and exit 1, writing nothing.\n"
        "dump, check and ics never wait: they read the rows as they stood between two\n"
        "changes of such a program, so their answer may be a moment old.\n"
        "Errors print one line on standard error (a refused import then lists its rows, as\n"
        "above) and exit with 1 (2 for wrong arguments).\n");
}

void commandCreate(const QStringList& args, QIODevice& out)
{
    // No options and exactly one path; anything else throws a usage error.
    const ParsedArgs parsed = parseArgs(args, {}, 1, "create");
    QFileInfo info(parsed.positional[0]);
    QString fileName = info.fileName();
    // fileName is empty when the path ends in a separator, as in "dir/".
    if (fileName.isEmpty())
        throw CliError{QStringLiteral("create: '%1' names no file").arg(parsed.positional[0]), kExitUsage};
    // As the save dialog of "New project": a name without an extension gets ".dat".
    if (!fileName.contains(QLatin1Char('.')))
        fileName += QLatin1String(".dat");
    // Checked after the extension is added, so "NoName" is refused as well as "NoName.dat", while
    // a name with any dot, such as "plan.v2", keeps it as given.
    if (fileName == QLatin1String("NoName.dat"))
        throw CliError{QStringLiteral("Invalid project name."), kExitFailed};
    TdmService service;
    try {
        service.CreateProjectTable(info.path(), fileName);
    } catch (const EDatabaseError& e) {
        // Errors of the table layer keep their message but exit as a failed command.
        throw CliError{e.message(), kExitFailed};
    }
    // info.path() is "." when the argument has no folder, so "plan" prints "Created ./plan.dat".
    writeText(out, QStringLiteral("Created %1\n").arg(info.path() + QLatin1Char('/') + fileName));
}

int commandCheck(const QStringList& args, QIODevice& out, QIODevice& err)
{
    // The verdict alone decides the exit code: 0, 1 or 2.
    const ParsedArgs parsed = parseArgs(args, {}, 1, "check");
    const QString path = parsed.positional[0];
    const TableCheckResult result = checkTableFiles(realFileSystem(), path);
    // Indexed by the finding's kind as an integer, so this order must match the order of that
    // enum's values.
    static const char* const kinds[] = {"note", "DAMAGE", "UNREADABLE"};
    int damage = 0;
    // Every finding is written to the output device, notes included, before the verdict line.
    for (const TableCheckFinding& f : result.findings) {
        writeText(out, QStringLiteral("%1: %2: %3\n").arg(QLatin1String(kinds[int(f.kind)]), f.file, f.text));
        // DAMAGE and UNREADABLE findings both count as problems.
        if (f.kind != TableCheckFinding::Kind::Note)
            ++damage;
    }
    const QString name = QFileInfo(path).fileName();
    switch (result.verdict()) {
    case TableCheckResult::Verdict::Sound:
        writeText(out, QStringLiteral("%1 is sound: %2 rows (%3 slots, %4 deleted), %5 documents of %6 bytes, %7 indexes\n")
                           .arg(name)
                           .arg(result.rows)
                           .arg(result.slotCount)
                           .arg(result.deletedRows)
                           .arg(result.documents)
                           .arg(result.documentBytes)
                           .arg(result.indexes));
        return 0;
    case TableCheckResult::Verdict::Damaged:
        writeText(out, QStringLiteral("%1 is damaged\n").arg(name));
        // A count of 1 gives "1 problem found"; any other count takes "problems".
        writeText(err, QStringLiteral("ferngrove-table: check: %1 is damaged: %2 problem%3 found\n")
                           .arg(name)
                           .arg(damage)
                           .arg(damage == 1 ? "" : "s"));
        return 1;
    case TableCheckResult::Verdict::Unreadable: break;
    }
    // Unreadable: the text of the first unreadable finding goes to the error device; if there is
    // none, the line ends after the colon.
    QString first;
    for (const TableCheckFinding& f : result.findings)
        if (f.kind == TableCheckFinding::Kind::Unreadable && first.isEmpty())
            first = f.text;
    writeText(out, QStringLiteral("%1 cannot be checked\n").arg(name));
    writeText(err, QStringLiteral("ferngrove-table: check: %1: %2\n").arg(name, first));
    return 2;
}

int runTableCli(const QStringList& args, QIODevice& out, QIODevice& err)
{
    // Every error path ends here: it writes "ferngrove-table: MESSAGE", then each detail on a line
    // of its own, and returns the code for runTableCli to return.
    const auto fail = [&err](const QString& message, int code, const QStringList& details = {}) {
        // One line for the message and one for each detail, whatever their text holds.
        const auto oneLine = [](QString text) {
            // CR and LF each become a space, so "bad\r\nrow" prints as "bad  row".
            return text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        };
        QString text = QStringLiteral("ferngrove-table: %1\n").arg(oneLine(message));
        for (const QString& detail : details)
            text += oneLine(detail) + QLatin1Char('\n');
        writeText(err, text);
        return code;
    };
    if (args.isEmpty())
        return fail(QStringLiteral("no command given (see --help)"), kExitUsage);
    // With only a command given, rest is empty, and create and check then report the missing
    // argument through parseArgs.
    const QString command = args.first();
    const QStringList rest = args.mid(1);
    // Help as the first argument is answered before the try, in any of three spellings.
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        writeText(out, tableCliUsage());
        return 0;
    }
    try {
        // Checked before the command is matched, so "frob --help" and "create x --help" both print
        // the usage and exit 0 without running anything.
        if (rest.contains(QLatin1String("--help"))) {
            writeText(out, tableCliUsage());
            return 0;
        }
        // commandCheck returns its own code; the other commands return normally on success and
        // reach the final return 0.
        if (command == QLatin1String("create"))
            commandCreate(rest, out);
        else if (command == QLatin1String("import"))
            commandImport(rest, out);
        else if (command == QLatin1String("dump"))
            commandDump(rest, out);
        else if (command == QLatin1String("check"))
            return commandCheck(rest, out, err);
        else if (command == QLatin1String("ics"))
            commandIcs(rest, out, err);
        else
            return fail(QStringLiteral("unknown command '%1' (see --help)").arg(command), kExitUsage);
    } catch (const CliError& e) {
        // Handlers are tried in order, so a CliError keeps its exit code and detail lines, while
        // other exceptions keep only their message.
        return fail(e.message, e.exitCode, e.details);
    } catch (const Exception& e) {
        return fail(e.message(), kExitFailed);
    } catch (const std::exception& e) {
        // what() is read as text in the local 8-bit encoding.
        return fail(QString::fromLocal8Bit(e.what()), kExitFailed);
    }
    return 0;
}
