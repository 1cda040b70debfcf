/*
 * Checks PDF export end to end. Each test builds a temporary project and a list report, writes it
 * through PdfExportFilter into a temporary folder, then reads the file back with poppler's
 * command-line tools (pdfinfo, pdftotext, pdffonts, pdftoppm). Those tools are run through run,
 * which fills the static flag ran. A caller that ignores the tool's output must therefore check
 * ran right after that call. The cases cover paper and orientation, searchable text with embedded
 * fonts, colours read from a rendered page, paths that cannot be created, and a write that fails
 * half way under a file-size limit.
 */
#include "ReportFixture.h"

#include "platform/report/ReportExport.h"
#include "tests/support/PdfTools.h"

#include <QImage>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

// End to end: export to PDF, then read the file with poppler's tools as any PDF reader would.
class TestReportPdf : public QObject
{
    Q_OBJECT

private slots:
    // Data-driven: each row gives a paper, an orientation, the page size pdfinfo should report in
    // points, and the number of pages that 30 events fill.
    void shouldWriteThePaperAndOrientation_data();
    void shouldWriteThePaperAndOrientation();
    void shouldWriteSearchableTextWithEmbeddedFonts();
    void shouldPaintTextInItsColour();
    void shouldRefuseAPathThatCannotBeWritten_data();
    void shouldRefuseAPathThatCannotBeWritten();
    void shouldKeepTheOldFileWhenWritingFails();

private:
    // The program's output; fails the test (and gives "") when it does not run to a clean end.
    static QString run(const QString& program, const QStringList& args);
    // Filled in by PdfTools::run through the pointer that run passes. shouldPaintTextInItsColour
    // reads it because it discards pdftoppm's output.
    static bool ran;
};

bool TestReportPdf::ran = false;

QString TestReportPdf::run(const QString& program, const QStringList& args)
{
    return PdfTools::run(program, args, &ran);
}

void TestReportPdf::shouldWriteThePaperAndOrientation_data()
{
    QTest::addColumn<PaperSize>("paper");
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    // Points are 1/72 inch. A4 at 210 x 297 mm gives 210 / 25.4 * 72 = 595.28 by 841.89, and
    // Letter at 8.5 x 11 in gives 612 by 792. Landscape swaps the two, and its shorter page
    // spreads the same 30 events over 3 pages instead of 2.
    QTest::addColumn<double>("width"); // points
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("pageCount");
    QTest::newRow("A4 portrait") << PaperSize::A4 << QPageLayout::Portrait << 595.28 << 841.89 << 2;
    QTest::newRow("A4 landscape") << PaperSize::A4 << QPageLayout::Landscape << 841.89 << 595.28 << 3;
    QTest::newRow("Letter portrait") << PaperSize::Letter << QPageLayout::Portrait << 612.0 << 792.0 << 2;
    QTest::newRow("Letter landscape") << PaperSize::Letter << QPageLayout::Landscape << 792.0 << 612.0 << 3;
}

void TestReportPdf::shouldWriteThePaperAndOrientation()
{
    QFETCH(PaperSize, paper);
    QFETCH(QPageLayout::Orientation, orientation);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(int, pageCount);
    TempProject project;
    addEvents(*project, 30);
    ListReport r(project.table.get());
    r.report.page().paperSize = paper;
    r.report.page().orientation = orientation;
    // The page count is checked on the prepared layout before export, so a wrong count can be told
    // apart from a wrong PDF.
    QCOMPARE(r.report.prepare().size(), pageCount);
    QTemporaryDir out;
    PdfExportFilter filter(out.filePath(QStringLiteral("plan.pdf")));
    r.report.exportTo(filter);

    const QString info = run(QStringLiteral("pdfinfo"), {filter.fileName()});
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    QVERIFY2(size.hasMatch(), qPrintable(info));
    // The half-point tolerance absorbs the rounding in pdfinfo's printout.
    QVERIFY(near(size.captured(1).toDouble(), width, 0.5));
    QVERIFY(near(size.captured(2).toDouble(), height, 0.5));
    // The trailing newline makes the count exact, so a file with 20 pages cannot pass for 2.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pageCount))),
             qPrintable(info));
}

