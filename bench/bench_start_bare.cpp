// A bare Qt Widgets main window with a menu bar, started the same way as bench_start: the
// yardstick for the program's start-up.

#include "BenchShown.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    for (const char* menu : {"&File", "&Edit", "&Help"}) {
        QMenu* m = window.menuBar()->addMenu(QString::fromLatin1(menu));
        m->addAction(QStringLiteral("&Open"));
        m->addAction(QStringLiteral("E&xit"));
    }
    window.setCentralWidget(new QLabel(QStringLiteral("Bare window")));
    window.resize(640, 480);
    window.show();
    return printWhenShown(window);
}
