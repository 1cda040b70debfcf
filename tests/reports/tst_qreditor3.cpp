// Scenario tests of the document report, driven from the document panel's print and PDF
// buttons: what the report prints of the current event and where, a document that runs over
// several pages, the PDF hand-over with its answers, and the release of the report form.

#include "tests/schedule/tst_schemal_fixture.h"

#include "reports/qrEditor3.h"
#include "platform/os/Shell.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/richtext/RtfWriter.h"
#include "tests/report/CapturingPreviewer.h"
#include "tests/support/FakeShell.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextDocument>
#include <QToolButton>

namespace {

using F = SchemalFixture;

// Each position on a report page is in millimetres from the paper's top left corner, so every
// expected left edge below adds this margin to the control's place in its band.
constexpr double kLeft = 25;        // left margin
constexpr double kTop = 10;         // top margin
// A check passes only when the difference is strictly below this tolerance, so a shift of a tenth
// of a millimetre fails.
constexpr double kTolerance = 0.05; // mm

// A document of numbered paragraphs, as the document editor stores it.
QByteArray documentOf(int paragraphs)
{
    QStringList lines;
    // The paragraphs are numbered from 1, so paragraph i reads "Itinerary line i". The
    // long-document test relies on this to check both the order and the count of the lines.
    for (int i = 1; i <= paragraphs; ++i)
        lines << QStringLiteral("Itinerary line %1").arg(i);
    QTextDocument doc;
    // Joining the lines without a trailing newline gives one block per line and no empty last
    // block. With 0 paragraphs the document is empty.
    doc.setPlainText(lines.join(QLatin1Char('\n')));
    // The RTF bytes are what add() writes into the event's Document field.
    return Rtf::write(doc);
}


// Holds what one scenario needs: a fixture with a new project, a fake shell installed for the
// whole process, a previewer that captures pages, and the window once it is opened.
struct Trip
{
    SchemalFixture f;
    // The constructor installs it as the process-wide shell, so a program started from the PDF
    // export is recorded instead of run.
    FakeShell shell;
    CapturingPreviewer previews; // keeps what the preview would show instead of showing it
    // Stays null until open() is called. openPanel, press and checkReleased all use it, so a
    // scenario has to open the window first.
    TfmSchemal* w = nullptr;

    // The shell is installed before the project is created, so nothing in the fixture runs a real
    // program.
    Trip()
    {
        setShell(&shell);
        f.createProject();
    }
    // The destructor body runs before the members are destroyed. Both globals are therefore
    // cleared while the shell and window still exist, and neither points into the next test.
    ~Trip()
    {
        setShell(nullptr);
        fmSchemal = nullptr;
    }

    // A stored event from 09:00 to 17:30 on its day, with its weekday label and document.
    void add(const QString& name, const QDate& start, const QString& cost = QString(), bool booked = false,
             bool paid = false, const QByteArray& document = QByteArray())
    {
        // The converted date is the day's start, and F::at adds the time of day. The event
        // therefore runs from 09:00 to 17:30 on that same date.
        const DateTime s = DateTimeUtil::fromQDate(start);
        f.addEvent(name, s + F::at(9, 0), s + F::at(17, 30), cost, booked, paid);
        // The day label and the document are not passed to addEvent, so the row is opened again
        // through its own table and edited here.
        Table t;
        t.setDatabaseName(ProjectDir);
        t.setTableName(ProjectFile);
        t.open();
        // The key is the event's name together with its start day. A miss records a failure and
        // leaves add() at this point, before any edit is made.
        QVERIFY(t.findKey({name, DateTimeUtil::dateOf(s)}));
        t.edit();
        // The label is the C locale's short day name. For example, 5 June 2024 is a Wednesday,
        // which gives the "Wed" that the print test expects from qrdbStartDay.
        t.fieldByName(ProjectTable::Day).setAsString(QLocale::c().dayName(start.dayOfWeek(), QLocale::ShortFormat));
        // With the default empty byte array the event is stored without a document.
        t.fieldByName(ProjectTable::Document).setAsBytes(document);
        t.post();
        t.close();
    }

