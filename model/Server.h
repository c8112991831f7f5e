// A simulation server of the model: a workbook or program that the run hands
// values to and reads results from through exchange files.
#pragma once

#include "model/nonlinear/ObjectSerial.h"

#include "platform/afx/Object.h"
#include "platform/afx/String.h"

class CServer : public CObject
{
public:
    CServer() = default;
    explicit CServer(const CString& strSpreadSheetFile) : m_strSpreadSheetFile(strSpreadSheetFile) {}

    // Copies all eleven fields.
    void CopyFrom(const CServer& other);
    // The output exchange file: the file title of the server's file part,
    // "_" and the bracket part for a server of type 1 that has one, "_Out.txt".
    CString GetOutputFileName() const;

    bool operator==(const CServer& other) const
    {
        return m_strSpreadSheetFile.Compare(other.m_strSpreadSheetFile) == 0;
    }
    bool operator<(const CServer& other) const { return m_strSpreadSheetFile.Compare(other.m_strSpreadSheetFile) < 0; }

    CString m_strUser;
    CString m_strPassword;
    CString m_strServerVersion;
    CString m_strMachine;
    CString m_strSpreadSheetFile;
    CString m_strProgram;
    CString m_strModelFile;
    CString m_strMacro;
    CString m_strParameters;
    int m_nEnabled = 1;
    int m_nServerType = 3;
    // Not copied: each object keeps its own.
    int m_nSerial = NextObjectSerial();

    // The protected form of the password as last read or written, and the
    // password it opens to: while the password is unchanged a save writes
    // the same text again, so that saving twice gives the same file.
    CString m_strSealedPassword;
    CString m_strSealedFor;
};
