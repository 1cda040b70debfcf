// The scheduling window as it opens: components, captions, sizes, the creation layout, tab
// order, the initial pickers and chart range, the project label, and a table that cannot be
// opened.

#include "tst_schemal_fixture.h"

#include "platform/chart/Chart.h"
#include "platform/chart/ChartWidget.h"
#include "platform/ui/DbRichEdit.h"
#include "tests/support/ComponentProperties.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

using ComponentProperties::member;
// The component a data row is about, read from the open window.
using Component = QObject* (*)(TfmSchemal*);
// Registers the accessor pointer type with the meta-type system so that
// QTest::addColumn<Component> and QFETCH can carry it through the data table; without this line
// the data-driven test would not compile.
Q_DECLARE_METATYPE(Component)

class TestSchemalWindow : public QObject
{
    Q_OBJECT
private slots:
    void shouldGiveTheComponentsTheirNamesCaptionsAndSizes_data();
    void shouldGiveTheComponentsTheirNamesCaptionsAndSizes();
    void shouldHaveExitPrintAndHelpInTheMenuBar();
    void shouldPlaceTheControlsByTheCreationLayout();
    void shouldFillTheWidthBelowTheGraphicsPanelWithTheChart();
    void shouldNameTheControlsByTheirLabels();
    void shouldFollowTheListInTabOrderAndGiveStartDateTheFocus();
    void shouldStartThePickersTodayAtMidnightAndTheWeekdayBoxEmpty();
    void shouldStartTheChartRangeThirtyDaysEitherSideOfToday();
    void shouldShowTheFileNameUpToItsLastDotInTheProjectLabel_data();
    void shouldShowTheFileNameUpToItsLastDotInTheProjectLabel();
    void shouldEmptyOutputModeAndSetTheHelpContextOnOpening();
    void shouldStandOnTheFirstEventByNameOnOpening();
    void shouldShowTheDatabaseErrorForATableThatCannotBeOpened_data();
    void shouldShowTheDatabaseErrorForATableThatCannotBeOpened();
};