    // The scheduling window as the main window shows it (fmSchemal while it is open), with
    // the document panel open.
    TfmSchemal* open()
    {
        w = f.open();
        // The global has to be set before any button is pressed, and the destructor resets it.
        fmSchemal = w;
        return w;
    }

    void openPanel()
    {
        // Every scenario opens the panel this way before it presses the print or PDF button.
        F::click(w->btnDocument);
        QVERIFY(w->pnlEditor->isVisible());
    }

    void press(QToolButton* button)
    {
        // A click on a disabled button produces no report at all. Checking the button first makes
        // that case fail here rather than as an empty capture later.
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // After the press the form is still there (it goes with the pending deletes), owned by
    // the window; afterwards it is gone.
    void checkReleased()
    {
        // Right after a press, the report form must still exist and belong to the window.
        // Delivering the deferred deletes must then remove it and clear the global. A scenario
        // that presses twice checks each new form in turn.
        QVERIFY(fmqrEditor3 != nullptr);
        QCOMPARE(fmqrEditor3->parent(), w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(fmqrEditor3 == nullptr);
    }

    // The file goes inside the fixture's folder. A name with a folder part, such as "no such
    // folder/cruise.pdf", points into a folder that does not exist.
    QString pdfPath(const QString& name) const { return QDir(f.folder()).filePath(name); }
};

// The one command of a control on a page.
ReportCommand only(const ReportPage& page, const char* name)
{
    const QList<ReportCommand> commands = page.byName(QLatin1String(name));
    // When there is no match, or more than one, a warning gives the count. value(0) then returns
    // the first match, or a default command whose blank text makes the caller's comparison fail
    // instead of crashing.
    if (commands.size() != 1)
        qWarning("%s: %d commands on page %d", name, int(commands.size()), page.number);
    return commands.value(0);
}

} // namespace

class TestQrEditor3 : public QObject
{
    Q_OBJECT
private slots:
    // Every test starts with country "SE", which the expected positions treat as A4, 297 mm high.
    void init() { CountryCode = QStringLiteral("SE"); }
    // Both globals are cleared so that a country or projects folder set by one test does not reach
    // the next.
    void cleanup()
    {
        CountryCode.clear();
        ProjectsDir.clear();
    }
    void shouldPrintTheCurrentEventAsStoredNotThePickers();
    void shouldPlaceTheControlsInMillimetres_data();
    void shouldPlaceTheControlsInMillimetres();
    void shouldChooseThePaperByCountry_data();
    void shouldChooseThePaperByCountry();
    void shouldRunALongDocumentOverPagesWithTheFooterOnEach();
    void shouldWriteThePdfUnderTheEventsName();
    void shouldProposeAnEmptyNameAndTitleForAnUnnamedEvent();
    void shouldWriteNothingAndAskNothingOnCancel();
    void shouldStartNothingOnNo();
    void shouldStartAReaderOrSayThereIsNone_data();
    void shouldStartAReaderOrSayThereIsNone();
    void shouldReportAFailedExportAndStillReleaseTheForm();
    void shouldPrintWithoutLogoWhenTheLogoCannotBeRead();
};

void TestQrEditor3::shouldPrintTheCurrentEventAsStoredNotThePickers()
{
    Trip t;
    t.add(QStringLiteral("Airport transfer"), QDate(2024, 6, 1), QStringLiteral("45"));
    t.add(QStringLiteral("Fjord cruise"), QDate(2024, 6, 5), QStringLiteral("1190"), true, false,
          documentOf(2));
    TfmSchemal* w = t.open();
    // Row 1 is the second stored event, the cruise, as the next line confirms.
    QVERIFY(F::clickBar(w, 1));
    QCOMPARE(w->dbSchedule->fieldByName(ProjectTable::Event).asString(), QStringLiteral("Fjord cruise"));
    // Changed in the pickers, not saved.
    F::pickDate(w->dtpStartDate, QDate(2024, 6, 20));
    F::pickTime(w->dtpStartTime, QTime(11, 15));
    F::pickDate(w->dtpEndDate, QDate(2024, 6, 21));
    t.openPanel();
    t.press(w->PrintButton);

    // The capture holds exactly one report, shown in the normal state. It has one page, since the
    // document is only two lines long.
    QCOMPARE(t.previews.reports, QStringList{QStringLiteral("qrEditor3")});
    QCOMPARE(t.previews.states.value(0), Report::PreviewState::Normal);
    QCOMPARE(t.previews.shown[0].size(), 1);
    const ReportPage& page = t.previews.shown[0][0];
    // The stored cost "1190" prints as "$1,190.00", booked true prints as "True", paid false as
    // "False", and the page number on the first page is "1".
    const QList<std::pair<const char*, QString>> expected = {
        {"QRLabel2", QStringLiteral("Fjord cruise")},
        {"QRLabel1", QStringLiteral("From")},
        {"qrdbStartDate", QStringLiteral("6/5/2024")},
        {"qrdbStartTime", QStringLiteral("9:00:00 AM")},
        {"qrdbStartDay", QStringLiteral("Wed")},
        {"QRLabel3", QStringLiteral("To")},
        {"qrdbEndDate", QStringLiteral("6/5/2024")},
        {"qrdbEndTime", QStringLiteral("5:30:00 PM")},
        {"qrlUtskrivet", QStringLiteral("Printed")},
        {"QRSysData2", QStringLiteral("5/15/2024")},
        {"QRLabel4", QStringLiteral("Cost:")},
        {"QRDBCost", QStringLiteral("$1,190.00")},
        {"qrlbBooked", QStringLiteral("Booked:")},
        {"qrdbBooked", QStringLiteral("True")},
        {"qrlbPaid", QStringLiteral("Paid:")},
        {"qrdbPaid", QStringLiteral("False")},
        {"QRDBRichText1", QStringLiteral("Itinerary line 1\nItinerary line 2")},
        {"qrlSida", QStringLiteral("sida")},
        {"QRExpr1", QStringLiteral("1")},
    };
    // Each control must appear exactly once on the page. only() warns when it finds none or
    // several.
    for (const auto& [name, text] : expected)
        QCOMPARE(only(page, name).text, text);
    QCOMPARE(only(page, "QRLabel2").font.pointSize(), 12);
    QVERIFY(only(page, "QRLabel2").font.bold());
    // Nothing was asked, the pickers' values stay unsaved, and the form goes.
    QVERIFY(t.f.dialogs.calls().isEmpty());
    // The window's table still holds the stored start of 5 June, not the picked 20 June, because
    // printing posted nothing.
    QCOMPARE(DateTimeUtil::toQDate(w->dbSchedule->fieldByName(ProjectTable::StartDate).asDateTime()),
             QDate(2024, 6, 5));
    t.checkReleased();
}

void TestQrEditor3::shouldPlaceTheControlsInMillimetres_data()
{
    // The box from the paper's corner, the row named after its control; a width or height of
    // 0: the text's own (the centred and right-aligned controls are checked with the papers).
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    // The detail band begins 30.4 mm below the top margin, which is 40.4 mm from the paper's top.
    const double detail = kTop + 30.4;
    // 297 − 15 − 8.5 = 273.5 mm, so qrlSida is expected at 275.1 mm from the top on A4.
    const double footer = 297 - 15 - 8.5;
    // The row tag is the control's name, which the test function looks up through currentDataTag.
    // Width and height default to 0, which means they are not checked.
    const auto row = [](const char* name, double left, double top, double width = 0, double height = 0) {
        QTest::newRow(name) << left << top << width << height;
    };
    // Logga is only printed when a logo file can be read, so the test function writes one first.
    row("Logga", kLeft + 1.3, kTop + 2.6, 50.3, 25.1);
    row("QRLabel1", kLeft + 63.5, kTop + 14.8);
    row("qrdbStartDate", kLeft + 74.1, kTop + 14.8);
    row("qrdbStartTime", kLeft + 97.4, kTop + 14.8);
    row("qrdbStartDay", kLeft + 116.4, kTop + 14.8);
    row("QRLabel3", kLeft + 63.5, kTop + 21.2);
    row("qrdbEndDate", kLeft + 74.1, kTop + 21.2);
    row("qrdbEndTime", kLeft + 97.4, kTop + 21.2);
    row("qrlUtskrivet", kLeft + 141.0, kTop + 21.2);
    row("QRLabel4", kLeft + 0, detail + 2.1);
    row("QRDBCost", kLeft + 8.5, detail + 2.1);
    row("qrlbBooked", kLeft + 31.8, detail + 2.1);
    row("qrdbBooked", kLeft + 46.6, detail + 2.1);
    row("qrlbPaid", kLeft + 61.4, detail + 2.1);
    row("qrdbPaid", kLeft + 72.0, detail + 2.1);
    // The document box is 174.4 mm wide, the same as the length of the line checked in the paper
    // test.
    row("QRDBRichText1", kLeft + 0, detail + 6.6, 174.4, 40.7);
    row("qrlSida", kLeft + 142.9, footer + 1.6);
}

void TestQrEditor3::shouldPlaceTheControlsInMillimetres()
{
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(double, width);
    QFETCH(double, height);
    Trip t;
    // The logo is written into the fixture's folder, so ProjectsDir has to point there for the
    // report to find it.
    ProjectsDir = t.f.folder();
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkCyan);
    QVERIFY(logo.save(t.pdfPath(QStringLiteral("Logo.bmp")), "BMP"));
    t.add(QStringLiteral("Fjord cruise"), QDate(2024, 6, 5), QStringLiteral("1190"), false, false, documentOf(1));
    TfmSchemal* w = t.open();
    t.openPanel();
    t.press(w->PrintButton);
    QCOMPARE(t.previews.shown.size(), 1);
    // The data tag names the control whose box is checked.
    const ReportCommand c = only(t.previews.shown[0][0], QTest::currentDataTag());
    QVERIFY2(qAbs(c.rect.left() - left) < kTolerance, qPrintable(QString::number(c.rect.left())));
    QVERIFY2(qAbs(c.rect.top() - top) < kTolerance, qPrintable(QString::number(c.rect.top())));
    if (width > 0)
        QVERIFY2(qAbs(c.rect.width() - width) < kTolerance, qPrintable(QString::number(c.rect.width())));
    if (height > 0)
        QVERIFY2(qAbs(c.rect.height() - height) < kTolerance, qPrintable(QString::number(c.rect.height())));
}

void TestQrEditor3::shouldChooseThePaperByCountry_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<QString>("pdfPoints");
    // Only the exact "US" gives letter paper, 215.9 × 279.4 mm or 612 × 792 points. The lower-case
    // "us" and the empty code both fall back to A4.
    QTest::newRow("US") << "US" << QSizeF(215.9, 279.4) << "612 x 792";
    QTest::newRow("GB") << "GB" << QSizeF(210, 297) << "595 x 842";
    QTest::newRow("us in lower case") << "us" << QSizeF(210, 297) << "595 x 842";
    QTest::newRow("empty") << "" << QSizeF(210, 297) << "595 x 842";
}

