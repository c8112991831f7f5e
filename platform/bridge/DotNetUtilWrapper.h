// The bridge object that the model file's reader and writer create around
// each protection: CreateInstance, Initialize, ProtectText or UnprotectText,
// Destroy. It protects under the installation key (TextProtection.h). The
// results export uses the same object for curve interpolation.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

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
};
