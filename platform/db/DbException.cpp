/*
 * Turns a return code, a message and optional back-end records into one exception object, from
 * which callers read the text and the single records.
 */
#include "platform/db/DbException.h"

IMPLEMENT_DYNAMIC(CDbException, CException)

CDbException::CDbException(int nRetCode, const CString& strError, std::vector<CDbErrorInfo> errors)
    : m_nRetCode(nRetCode), m_strError(strError), m_errors(std::move(errors))
{
    // The formatting below calls front(), which needs an element, so a caller without records gets
    // one made of its own code and text: code -6 then gives "State:,Native:-6,Origin:[Database]".
    if (m_errors.empty())
    {
        CDbErrorInfo info;
        info.m_lErrorCode = nRetCode;
        info.m_strSource = "Database";
        info.m_strDescription = strError;
        m_errors.push_back(info);
    }
    const CDbErrorInfo& first = m_errors.front();
    m_strStateNativeOrigin.Format("State:%s,Native:%ld,Origin:[%s]", first.m_strSqlState.GetString(),
                                  first.m_lErrorCode, first.m_strSource.GetString());
}

BOOL CDbException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    return CopyMessage(m_strError, lpszError, nMaxError);
}

const CDbErrorInfo& CDbException::GetErrorInfo(int nIndex) const
{
    // The pointer thrown here is a CInvalidArgException, which a handler for CDbException does not
    // catch.
    if (nIndex < 0 || nIndex >= GetErrorCount())
        throw new CInvalidArgException;
    return m_errors[static_cast<size_t>(nIndex)];
}

void ThrowDbException(int nRetCode, const CString& strError, std::vector<CDbErrorInfo> errors)
{
    throw new CDbException(nRetCode, strError, std::move(errors));
}
