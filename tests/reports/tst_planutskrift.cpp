// Scenario tests of the print-planning dialog and the plan list report, driven from the
// scheduling window's Print menu: the range and its filter, the preview and PDF routes, the
// PDF hand-over with its questions and the reader, and what the list report prints.

#include "tests/schedule/tst_schemal_fixture.h"

#include "reports/PlanUtskrift.h"
#include "reports/qrPlanutskriftLista.h"
#include "platform/chart/Chart.h"
#include "platform/os/Shell.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/richtext/RtfWriter.h"
#include "tests/report/CapturingPreviewer.h"
#include "tests/support/FakeShell.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestMain.h"
#include "tests/support/WhenShown.h"

#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

namespace {

using F = SchemalFixture;

// What the user does in the dialog: the item of "Prints", the range, and the button.
struct Choice
{
    // Index of the option in the dialog's "Prints" group. The order shown there is List, Graphic,
    // List + Graphic, so 0 is the list and 2 both.
    int item = 0;
    // An invalid (default) date leaves the dialog's own date untouched.
    QDate from;
    QDate to;
    // Ok and Abort click the dialog's buttons, Close triggers its mnStang action, and WindowFrame
    // calls close() as the title bar's close button does.
    enum Button
    {
        Ok,
        Abort,
        Close,
        WindowFrame,
    } button = Ok;
};

// One test's setup: the project fixture, a fake shell installed for the object's lifetime, and a
// previewer that records reports instead of showing them.
struct Trip
{
    SchemalFixture f;
    FakeShell shell;
    CapturingPreviewer previews; // keeps what the preview would show instead of showing it
    TfmSchemal* w = nullptr;
    // The dialog's starting dates, as the user found them.
    QDate shownFrom, shownTo;
    // Set when the dialog is still visible after the chosen action, as after a PDF that could not
    // be written. The callback then aborts it so the test can go on.
    bool dialogStayedOpen = false;

    Trip()
    {
        // Installing the fake shell means any attempt to start a PDF reader is recorded instead of
        // run. The destructor removes it so no later code reaches the destroyed object.
        setShell(&shell);
        f.createProject();
    }
    ~Trip() { setShell(nullptr); }

    void add(const QString& name, const QDate& start, bool booked = false, bool paid = false,
             const QString& cost = QString())
    {
        // Each event runs from 9:00 to 17:30 on its start day; the cost string is passed through
        // unchanged.
        const DateTime s = DateTimeUtil::fromQDate(start);
        f.addEvent(name, s + F::at(9, 0), s + F::at(17, 30), cost, booked, paid);
    }

    // The scheduling window as the main window shows it: fmSchemal while it is open.
    TfmSchemal* open()
    {
        w = f.open();
        fmSchemal = w;
        return w;
    }

    // Chooses "Print" (paper) or "Pdf" from the Print menu and acts in the dialog.
    void print(QAction* entry, const Choice& choice)
    {
        // The callback is registered before the menu entry is triggered, so it is in place when
        // the dialog appears.
        whenShown<TfmPlanutskrift>([this, choice](TfmPlanutskrift* d) {
            // The dates are captured before the choice changes them;
            // shouldStartFromTheGanttSpanEachTime compares these against the chart axis.
            shownFrom = DateTimeUtil::toQDate(d->dtpFrom->value());
            shownTo = DateTimeUtil::toQDate(d->dtpTom->value());
            d->setItemIndex(choice.item);
            if (choice.from.isValid())
                d->dtpFrom->setValue(DateTimeUtil::fromQDate(choice.from));
            if (choice.to.isValid())
                d->dtpTom->setValue(DateTimeUtil::fromQDate(choice.to));
            switch (choice.button) {
            case Choice::Ok:
                d->btnOK->click();
                break;
            case Choice::Abort:
                d->btnAvbryt->click();
                break;
            case Choice::Close:
                d->mnStang->trigger();
                break;
            case Choice::WindowFrame:
                d->close();
                break;
            }
            dialogStayedOpen = d->isVisible();
            if (dialogStayedOpen)
                d->btnAvbryt->click();
        });
        entry->trigger();
    }