void TestReportPdf::shouldWriteSearchableTextWithEmbeddedFonts()
{
    TempProject project;
    // rtfLines builds the numbered lines "Window seat 1" to "Window seat 3", two of which are
    // looked for below.
    addEvent(*project, QStringLiteral("Flight to Lisbon"), day(2024, 5, 2), at(7, 5), 1000, true, false,
             rtfLines(3, QStringLiteral("Window seat")));
    addEvent(*project, QStringLiteral("Hotel Avenida"), day(2024, 5, 2), at(14), 2000);
    ListReport r(project.table.get());
    auto* time = new ReportDbText(r.detail);
    r.bind(time, QStringLiteral("qrdbStartTime"), ProjectTable::StartTime, 29.3, 1.1, 11.0, 4.4);
    // With this mask the 7:05 start prints as "07:05" and the 14:00 start as "14:00".
    time->setMask(QStringLiteral("hh:mm"));
    r.report.setTitle(QStringLiteral("Trip"));
    QTemporaryDir out;
    PdfExportFilter filter(out.filePath(QStringLiteral("Trip.pdf")));
    r.report.exportTo(filter);

    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), filter.fileName(), QStringLiteral("-")});
    // Each string must appear as extractable text; that is only possible when the glyphs carry a
    // text mapping rather than bare outlines.
    for (const char* expected : {"Ferngrove", "Event", "Flight to Lisbon", "07:05", "Hotel Avenida", "14:00",
                                 "Window seat 1", "Window seat 3", "$0.30"})
        QVERIFY2(text.contains(QLatin1String(expected)),
                 qPrintable(QStringLiteral("%1 not in:\n%2").arg(expected, text)));
    // The name stands left of its time on the same line, as laid out.
    const QString line = text.split(QLatin1Char('\n')).filter(QStringLiteral("Flight to Lisbon")).value(0);
    // With -layout, pdftotext keeps horizontal positions, so character order within a line follows
    // x order and the time must come before the name.
    QVERIFY2(line.indexOf(QStringLiteral("07:05")) < line.indexOf(QStringLiteral("Flight")),
             qPrintable(line));

    // The title given by setTitle is expected in the document metadata that pdfinfo prints.
    QVERIFY(run(QStringLiteral("pdfinfo"), {filter.fileName()}).contains(QStringLiteral("Trip")));
    const QStringList fonts =
        run(QStringLiteral("pdffonts"), {filter.fileName()}).split(QLatin1Char('\n')).mid(2);
    int listed = 0;
    for (const QString& f : fonts) {
        if (f.trimmed().isEmpty())
            continue;
        ++listed;
        // name type encoding emb sub uni object ID: "emb" is the fourth column from the right.
        const QStringList columns = f.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QVERIFY2(columns.size() >= 7 && columns[columns.size() - 5] == QStringLiteral("yes"), qPrintable(f));
    }
    // Without at least one listed font, the loop above would pass without checking anything.
    QVERIFY(listed > 0);
}

void TestReportPdf::shouldPaintTextInItsColour()
{
    TempProject project;
    addEvent(*project, QStringLiteral("A"), day(2024, 5, 2), at(9), 0, true, false);
    addEvent(*project, QStringLiteral("B"), day(2024, 5, 3), at(9), 0, false, false);
    ListReport r(project.table.get());
    // A large bold face leaves enough solid coloured pixels per glyph at the 50 dpi rendering
    // below.
    r.booked->setFont(QFont(QStringLiteral("Arial"), 16, QFont::Bold));
    // Runs before each detail row prints and colours that row's mark from the current record. In
    // this project A is booked and turns green (0,128,0), and B is not and turns red.
    connect(r.detail, &ReportBand::beforePrint, r.detail, [&](ReportBand*, bool&) {
        r.booked->setFontColor(project->fieldByName(ProjectTable::Booked).asBoolean() ? QColor(0, 128, 0)
                                                                                      : QColor(255, 0, 0));
    });
    // The prepared first page gives each mark's box in millimetres, which locates the pixels to
    // inspect in the rendered image.
    const QList<ReportCommand> marks = r.report.prepare()[0].byName(QStringLiteral("qrdbBooked"));
    QCOMPARE(marks.size(), 2);
    QTemporaryDir out;
    PdfExportFilter filter(out.filePath(QStringLiteral("colours.pdf")));
    r.report.exportTo(filter);
    // Renders only page 1 at 50 dpi. pdftoppm names the image from the prefix "p" and the page
    // number, giving p-1.png.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"),
         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), filter.fileName(),
         out.filePath(QStringLiteral("p"))});
    // The output was discarded, so this flag is the only sign that pdftoppm finished.
    QVERIFY(ran);
    const QImage page(out.filePath(QStringLiteral("p-1.png")));
    QVERIFY(!page.isNull());
    // The strongest colour inside each mark's box is its font colour.
    const auto strongest = [&](const QRectF& mm, auto score) {
        // Converts millimetres to pixels at 50 dpi, about 1.97 px per mm, so a 25.4 mm edge
        // becomes 50 px. toAlignedRect widens the box to whole pixels.
        const QRect px = QRectF(mm.topLeft() * 50 / 25.4, mm.size() * 50 / 25.4).toAlignedRect();
        // White scores 255 - 255 - 255 = -255 under both scores, so any pixel leaning towards the
        // wanted hue replaces it.
        QColor best(Qt::white);
        for (int y = px.top(); y <= px.bottom(); ++y) {
            for (int x = px.left(); x <= px.right(); ++x) {
                const QColor c = page.pixelColor(x, y);
                if (score(c) > score(best))
                    best = c;
            }
        }
        return best;
    };
    const QColor green =
        strongest(marks[0].rect, [](const QColor& c) { return c.green() - c.red() - c.blue(); });
    const QColor red =
        strongest(marks[1].rect, [](const QColor& c) { return c.red() - c.green() - c.blue(); });
    // The bounds leave room for antialiasing and rasteriser differences but still separate green
    // from red.
    QVERIFY2(green.green() > 80 && green.red() < 60 && green.blue() < 60, qPrintable(green.name()));
    QVERIFY2(red.red() > 180 && red.green() < 80 && red.blue() < 80, qPrintable(red.name()));
}

