// The error a report raises to abandon writing its document, in the form the
// report writer has always caught: a status code and, when the failing part
// supplied one, a description and its source. A Stop request reaches a running
// report as code 1223 (the operation was cancelled).
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#define QUOR_ERROR_CANCELLED 1223

class CComError
{
public:
    explicit CComError(HRESULT hr) : m_hr(hr) {}
    CComError(HRESULT hr, const CString& strDescription, const CString& strSource)
        : m_hr(hr), m_bErrorInfo(true), m_strDescription(strDescription), m_strSource(strSource)
    {
    }

    HRESULT Error() const { return m_hr; }
    // Whether the failing part supplied a description and a source.
    bool HasErrorInfo() const { return m_bErrorInfo; }
    const CString& Description() const { return m_strDescription; }
    const CString& Source() const { return m_strSource; }

private:
    HRESULT m_hr;
    bool m_bErrorInfo = false;
    CString m_strDescription;
    CString m_strSource;
};

// The message of a caught error: "COM Error: <code in lower-case hex>", a blank
// line, then the description, a blank line and "Error Source: <source>" when
// the error carries them, else the system's text for the code (none when the
// code has no known text).
CString FormatComErrorMessage(const CComError& error);
// Shows that message as a warning; silent while message boxes are off.
void ShowComError(const CComError& error);
