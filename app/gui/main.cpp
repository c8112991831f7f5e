// Entry point of the desktop window program quorwin.
//
//   quorwin [MODEL]     opens the window with the model folder (or its
//                       QuorModel.qorx), else with the model open at the
//                       last exit.
//   quorwin /REGSERVER  registers the program, its file types and its icon
//                       with the desktop under the XDG data folder, and ends.
//   quorwin /UNREGSERVER removes that registration, and ends.
//   quorwin --help      prints the usage, and ends.
//   quorwin --version   prints the version, and ends.
#include "app/core/ProgramVersion.h"
#include "app/gui/DesktopRegistration.h"
#include "app/gui/GuiStartup.h"
#include "app/gui/MainFrame.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char** argv)
{
    // Help needs no display: it is answered before the application starts.
    {
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        const GuiCommandLine line = ParseGuiCommandLine(arguments);
        if (line.help)
        {
            std::fputs(GuiUsageText(), stdout);
            return 0;
        }
        if (line.version)
        {
            std::printf("quorwin %s (development build)\n", kProgramVersionNumbers);
            return 0;
        }
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorwin"));
    const GuiCommandLine commandLine = ParseGuiCommandLine(QApplication::arguments().mid(1));

    if (commandLine.registerOnly || commandLine.unregisterOnly)
    {
        QString error;
        const bool ok = commandLine.registerOnly ? RegisterDesktopFiles(XdgDataHome(), error)
                                                 : UnregisterDesktopFiles(XdgDataHome(), error);
        if (!ok)
        {
            std::fprintf(stderr, "quorwin: %s\n", error.toLocal8Bit().constData());
            QMessageBox::warning(nullptr, QStringLiteral("Quor"), error);
            return 1;
        }
        return 0;
    }

    std::unique_ptr<CMainFrame> frame = StartWindow(commandLine);
    if (!frame)
    {
        ShutDownWindow();
        return 1;
    }
    frame->show();
    const int status = QApplication::exec();
    frame.reset();
    const int shutDown = ShutDownWindow();
    return status != 0 ? status : shutDown;
}
