// The program's command line as the framework parses it: the shell command
// it asks for, the start kind (embedded, automation) and a file to open.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <string>
#include <vector>

class CCommandLineInfo
{
public:
    enum ShellCommand
    {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppRegister,
        AppUnregister,
        FileNothing = -1
    };

    ShellCommand m_nShellCommand = FileNew;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    BOOL m_bShowSplash = TRUE;
    CString m_strFileName; // the first argument that is not a switch
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

    // Reads the arguments after the program name. A switch is "/" or "-"
    // followed by one of the framework's switch words (ignoring case:
    // Embedding, Automation, Register, Regserver, Unregister, Unregserver,
    // dde, p, pt); any other argument starting with "-" is ignored; any
    // other argument (a path starting with "/" included) is the file to
    // open, and after a "/pt" the printer, driver and port. A file makes the
    // command FileOpen unless a switch chose another.
    void ParseArguments(const std::vector<std::string>& arguments);
};

// TRUE when the whole command line is "/REGSERVER" or "/UNREGSERVER"
// (ignoring case and surrounding blanks): a start that only registers.
BOOL IsRegisterOnlyCommandLine(const CString& commandLine);