// Each row pairs an accessor that picks one component out of an opened window with a map of
// expected property values; the test function below checks one row at a time against a window of
// its own.
void TestSchemalWindow::shouldGiveTheComponentsTheirNamesCaptionsAndSizes_data()
{
    QTest::addColumn<Component>("component");
    QTest::addColumn<QVariantMap>("properties");
    using P = QVariantMap;
    // The name every data-bound control is expected to report as its dataSource.
    const QString ds = QStringLiteral("dsSchedule");

    // The window row uses ComponentProperties::window instead of member because the object under
    // test is the window itself; frameSize includes the window frame, not just the client area.
    QTest::newRow("fmSchemal") << &ComponentProperties::window<TfmSchemal>
                               << P{{"windowTitle", "Scheduling"}, {"modal", true}, {"frameSize", QSize(1353, 800)},
                                    {"family", "MS Sans Serif"}, {"pointSize", 8}};
    QTest::newRow("lbEvent") << &member<&TfmSchemal::lbEvent> << P{{"text", "Event"}};
    QTest::newRow("lbCost") << &member<&TfmSchemal::lbCost> << P{{"text", "Cost"}};
    QTest::newRow("lbStartDate") << &member<&TfmSchemal::lbStartDate> << P{{"text", "Start date"}};
    QTest::newRow("lbStartTime") << &member<&TfmSchemal::lbStartTime> << P{{"text", "Start time"}};
    QTest::newRow("lbStartDay") << &member<&TfmSchemal::lbStartDay> << P{{"text", "Start day"}};
    QTest::newRow("lbEndDate") << &member<&TfmSchemal::lbEndDate> << P{{"text", "End date"}};
    QTest::newRow("lbEndTime") << &member<&TfmSchemal::lbEndTime> << P{{"text", "End time"}};
    QTest::newRow("lbGrafik") << &member<&TfmSchemal::lbGrafik> << P{{"text", "Graphics"}, {"parent", "pnlGrafik"}};
    QTest::newRow("lbProject") << &member<&TfmSchemal::lbProject>
                               << P{{"text", "Trip"}, {"pointSize", 14}, {"bold", true}};
    // New is not a tab stop and Delete starts disabled; the tab-order test leaves both out of the
    // Tab sequence for these reasons.
    QTest::newRow("btnNew") << &member<&TfmSchemal::btnNew>
                            << P{{"text", "New"}, {"size", QSize(50, 21)}, {"enabled", true}, {"tabStop", false}};
    QTest::newRow("btnSave") << &member<&TfmSchemal::btnSave>
                             << P{{"text", "Save"}, {"size", QSize(50, 25)}, {"enabled", true}};
    QTest::newRow("btnDelete") << &member<&TfmSchemal::btnDelete>
                               << P{{"text", "Delete"}, {"size", QSize(50, 25)}, {"enabled", false}};
    QTest::newRow("btnDocument") << &member<&TfmSchemal::btnDocument>
                                 << P{{"text", "Document show"}, {"size", QSize(125, 25)}, {"enabled", true}};
    // The four bound controls follow dsSchedule.
    QTest::newRow("dbedEvent") << &member<&TfmSchemal::dbedEvent>
                               << P{{"dataField", "Event"}, {"dataSource", ds}, {"maxLength", 50}};
    QTest::newRow("dbedCost") << &member<&TfmSchemal::dbedCost> << P{{"dataField", "Cost"}, {"dataSource", ds}};
    QTest::newRow("cbdbBooked") << &member<&TfmSchemal::cbdbBooked>
                                << P{{"text", "Booked"}, {"dataField", "Booked"}, {"dataSource", ds}};
    QTest::newRow("cbdbPaid") << &member<&TfmSchemal::cbdbPaid>
                              << P{{"text", "Paid"}, {"dataField", "Paid"}, {"dataSource", ds}};
    // The four pickers differ only in kind: two are date pickers and two are time pickers, all in
    // a 10-point font.
    QTest::newRow("dtpStartDate") << &member<&TfmSchemal::dtpStartDate> << P{{"kind", "Date"}, {"pointSize", 10}};
    QTest::newRow("dtpStartTime") << &member<&TfmSchemal::dtpStartTime> << P{{"kind", "Time"}, {"pointSize", 10}};
    QTest::newRow("dtpEndDate") << &member<&TfmSchemal::dtpEndDate> << P{{"kind", "Date"}, {"pointSize", 10}};
    QTest::newRow("dtpEndTime") << &member<&TfmSchemal::dtpEndTime> << P{{"kind", "Time"}, {"pointSize", 10}};
    // The weekday box is read-only and skipped by Tab, so the user can only read it; the tab-order
    // test depends on the tabStop false here.
    QTest::newRow("edStartDay") << &member<&TfmSchemal::edStartDay> << P{{"readOnly", true}, {"tabStop", false}};
    // These two sizes feed the layout tests: the project label starts 181 + 3 × 10 to the right of
    // this panel's left edge, and the chart starts 118 + 10 = 128 from the top of pnlMain.
    QTest::newRow("pnlGrafik") << &member<&TfmSchemal::pnlGrafik> << P{{"size", QSize(181, 118)}};
    QTest::newRow("Chart1") << &member<&TfmSchemal::Chart1>
                            << P{{"visible", true}, {"windowColour", QColor(Qt::white)}};
    // The document editor panel starts hidden inside pnlMain; the resize test expects it to cover
    // the whole of pnlMain whenever it is shown.
    QTest::newRow("pnlEditor") << &member<&TfmSchemal::pnlEditor>
                               << P{{"visible", false}, {"parent", "pnlMain"}, {"lineWidth", 3}};
    // The document panel: a toolbar of icon buttons without captions or hints, named for a
    // screen reader, and the editor bound to the document.
    QTest::newRow("ToolBar1") << &member<&TfmSchemal::ToolBar1> << P{{"parent", "pnlEditor"}, {"height", 29}};
    // Each entry gives the row name, the accessor, the expected accessible name and whether the
    // button toggles; only Bold, Italic and Underline are two-state.
    const std::tuple<const char*, QObject* (*)(TfmSchemal*), const char*, bool> tools[] = {
        {"BoldButton", &member<&TfmSchemal::BoldButton>, "Bold", true},
        {"ItalicButton", &member<&TfmSchemal::ItalicButton>, "Italic", true},
        {"UnderLineButton", &member<&TfmSchemal::UnderLineButton>, "Underline", true},
        {"btnFont", &member<&TfmSchemal::btnFont>, "Font", false},
        {"LeftAlign", &member<&TfmSchemal::LeftAlign>, "Align left", false},
        {"CenterAlign", &member<&TfmSchemal::CenterAlign>, "Center", false},
        {"RightAlign", &member<&TfmSchemal::RightAlign>, "Align right", false},
        {"BulletsButton", &member<&TfmSchemal::BulletsButton>, "Bullets", false},
        {"btnPdf", &member<&TfmSchemal::btnPdf>, "Pdf", false},
        {"PrintButton", &member<&TfmSchemal::PrintButton>, "Print", false},
    };
    // One row per tool button with shared expectations: no caption and no tooltip, an accessible
    // name for screen readers, unchecked at opening, parented to ToolBar1, with 16×16 icons.
    for (const auto& [name, component, accessible, twoState] : tools)
        QTest::newRow(name) << component
                            << P{{"text", ""},        {"toolTip", ""},         {"accessibleName", accessible},
                                 {"checkable", twoState}, {"checked", false},  {"parent", "ToolBar1"},
                                 {"iconSize", QSize(16, 16)}};
    // The caption is compared character for character, exactly as the window shows it.
    QTest::newRow("btnHide") << &member<&TfmSchemal::btnHide>
                             << P{{"text", "Documment hide"}, {"size", QSize(125, 22)}, {"parent", "ToolBar1"}};
    // The rich editor is bound to the Document field. tabChangesFocus makes Tab move to the next
    // control instead of inserting a tab character; text wraps at the widget width and both scroll
    // bars are off.
    QTest::newRow("dbreEditor") << &member<&TfmSchemal::dbreEditor>
                                << P{{"dataField", "Document"},
                                     {"dataSource", ds},
                                     {"parent", "pnlEditor"},
                                     {"family", "Times New Roman"},
                                     {"pointSize", 10},
                                     {"tabChangesFocus", true},
                                     {"lineWrapMode", QVariant::fromValue(QTextEdit::WidgetWidth)},
                                     {"verticalScrollBarPolicy", QVariant::fromValue(Qt::ScrollBarAlwaysOff)},
                                     {"horizontalScrollBarPolicy", QVariant::fromValue(Qt::ScrollBarAlwaysOff)}};
    // An empty map adds no property checks; the row still sends the table object through
    // verifyComponent.
    QTest::newRow("dbSchedule") << &member<&TfmSchemal::dbSchedule> << P{};
    // The data source is linked to dbSchedule with autoEdit on, so typing into a bound control can
    // start editing the current record.
    QTest::newRow("dsSchedule") << &member<&TfmSchemal::dsSchedule>
                                << P{{"dataSet", "dbSchedule"}, {"autoEdit", true}};
}

