#pragma once

#include <QDialog>

class DateTimePicker;
class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QMenuBar;
class QPushButton;
class QRadioButton;
class Report;
class SaveDialog;

// The print-planning dialog: what to print (list, graphic or both) of the scheduling window's
// project and the range of start dates. OK filters the project table to that range, sends the
// chosen reports to the preview ("Paper") or to PDF files, switches the filter off and closes.
class TfmPlanutskrift : public QDialog
{
    Q_OBJECT
public:
    explicit TfmPlanutskrift(QWidget* owner = nullptr);
    ~TfmPlanutskrift() override;

    QMenuBar* MainMenu1;
    QAction* mnStang;      // "Close"
    QGroupBox* rgSatt;     // "Prints": "List", "Graphic", "List + Graphic"
    QButtonGroup* rgSattItems;
    QLabel* lbFrom;
    DateTimePicker* dtpFrom;
    QLabel* lbTom;
    DateTimePicker* dtpTom;
    QPushButton* btnOK;
    QPushButton* btnAvbryt; // "Abort"
    SaveDialog* sdPdf;

    // The chosen item of rgSatt: 0 List, 1 Graphic, 2 List + Graphic.
    int itemIndex() const;
    void setItemIndex(int index);

    // The range starts as the span the Gantt view shows: its time axis minimum and maximum.
    void FormCreate();
    // Filters the project table to the range, outputs the chosen reports, switches the filter
    // off (also when an output fails: the error then goes on and the dialog stays open) and
    // closes.
    void btnOKClick();
    void btnAvbrytClick();
    void mnStangClick();
    // The list or the graph report to the preview when OutputMode is "Paper", else as PDF.
    void OutputList();
    void OutputGraph();

private:
    void output(Report& report);
};

// The dialog while it exists; nullptr otherwise.
extern TfmPlanutskrift* fmPlanutskrift;
