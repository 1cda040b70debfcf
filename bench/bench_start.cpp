// The program started as the desktop starts it, up to its main window on screen; prints the
// monotonic clock then and exits (bench_ui times it against bench_start_bare).

#include "BenchShown.h"

#include "app/Start.h"
#include "platform/os/LocaleInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/HelpWindow.h"
#include "storage/Service.h"

int main(int argc, char** argv)
{
    Application app(argc, argv);
    Application::setTitle(QStringLiteral("Ferngrove"));
    Application::setHelpFile(QString());
    HelpWindowViewer helpWindow;
    setHelpViewer(&helpWindow);
    initFormatSettingsFromLocale();
    dmService = new TdmService(&app);
    fmStart = new TfmStart;
    fmStart->show();
    const int code = printWhenShown(*fmStart);
    delete fmStart;
    setHelpViewer(nullptr);
    return code;
}
