// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program.
#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <string>

#include "app/Version.h"

#include "app/HarrisMatrixApp.h"

// Answers the version and help options on the console, and otherwise runs the Qt event loop around
// one CHarrisMatrixApp.
int main(int argc, char** argv)
{
    // Answered before any window system is needed.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--version" || arg == "-V") {
            std::printf("velmor %s\n", HM_VersionText().c_str());
            return 0;
        }
        if (arg == "--help" || arg == "-h") {
            std::printf("usage: velmor [FILE.hm]\n       velmor --help\n       velmor --version\n\n"
                        "Opens the Harris matrix FILE.hm in the desktop editor, or a new diagram without one.\n"
                        "Qt's own options (-platform NAME, -display DISPLAY, ...) are accepted too.\n");
            return 0;
        }
    }
    QApplication qapp(argc, argv);
    QApplication::setOrganizationName("Velmor");
    QApplication::setApplicationName("Velmor");
    QApplication::setWindowIcon(QIcon(":/velmor.svg"));

    CHarrisMatrixApp app;
    // QApplication has already taken out the Qt options it knows, and mid(1) drops the program
    // name.
    QStringList args = QApplication::arguments().mid(1);
    bool ok = app.InitInstance(args);
    int code = ok ? QApplication::exec() : 1;
    // Runs even when InitInstance failed; that failure still returns 1, since a nonzero code wins
    // over the one from ExitInstance.
    int exitCode = app.ExitInstance();
    return code != 0 ? code : exitCode;
}
