// Start-up and shut-down of the window program.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class CMainFrame;

struct GuiCommandLine
{
    QString modelPath;           // a model folder or model file to open
    bool registerOnly = false;   // /REGSERVER: register with the desktop and end
    bool unregisterOnly = false; // /UNREGSERVER: remove the registration and end
    bool automation = false;     // /Automation or /Embedding: serve the document on the session bus
    bool help = false;           // --help, -h or /?: print the usage and end
    bool version = false;        // --version or -V: print the version and end
    QStringList unknownSwitches;
    // Refuse to start while this user runs another window (the program
    // itself asks for it; tests that start several windows do not).
    bool checkSingleInstance = true;
};

// The arguments after the program name. Switches are case-insensitive:
// "/REGSERVER", "/UNREGSERVER", "/Automation" and "/Embedding" (also with
// '-'), "--help", "-h" and "/?";
// any other argument
// starting with '-' is an unknown switch, any other text a path (the first
// one is the model).
GuiCommandLine ParseGuiCommandLine(const QStringList& arguments);
// The usage text of quorwin, for --help.
const char* GuiUsageText();

// Runs the program's start-up routine (the one the console program runs
// too: services, options, recent lists, the model open at the last exit),
// then makes the main window with its placement and the window's services,
// and opens the model of the command line. A model path that does not exist
// gets a message naming it and the window opens empty. The window is not
// shown yet. Null when the program is to end at once (another process of
// the program runs; the message says so).
std::unique_ptr<CMainFrame> StartWindow(const GuiCommandLine& commandLine);
// The program's shut-down routine (options, recent lists, settings store),
// then the headless services again. Returns the shut-down's exit code.
int ShutDownWindow();
