/*
 * Turns a caught report error into the text of a warning: the code first, then either the error's
 * own description and source or a built-in text for the code.
 */
#include "reports/ComError.h"

#include "reports/ReportWorker.h"
#include "util/MessageBoxes.h"

#include <cstdint>

namespace
{

// The system's texts of the codes a report can meet; other codes have none here.
const char* SystemErrorText(HRESULT hr)
{
    // HRESULT is signed: 0x80004005 arrives as a negative number and would not match the unsigned
    // labels without the cast.
    switch (static_cast<std::uint32_t>(hr))
    {
    case QUOR_ERROR_CANCELLED: return "The operation was canceled by the user.\r\n";
    case 0x80004005u: return "Unspecified error\r\n";
    case 0x8007000Eu: return "Not enough memory resources are available to complete this operation.\r\n";
    default: return nullptr;
    }
}

} // namespace

CString FormatComErrorMessage(const CComError& error)
{
    CString text;
    // A cancelled report, code 1223, shows as 4c7.
    text.Format("%s: %x\n\n", LoadResourceString(1477).GetString(),
                static_cast<unsigned>(static_cast<std::uint32_t>(error.Error())));
    if (error.HasErrorInfo())
    {
        text += error.Description();
        text += "\n\n";
        text += LoadResourceString(1478);
        text += ": ";
        text += error.Source();
    }
    else if (const char* system = SystemErrorText(error.Error()))
        text += system;
    return text;
}

void ShowComError(const CComError& error)
{
    ShowReportWarning(FormatComErrorMessage(error));
}
