#include "platform/afx/OleException.h"

#include <cstdio>

#include "platform/afx/Variant.h"

IMPLEMENT_DYNAMIC(COleException, CException)

BOOL COleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    const char* text = nullptr;
    switch (m_sc)
    {
    case DISP_E_TYPEMISMATCH: text = "Type mismatch."; break;
    case DISP_E_OVERFLOW: text = "Out of present range."; break;
    case DISP_E_BADINDEX: text = "Invalid index."; break;
    case DISP_E_BADVARTYPE: text = "Bad variable type."; break;
    case DISP_E_ARRAYISLOCKED: text = "Memory is locked."; break;
    case E_INVALIDARG: text = "The parameter is incorrect."; break;
    case E_OUTOFMEMORY: text = "Out of memory."; break;
    case E_UNEXPECTED: text = "Catastrophic failure."; break;
    case E_NOTIMPL: text = "Not implemented."; break;
    default: break;
    }
    char buf[64];
    if (!text)
    {
        std::snprintf(buf, sizeof buf, "OLE error 0x%08X.", static_cast<unsigned>(m_sc));
        text = buf;
    }
    return CopyMessage(CString(text), lpszError, nMaxError);
}

LONG COleException::Process(const CException* pAnyException)
{
    if (!pAnyException)
        return E_UNEXPECTED;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(COleException)))
        return static_cast<const COleException*>(pAnyException)->m_sc;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(CMemoryException)))
        return E_OUTOFMEMORY;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(CNotSupportedException)))
        return E_NOTIMPL;
    return E_UNEXPECTED;
}

void AfxThrowOleException(LONG sc)
{
    throw new COleException(sc);
}

void AfxCheckError(LONG sc)
{
    if (sc >= 0)
        return;
    if (sc == E_OUTOFMEMORY)
        AfxThrowMemoryException();
    AfxThrowOleException(sc);
}
