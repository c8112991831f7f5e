#include "appcore/CommandLineInfo.h"

#include <strings.h>

namespace
{
bool Is(const std::string& word, const char* name)
{
    return ::strcasecmp(word.c_str(), name) == 0;
}
} // namespace

void CCommandLineInfo::ParseArguments(const std::vector<std::string>& arguments)
{
    int printToPart = -1; // after /pt: 0 printer, 1 driver, 2 port
    for (const std::string& arg : arguments)
    {
        const bool flagForm = arg.size() > 1 && (arg[0] == '/' || arg[0] == '-');
        const std::string word = flagForm ? arg.substr(1) : std::string();
        bool isSwitch = true;
        if (!flagForm)
            isSwitch = false;
        else if (Is(word, "pt"))
        {
            m_nShellCommand = FilePrintTo;
            printToPart = 0;
        }
        else if (Is(word, "p"))
            m_nShellCommand = FilePrint;
        else if (Is(word, "dde"))
            m_nShellCommand = FileDDE;
        else if (Is(word, "Embedding"))
        {
            m_bRunEmbedded = TRUE;
            m_bShowSplash = FALSE;
        }
        else if (Is(word, "Automation"))
        {
            m_bRunAutomated = TRUE;
            m_bShowSplash = FALSE;
        }
        else if (Is(word, "Register") || Is(word, "Regserver"))
            m_nShellCommand = AppRegister;
        else if (Is(word, "Unregister") || Is(word, "Unregserver"))
            m_nShellCommand = AppUnregister;
        else if (arg[0] == '-')
            continue; // an unknown switch is ignored
        else
            isSwitch = false; // "/home/..." is a path here, not a switch
        if (isSwitch)
            continue;

        if (m_strFileName.IsEmpty())
        {
            m_strFileName = arg.c_str();
            if (m_nShellCommand == FileNew)
                m_nShellCommand = FileOpen;
        }
        else if (m_nShellCommand == FilePrintTo && printToPart >= 0 && printToPart < 3)
        {
            CString& part = printToPart == 0 ? m_strPrinterName : printToPart == 1 ? m_strDriverName : m_strPortName;
            part = arg.c_str();
            ++printToPart;
        }
    }
}

BOOL IsRegisterOnlyCommandLine(const CString& commandLine)
{
    CString text = commandLine;
    text.Trim();
    return text.CompareNoCase("/REGSERVER") == 0 || text.CompareNoCase("/UNREGSERVER") == 0 ? TRUE : FALSE;
}