void TestQrEditor3::shouldChooseThePaperByCountry()
{
    QFETCH(QString, country);
    QFETCH(QSizeF, paper);
    QFETCH(QString, pdfPoints);
    // The country is set before the project and window are made, and cleanup clears it afterwards.
    CountryCode = country;
    Trip t;
    t.add(QStringLiteral("Fjord cruise"), QDate(2024, 6, 5));
    TfmSchemal* w = t.open();
    t.openPanel();
    t.press(w->PrintButton);
    // If nothing was previewed, value() returns a default page, so the failure shows up as a wrong
    // paper size rather than a crash.
    const ReportPage& page = t.previews.shown.value(0).value(0);
    QCOMPARE(page.paperSize, paper);
    // Margins as ever: the title centred between them, the date against the right one, the
    // footer above the bottom one.
    const double right = paper.width() - 10;
    QVERIFY(qAbs(only(page, "QRLabel2").rect.center().x() - (kLeft + right) / 2) < kTolerance);
    QVERIFY(qAbs(only(page, "QRLabel2").rect.top() - (kTop + 6.6)) < kTolerance);
    QVERIFY(qAbs(only(page, "QRSysData2").rect.right() - right) < kTolerance);
    QVERIFY(qAbs(only(page, "QRSysData2").rect.top() - (kTop + 21.2)) < kTolerance);
    QVERIFY(qAbs(only(page, "QRExpr1").rect.right() - right) < kTolerance);
    // On letter: 279.4 − 15 − 8.5 + 1.6 = 257.5 mm. On A4 the same sum gives 275.1 mm.
    QVERIFY(qAbs(only(page, "QRExpr1").rect.top() - (paper.height() - 15 - 8.5 + 1.6)) < kTolerance);
    // The line's length does not follow the paper. On letter it ends at 199.4 mm, while the right
    // margin is at 205.9 mm.
    const ReportCommand line = only(page, "PsQRShape1");
    QCOMPARE(line.kind, ReportCommand::Kind::Line);
    QVERIFY(qAbs(line.line.length() - 174.4) < kTolerance);
    QVERIFY(qAbs(line.line.x1() - kLeft) < kTolerance);

    const QString path = t.pdfPath(QStringLiteral("paper.pdf"));
    // The answers are queued before the press: first the file, then No to the question, so no
    // program is started.
    t.f.dialogs.answerFile(path);
    t.f.dialogs.answerConfirm(false);
    t.press(w->btnPdf);
    const QString info = PdfTools::info(path);
    // PdfTools::info has to report the page size in points: 612 x 792 for letter and 595 x 842 for
    // A4.
    QVERIFY2(info.contains(pdfPoints), qPrintable(info));
}

