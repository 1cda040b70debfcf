#pragma once

#include "platform/core/DateTime.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextAttributes.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QString>
#include <functional>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolButton;
class ChartAxis;
class ChartWidget;
class DataSource;
class DateTimePicker;
class DbCheckBox;
class DbEdit;
class DbRichEdit;
class FontDialogComponent;
class GanttSeries;
class RichEdit;
class SaveDialog;
class QToolBar;
class Table;

// The scheduling window: opens the current project's table (ProjectDir, ProjectFile), shows
// one event at a time in a row of edit controls, begins, stores and deletes events, and hosts
// the chart of the project. Created per "Scheduling" command and shown modally.
class TfmSchemal : public QDialog
{
    Q_OBJECT
public:
    // Builds the components and runs FormCreate under the default error guard, so an error
    // while opening still leaves a window that opens.
    explicit TfmSchemal(QWidget* owner = nullptr);
    ~TfmSchemal() override;

    // Gaps between the controls of the creation layout, in pixels.
    int VerticalGap = 0;
    int HorizontalGap = 0;

    QMenuBar* MainMenu1;
    QAction* mnAter;   // "Exit", on the bar itself
    QMenu* mnUtskrift; // "Print"
    QAction* mnPaper;  // "Print" > "Print"
    QAction* mnPdf;    // "Print" > "Pdf"
    QAction* mnHjalp;  // "Help", on the bar itself
    QFrame* pnlMain;
    QLabel* lbEvent;
    DbEdit* dbedEvent;
    QLabel* lbCost;
    DbEdit* dbedCost;
    DbCheckBox* cbdbBooked;
    DbCheckBox* cbdbPaid;
    QLabel* lbStartDate;
    DateTimePicker* dtpStartDate;
    QLabel* lbStartTime;
    DateTimePicker* dtpStartTime;
    QLabel* lbStartDay;
    QLineEdit* edStartDay;
    QLabel* lbEndDate;
    DateTimePicker* dtpEndDate;
    QLabel* lbEndTime;
    DateTimePicker* dtpEndTime;
    QPushButton* btnNew;
    QPushButton* btnSave;
    QPushButton* btnDelete;
    QPushButton* btnDocument;
    QFrame* pnlGrafik;
    QLabel* lbGrafik;
    QToolButton* sbZoomIn; // the pan and zoom buttons on pnlGrafik
    QToolButton* sbUp;
    QToolButton* sbZoomOut;
    QToolButton* sbLeft;
    QToolButton* sbRight;
    QToolButton* sbDown;
    QLabel* lbProject;
    // The Gantt chart of the project; its model (axes, series) is Chart1->chart(). The bottom
    // axis range (day counts) gives the print dialog its default dates.
    ChartWidget* Chart1;
    GanttSeries* Series1; // the chart's only series: one bar per event
    QFrame* pnlEditor;    // the document editor's panel, hidden until "Document show"
    QToolBar* ToolBar1;   // the panel's formatting toolbar
    QToolButton* BoldButton; // two-state
    QToolButton* ItalicButton; // two-state
    QToolButton* UnderLineButton; // two-state
    QToolButton* btnFont;
    QToolButton* LeftAlign;
    QToolButton* CenterAlign;
    QToolButton* RightAlign;
    QToolButton* BulletsButton;
    QToolButton* btnPdf;      // the document report as PDF
    QToolButton* PrintButton; // the document report's preview
    QPushButton* btnHide;     // "Documment hide"
    DbRichEdit* dbreEditor;   // the current event's document
    FontDialogComponent* FontDialog;
    SaveDialog* sdpdf1; // where the document report's PDF goes
    QList<QIcon> ImageList1;  // the toolbar's 16 x 16 icons
    Table* dbSchedule;
    DataSource* dsSchedule;

    // Gaps, layout, pickers, chart range, opens the table (a database error shows
    // "Error in database.\r\n(Wrong file?)" and ends it), Start index, chart, OutputMode,
    // project label, help context.
    void FormCreate();
    // Chart height and the editor panel's bounds after every size change.
    void FormResize();
    // Deletes the unnamed events before the window closes; an error refuses the close.
    void FormClose();

    void mnAterClick();
    void mnHjalpClick();
    // The Print menu: OutputMode "Paper" or "Pdf", then the print-planning dialog with the list
    // and graph report forms, all three released and OutputMode cleared when it has closed.
    void mnUtskriftClick();
    void mnPdfClick();
    // Begins a new event at the end of the table and focuses the name box.
    void btnNewClick();
    // Names an unnamed event "Unspecified <record number>", writes the pickers and the
    // weekday into the current event, posts it and rebuilds the chart.
    void btnSaveClick();
    // Deletes the current event after confirmation; whatever the answer, stores the event
    // that is then current (edit and post) and rebuilds the chart.
    void btnRadera1Click();
    // The weekday of the start date chosen by the user ("Mon" .. "Sun", Wednesday "Wen").
    void dtpStartDateChange();

