/*
 * Reports the current case, or 0 with an empty description without one.
 */
#include "appcore/QUOR32App.h"

void CQUOR32App::GetCurrentCaseInfo(int& nCaseNumber, CString& strDescription) const
{
    nCaseNumber = m_nCurrentCaseNumber > 0 ? m_nCurrentCaseNumber : 0;
    strDescription = nCaseNumber > 0 ? m_strCurrentCaseDescription : CString();
}