// Every row builds its own fixture, project and window, so no row sees changes left behind by
// another.
void TestSchemalWindow::shouldGiveTheComponentsTheirNamesCaptionsAndSizes()
{
    // component is a plain function pointer; it is called with the live window further down to
    // obtain the object being checked.
    QFETCH(Component, component);
    QFETCH(QVariantMap, properties);
    SchemalFixture f;
    f.createProject();
    TfmSchemal* w = f.open();

    ComponentProperties::verifyComponent(w, component(w), properties);
    // Opening a valid project shows no dialog, so any recorded call here means opening went wrong.
    QVERIFY(f.dialogs.calls().isEmpty());
}

void TestSchemalWindow::shouldHaveExitPrintAndHelpInTheMenuBar()
{
    SchemalFixture f;
    f.createProject();
    TfmSchemal* w = f.open();

    // The menu bar belongs to the window's layout, not to a main-window frame, so it is reached
    // through layout()->menuBar().
    QCOMPARE(w->layout()->menuBar(), w->MainMenu1);
    const QList<QAction*> bar = w->MainMenu1->actions();
    // At the top level, Exit and Help are plain actions and Print is a submenu; the submenu
    // appears in the bar through its menuAction(), and the order is Exit, Print, Help.
    QCOMPARE(bar, (QList<QAction*>{w->mnAter, w->mnUtskrift->menuAction(), w->mnHjalp}));
    QCOMPARE(w->mnAter->text(), QStringLiteral("Exit"));
    QCOMPARE(w->mnUtskrift->title(), QStringLiteral("Print"));
    QCOMPARE(w->mnHjalp->text(), QStringLiteral("Help"));
    QVERIFY(!w->mnAter->menu());
    QVERIFY(!w->mnHjalp->menu());
    QCOMPARE(w->mnUtskrift->actions(), (QList<QAction*>{w->mnPaper, w->mnPdf}));
    QCOMPARE(w->mnPaper->text(), QStringLiteral("Print"));
    QCOMPARE(w->mnPdf->text(), QStringLiteral("Pdf"));
    // findChild looks objects up by objectName, so each menu item must carry its name for lookups
    // by name to work.
    for (const char* name : {"mnAter", "mnUtskrift", "mnPaper", "mnPdf", "mnHjalp"})
        QVERIFY2(w->findChild<QObject*>(QLatin1String(name)), name);
    // Both print targets start visible and enabled, before any event has been chosen.
    for (QAction* a : {w->mnPaper, w->mnPdf})
        QVERIFY(a->isVisible() && a->isEnabled());
    QVERIFY(f.dialogs.calls().isEmpty());
}

