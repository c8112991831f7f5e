/*
 * Forwards the bridge's calls to the text protection, the curve interpolation, the workbook files
 * and the process starter, and adds an installation key kept in the object and one error text.
 * Text calls first go through KeyFor, which takes the caller's key or loads the installation key
 * on demand. Failures of the text, file and process calls leave their reason in m_strError; a
 * success need not clear it, so GetLastError is meaningful only straight after a failure.
 */
#include "platform/bridge/DotNetUtilWrapper.h"

#include "platform/bridge/AnalyticsWorkbooks.h"
#include "platform/bridge/CurveInterpolation.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/bridge/TextProtection.h"

#include <memory>
#include <vector>

namespace
{
class CDotNetUtilWrapper final : public IDotNetUtilWrapper
{
public:
    // Reads the configured key; a key is made only when text is protected.
    BOOL Initialize() override
    {
        // A failure here leaves m_bReady FALSE, so KeyFor tries again when a key is really needed;
        // until then m_strError may hold a reason although the answer is TRUE.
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
        // Only the installation key has a setting to point to; a key passed by the caller gets the
        // plain message.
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
        // An origin other than 2 copies within the model folder; the target is the model folder in
        // both cases.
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
        // The check answers an empty text for a good name, so its answer serves directly as the
        // error text. The path is then joined without looking at the disk.
        m_strError = CheckWorkbookFileName(strName);
        if (!m_strError.IsEmpty())
            return CString();
        return JoinPath(strModelFolder, strName);
    }

    int CopyWorkbook(const CString& strSourceFolder, const CString& strTargetFolder, int, const CString& strExisting,
                     const CString& strNewName) override
    {
        const CString from = JoinPath(strSourceFolder, strExisting);
        const CString to = JoinPath(strTargetFolder, strNewName);
        // Checked before the copy so that the message can name the file that is in the way.
        if (PathExists(to))
        {
            m_strError = "The file " + to + " exists already.";
            return 0;
        }
        std::string err;
        if (!CopyFileAtomically(PathToUtf8(from), PathToUtf8(to), err))
        {
            m_strError = "Unable to copy " + from + " to " + to + ": " + CString(err.c_str());
            return 0;
        }
        return 1;
    }

    int StartProcess(const CString& strProgram, const std::vector<CString>& args) override
    {
        auto process = std::make_unique<CProcess>();
        if (!process->Start(strProgram, args))
        {
            m_strError = process->GetLastError();
            return 1;
        }
        // Kept so that the program is collected when it ends.
        static std::vector<std::unique_ptr<CProcess>> started;
        // The list is shared by all wrappers and lives until the program exits, so a started
        // process does not depend on the wrapper that started it, which may be destroyed at once.
        started.push_back(std::move(process));
        return 0;
    }

    CString ConvertText(const CString& strText, int nProtect) override
    {
        // The BOOL results are dropped because both calls empty the output before anything can
        // fail. When unprotecting, an empty answer may also be a correctly opened empty text.
        CString out;
        if (nProtect == 1)
            ProtectText(strText, nullptr, out);
        else
            UnprotectText(strText, nullptr, out);
        return out;
    }

private:
    BOOL KeyFor(LPCTSTR pszKey, CString& strKey, bool bCreate)
    {
        if (pszKey && *pszKey)
        {
            // The key's form is not checked here; the protecting and unprotecting functions refuse
            // a malformed one.
            strKey = pszKey;
            return TRUE;
        }
        if (!m_bReady)
        {
            // Reached when Initialize found no key or was not called: a key configured since then
            // is picked up, and bCreate lets a protection make one.
            m_bReady = GetInstallationKey(m_strKey, m_strError, nullptr, bCreate);
            if (!m_bReady)
                return FALSE;
        }
        strKey = m_strKey;
        return TRUE;
    }

    BOOL m_bReady = FALSE;
    // Meaningful only while m_bReady is TRUE; it is then kept for the life of the object.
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
