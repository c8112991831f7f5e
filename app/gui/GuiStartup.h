// Start-up and shut-down of the window program.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class CMainFrame;

struct GuiCommandLine
{
    QString modelPath;          // a model folder or model file to open
    bool registerOnly = false;  // /REGSERVER: register with the desktop and end
    bool unregisterOnly = false; // /UNREGSERVER: remove the registration and end
    QStringList unknownSwitches;
};

// The arguments after the program name. Switches are case-insensitive:
// "/REGSERVER" and "/UNREGSERVER" (also with '-'); any other argument
// starting with '-' is an unknown switch, any other text a path (the first
// one is the model).
GuiCommandLine ParseGuiCommandLine(const QStringList& arguments);

// Installs the services, loads the settings, makes the main window with its
// placement, and opens the model of the command line, else the model open at
// the last exit. A model path that does not exist gets a message naming it
// and the window opens empty. The window is not shown yet.
std::unique_ptr<CMainFrame> StartWindow(const GuiCommandLine& commandLine);
// Saves the settings and puts the headless services back.
void ShutDownWindow();