void TestSchemalWindow::shouldPlaceTheControlsByTheCreationLayout()
{
    SchemalFixture f;
    f.createProject();
    TfmSchemal* w = f.open();
    // The expected gaps; the lambdas below repeat 5 and 10 as literals, so they stay correct only
    // while these comparisons pass.
    const int vg = 5;
    const int hg = 10;
    QCOMPARE(w->VerticalGap, vg);
    QCOMPARE(w->HorizontalGap, hg);
    // below adds the vertical gap under a widget, directlyBelow puts a control right under its
    // label with no gap, and rightOf adds the horizontal gap after a widget's right edge.
    auto below = [](const QWidget* x) { return x->y() + x->height() + 5; };
    auto directlyBelow = [](const QWidget* x) { return x->y() + x->height(); };
    auto rightOf = [](const QWidget* x) { return x->x() + x->width() + 10; };

    // Fixed by the button sizes alone.
    QCOMPARE(w->btnNew->pos(), QPoint(10, 5));
    // btnNew starts at y 5 with height 21, which gives 26, and adding the 5 gap gives 31; Save is
    // 25 high, so Delete lands at 31 + 25 + 5 = 61.
    QCOMPARE(w->btnSave->pos(), QPoint(10, 31));
    QCOMPARE(w->btnDelete->pos(), QPoint(10, 61));
    // The first column of labels begins right of the buttons: x 10 + width 50 + gap 10 = 70.
    QCOMPARE(w->lbEvent->pos(), QPoint(70, 5));

    // The rest follows the table from the controls' own sizes.
    const QList<std::tuple<QWidget*, QPoint>> expected = {
        {w->dbedEvent, {w->lbEvent->x(), directlyBelow(w->lbEvent)}},
        {w->lbCost, {w->lbEvent->x(), below(w->dbedEvent)}},
        {w->dbedCost, {w->lbEvent->x(), directlyBelow(w->lbCost)}},
        {w->cbdbBooked, {w->lbEvent->x(), below(w->dbedCost)}},
        {w->cbdbPaid, {w->lbEvent->x(), directlyBelow(w->cbdbBooked)}},
        {w->lbStartDate, {rightOf(w->dbedEvent), vg}},
        {w->dtpStartDate, {w->lbStartDate->x(), directlyBelow(w->lbStartDate)}},
        {w->lbStartTime, {w->lbStartDate->x(), below(w->dtpStartDate)}},
        {w->dtpStartTime, {w->lbStartDate->x(), directlyBelow(w->lbStartTime)}},
        {w->lbStartDay, {w->lbStartDate->x(), below(w->dtpStartTime)}},
        {w->edStartDay, {w->lbStartDate->x(), directlyBelow(w->lbStartDay)}},
        {w->lbEndDate, {rightOf(w->dtpStartDate), vg}},
        {w->dtpEndDate, {w->lbEndDate->x(), directlyBelow(w->lbEndDate)}},
        {w->lbEndTime, {w->lbEndDate->x(), below(w->dtpEndDate)}},
        {w->dtpEndTime, {w->lbEndDate->x(), directlyBelow(w->lbEndTime)}},
        {w->btnDocument, {rightOf(w->dtpEndDate), vg}},
        {w->pnlGrafik, {rightOf(w->btnDocument), vg}},
    };
    // The object name is paired with each position so that a failed comparison names the control
    // as well as the two points.
    for (const auto& [control, pos] : expected)
        QCOMPARE(std::pair(control->objectName(), control->pos()), std::pair(control->objectName(), pos));
    // These samples come from different columns, and all must be children of pnlMain, because
    // every position above is measured in pnlMain's coordinates.
    for (QWidget* c : {static_cast<QWidget*>(w->btnNew), static_cast<QWidget*>(w->dbedEvent),
                       static_cast<QWidget*>(w->pnlGrafik), static_cast<QWidget*>(w->lbProject)})
        QCOMPARE(c->parentWidget(), w->pnlMain);

    // The project label keeps the left edge it was given before its caption was set.
    QCOMPARE(w->lbProject->x(), w->pnlGrafik->x() + 181 + 3 * hg);
    // The label is centred vertically on pnlGrafik: gap 5 plus half of 118 (59) minus half the
    // font's line height. For a 22-pixel font this gives 5 + 59 − 11 = 53. The height is read from
    // the label's own font because it depends on the fonts installed, and the tolerance of 1
    // absorbs rounding when halving.
    QFont projectFont = w->lbProject->font();
    const int designHeight = QFontMetrics(projectFont).height();
    QVERIFY(qAbs(w->lbProject->y() - (vg + 118 / 2 - designHeight / 2)) <= 1);

    // Everything above the chart fits in the window's width.
    QVERIFY(w->lbProject->geometry().right() < w->pnlMain->width());
}

