// The scheduling window's Print menu: the print-planning dialog with its two report forms.

#include "Schemal.h"

#include "reports/PlanUtskrift.h"
#include "reports/qrGrafUt.h"
#include "reports/qrPlanutskriftLista.h"
#include "storage/Service.h"

#include <QScopeGuard>

namespace {

// Sets the output mode, shows the dialog with the list and graph report forms, and releases
// the three forms and clears the mode when the dialog has closed.
void planPrintout(TfmSchemal* window, const QString& mode)
{
    OutputMode = mode;
    TfmPlanutskrift* dialog = nullptr;
    TfmqrPlanutskriftLista* list = nullptr;
    TfmqrGrafUt* graph = nullptr;
    const auto release = qScopeGuard([&] {
        for (QObject* form : std::initializer_list<QObject*>{graph, dialog, list})
            if (form)
                form->deleteLater();
        OutputMode.clear();
    });
    dialog = new TfmPlanutskrift(window);
    list = new TfmqrPlanutskriftLista(window);
    graph = new TfmqrGrafUt(window);
    dialog->exec();
}

} // namespace

void TfmSchemal::mnUtskriftClick()
{
    planPrintout(this, QStringLiteral("Paper"));
}

void TfmSchemal::mnPdfClick()
{
    planPrintout(this, QStringLiteral("Pdf"));
}