    // Event names the list report printed, in order, over all pages of the n-th preview.
    QStringList printedEvents(int n = 0) const
    {
        QStringList names;
        // value(n) yields an empty list when there is no n-th preview, so the result is empty
        // rather than an out-of-range access.
        for (const ReportPage& p : previews.shown.value(n))
            for (const ReportCommand& c : p.byName(QStringLiteral("qrdbHandelse")))
                names << c.text;
        return names;
    }
};

// Gives every stored event whose name starts with prefix a document of the given lines.
void storeDocuments(const QString& prefix, const QStringList& lines)
{
    // The lines are joined with newlines as plain text and written once as RTF; every matching
    // record gets the same bytes.
    QTextDocument doc;
    doc.setPlainText(lines.join(QLatin1Char('\n')));
    const QByteArray rtf = Rtf::write(doc);
    Table t;
    // This opens the stored project table directly. The tests call this before Trip::open, so the
    // scheduling window then loads the documents.
    t.setDatabaseName(ProjectDir);
    t.setTableName(ProjectFile);
    t.open();
    for (t.first(); !t.eof(); t.next()) {
        if (!t.fieldByName(ProjectTable::Event).asString().startsWith(prefix))
            continue;
        t.edit();
        t.fieldByName(ProjectTable::Document).setAsBytes(rtf);
        t.post();
    }
    t.close();
}

// A tolerance of 0.05 mm, tight enough to pin control positions to a tenth of a millimetre.
bool near(double a, double b)
{
    return qAbs(a - b) < 0.05;
}

// The one command of a control on a page.
ReportCommand only(const ReportPage& page, const char* name)
{
    const QList<ReportCommand> found = page.byName(QLatin1String(name));
    // Returns an empty command when the control is missing or appears more than once, so a
    // following comparison fails instead of picking one at random.
    return found.size() == 1 ? found[0] : ReportCommand{};
}


} // namespace

class TestPlanUtskrift : public QObject
{
    Q_OBJECT
private slots:
    // Each test starts with CountryCode "SE" and ends with it cleared.
    // shouldUseLetterPaperForTheUnitedStates overrides it after init has run.
    void init() { CountryCode = QStringLiteral("SE"); }
    void cleanup() { CountryCode.clear(); }
    void shouldStartFromTheGanttSpanEachTime();
    void shouldPreviewTheEventsStartingInTheRangeInStartOrder();
    void shouldPrintTheReportWithoutRowsWhenFromIsAfterTo();
    void shouldMarkBookedAndPaidInGreenOrRed();
    void shouldPrintNothingAndLeaveTheTableWholeOnAbortOrClose_data();
    void shouldPrintNothingAndLeaveTheTableWholeOnAbortOrClose();
    void shouldWriteThePdfAndOfferTheReader();
    void shouldAskNothingWhenTheSaveDialogIsCancelled();
    void shouldStartNothingOnNo();
    void shouldShowTheErrorBoxWhenNoReaderStarts();
    void shouldAskTwiceForListAndGraphic();
    void shouldSwitchTheFilterOffWhenThePdfCannotBeWritten();
    void shouldUseLetterPaperForTheUnitedStates();
    void shouldGiveTheDialogItsControlsAndTabOrder();
    void shouldPlaceTheListReportsControlsInMillimetres_data();
    void shouldPlaceTheListReportsControlsInMillimetres();
    void shouldWrapALongNameAndPushTheDocumentDown();
    void shouldMoveRowsThatDoNotFitAndNumberEveryPage();
};

void TestPlanUtskrift::shouldStartFromTheGanttSpanEachTime()
{
    Trip t;
    t.add(QStringLiteral("Alpha"), QDate(2024, 5, 20));
    TfmSchemal* w = t.open();
    const ChartAxis& axis = w->Chart1->chart()->bottomAxis();
    // Dates are chosen and then aborted, to show that the next opening does not bring them back.
    t.print(w->mnPaper, {0, QDate(2024, 1, 1), QDate(2024, 12, 31), Choice::Abort});
    QCOMPARE(t.shownFrom, DateTimeUtil::toQDate(axis.minimum()));
    QCOMPARE(t.shownTo, DateTimeUtil::toQDate(axis.maximum()));
    // The dates chosen before are gone; the span of the chart as it is now counts.
    w->sbZoomOutClick();
    w->sbRightClick();
    t.print(w->mnPaper, {0, {}, {}, Choice::Abort});
    QCOMPARE(t.shownFrom, DateTimeUtil::toQDate(axis.minimum()));
    QCOMPARE(t.shownTo, DateTimeUtil::toQDate(axis.maximum()));
    QVERIFY(fmPlanutskrift == nullptr || !fmPlanutskrift->isVisible());
    // Runs pending deleteLater calls; only after that may the dialog and report globals be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(fmPlanutskrift == nullptr);
    QVERIFY(fmqrPlanutskriftLista == nullptr);
    QVERIFY(OutputMode.isEmpty());
}