void TestSchemalWindow::shouldFillTheWidthBelowTheGraphicsPanelWithTheChart()
{
    SchemalFixture f;
    f.createProject();
    TfmSchemal* w = f.open();

    const QSize panel = w->pnlMain->size();
    // pnlMain reaches the bottom edge of the window, so the chart placed at pnlMain's bottom also
    // sits at the window's bottom.
    QCOMPARE(w->pnlMain->geometry().bottom(), w->height() - 1);
    // The chart height is the panel height minus 118 (the graphics panel) minus 10. Its top is the
    // panel height minus that, which is always 128; for a 770-pixel panel the chart is 642 high
    // and starts at 128.
    QCOMPARE(w->Chart1->geometry(), QRect(0, panel.height() - (panel.height() - 118 - 10), panel.width(),
                                          panel.height() - 118 - 10));
    // At opening the hidden editor panel already covers the whole of pnlMain.
    QCOMPARE(w->pnlEditor->geometry(), QRect(QPoint(0, 0), panel));

    // Every size change keeps the chart on the bottom edge and the editor panel over pnlMain.
    w->resize(1000, 600);
    const QSize smaller = w->pnlMain->size();
    QVERIFY(smaller.height() < panel.height());
    // After the resize the chart still starts at 128; only its height and width follow the smaller
    // panel.
    QCOMPARE(w->Chart1->geometry(), QRect(0, 128, smaller.width(), smaller.height() - 128));
    QCOMPARE(w->pnlEditor->geometry(), QRect(QPoint(0, 0), smaller));
    // The controls above the chart stay where creation put them.
    QCOMPARE(w->btnDelete->pos(), QPoint(10, 61));
}

