// The print-planning dialog: the range and kind of the plan printout, and its output routes.

#include "PlanUtskrift.h"

#include "PdfHandOver.h"
#include "qrGrafUt.h"
#include "qrPlanutskriftLista.h"

#include "schedule/Schemal.h"
#include "storage/ProjectTable.h"
#include "storage/Service.h"

#include "platform/chart/Chart.h"
#include "platform/chart/ChartWidget.h"
#include "platform/core/FormatSettings.h"
#include "platform/report/Report.h"
#include "platform/table/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

// The constructor sets this and the destructor clears it only while it still points at that
// dialog, so destroying an older dialog never erases a newer one. The graph report reads dtpFrom
// and dtpTom through it before printing.
TfmPlanutskrift* fmPlanutskrift = nullptr;

namespace {

constexpr int kHelpContext = 100;

// A date constant of a filter expression: the regional short date in single quotes.
QString quotedDate(DateTime value)
{
    // A single quote inside the formatted date is doubled so it cannot end the constant early: a
    // date formatted as 1'2 gives '1''2'.
    QString date = Format::formatDateTime(QStringLiteral("ddddd"), value);
    date.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + date + QLatin1Char('\'');
}

} // namespace

TfmPlanutskrift::TfmPlanutskrift(QWidget* owner) : QDialog(owner)
{
    fmPlanutskrift = this;
    setObjectName(QStringLiteral("fmPlanutskrift"));
    setWindowTitle(QStringLiteral("Print planning"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setModal(true);
    Application::keepOwnHelp(this);
    Application::setHelpContext(this, kHelpContext);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    mnStang = MainMenu1->addAction(QStringLiteral("Close"));
    mnStang->setObjectName(QStringLiteral("mnStang"));

    rgSatt = new QGroupBox(QStringLiteral("Prints"), this);
    rgSatt->setObjectName(QStringLiteral("rgSatt"));
    // Each button's id is its index in captions, so checkedId yields 0, 1 or 2, the values
    // btnOKClick switches on.
    rgSattItems = new QButtonGroup(rgSatt);
    auto* items = new QVBoxLayout(rgSatt);
    const QString captions[] = {QStringLiteral("List"), QStringLiteral("Graphic"), QStringLiteral("List + Graphic")};
    for (int i = 0; i < 3; ++i) {
        auto* item = new QRadioButton(captions[i], rgSatt);
        rgSattItems->addButton(item, i);
        items->addWidget(item);
    }
    // List starts checked, so the group has a checked button from the start; an index with no
    // button would leave the check unchanged.
    setItemIndex(0);

    lbFrom = new QLabel(QStringLiteral("From"), this);
    lbFrom->setObjectName(QStringLiteral("lbFrom"));
    dtpFrom = new DateTimePicker(DateTimePicker::Kind::Date, this);
    dtpFrom->setObjectName(QStringLiteral("dtpFrom"));
    lbTom = new QLabel(QStringLiteral("To"), this);
    lbTom->setObjectName(QStringLiteral("lbTom"));
    dtpTom = new DateTimePicker(DateTimePicker::Kind::Date, this);
    dtpTom->setObjectName(QStringLiteral("dtpTom"));
    // Each picker is tied to its label as buddy and takes the label's text as its accessible name.
    for (auto [label, picker] : {std::pair{lbFrom, dtpFrom}, std::pair{lbTom, dtpTom}}) {
        label->setBuddy(picker);
        picker->setAccessibleName(label->text());
        picker->setFont(QFont(QStringLiteral("MS Sans Serif"), 10));
    }

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnAvbryt = new QPushButton(QStringLiteral("Abort"), this);
    btnAvbryt->setObjectName(QStringLiteral("btnAvbryt"));
    for (QPushButton* b : {btnOK, btnAvbryt}) {
        // With autoDefault off, neither button becomes the default just by taking focus.
        b->setAutoDefault(false);
        b->setFixedSize(75, 25);
    }

    sdPdf = new SaveDialog(this);
    sdPdf->setObjectName(QStringLiteral("sdPdf"));
    sdPdf->setDefaultExt(QStringLiteral("pdf"));
    sdPdf->setFilter(QStringLiteral("pdf files|*.pdf"));

    auto* dates = new QVBoxLayout;
    dates->addWidget(lbFrom);
    dates->addWidget(dtpFrom);
    dates->addSpacing(8);
    dates->addWidget(lbTom);
    dates->addWidget(dtpTom);
    dates->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(rgSatt);
    top->addSpacing(16);
    top->addLayout(dates);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAvbryt);
    auto* outer = new QVBoxLayout(this);
    outer->setMenuBar(MainMenu1);
    outer->addLayout(top);
    outer->addSpacing(8);
    outer->addLayout(buttons);

    // Keyboard order runs From date, the first Prints item, To date, OK, Abort.
    QWidget::setTabOrder(dtpFrom, rgSattItems->button(0));
    QWidget::setTabOrder(rgSattItems->button(0), dtpTom);
    QWidget::setTabOrder(dtpTom, btnOK);
    QWidget::setTabOrder(btnOK, btnAvbryt);

    connectHandler(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connectHandler(btnAvbryt, &QPushButton::clicked, this, [this] { btnAvbrytClick(); });
    connectHandler(mnStang, &QAction::triggered, this, [this] { mnStangClick(); });

    adjustSize();
    // FormCreate runs after the widgets exist and reads fmSchemal's chart without a null check, so
    // the scheduling window must exist before this dialog is built.
    Application::guard([this] { FormCreate(); });
    // Centred on the screen.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

TfmPlanutskrift::~TfmPlanutskrift()
{
    if (fmPlanutskrift == this)
        fmPlanutskrift = nullptr;
}

int TfmPlanutskrift::itemIndex() const
{
    // Returns -1 when no button is checked; btnOKClick then outputs nothing but still clears the
    // filter and closes.
    return rgSattItems->checkedId();
}

void TfmPlanutskrift::setItemIndex(int index)
{
    if (QAbstractButton* b = rgSattItems->button(index))
        b->setChecked(true);
}

void TfmPlanutskrift::FormCreate()
{
    // The bottom axis's minimum and maximum are taken as they are when the dialog is created;
    // later changes to the chart do not move them.
    const ChartAxis& axis = fmSchemal->Chart1->chart()->bottomAxis();
    dtpFrom->setValue(axis.minimum());
    dtpTom->setValue(axis.maximum());
}

void TfmPlanutskrift::btnOKClick()
{
    Table* table = fmSchemal->dbSchedule;
    try {
        // The filter is on the scheduling window's own table, so until it is switched off that
        // window also sees only the chosen range.
        table->setFiltered(true);
        // Both ends are inclusive: a row counts when its start date lies from dtpFrom up to
        // dtpTom.
        table->setFilter(QStringLiteral("\"Start date\" >= ") + quotedDate(dtpFrom->value()) +
                         QStringLiteral("and \"Start date\" <= ") + quotedDate(dtpTom->value()));
        switch (itemIndex()) {
        case 0:
            OutputList();
            break;
        case 1:
            OutputGraph();
            break;
        // The list goes out first, then the graph; outside "Paper" mode each shows its own save
        // dialog, and an error in the list leaves the graph unprinted.
        case 2:
            OutputList();
            OutputGraph();
            break;
        default:
            break;
        }
    } catch (...) {
        // Whatever failed, the scheduling window gets its whole plan back; the error goes on
        // and the dialog stays open for another try.
        try {
            // A failure to switch the filter off is swallowed here so that throw passes on the
            // output's original error, not this one.
            table->setFiltered(false);
        } catch (...) {
        }
        throw;
    }
    // OutputMode is cleared only after every output has succeeded; after an error it keeps its
    // value for the next try.
    OutputMode.clear();
    table->setFiltered(false);
    close();
}

void TfmPlanutskrift::btnAvbrytClick()
{
    // Abort and Close both close without touching the table's filter, which OK switches off on
    // every path.
    close();
}

void TfmPlanutskrift::mnStangClick()
{
    close();
}

void TfmPlanutskrift::OutputList()
{
    // fmqrPlanutskriftLista is dereferenced unchecked, so the list report form must exist before
    // OK is pressed.
    output(*fmqrPlanutskriftLista->qrPlanutskriftLista);
}

void TfmPlanutskrift::OutputGraph()
{
    output(*fmqrGrafUt->qrGrafUt);
}

void TfmPlanutskrift::output(Report& report)
{
    // Only the exact value "Paper" gives a preview; any other value, the empty one included, sends
    // the report to PDF.
    if (OutputMode == QLatin1String("Paper")) {
        report.setPreviewInitialState(Report::PreviewState::Maximized);
        report.preview();
        return;
    }
    // The same sdPdf serves both reports of "List + Graphic", and each call resets its file name
    // to this default first.
    PdfHandOver(report, *sdPdf, CutAtLastChar(fmSchemal->dbSchedule->tableName(), QStringLiteral(".")));
}
