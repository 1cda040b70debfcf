#pragma once

#include <QObject>

class Report;

// The plan graph report: a landscape page that will hold the plan as a Gantt chart. Never
// shown itself; the print-planning dialog previews or exports qrGrafUt.
class TfmqrGrafUt : public QObject
{
    Q_OBJECT
public:
    explicit TfmqrGrafUt(QObject* owner = nullptr);
    ~TfmqrGrafUt() override;

    Report* qrGrafUt;

    // Letter for the country "US", A4 otherwise.
    void FormCreate();
};

// The graph report form while it exists; nullptr otherwise.
extern TfmqrGrafUt* fmqrGrafUt;