void TestSchemalWindow::shouldNameTheControlsByTheirLabels()
{
    SchemalFixture f;
    f.createProject();
    TfmSchemal* w = f.open();

    const QList<std::tuple<QLabel*, QWidget*, QString>> pairs = {
        {w->lbEvent, w->dbedEvent, "Event"},
        {w->lbCost, w->dbedCost, "Cost"},
        {w->lbStartDate, w->dtpStartDate, "Start date"},
        {w->lbStartTime, w->dtpStartTime, "Start time"},
        {w->lbStartDay, w->edStartDay, "Start day"},
        {w->lbEndDate, w->dtpEndDate, "End date"},
        {w->lbEndTime, w->dtpEndTime, "End time"},
    };
    for (const auto& [label, control, name] : pairs) {
        // Each label is the buddy of its control, and the control carries the label's text as its
        // accessible name.
        QCOMPARE(label->buddy(), control);
        QCOMPARE(control->accessibleName(), name);
    }
    // What a reader announces for a picker is the editor inside it.
    QCOMPARE(w->dtpStartDate->editor()->accessibleName(), QStringLiteral("Start date"));
    // Focus lands on the editor inside a picker, so the editor must carry the name for a screen
    // reader to announce it.
    QCOMPARE(w->dtpEndTime->editor()->accessibleName(), QStringLiteral("End time"));
}

void TestSchemalWindow::shouldFollowTheListInTabOrderAndGiveStartDateTheFocus()
{
    SchemalFixture f;
    f.createProject();
    TfmSchemal* w = f.open();
    // The focus widget only settles once the window is active, so the test waits for activation
    // before checking it.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The check uses an ancestor test because focus is held by the picker's inner editor or the
    // line edit inside it, not by the picker itself.
    QVERIFY(w->dtpStartDate->isAncestorOf(QApplication::focusWidget()));

    // The controls Tab reaches, in the order of the focus chain (Delete is still disabled, New
    // and the weekday box are no tab stops, the chart and the panels take no focus themselves).
    const QList<QWidget*> mine = {w->dtpStartDate, w->btnNew,     w->Chart1,     w->pnlGrafik,
                                  w->dtpStartTime, w->dtpEndTime, w->dtpEndDate, w->btnDocument,
                                  w->btnDelete,    w->dbedCost,   w->cbdbBooked, w->cbdbPaid,
                                  w->dbedEvent,    w->pnlEditor,  w->btnSave,    w->edStartDay};
    // Maps any widget in the focus chain to the listed control it is or lies inside, so inner
    // editors count as their picker; widgets outside the list give nullptr and are ignored.
    auto ownerOf = [&mine](QWidget* x) -> QWidget* {
        for (QWidget* c : mine)
            if (c == x || c->isAncestorOf(x))
                return c;
        return nullptr;
    };
    QList<QWidget*> reached;
    // The walk starts at the start-date picker's editor, where the focus was found above.
    QWidget* start = w->dtpStartDate->editor();
    QWidget* x = start;
    // The loop follows nextInFocusChain until it comes back to the start, with a cap of 40 entries
    // so a chain that never closes still ends.
    do {
        QWidget* owner = ownerOf(x);
        // A widget counts only if it accepts Tab focus, is enabled and is visible within w. This
        // drops the disabled Delete button, the hidden editor panel's contents, and the New button
        // and weekday box, which are not tab stops.
        const bool tabStop = (x->focusPolicy() & Qt::TabFocus) && x->isEnabled() && x->isVisibleTo(w);
        // Several widgets inside the same control are collapsed into one entry, as long as they
        // follow each other in the chain.
        if (owner && tabStop && (reached.isEmpty() || reached.last() != owner))
            reached << owner;
        x = x->nextInFocusChain();
    } while (x != start && reached.size() < 40);
    // The picker's editor and the line edit inside it are both in the chain: the walk ends
    // on the picker it began with.
    if (reached.size() > 1 && reached.last() == reached.first())
        reached.removeLast();
    // Chart1, pnlGrafik and pnlEditor are in the owner list but never reached, because neither
    // they nor their visible children take Tab focus.
    const QList<QWidget*> expected = {w->dtpStartDate, w->dtpStartTime, w->dtpEndTime, w->dtpEndDate,
                                      w->btnDocument,  w->dbedCost,     w->cbdbBooked, w->cbdbPaid,
                                      w->dbedEvent,    w->btnSave};
    // Comparing joined name strings makes a failure print both orders in a readable form.
    QStringList got, want;
    for (QWidget* c : reached)
        got << c->objectName();
    for (QWidget* c : expected)
        want << c->objectName();
    QCOMPARE(got.join(QLatin1Char(' ')), want.join(QLatin1Char(' ')));
}