void TestPlanUtskrift::shouldPreviewTheEventsStartingInTheRangeInStartOrder()
{
    Trip t;
    // Events are added out of start order. Only the three dated from June 1 to June 10 fall in the
    // range, so the expected sum is 0.1 + 0.2 + 100 = 100.3, without the 1000 of the earlier
    // event.
    t.add(QStringLiteral("Before the range"), QDate(2024, 5, 31), false, false, QStringLiteral("1000"));
    t.add(QStringLiteral("Last day"), QDate(2024, 6, 10), false, false, QStringLiteral("0.2"));
    t.add(QStringLiteral("First day"), QDate(2024, 6, 1), false, false, QStringLiteral("0.1"));
    t.add(QStringLiteral("After the range"), QDate(2024, 6, 11));
    t.add(QStringLiteral("Middle"), QDate(2024, 6, 5), false, false, QStringLiteral("100"));
    TfmSchemal* w = t.open();
    const int rows = w->dbSchedule->recordCount();
    t.print(w->mnPaper, {0, QDate(2024, 6, 1), QDate(2024, 6, 10), Choice::Ok});
    QCOMPARE(t.previews.reports, QStringList{QStringLiteral("qrPlanutskriftLista")});
    QCOMPARE(t.previews.states.value(0), Report::PreviewState::Maximized);
    QCOMPARE(t.printedEvents(), (QStringList{QStringLiteral("First day"), QStringLiteral("Middle"),
                                             QStringLiteral("Last day")}));
    const ReportPage& first = t.previews.shown[0][0];
    QCOMPARE(first.byName(QStringLiteral("qrlFrom")).value(0).text, QStringLiteral("6/1/2024"));
    QCOMPARE(first.byName(QStringLiteral("qrlTom")).value(0).text, QStringLiteral("6/10/2024"));
    QCOMPARE(first.byName(QStringLiteral("qrlUrval")).value(0).text, QStringLiteral("Trip"));
    QCOMPARE(first.byName(QStringLiteral("qrdbStartTime")).value(0).text, QStringLiteral("09:00"));
    // The sum of the printed costs only, as a plain number.
    QCOMPARE(t.previews.shown[0].last().byName(QStringLiteral("QRExpr1")).value(0).text, QStringLiteral("100.3"));
    // Afterwards: the whole plan again, on the primary index, and nothing was asked.
    QVERIFY(!w->dbSchedule->filtered());
    QCOMPARE(w->dbSchedule->recordCount(), rows);
    // An empty index name means the table is back on its primary index.
    QCOMPARE(w->dbSchedule->indexName(), QString());
    QVERIFY(t.f.dialogs.calls().isEmpty());
    QVERIFY(!t.dialogStayedOpen);
}

void TestPlanUtskrift::shouldPrintTheReportWithoutRowsWhenFromIsAfterTo()
{
    Trip t;
    t.add(QStringLiteral("Alpha"), QDate(2024, 6, 5));
    TfmSchemal* w = t.open();
    // From lies after To, so no record qualifies. The report still prints one page with its "Sum:"
    // label.
    t.print(w->mnPaper, {0, QDate(2024, 6, 10), QDate(2024, 6, 1), Choice::Ok});
    QCOMPARE(t.previews.shown.size(), 1);
    QCOMPARE(t.previews.shown[0].size(), 1);
    QVERIFY(t.printedEvents().isEmpty());
    QVERIFY(!t.previews.shown[0][0].byName(QStringLiteral("QRLabel6")).isEmpty()); // "Sum:"
    QVERIFY(!w->dbSchedule->filtered());
}

