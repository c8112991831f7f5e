#include "app/gui/GuiStartup.h"

#include "app/commands/ModelCommands.h"
#include "app/core/QUOR32App.h"
#include "app/core/RunLog.h"
#include "app/core/Services.h"
#include "app/gui/MainFrame.h"
#include "engine/run/ServiceInstallation.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/gui/QtText.h"
#include "platform/os/Path.h"
#include "util/MessageBoxes.h"

#include <QFileInfo>

GuiCommandLine ParseGuiCommandLine(const QStringList& arguments)
{
    GuiCommandLine line;
    for (const QString& arg : arguments)
    {
        const bool looksLikeSwitch = arg.size() > 1 && (arg[0] == QLatin1Char('/') || arg[0] == QLatin1Char('-'));
        if (looksLikeSwitch && !(arg[0] == QLatin1Char('/') && QFileInfo::exists(arg)))
        {
            const QString name = arg.mid(1).toUpper();
            if (name == QLatin1String("REGSERVER"))
                line.registerOnly = true;
            else if (name == QLatin1String("UNREGSERVER"))
                line.unregisterOnly = true;
            else
                line.unknownSwitches << arg;
            continue;
        }
        if (line.modelPath.isEmpty())
            line.modelPath = arg;
    }
    return line;
}

std::unique_ptr<CMainFrame> StartWindow(const GuiCommandLine& commandLine)
{
    InstallServiceImplementations();
    Services::Get().SetRunLog(std::make_unique<CHeadlessRunLog>());
    EnableMessageBoxes(TRUE);
    theApp.m_strVersion = "0.1.0";
    LoadSettingsAtStartup();

    auto frame = std::make_unique<CMainFrame>();
    frame->InstallServices();
    frame->RestoreWindowPlacement();

    CQuorWinGlobalOptions& options = GetProgramOptions();
    if (!commandLine.modelPath.isEmpty())
    {
        const QFileInfo info(commandLine.modelPath);
        if (!info.exists())
        {
            options.Model.Empty();
            ShowWarning("The model " + FromQString(commandLine.modelPath) +
                        " does not exist; the window opens without a model.");
        }
        else if (!OpenModelFolder(FromQString(info.absoluteFilePath())))
            options.Model.Empty();
    }
    else if (!options.Model.IsEmpty() && !options.HomeDirectory.IsEmpty())
    {
        // The model open at the last exit.
        if (!OpenModelFolder(JoinPath(options.HomeDirectory, options.Model)))
            options.Model.Empty();
    }
    frame->ModelChanged();
    return frame;
}

void ShutDownWindow()
{
    SaveSettingsAtExit();
    Services::Get().ResetToHeadless();
}