void TestSchemalWindow::shouldStartThePickersTodayAtMidnightAndTheWeekdayBoxEmpty()
{
    SchemalFixture f;
    f.createProject();
    TfmSchemal* w = f.open();

    // The clock says 13:45, but the date pickers hold today at 00:00.
    QCOMPARE(w->dtpStartDate->value(), SchemalFixture::today());
    QCOMPARE(w->dtpEndDate->value(), SchemalFixture::today());
    // The start-time picker's value is 0.0 and the end-time picker's is 24.0, yet both editors
    // show 00:00.
    QCOMPARE(w->dtpStartTime->value(), 0.0);
    QCOMPARE(w->dtpEndTime->value(), 24.0);
    QCOMPARE(w->dtpStartTime->editor()->time(), QTime(0, 0));
    QCOMPARE(w->dtpEndTime->editor()->time(), QTime(0, 0));
    // The fixture's today is 15 May 2024, whatever the clock's time of day.
    QCOMPARE(w->dtpStartDate->editor()->date(), QDate(2024, 5, 15));
    QVERIFY(w->edStartDay->text().isEmpty());
}

// The axis runs from 30 days before to 30 days after 15 May: 15 April to 14 June, since May has 31
// days (15 May + 16 = 31 May, then 14 more days).
void TestSchemalWindow::shouldStartTheChartRangeThirtyDaysEitherSideOfToday()
{
    SchemalFixture f;
    f.createProject();
    TfmSchemal* w = f.open();
    QCOMPARE(w->Chart1->chart()->bottomAxis().minimum(), SchemalFixture::day(4, 15));
    QCOMPARE(w->Chart1->chart()->bottomAxis().maximum(), SchemalFixture::day(6, 14));
}

// Only the last extension is cut off, so "my.trip.dat" keeps its inner dot and becomes "my.trip".
void TestSchemalWindow::shouldShowTheFileNameUpToItsLastDotInTheProjectLabel_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("label");
    QTest::newRow("plain") << "Trip.dat"
                           << "Trip";
    QTest::newRow("dot in the name") << "my.trip.dat"
                                     << "my.trip";
}

void TestSchemalWindow::shouldShowTheFileNameUpToItsLastDotInTheProjectLabel()
{
    QFETCH(QString, file);
    QFETCH(QString, label);
    SchemalFixture f(file);
    f.createProject();
    TfmSchemal* w = f.open();
    QCOMPARE(w->lbProject->text(), label);
    // The label sized itself to the new caption.
    QCOMPARE(w->lbProject->width(), w->lbProject->sizeHint().width());
}

// Opening a valid project empties OutputMode, sets help context 100 on the window and its cost
// box, and leaves the table active in Browse state, ordered by the Start index, on the file in the
// fixture's folder.
void TestSchemalWindow::shouldEmptyOutputModeAndSetTheHelpContextOnOpening()
{
    SchemalFixture f;
    f.createProject();
    QCOMPARE(OutputMode, QStringLiteral("Paper"));
    TfmSchemal* w = f.open();
    QVERIFY(OutputMode.isEmpty());
    QCOMPARE(Application::helpContextOf(w), 100);
    QCOMPARE(Application::helpContextOf(w->dbedCost), 100);
    QVERIFY(w->dbSchedule->active());
    QCOMPARE(w->dbSchedule->indexName(), QStringLiteral("Start"));
    QCOMPARE(w->dbSchedule->state(), TableState::Browse);
    QCOMPARE(w->dbSchedule->dataFilePath(), f.folder() + QStringLiteral("/Trip.dat"));
}