void TestQrEditor3::shouldRunALongDocumentOverPagesWithTheFooterOnEach()
{
    // 150 lines are enough to need at least three pages, which is asserted below.
    const int lines = 150;
    Trip t;
    t.add(QStringLiteral("Grand tour"), QDate(2024, 6, 5), QString(), false, false, documentOf(lines));
    TfmSchemal* w = t.open();
    t.openPanel();
    t.press(w->PrintButton);
    const QList<ReportPage> pages = t.previews.shown.value(0);
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    QStringList printed;
    for (const ReportPage& page : pages) {
        // Page numbers start at 1, and QRExpr1 must print each page's own number.
        const QString number = QString::number(page.number);
        QCOMPARE(only(page, "qrlSida").text, QStringLiteral("sida"));
        QCOMPARE(only(page, "QRExpr1").text, number);
        QCOMPARE(only(page, "PsQRShape2").kind, ReportCommand::Kind::Line);
        // The title on the first page only; the document stays above the footer.
        QCOMPARE(page.byName(QStringLiteral("QRLabel2")).size(), page.number == 1 ? 1 : 0);
        const ReportCommand text = only(page, "QRDBRichText1");
        // The bottom of the document box must not pass the top of the footer line, within the
        // tolerance.
        QVERIFY(text.rect.bottom() <= only(page, "PsQRShape2").rect.top() + kTolerance);
        // Lines are gathered page by page. A line that is repeated or dropped at a page break
        // changes the count or the order checked below.
        printed << text.text.split(QLatin1Char('\n'));
    }
    // Every line once, in order, none lost at a page break.
    QCOMPARE(printed.size(), lines);
    for (int i = 0; i < lines; ++i)
        QCOMPARE(printed[i], QStringLiteral("Itinerary line %1").arg(i + 1));
    // This checks the form from the print. The PDF press below makes a new form, which is checked
    // at the end.
    t.checkReleased();

    const QString path = t.pdfPath(QStringLiteral("tour.pdf"));
    t.f.dialogs.answerFile(path);
    t.f.dialogs.answerConfirm(false);
    t.press(w->btnPdf);
    // The page texts are split at form feed characters. SkipEmptyParts drops empty pieces, such as
    // one after a final form feed.
    const QStringList pdfPages = PdfTools::text(path).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pdfPages.size(), pages.size());
    for (int i = 0; i < pdfPages.size(); ++i) {
        // "sida", then spaces, then the page number, then only whitespace up to the end. The
        // number must be the last text on its page.
        const QString sidaLine = QStringLiteral("sida +%1\\s*$").arg(i + 1);
        QVERIFY2(pdfPages[i].contains(QRegularExpression(sidaLine)), qPrintable(pdfPages[i].right(200)));
    }
    QVERIFY(pdfPages.first().contains(QStringLiteral("Itinerary line 1\n")));
    QVERIFY(pdfPages.last().contains(QStringLiteral("Itinerary line %1").arg(lines)));
    t.checkReleased();
}

