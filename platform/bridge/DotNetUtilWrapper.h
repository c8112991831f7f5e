// The bridge object that the model file's reader and writer create around
// each protection: CreateInstance, Initialize, ProtectText or UnprotectText,
// Destroy. It protects under the installation key (TextProtection.h). The
// results export uses the same object for curve interpolation, and the model
// trees for the analytics workbooks (AnalyticsWorkbooks.h).
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

class IDotNetUtilWrapper
{
public:
    static IDotNetUtilWrapper* CreateInstance();
    static void Destroy(IDotNetUtilWrapper* pWrapper);

    virtual ~IDotNetUtilWrapper() = default;

    // Reads the configured installation key, if any; always TRUE (a missing
    // key is reported by the call that needs it).
    virtual BOOL Initialize() = 0;
    // A key text that is empty or null means the installation key (made on
    // the first protection when none is configured). FALSE with GetLastError
    // text on failure; the output is then empty.
    virtual BOOL ProtectText(const CString& strPlain, LPCTSTR pszKey, CString& strProtected) = 0;
    virtual BOOL UnprotectText(const CString& strProtected, LPCTSTR pszKey, CString& strPlain) = 0;
    virtual CString GetLastError() const = 0;
    // The value y at x of the curve through the points (pX[i], pY[i]), and
    // its slope dy/dx (InterpolateCurve). 0 on success.
    virtual int Interpolate(const double* pX, const double* pY, int nPoints, double x, double& y, double& slope) = 0;

    // ---- Analytics workbooks: non-zero (or a path) on success, else
    // GetLastError says why. bShared marks the shared analytics folder.
    // The titles of the folder's workbooks of that extension.
    virtual std::vector<CString> ListAnalyticsWorkbooks(const CString& strFolder, bool bShared,
                                                        const CString& strExtension) = 0;
    // A copy in the model folder under the new name; origin 2: the workbook
    // is a template of the analytics folder, else one of the model folder.
    virtual int CopyAnalyticsWorkbook(const CString& strModelFolder, const CString& strAnalyticsFolder, bool bShared,
                                      const CString& strName, const CString& strNewName, int nOrigin) = 0;
    virtual int DeleteAnalyticsWorkbook(const CString& strModelFolder, const CString& strAnalyticsFolder, bool bShared,
                                        const CString& strName) = 0;
    virtual int RenameAnalyticsWorkbook(const CString& strModelFolder, const CString& strAnalyticsFolder, bool bShared,
                                        const CString& strName, const CString& strNewName) = 0;
    // The workbook to open: mode 3, a template, first copied into the model
    // folder under a free name (the copy's path); mode 4, the model folder's
    // workbook. Empty when there is none.
    virtual CString OpenAnalyticsWorkbook(const CString& strModelFolder, const CString& strAnalyticsFolder,
                                          bool bShared, const CString& strName, int nMode) = 0;

    // ---- Files, processes and texts of the assay exchanges.
    // Copies the workbook `strExisting` of the source folder to `strNewName`
    // in the target folder, through a temporary name, never over a file that
    // exists. 1 on success, 0 on failure (GetLastError says why).
    virtual int CopyWorkbook(const CString& strSourceFolder, const CString& strTargetFolder, int nFlag,
                             const CString& strExisting, const CString& strNewName) = 0;
    // Starts the program with its arguments as a vector (never through a
    // shell) and does not wait: 0 when it started, else nonzero with
    // GetLastError saying why.
    virtual int StartProcess(const CString& strProgram, const std::vector<CString>& args) = 0;
    // Protects (nProtect 1) or unprotects (0) a text under the installation
    // key; empty on failure.
    virtual CString ConvertText(const CString& strText, int nProtect) = 0;
};