// Museum starts on 2 May and Ferry on 9 May, so under the Start order Museum is record 1 and Ferry
// record 2. The cursor stands on Ferry because "Ferry" sorts before "Museum" by name.
void TestSchemalWindow::shouldStandOnTheFirstEventByNameOnOpening()
{
    SchemalFixture f;
    f.createProject();
    f.addEvent(QStringLiteral("Museum"), SchemalFixture::day(5, 2), SchemalFixture::day(5, 2),
               QStringLiteral("12"), true, false);
    f.addEvent(QStringLiteral("Ferry"), SchemalFixture::day(5, 9), SchemalFixture::day(5, 9), QString(),
               false, true);
    TfmSchemal* w = f.open();

    // The first event by name, then start, although the Start order is in force.
    QCOMPARE(w->dbedEvent->text(), QStringLiteral("Ferry"));
    // Ferry was added with no cost, not booked and paid, and the bound controls show those values.
    QVERIFY(w->dbedCost->text().isEmpty());
    QVERIFY(!w->cbdbBooked->isChecked());
    QVERIFY(w->cbdbPaid->isChecked());
    QCOMPARE(w->dbSchedule->recNo(), 2);
    // The pickers do not follow it.
    QCOMPARE(w->dtpStartDate->value(), SchemalFixture::today());
    // The weekday box stays empty because the pickers were not moved to the current record.
    QVERIFY(w->edStartDay->text().isEmpty());
    QVERIFY(f.dialogs.calls().isEmpty());
}

// An empty array means no file is written at all; the other row writes text that is not an event
// table.
void TestSchemalWindow::shouldShowTheDatabaseErrorForATableThatCannotBeOpened_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("foreign file") << QByteArray("This is not a table of events at all.\n");
}

void TestSchemalWindow::shouldShowTheDatabaseErrorForATableThatCannotBeOpened()
{
    QFETCH(QByteArray, content);
    SchemalFixture f;
    // The QFile closes when the block ends, so the file is complete on disk before the window
    // tries to open it.
    if (!content.isEmpty()) {
        QFile file(f.folder() + QStringLiteral("/Trip.dat"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // open still returns a visible window even though the table fails to open.
    TfmSchemal* w = f.open();

    QCOMPARE(f.dialogs.calls().size(), 1);
    QCOMPARE(f.dialogs.calls()[0].kind, DialogKind::Message);
    QCOMPARE(f.dialogs.calls()[0].text, QStringLiteral("Error in database.\r\n(Wrong file?)"));
    QVERIFY(w->isVisible());
    QVERIFY(!w->dbSchedule->active());
    // Creation ended at the table: no project name, no help context, OutputMode untouched;
    // the pickers and the chart range were set before it.
    QCOMPARE(w->lbProject->text(), QStringLiteral("Project"));
    // A help context of 0 means none was set, because creation stopped before that step.
    QCOMPARE(Application::helpContextOf(w), 0);
    QCOMPARE(OutputMode, QStringLiteral("Paper"));
    QCOMPARE(w->dtpStartDate->value(), SchemalFixture::today());
    // The range was set before the table step, so its maximum is still today + 30.
    QCOMPARE(w->Chart1->chart()->bottomAxis().maximum(), SchemalFixture::today() + 30);

    // The bound controls are empty and take no typing; Delete stays disabled.
    QTest::keyClicks(w->dbedEvent, QStringLiteral("Dinner"));
    QVERIFY(w->dbedEvent->text().isEmpty());
    QVERIFY(w->dbedCost->text().isEmpty());
    QVERIFY(!w->btnDelete->isEnabled());
    // takeCalls clears the dialog log, so the counts below cover only New and Save.
    f.dialogs.takeCalls();

    // New and Save stop with the engine's message in the default error box.
    SchemalFixture::click(w->btnNew);
    SchemalFixture::click(w->btnSave);
    const QString closed = QStringLiteral("Cannot perform this operation on a closed dataset.");
    QCOMPARE(f.dialogs.textsOf(DialogKind::DefaultError), (QStringList{closed, closed}));
    QCOMPARE(f.dialogs.calls().size(), 2);
    QVERIFY(!w->btnDelete->isEnabled());

    // Exit simply closes the window.
    w->mnAter->trigger();
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Rejected));
    QCOMPARE(f.dialogs.calls().size(), 2);
}

FERNGROVE_TEST_MAIN(TestSchemalWindow)
#include "tst_schemal_window.moc"