void TestQrEditor3::shouldWriteThePdfUnderTheEventsName()
{
    Trip t;
    t.add(QStringLiteral("Airport transfer"), QDate(2024, 6, 1));
    t.add(QStringLiteral("Fjord cruise"), QDate(2024, 6, 5), QStringLiteral("1190"), true, true, documentOf(3));
    TfmSchemal* w = t.open();
    QVERIFY(F::clickBar(w, 1));
    t.openPanel();
    // The proposed name is accepted as shown. Yes is given to the question, and every program the
    // shell is asked to start reports success.
    t.f.dialogs.answerFileAsShown();
    t.f.dialogs.answerConfirm(true);
    t.shell.setDefaultResult(ShellResult::Started);
    // A proposed name without a folder resolves against the current directory. The scope guard
    // removes the file there even when a check fails early.
    const QString path = QDir::current().filePath(QStringLiteral("Fjord cruise.pdf"));
    const auto removePdf = qScopeGuard([&path] { QFile::remove(path); });
    t.press(w->btnPdf);

    const QList<DialogRequest> saves = t.f.dialogs.callsOf(DialogKind::SaveFile);
    QCOMPARE(saves.size(), 1);
    // The proposed name is the current event's name without the extension.
    QCOMPARE(saves[0].fileName, QStringLiteral("Fjord cruise"));
    QCOMPARE(saves[0].filter, QStringLiteral("pdf files|*.pdf"));
    QCOMPARE(saves[0].defaultExt, QStringLiteral("pdf"));
    QVERIFY(saves[0].initialDir.isEmpty());
    // The window's save dialog keeps the full path that was written.
    QCOMPARE(w->sdpdf1->fileName(), path);
    QCOMPARE(t.f.dialogs.textsOf(DialogKind::Confirmation), QStringList{QStringLiteral("Document created.\n\rCheck?")});
    // Only one program is started, since the first one succeeds, and the path of the written PDF
    // is its parameter.
    QCOMPARE(t.shell.calls().size(), 1);
    QCOMPARE(t.shell.calls()[0].fileName, QStringLiteral("Acrord32"));
    QCOMPARE(t.shell.calls()[0].parameters, path);
    // The PDF export shows no preview.
    QVERIFY(t.previews.shown.isEmpty());
    const QString text = PdfTools::text(path);
    for (const char* expected : {"Fjord cruise", "Printed", "Cost:", "$1,190.00", "Itinerary line 3", "sida"})
        QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(text));
    // Only the current event is exported, not the other stored one.
    QVERIFY(!text.contains(QStringLiteral("Airport transfer")));
    t.checkReleased();
}