    // Copies the current event's dates, times and weekday into the pickers and the weekday
    // box and puts the event into edit mode. Always true.
    bool LoadEventControls();
    // Enables Delete, the four pickers, the cost box and the two check boxes. Always true.
    bool EnableEditControls();
    // Deletes every event whose name is empty, with the bound controls detached meanwhile.
    // Always true; an error of the table (a current event that cannot be stored) propagates.
    bool PurgeUnnamedEvents();
    // Makes the first event in primary-index order with this name and start date current and
    // loads it for editing (LoadEventControls, EnableEditControls), as a click on its bar does.
    // False when there is no such event; nothing changes then.
    bool SelectEvent(const QString& name, DateTime startDate);

    // Rebuilds the bars from the table in Start order (row k = k-th event, label Event, yellow,
    // blue when booked, green when paid) and returns to the current event and index.
    void ChartUpdate(QObject* Sender);
    // Shifts one axis by Percent of its range.
    void PanAxis(ChartAxis& Axis, double Percent);
    // Shifts the top and then the bottom axis, or the left and then the right axis.
    void PanHorizontal(double Percent);
    void PanVertical(double Percent);
    // Pan by a tenth (left/up -10, right/down +10); zoom in 120 %, out 80 %.
    void sbLeftClick();
    void sbRightClick();
    void sbUpClick();
    void sbDownClick();
    void sbZoomInClick();
    void sbZoomOutClick();
    // The chart's next-label hook: on the bottom axis the first day of the month after
    // LabelValue; other axes are left alone.
    void Chart1GetNextAxisLabel(ChartAxis& Sender, int LabelIndex, double& LabelValue, bool& Stop);
    // A click on bar ValueIndex selects its event (name and start date) for editing; no match
    // shows "Error in database search!\n\r(Error 1 in Shemal)" in an error box.
    void Series1Click(int ValueIndex);
    // Does nothing.
    void Chart1MouseMove();

    // Shows the document panel over the work area and disables "Exit" and the Print menu;
    // the focus stays where it is.
    void btnDocumentClick();
    // Hides the panel and enables "Exit" and the Print menu again. Neither touches the table.
    void btnHideClick();
    // Every formatting command first puts the table into edit (a new event on an empty
    // project) and then acts on the focused rich-text control; with the focus elsewhere it
    // stops with "Invalid class typecast".
    // Toggle one member of the selection's style set, writing the whole set back.
    void BoldButtonClick();
    void ItalicButtonClick();
    void UnderLineButtonClick();
    // The font dialog, started from the selection's name, colour, style set and size and,
    // unless cancelled, writing those four back; the script is not applied.
    void btnFontClick();
    void LeftAlignClick();
    void CenterAlignClick();
    void RightAlignClick();
    // Bullets on the selected paragraphs, or off when the first of them has one.
    void BulletsButtonClick();
    // The document report of the current event, as the table holds it, in the preview; the
    // report form is released afterwards.
    void PrintButtonClick();
    // The document report of the current event as a PDF (sdpdf1, proposing the event's name),
    // then the offer to open it; the report form is released afterwards, also on cancel or error.
    void btnPdfClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createComponents();
    void createMenu();
    void createEventControls();
    void createSideControls();
    // The chart with its design settings, and the six buttons of pnlGrafik.
    void createChart();
    // pnlEditor with its toolbar, the bound editor and the font dialog.
    void createDocumentPanel();
    void connectDocumentHandlers();
    // The common first step of the formatting commands: the table into edit, then the focused
    // control of the active window, which must be a rich-text control.
    RichEdit* formattingTarget();
    void toggleStyle(FontStyle member);
    void createGraphicsButtons();
    void connectChartHandlers();
    void setTabOrderAndNames();
    void connectHandlers();
    // The creation layout: positions in pnlMain from the controls' current sizes.
    void layoutControls();
    // Keeps Chart1 on the bottom edge of pnlMain, full width, at its current height.
    void alignChart();
    // The bottom axis range at creation: today - 30 to today + 30.
    void setInitialChartRange();
    // Gives the window its outer size and centres it on its owner (or the screen).
    void placeAtStart();
    // Detaches (nullptr) or reattaches the bound controls.
    void attachBoundControls(DataSource* source);
    // Connects a signal to one of the window's handlers, run under the default error guard
    // through focusNameOnRefusal.
    template <typename Sender, typename Signal, typename Handler>
    void connectWindowHandler(Sender* sender, Signal signal, Handler handler)
    {
        connectHandler(sender, signal, this, [this, handler] { focusNameOnRefusal(handler); });
    }
    // Runs a handler of the window. When the table refuses to store the current event for its
    // missing name, however the handler stored it (a post, or leaving the event for a new one,
    // another event or the purge at closing), the name box gets the focus; the error goes on.
    void focusNameOnRefusal(const std::function<void()>& handler);
    bool m_placed = false;
    bool m_frameKnown = false;
};

// The scheduling window while it is shown; nullptr otherwise.
extern TfmSchemal* fmSchemal;

// The bar rule of the plan's Gantt charts, shared by the scheduling window and the graph report.
// A bar's colour (0x00BBGGRR): yellow, blue when booked, green when paid (paid wins).
quint32 ganttBarColour(bool booked, bool paid);
// Rebuilds series from table in "Start" order (row k = k-th event, label Event, instants from
// the date and time fields), marks hidden; the table's index and current event are as before
// afterwards, and its bound controls do not follow the walk.
void fillGanttSeries(Table& table, GanttSeries& series);