void TestReportPdf::shouldRefuseAPathThatCannotBeWritten_data()
{
    // Three ways the target file cannot be created: a missing parent folder, a parent that is a
    // plain file, and a folder without write permission.
    QTest::addColumn<QString>("where");
    QTest::newRow("folder missing") << "missing";
    QTest::newRow("a file where the folder should be") << "file";
    QTest::newRow("read-only folder") << "readonly";
}

void TestReportPdf::shouldRefuseAPathThatCannotBeWritten()
{
    QFETCH(QString, where);
    QTemporaryDir dir;
    QString path;
    if (where == QStringLiteral("missing")) {
        path = dir.filePath(QStringLiteral("no such folder/plan.pdf"));
    } else if (where == QStringLiteral("file")) {
        // The plain file "blocker" takes the place of the folder, so "blocker/plan.pdf" has no
        // directory to go into. The QFile closes at the end of this block.
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        path = dir.filePath(QStringLiteral("blocker/plan.pdf"));
    } else {
        // The superuser ignores permission bits, so the read-only case could not fail and is
        // skipped.
        if (geteuid() == 0)
            QSKIP("the superuser writes into read-only folders");
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ro")));
        QVERIFY(
            QFile::setPermissions(dir.filePath(QStringLiteral("ro")), QFile::ReadOwner | QFile::ExeOwner));
        path = dir.filePath(QStringLiteral("ro/plan.pdf"));
    }
    TempProject project;
    addEvents(*project, 2);
    ListReport r(project.table.get());
    PdfExportFilter filter(path);
    try {
        r.report.exportTo(filter);
        // Reached only when exportTo returns normally instead of throwing.
        QFAIL("no error for a file that cannot be written");
    } catch (const Exception& e) {
        // Only the prefix with the path is fixed; the rest of the message depends on the system
        // error.
        QVERIFY2(e.message().startsWith(QStringLiteral("Cannot create the file '%1': ").arg(path)),
                 qPrintable(e.message()));
    }
    // A refused export must not leave even an empty file behind.
    QVERIFY(!QFile::exists(path));
}

void TestReportPdf::shouldKeepTheOldFileWhenWritingFails()
{
    // The disk fills up half way: files of this process may not grow past 2 KB.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.pdf"));
    // Written before the limit is set, so the old file is complete on disk.
    const QByteArray old = "the plan printed last week\n";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    TempProject project;
    addEvents(*project, 40);
    ListReport r(project.table.get());
    PdfExportFilter filter(path);

    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. Ignoring it
    // makes the write fail with an error instead. The previous handler is kept so it can be
    // restored.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    // Only the soft limit is lowered; the untouched hard limit lets the process raise it again
    // afterwards. 2048 bytes is too small for a report of 40 events.
    small.rlim_cur = 2048;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString message;
    try {
        r.report.exportTo(filter);
    } catch (const Exception& e) {
        message = e.message();
    }
    // Restored before any QVERIFY, because a failed check returns from the function and would
    // leave the limit on for the remaining tests.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    // "Cannot write" distinguishes a failure during writing from the "Cannot create" failure of
    // the previous test.
    QVERIFY2(message.startsWith(QStringLiteral("Cannot write the file '%1': ").arg(path)),
             qPrintable(message));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), old);
    // Only plan.pdf remains in the folder: no partly written or temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("plan.pdf")});

    // Room again: the same filter replaces the file with the report.
    r.report.exportTo(filter);
    // The old content never held "E40", so finding it shows the new report replaced the file.
    QVERIFY(run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).contains(QStringLiteral("E40")));
}

QTEST_MAIN(TestReportPdf)
#include "tst_report_pdf.moc"