void TestPlanUtskrift::shouldMarkBookedAndPaidInGreenOrRed()
{
    Trip t;
    t.add(QStringLiteral("Booked only"), QDate(2024, 6, 2), true, false);
    t.add(QStringLiteral("Both"), QDate(2024, 6, 3), true, true);
    TfmSchemal* w = t.open();
    t.print(w->mnPaper, {0, QDate(2024, 6, 1), QDate(2024, 6, 30), Choice::Ok});
    const ReportPage& page = t.previews.shown.value(0).value(0);
    const QList<ReportCommand> booked = page.byName(QStringLiteral("qrdbBooked"));
    const QList<ReportCommand> paid = page.byName(QStringLiteral("qrdbPaid"));
    QCOMPARE(booked.size(), 2);
    QCOMPARE(paid.size(), 2);
    // Rows print in start order, so index 0 is "Booked only" (June 2) and index 1 is "Both" (June
    // 3). True prints green (0,128,0) and False red (255,0,0).
    QCOMPARE(booked[0].text, QStringLiteral("True"));
    QCOMPARE(booked[0].color, QColor(0, 128, 0));
    QCOMPARE(paid[0].text, QStringLiteral("False"));
    QCOMPARE(paid[0].color, QColor(255, 0, 0));
    QCOMPARE(paid[1].text, QStringLiteral("True"));
    QCOMPARE(paid[1].color, QColor(0, 128, 0));
}

void TestPlanUtskrift::shouldPrintNothingAndLeaveTheTableWholeOnAbortOrClose_data()
{
    QTest::addColumn<int>("button");
    // The button is stored as int in the data column and cast back to Choice::Button when used.
    QTest::newRow("Abort") << int(Choice::Abort);
    QTest::newRow("Close") << int(Choice::Close);
    QTest::newRow("window frame") << int(Choice::WindowFrame);
}

void TestPlanUtskrift::shouldPrintNothingAndLeaveTheTableWholeOnAbortOrClose()
{
    QFETCH(int, button);
    Trip t;
    t.add(QStringLiteral("Alpha"), QDate(2024, 6, 5));
    TfmSchemal* w = t.open();
    // Item 2, List + Graphic, on the PDF route is the case with the most steps that each leaving
    // action must prevent.
    t.print(w->mnPdf, {2, QDate(2024, 6, 1), QDate(2024, 6, 10), Choice::Button(button)});
    QVERIFY(t.previews.shown.isEmpty());
    QVERIFY(t.f.dialogs.calls().isEmpty());
    QVERIFY(t.shell.calls().isEmpty());
    QVERIFY(!w->dbSchedule->filtered());
    QVERIFY(OutputMode.isEmpty());
}

