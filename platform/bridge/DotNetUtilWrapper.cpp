#include "platform/bridge/DotNetUtilWrapper.h"

#include "platform/bridge/AnalyticsWorkbooks.h"
#include "platform/bridge/CurveInterpolation.h"
#include "platform/os/Path.h"
#include "platform/bridge/TextProtection.h"

namespace
{
class CDotNetUtilWrapper final : public IDotNetUtilWrapper
{
public:
    // Reads the configured key; a key is made only when text is protected.
    BOOL Initialize() override
    {
        m_bReady = GetInstallationKey(m_strKey, m_strError, nullptr, false);
        return TRUE;
    }

    BOOL ProtectText(const CString& strPlain, LPCTSTR pszKey, CString& strProtected) override
    {
        strProtected.Empty();
        CString strKey;
        if (!KeyFor(pszKey, strKey, true))
            return FALSE;
        return ProtectTextWithKey(strPlain, strKey, strProtected, m_strError);
    }

    BOOL UnprotectText(const CString& strProtected, LPCTSTR pszKey, CString& strPlain) override
    {
        strPlain.Empty();
        CString strKey;
        if (!KeyFor(pszKey, strKey, false))
            return FALSE;
        if (UnprotectTextWithKey(strProtected, strKey, strPlain, m_strError))
            return TRUE;
        if (!pszKey || !*pszKey)
        {
            m_strError += " The key is ";
            m_strError += GetInstallationKeySettingName();
            m_strError += ".";
        }
        return FALSE;
    }

    CString GetLastError() const override { return m_strError; }

    int Interpolate(const double* pX, const double* pY, int nPoints, double x, double& y, double& slope) override
    {
        return InterpolateCurve(pX, pY, nPoints, x, y, slope);
    }

    std::vector<CString> ListAnalyticsWorkbooks(const CString& strFolder, bool, const CString& strExtension) override
    {
        return ListWorkbookTitles(strFolder, strExtension);
    }

    int CopyAnalyticsWorkbook(const CString& strModelFolder, const CString& strAnalyticsFolder, bool,
                              const CString& strName, const CString& strNewName, int nOrigin) override
    {
        const CString& from = nOrigin == 2 ? strAnalyticsFolder : strModelFolder;
        return CopyWorkbookFile(from, strName, strModelFolder, strNewName, m_strError) ? 1 : 0;
    }

    int DeleteAnalyticsWorkbook(const CString& strModelFolder, const CString&, bool, const CString& strName) override
    {
        return DeleteWorkbookFile(strModelFolder, strName, m_strError) ? 1 : 0;
    }

    int RenameAnalyticsWorkbook(const CString& strModelFolder, const CString&, bool, const CString& strName,
                                const CString& strNewName) override
    {
        return RenameWorkbookFile(strModelFolder, strName, strNewName, m_strError) ? 1 : 0;
    }

    CString OpenAnalyticsWorkbook(const CString& strModelFolder, const CString& strAnalyticsFolder, bool,
                                  const CString& strName, int nMode) override
    {
        if (nMode == 3)
            return CopyTemplateWorkbook(strAnalyticsFolder, strName, strModelFolder, m_strError);
        m_strError = CheckWorkbookFileName(strName);
        if (!m_strError.IsEmpty())
            return CString();
        return JoinPath(strModelFolder, strName);
    }

private:
    BOOL KeyFor(LPCTSTR pszKey, CString& strKey, bool bCreate)
    {
        if (pszKey && *pszKey)
        {
            strKey = pszKey;
            return TRUE;
        }
        if (!m_bReady)
        {
            m_bReady = GetInstallationKey(m_strKey, m_strError, nullptr, bCreate);
            if (!m_bReady)
                return FALSE;
        }
        strKey = m_strKey;
        return TRUE;
    }

    BOOL m_bReady = FALSE;
    CString m_strKey;
    CString m_strError;
};
} // namespace

IDotNetUtilWrapper* IDotNetUtilWrapper::CreateInstance()
{
    return new CDotNetUtilWrapper();
}

void IDotNetUtilWrapper::Destroy(IDotNetUtilWrapper* pWrapper)
{
    delete pWrapper;
}
