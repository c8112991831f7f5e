// Entry point of the desktop window program quorwin.
//
//   quorwin [MODEL]     opens the window with the model folder (or its
//                       QuorModel.qorx), else with the model open at the
//                       last exit.
//   quorwin /REGSERVER  registers the program, its file types and its icon
//                       with the desktop under the XDG data folder, and ends.
//   quorwin /UNREGSERVER removes that registration, and ends.
//   quorwin /Automation serves the document's automation members on the
//                       session bus (also /Embedding); /REGSERVER writes the
//                       bus activation file that starts it so.
//   quorwin --help      prints the usage, and ends.
//   quorwin --version   prints the version, and ends.
#include "appcore/ProgramVersion.h"
#include "app/gui/DesktopRegistration.h"
#include "app/gui/GuiStartup.h"
#include "app/gui/MainFrame.h"
#include "integration/automation/AutomationAppAdapter.h"
#include "integration/automation/gui/AutomationBus.h"
#include "integration/automation/gui/AutomationHost.h"
#include "appcore/QUOR32App.h"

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
        const bool ok =
            commandLine.registerOnly
                ? RegisterDesktopFiles(XdgDataHome(), error) &&
                      WriteAutomationServiceFile(XdgDataHome(), QApplication::applicationFilePath(), error)
                : UnregisterDesktopFiles(XdgDataHome(), error) && RemoveAutomationServiceFile(XdgDataHome(), error);
        if (!ok)
        {
            std::fprintf(stderr, "quorwin: %s\n", error.toLocal8Bit().constData());
            QMessageBox::warning(nullptr, QStringLiteral("Quor"), error);
            return 1;
        }
        return 0;
    }

    if (commandLine.automation)
        theApp.m_bAutomated = true;
    std::unique_ptr<CMainFrame> frame = StartWindow(commandLine);
    if (!frame)
    {
        ShutDownWindow();
        return 1;
    }
    // A client's start keeps the window hidden until the client shows it
    // (SetWindowPlacement).
    if (!commandLine.automation)
        frame->show();
    // Started by a client: the document is served on the session bus, its
    // members reaching the application through their services.
    InstallAutomationAppState(theApp);
    QString busError;
    if (commandLine.automation && !StartAutomationServer(frame.get(), true, busError))
    {
        std::fprintf(stderr, "quorwin: automation is not served: %s\n", busError.toLocal8Bit().constData());
        frame.reset();
        ShutDownWindow();
        return 1;
    }
    const int status = QApplication::exec();
    StopAutomationServer();
    frame.reset();
    const int shutDown = ShutDownWindow();
    return status != 0 ? status : shutDown;
}