void TestPlanUtskrift::shouldWriteThePdfAndOfferTheReader()
{
    Trip t;
    t.add(QStringLiteral("Fjord cruise"), QDate(2024, 6, 5), true, false, QStringLiteral("1190"));
    t.add(QStringLiteral("Outside"), QDate(2024, 7, 5));
    TfmSchemal* w = t.open();
    const QString path = t.f.folder() + QStringLiteral("/plan.pdf");
    // The name is answered without ".pdf"; the expected path has the extension, so the export must
    // add it.
    t.f.dialogs.answerFile(path.chopped(4)); // typed without the extension
    t.f.dialogs.answerConfirm(true);
    // The first program tried, Acrord32, is given 2 and the second, Acrobat, 42. The test expects
    // exactly these two calls, with the PDF's path passed to Acrobat and no error box.
    t.shell.setResult(QStringLiteral("Acrord32"), 2);
    t.shell.setResult(QStringLiteral("Acrobat"), 42);
    t.print(w->mnPdf, {0, QDate(2024, 6, 1), QDate(2024, 6, 30), Choice::Ok});
    const QList<DialogRequest> saves = t.f.dialogs.callsOf(DialogKind::SaveFile);
    QCOMPARE(saves.size(), 1);
    QCOMPARE(saves[0].fileName, QStringLiteral("Trip"));
    QCOMPARE(saves[0].defaultExt, QStringLiteral("pdf"));
    QCOMPARE(saves[0].filter, QStringLiteral("pdf files|*.pdf"));
    QVERIFY(saves[0].initialDir.isEmpty());
    // The text is compared exactly, including its "\n\r" line break.
    QCOMPARE(t.f.dialogs.textsOf(DialogKind::Confirmation), QStringList{QStringLiteral("Document created.\n\rCheck?")});
    QCOMPARE(t.shell.calls().size(), 2);
    QCOMPARE(t.shell.calls()[0].fileName, QStringLiteral("Acrord32"));
    QCOMPARE(t.shell.calls()[1].fileName, QStringLiteral("Acrobat"));
    QCOMPARE(t.shell.calls()[1].parameters, path);
    QVERIFY(t.f.dialogs.callsOf(DialogKind::Error).isEmpty());
    const QString text = PdfTools::text(path);
    QVERIFY2(text.contains(QStringLiteral("Fjord cruise")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Outside")));
    QVERIFY(text.contains(QStringLiteral("Sum:")));
    // Under CountryCode "SE" the page is A4.
    QVERIFY(PdfTools::info(path).contains(QStringLiteral("(A4)")));
    QVERIFY(t.previews.shown.isEmpty());
    // An export fires no after-preview: the table stays on "Start".
    QCOMPARE(w->dbSchedule->indexName(), QStringLiteral("Start"));
    QVERIFY(!w->dbSchedule->filtered());
}

void TestPlanUtskrift::shouldAskNothingWhenTheSaveDialogIsCancelled()
{
    Trip t;
    t.add(QStringLiteral("Alpha"), QDate(2024, 6, 5));
    TfmSchemal* w = t.open();
    // Cancelling the save dialog must end the route: one dialog call, no reader, and no file.
    t.f.dialogs.answerCancel();
    t.print(w->mnPdf, {0, QDate(2024, 6, 1), QDate(2024, 6, 30), Choice::Ok});
    QCOMPARE(t.f.dialogs.calls().size(), 1);
    QVERIFY(t.shell.calls().isEmpty());
    QVERIFY(!QFile::exists(t.f.folder() + QStringLiteral("/Trip.pdf")));
    QVERIFY(!t.dialogStayedOpen);
}

void TestPlanUtskrift::shouldStartNothingOnNo()
{
    Trip t;
    t.add(QStringLiteral("Alpha"), QDate(2024, 6, 5));
    TfmSchemal* w = t.open();
    // Accepting the proposed bare name "Trip" places the file in the current directory, which is
    // why it is removed at the end.
    t.f.dialogs.answerFileAsShown();
    t.f.dialogs.answerConfirm(false);
    t.print(w->mnPdf, {0, QDate(2024, 6, 1), QDate(2024, 6, 30), Choice::Ok});
    QVERIFY(t.shell.calls().isEmpty());
    QVERIFY(QFile::exists(QDir::current().filePath(QStringLiteral("Trip.pdf"))));
    QFile::remove(QDir::current().filePath(QStringLiteral("Trip.pdf")));
}

void TestPlanUtskrift::shouldShowTheErrorBoxWhenNoReaderStarts()
{
    Trip t;
    t.add(QStringLiteral("Alpha"), QDate(2024, 6, 5));
    TfmSchemal* w = t.open();
    t.f.dialogs.answerFile(t.f.folder() + QStringLiteral("/out.pdf"));
    t.f.dialogs.answerConfirm(true);
    // Every shell call fails, so both readers are tried and a single error box follows. The
    // written PDF stays.
    t.shell.setDefaultResult(ShellResult::FileNotFound);
    t.print(w->mnPdf, {0, QDate(2024, 6, 1), QDate(2024, 6, 30), Choice::Ok});
    QCOMPARE(t.shell.calls().size(), 2);
    QCOMPARE(t.f.dialogs.textsOf(DialogKind::Error),
             QStringList{QStringLiteral("There is no Acrobat program on this computer.\r\nDocument can not be shown.")});
    QVERIFY(QFile::exists(t.f.folder() + QStringLiteral("/out.pdf")));
}

void TestPlanUtskrift::shouldAskTwiceForListAndGraphic()
{
    Trip t;
    t.add(QStringLiteral("Alpha"), QDate(2024, 6, 5));
    TfmSchemal* w = t.open();
    t.f.dialogs.answerFile(t.f.folder() + QStringLiteral("/list.pdf"));
    // Answers are consumed in order: the list's file and "no", then the graphic's file and "no",
    // so no reader starts.
    t.f.dialogs.answerConfirm(false);
    t.f.dialogs.answerFile(t.f.folder() + QStringLiteral("/graph.pdf"));
    t.f.dialogs.answerConfirm(false);
    t.print(w->mnPdf, {2, QDate(2024, 6, 1), QDate(2024, 6, 30), Choice::Ok});
    const QList<DialogRequest> saves = t.f.dialogs.callsOf(DialogKind::SaveFile);
    QCOMPARE(saves.size(), 2);
    QCOMPARE(saves[0].fileName, QStringLiteral("Trip"));
    QCOMPARE(saves[1].fileName, QStringLiteral("Trip"));
    QVERIFY(PdfTools::text(t.f.folder() + QStringLiteral("/list.pdf")).contains(QStringLiteral("Alpha")));
    // The graph goes on a landscape page.
    QVERIFY(PdfTools::info(t.f.folder() + QStringLiteral("/graph.pdf")).contains(QStringLiteral("842 x 595")));
}

void TestPlanUtskrift::shouldSwitchTheFilterOffWhenThePdfCannotBeWritten()
{
    Trip t;
    t.add(QStringLiteral("Alpha"), QDate(2024, 6, 5));
    t.add(QStringLiteral("Outside"), QDate(2024, 8, 5));
    TfmSchemal* w = t.open();
    // The parent folder does not exist, so the export fails. The error arrives as a DefaultError
    // box and no confirmation is asked.
    const QString path = t.f.folder() + QStringLiteral("/no such folder/plan.pdf");
    t.f.dialogs.answerFile(path);
    t.print(w->mnPdf, {0, QDate(2024, 6, 1), QDate(2024, 6, 30), Choice::Ok});
    const QStringList errors = t.f.dialogs.textsOf(DialogKind::DefaultError);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(QStringLiteral("plan.pdf")), qPrintable(errors[0]));
    QVERIFY(t.f.dialogs.callsOf(DialogKind::Confirmation).isEmpty());
    // The dialog stays open for another try, and the window shows the whole plan again.
    QVERIFY(t.dialogStayedOpen);
    QVERIFY(!w->dbSchedule->filtered());
    QCOMPARE(w->dbSchedule->recordCount(), 2);
    QVERIFY(!QFile::exists(path));
}

void TestPlanUtskrift::shouldUseLetterPaperForTheUnitedStates()
{
    // Set after init has set "SE"; cleanup clears it again.
    CountryCode = QStringLiteral("US");
    Trip t;
    t.add(QStringLiteral("Alpha"), QDate(2024, 6, 5));
    TfmSchemal* w = t.open();
    const QString path = t.f.folder() + QStringLiteral("/us.pdf");
    t.f.dialogs.answerFile(path);
    t.f.dialogs.answerConfirm(false);
    t.print(w->mnPdf, {0, QDate(2024, 6, 1), QDate(2024, 6, 30), Choice::Ok});
    const QString info = PdfTools::info(path);
    // 612 x 792 points is Letter.
    QVERIFY2(info.contains(QStringLiteral("612 x 792")), qPrintable(info));
}

void TestPlanUtskrift::shouldGiveTheDialogItsControlsAndTabOrder()
{
    Trip t;
    TfmSchemal* w = t.open();
    QStringList names, items, order;
    QString caption, close;
    whenShown<TfmPlanutskrift>([&](TfmPlanutskrift* d) {
        caption = d->windowTitle();
        close = d->mnStang->text();
        names << d->rgSatt->title() << d->lbFrom->text() << d->lbTom->text() << d->btnOK->text()
              << d->btnAvbryt->text() << d->dtpFrom->accessibleName() << d->dtpTom->accessibleName();
        for (QAbstractButton* b : d->rgSattItems->buttons())
            items << b->text() + (b->isChecked() ? QStringLiteral("*") : QString());
        // Tab from the first picker through the dialog.
        QWidget* x = d->dtpFrom;
        const QList<QWidget*> owners = {d->dtpFrom, d->rgSatt, d->dtpTom, d->btnOK, d->btnAvbryt};
        for (int i = 0; i < 40 && order.size() < 5; ++i) {
            for (QWidget* o : owners)
                if ((o == x || o->isAncestorOf(x)) && (x->focusPolicy() & Qt::TabFocus) &&
                    (order.isEmpty() || order.last() != o->objectName()))
                    order << o->objectName();
            x = x->nextInFocusChain();
        }
        d->btnAvbryt->click();
    });
    w->mnPaper->trigger();
    QCOMPARE(caption, QStringLiteral("Print planning"));
    QCOMPARE(close, QStringLiteral("Close"));
    QCOMPARE(names, (QStringList{QStringLiteral("Prints"), QStringLiteral("From"), QStringLiteral("To"),
                                 QStringLiteral("OK"), QStringLiteral("Abort"), QStringLiteral("From"),
                                 QStringLiteral("To")}));
    // A trailing "*" marks the checked option, so List is preselected.
    QCOMPARE(items, (QStringList{QStringLiteral("List*"), QStringLiteral("Graphic"), QStringLiteral("List + Graphic")}));
    QCOMPARE(order.join(QLatin1Char(' ')), QStringLiteral("dtpFrom rgSatt dtpTom btnOK btnAvbryt"));
}

void TestPlanUtskrift::shouldPlaceTheListReportsControlsInMillimetres_data()
{
    // Left 25 mm, top 10 mm; title 30.4 mm, column header 6.6 mm, detail 10.6 mm; the footer's
    // 10.6 mm end at the bottom margin of an A4 page (297 mm).
    QTest::addColumn<QString>("control");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    // Title band from 10 to 40.4 mm, header from 40.4 to 47.0 mm, detail from 47.0 mm. So QRLabel1
    // at 40.8 and qrdbStartDay at 47.4 sit 0.4 mm into their bands. The footer starts at 297 - 10
    // - 10.6 = 276.4 mm, which puts QRSysData2 3.5 mm into it.
    QTest::newRow("Logga") << QStringLiteral("Logga") << 27.6 << 12.6;
    QTest::newRow("qrlFrom") << QStringLiteral("qrlFrom") << 89.6 << 30.4;
    QTest::newRow("qrlTom") << QStringLiteral("qrlTom") << 121.3 << 30.4;
    QTest::newRow("qrlUtskrivet") << QStringLiteral("qrlUtskrivet") << 166.1 << 31.2;
    QTest::newRow("QRLabel1") << QStringLiteral("QRLabel1") << 25.9 << 40.8;
    QTest::newRow("QRLabel5") << QStringLiteral("QRLabel5") << 182.0 << 40.8;
    QTest::newRow("qrdbStartDay") << QStringLiteral("qrdbStartDay") << 25.9 << 47.4;
    QTest::newRow("qrdbStartTime") << QStringLiteral("qrdbStartTime") << 54.3 << 48.1;
    QTest::newRow("qrdbHandelse") << QStringLiteral("qrdbHandelse") << 95.6 << 47.4;
    QTest::newRow("QRDBCost") << QStringLiteral("QRDBCost") << 182.0 << 47.4;
    QTest::newRow("QRDBRichText1") << QStringLiteral("QRDBRichText1") << 28.3 << 52.5;
    QTest::newRow("QRSysData2") << QStringLiteral("QRSysData2") << 183.8 << 279.9;
}

void TestPlanUtskrift::shouldPlaceTheListReportsControlsInMillimetres()
{
    QFETCH(QString, control);
    QFETCH(double, left);
    QFETCH(double, top);
    Trip t;
    // The logo is copied from the source tree's demo folder, and ProjectsDir points at the copy so
    // Logga has an image to print. ProjectsDir is cleared right after printing.
    QDir().mkpath(t.f.folder() + QStringLiteral("/Projects"));
    QVERIFY(QFile::copy(qEnvironmentVariable("FERNGROVE_SOURCE_DIR") + QStringLiteral("/demo/Projects/Logo.bmp"),
                        t.f.folder() + QStringLiteral("/Projects/Logo.bmp")));
    ProjectsDir = t.f.folder() + QStringLiteral("/Projects");
    t.add(QStringLiteral("Alpha"), QDate(2024, 6, 5), false, false, QStringLiteral("12.5"));
    storeDocuments(QStringLiteral("Alpha"), {QStringLiteral("One line")});
    TfmSchemal* w = t.open();
    t.print(w->mnPaper, {0, QDate(2024, 6, 1), QDate(2024, 6, 30), Choice::Ok});
    ProjectsDir.clear();
    QCOMPARE(t.previews.shown.size(), 1);
    const ReportPage& page = t.previews.shown[0][0];
    // A4 in millimetres, the unit of every rect checked here.
    QCOMPARE(page.paperSize, QSizeF(210, 297));
    const QList<ReportCommand> found = page.byName(control);
    QVERIFY2(!found.isEmpty(), qPrintable(control));
    const QRectF r = found[0].rect;
    QVERIFY2(near(r.left(), left) && near(r.top(), top),
             qPrintable(QStringLiteral("%1 at %2, %3").arg(control).arg(r.left()).arg(r.top())));
}

void TestPlanUtskrift::shouldWrapALongNameAndPushTheDocumentDown()
{
    Trip t;
    const QString longName = QStringLiteral("Kayak along the fjord with a guide and lunch");
    t.add(longName, QDate(2024, 6, 5));
    t.add(QStringLiteral("Next"), QDate(2024, 6, 6));
    storeDocuments(QStringLiteral("Kayak"), {QStringLiteral("Bring dry clothes")});
    TfmSchemal* w = t.open();
    t.print(w->mnPaper, {0, QDate(2024, 6, 1), QDate(2024, 6, 30), Choice::Ok});
    const ReportPage& page = t.previews.shown.value(0).value(0);
    const QList<ReportCommand> names = page.byName(QStringLiteral("qrdbHandelse"));
    QCOMPARE(names.size(), 2);
    // More than one line of text in the 63.7 mm column, which stays that wide.
    QVERIFY(names[0].rect.height() > 6.0);
    QVERIFY(near(names[0].rect.width(), 63.7));
    const ReportCommand doc = page.byName(QStringLiteral("QRDBRichText1")).value(0);
    QVERIFY(doc.text.contains(QStringLiteral("Bring dry clothes")));
    QVERIFY(doc.rect.top() >= names[0].rect.bottom());
    // The next row starts below the grown band.
    QVERIFY(names[1].rect.top() >= doc.rect.bottom());
}

void TestPlanUtskrift::shouldMoveRowsThatDoNotFitAndNumberEveryPage()
{
    Trip t;
    // Names are zero-padded to two digits (Event 00 to Event 23), one per day from June 1, so all
    // 24 fall in June.
    for (int i = 0; i < 24; ++i)
        t.add(QStringLiteral("Event %1").arg(i, 2, 10, QLatin1Char('0')), QDate(2024, 6, 1).addDays(i));
    QStringList lines;
    for (int i = 0; i < 6; ++i)
        lines << QStringLiteral("Note line %1").arg(i);
    // Six note lines per event make each row tall enough that 24 rows need at least three pages.
    storeDocuments(QStringLiteral("Event"), lines);
    TfmSchemal* w = t.open();
    t.print(w->mnPaper, {0, QDate(2024, 6, 1), QDate(2024, 6, 30), Choice::Ok});
    const QList<ReportPage> pages = t.previews.shown.value(0);
    QVERIFY(pages.size() >= 3);
    // The footer's top edge, 276.4 mm; no row or document may reach below it.
    const double footerTop = 297 - 10 - 10.6;
    QStringList printed;
    for (const ReportPage& p : pages) {
        // only() returns an empty command unless the page number appears exactly once, so a
        // missing or duplicated number fails here.
        QCOMPARE(only(p, "QRSysData2").text, QString::number(p.number));
        QCOMPARE(p.byName(QStringLiteral("QRLabel1")).size(), 1); // the column header on every page
        QCOMPARE(p.byName(QStringLiteral("QRLabel2")).size(), p.number == 1 ? 1 : 0); // the title on the first
        for (const QString& name : {QStringLiteral("qrdbHandelse"), QStringLiteral("QRDBRichText1")})
            for (const ReportCommand& c : p.byName(name))
                QVERIFY2(c.rect.bottom() <= footerTop + 0.01, qPrintable(QStringLiteral("page %1").arg(p.number)));
        // A row and its document stay on one page.
        QCOMPARE(p.byName(QStringLiteral("qrdbHandelse")).size(), p.byName(QStringLiteral("QRDBRichText1")).size());
        for (const ReportCommand& c : p.byName(QStringLiteral("qrdbHandelse")))
            printed << c.text;
    }
    QCOMPARE(printed.size(), 24);
    QCOMPARE(printed.first(), QStringLiteral("Event 00"));
    QCOMPARE(printed.last(), QStringLiteral("Event 23"));
    // The sum label appears once, on the last page after the final row.
    QCOMPARE(pages.last().byName(QStringLiteral("QRLabel6")).size(), 1); // the sum after the last row
}

FERNGROVE_TEST_MAIN(TestPlanUtskrift)
#include "tst_planutskrift.moc"
