// The desktop program.
#include <QApplication>
#include <QIcon>

#include "app/HarrisMatrixApp.h"

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setOrganizationName("Velmor");
    QApplication::setApplicationName("Velmor");
    QApplication::setWindowIcon(QIcon(":/velmor.svg"));

    CHarrisMatrixApp app;
    QStringList args = QApplication::arguments().mid(1);
    bool ok = app.InitInstance(args);
    int code = ok ? QApplication::exec() : 1;
    int exitCode = app.ExitInstance();
    return code != 0 ? code : exitCode;
}
