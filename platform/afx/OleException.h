// COleException: an automation status code (SCODE) raised as an exception by
// the COleVariant and COleSafeArray members that fail.
#pragma once

#include "platform/afx/Exception.h"

class COleException : public CException
{
    DECLARE_DYNAMIC(COleException)
public:
    explicit COleException(LONG sc = 0, BOOL bAutoDelete = TRUE) : CException(bAutoDelete), m_sc(sc) {}

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    // The status code of any framework exception (E_OUTOFMEMORY for a memory
    // exception, E_UNEXPECTED for others).
    static LONG Process(const CException* pAnyException);

    LONG m_sc;
};

[[noreturn]] void AfxThrowOleException(LONG sc);
// Raises CMemoryException for E_OUTOFMEMORY and COleException for any other failure.
void AfxCheckError(LONG sc);
