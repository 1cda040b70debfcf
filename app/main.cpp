#include "Start.h"

#include "desktop/DesktopFolder.h"
#include "platform/os/LocaleInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/HelpWindow.h"
#include "storage/Service.h"

#include <QDir>
#include <QStandardPaths>

int main(int argc, char** argv)
{
    Application app(argc, argv);
    // Started from the desktop menu, the program works in the user's own folder, as a start
    // from a terminal works in the folder it was started in.
    if (app.arguments().contains(QLatin1String(kDesktopOption))) {
        QStringList notes;
        const QString folder =
            prepareDesktopFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                                 installedDataDir(QCoreApplication::applicationDirPath()), QDate::currentDate(), &notes);
        for (const QString& note : notes)
            qWarning("ferngrove: %s", qUtf8Printable(note));
        if (!folder.isEmpty())
            QDir::setCurrent(folder);
    }
    Application::setTitle(QStringLiteral("Ferngrove"));
    Application::setHelpFile(QString()); // help requests go to the main window's help router
    HelpWindowViewer helpWindow;
    setHelpViewer(&helpWindow);
    initFormatSettingsFromLocale();
    dmService = new TdmService(&app);
    fmStart = new TfmStart;
    fmStart->setAttribute(Qt::WA_DeleteOnClose);
    fmStart->show();
    const int code = app.exec();
    setHelpViewer(nullptr);
    return code;
}
