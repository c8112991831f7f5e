// The one start-up and shut-down routine of both programs (the console
// program quor and the desktop program): installs every subsystem's
// services, reads the command line and the environment switches, loads the
// program options and recent lists, reopens the model open at the last exit
// and points the crash log into its folder; shut-down saves them again.
#pragma once

#include "appcore/CommandLineInfo.h"
#include "platform/afx/String.h"

#include <functional>
#include <string>
#include <vector>

struct CStartupRequest
{
    // The arguments after the program name, parsed as the framework parses
    // them (CCommandLineInfo). The console program passes none: its own
    // subcommands are not the framework's.
    std::vector<std::string> arguments;
    // The program's version text ("12.0.345"), kept in m_strVersion.
    CString version;
    // The console program: no model is reopened, no single-instance check.
    bool consoleProgram = false;
    // Refuse to start beside another process of either program (the desktop
    // program asks for it; an automation start only when the option
    // "MultipleOleInstances" is 0).
    bool checkSingleInstance = false;
    // Services of the program's own libraries, installed over the headless
    // ones before anything (a model the start-up opens among them) uses them.
    std::function<void()> installServices;
};

struct CStartupOutcome
{
    enum End
    {
        Running,      // start-up done: the program goes on
        RegisterOnly, // "/REGSERVER", "/UNREGSERVER" or a register command: nothing more to do
        OtherInstance // another process of the program runs and this one may not run beside it
    };
    End end = Running;
    // With OtherInstance: the process that holds the window of this user and display.
    CString otherInstance;
    CCommandLineInfo commandLine;
    bool firstStart = false;    // no "HomeDirectory" yet: the options were written with their defaults
    bool modelReopened = false; // the model open at the last exit was opened again
    // Problems the user should hear of (a damaged options store: the file,
    // the line, and that the defaults are used); also written to the run log.
    std::vector<CString> warnings;
};

// Start-up. FALSE when the program is to end at once (outcome.end says why);
// shut-down is still called then, as after any start.
BOOL StartApplication(const CStartupRequest& request, CStartupOutcome& outcome);

// What follows the opening of a model however it was opened: the model
// folder goes to the top of the recent model list and the crash log into it.
void NoteModelOpened();

// Shut-down: saves the program options, both recent lists and the user tools
// when start-up had loaded them (the model files only while model-file saving
// is on), writes "SolvingModel" and saves the settings store. Returns the
// exit code of a shut-down (0), or 1 when the settings could not be saved
// (the reason goes to the run log).
int ShutDownApplication();