void TestQrEditor3::shouldProposeAnEmptyNameAndTitleForAnUnnamedEvent()
{
    Trip t;
    t.add(QStringLiteral("Fjord cruise"), QDate(2024, 6, 5));
    TfmSchemal* w = t.open();
    // The new record is in Insert state and has no name yet, so both the title and the proposed
    // file name are empty.
    F::click(w->btnNew);
    QCOMPARE(w->dbSchedule->state(), TableState::Insert);
    t.openPanel();
    t.press(w->PrintButton);
    const ReportPage& page = t.previews.shown.value(0).value(0);
    QCOMPARE(page.byName(QStringLiteral("QRLabel2")).value(0).text, QString());
    QVERIFY(!page.texts().contains(QStringLiteral("Fjord cruise")));
    t.checkReleased();

    // The save dialog is cancelled; only the name it proposed is checked.
    t.f.dialogs.answerCancel();
    t.press(w->btnPdf);
    const QList<DialogRequest> saves = t.f.dialogs.callsOf(DialogKind::SaveFile);
    QCOMPARE(saves.size(), 1);
    QCOMPARE(saves[0].fileName, QString());
    // This checks the second form, the one from the PDF press.
    t.checkReleased();
}

void TestQrEditor3::shouldWriteNothingAndAskNothingOnCancel()
{
    Trip t;
    t.add(QStringLiteral("Fjord cruise"), QDate(2024, 6, 5));
    TfmSchemal* w = t.open();
    t.openPanel();
    // The file must not exist beforehand, so that its absence afterwards shows nothing was
    // written.
    const QString proposed = QDir::current().filePath(QStringLiteral("Fjord cruise.pdf"));
    QVERIFY(!QFile::exists(proposed));
    t.f.dialogs.answerCancel();
    t.press(w->btnPdf);
    // Exactly one dialog appears, the save dialog. No question and no error follow the cancel.
    QCOMPARE(t.f.dialogs.calls().size(), 1);
    QCOMPARE(t.f.dialogs.calls()[0].kind, DialogKind::SaveFile);
    QCOMPARE(t.f.dialogs.calls()[0].fileName, QStringLiteral("Fjord cruise"));
    QVERIFY(t.shell.calls().isEmpty());
    QVERIFY(!QFile::exists(proposed));
    QVERIFY(QDir(t.f.folder()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
    // The form was made before the dialog, and goes all the same.
    t.checkReleased();
}

void TestQrEditor3::shouldStartNothingOnNo()
{
    Trip t;
    t.add(QStringLiteral("Fjord cruise"), QDate(2024, 6, 5));
    TfmSchemal* w = t.open();
    t.openPanel();
    const QString path = t.pdfPath(QStringLiteral("cruise.pdf"));
    t.f.dialogs.answerFile(path);
    t.f.dialogs.answerConfirm(false);
    t.press(w->btnPdf);
    // Answering No still leaves the written file in place. It starts no program and brings no
    // error box.
    QVERIFY(QFile::exists(path));
    QVERIFY(t.shell.calls().isEmpty());
    QVERIFY(t.f.dialogs.callsOf(DialogKind::Error).isEmpty());
    t.checkReleased();
}

void TestQrEditor3::shouldStartAReaderOrSayThereIsNone_data()
{
    QTest::addColumn<int>("acrord32");
    QTest::addColumn<int>("acrobat");
    QTest::addColumn<QStringList>("started");
    QTest::addColumn<bool>("message");
    // The two program names in the order they are tried. The second is only tried when the first
    // fails.
    const QStringList both{QStringLiteral("Acrord32"), QStringLiteral("Acrobat")};
    QTest::newRow("the reader") << int(ShellResult::Started) << int(ShellResult::FileNotFound)
                                << QStringList{QStringLiteral("Acrord32")} << false;
    QTest::newRow("only full Acrobat") << int(ShellResult::FileNotFound) << int(ShellResult::Started) << both << false;
    // A result of 32 from the first program leads to the second being tried. A result of 33 from
    // the second brings no message.
    QTest::newRow("32 is a failure") << 32 << 33 << both << false;
    QTest::newRow("neither") << int(ShellResult::FileNotFound) << int(ShellResult::NoAssociation) << both << true;
}

void TestQrEditor3::shouldStartAReaderOrSayThereIsNone()
{
    QFETCH(int, acrord32);
    QFETCH(int, acrobat);
    QFETCH(QStringList, started);
    QFETCH(bool, message);
    Trip t;
    t.add(QStringLiteral("Fjord cruise"), QDate(2024, 6, 5));
    TfmSchemal* w = t.open();
    t.openPanel();
    const QString path = t.pdfPath(QStringLiteral("cruise.pdf"));
    t.f.dialogs.answerFile(path);
    t.f.dialogs.answerConfirm(true);
    // Each result is tied to a program name, so the fake shell answers each launch with its own
    // result.
    t.shell.setResult(QStringLiteral("Acrord32"), acrord32);
    t.shell.setResult(QStringLiteral("Acrobat"), acrobat);
    t.press(w->btnPdf);
    QStringList programs;
    // Every launch gets the PDF path, no working directory and the normal show command.
    for (const FakeShell::Call& call : t.shell.calls()) {
        programs << call.fileName;
        QCOMPARE(call.parameters, path);
        QVERIFY(call.directory.isEmpty());
        QCOMPARE(call.showCommand, int(ShowCommand::ShowNormal));
    }
    QCOMPARE(programs, started);
    // The error text is expected only in the row where both programs fail.
    QCOMPARE(t.f.dialogs.textsOf(DialogKind::Error),
             message ? QStringList{QStringLiteral(
                           "There is no Acrobat program on this computer.\r\nDocument can not be shown.")}
                     : QStringList());
    // Whatever the programs return, the written PDF stays.
    QVERIFY(QFile::exists(path));
    t.checkReleased();
}

void TestQrEditor3::shouldReportAFailedExportAndStillReleaseTheForm()
{
    Trip t;
    t.add(QStringLiteral("Fjord cruise"), QDate(2024, 6, 5));
    TfmSchemal* w = t.open();
    t.openPanel();
    const QString path = t.pdfPath(QStringLiteral("no such folder/cruise.pdf"));
    t.f.dialogs.answerFile(path);
    // No confirmation answer is queued, because the question must not come when writing fails.
    t.press(w->btnPdf);
    const QStringList errors = t.f.dialogs.textsOf(DialogKind::DefaultError);
    QCOMPARE(errors.size(), 1);
    // There is one default error box, and it names the file.
    QVERIFY2(errors[0].contains(QStringLiteral("cruise.pdf")), qPrintable(errors[0]));
    QVERIFY(t.f.dialogs.callsOf(DialogKind::Confirmation).isEmpty());
    QVERIFY(t.shell.calls().isEmpty());
    QVERIFY(!QFile::exists(path));
    t.checkReleased();
}

void TestQrEditor3::shouldPrintWithoutLogoWhenTheLogoCannotBeRead()
{
    // The country is set before the Trip is made, so the report chooses letter paper before it
    // tries to read the logo.
    CountryCode = QStringLiteral("US");
    Trip t;
    ProjectsDir = t.f.folder();
    QFile bad(t.pdfPath(QStringLiteral("Logo.bmp")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // The bytes are not an image, so reading Logo.bmp from ProjectsDir fails.
    bad.write("not a picture");
    bad.close();
    t.add(QStringLiteral("Fjord cruise"), QDate(2024, 6, 5));
    TfmSchemal* w = t.open();
    t.openPanel();
    t.press(w->PrintButton);
    const QStringList errors = t.f.dialogs.textsOf(DialogKind::DefaultError);
    QCOMPARE(errors.size(), 1);
    // There is one error box, and it names the logo file.
    QVERIFY2(errors[0].contains(QStringLiteral("Logo.bmp")), qPrintable(errors[0]));
    // The report comes all the same: on the paper set before the logo, with the event.
    const ReportPage& page = t.previews.shown.value(0).value(0);
    QCOMPARE(page.paperSize, QSizeF(215.9, 279.4));
    // No Logga command is printed, yet the event's fields still are.
    QVERIFY(page.byName(QStringLiteral("Logga")).isEmpty());
    QCOMPARE(only(page, "qrdbStartDate").text, QStringLiteral("6/5/2024"));
    QCOMPARE(only(page, "QRLabel2").text, QStringLiteral("Fjord cruise"));
    t.checkReleased();
}

FERNGROVE_TEST_MAIN(TestQrEditor3)
#include "tst_qreditor3.moc"
