// Run > Create Input Solution File: the solution the results database holds
// last for the current model becomes the model folder's VENK_Solution.dat,
// the start values the next nonlinear solve reads. The basis manager takes
// the model folder, the results connection and a title, as the command
// gives them.
#pragma once

#include "platform/afx/String.h"

class CInputBasisManager
{
public:
    void SetModelFolder(const CString& folder) { m_strFolder = folder; }
    void SetConnection(const CString& connection) { m_strConnection = connection; }
    void SetTitle(const CString& title) { m_strTitle = title; }

    // Writes VENK_Solution.dat (two heading lines, then "name value" per
    // column, through a temporary name) from the newest stored solution of
    // the model: its last stored case, the main model's columns in their
    // stored order (a name stored twice, in later periods, is written once).
    // FALSE with the reason, the old file kept, when the database cannot be
    // read or holds no column values of the model.
    BOOL CreateInputSolutionFile(const CString& modelName);
    const CString& GetError() const { return m_strError; }
    // What the file was made from: the solution and case numbers.
    long GetSolutionId() const { return m_nSolutionId; }
    long GetCaseId() const { return m_nCaseId; }

private:
    BOOL Fail(const CString& text);

    CString m_strFolder;
    CString m_strConnection;
    CString m_strTitle;
    CString m_strError;
    long m_nSolutionId = -1;
    long m_nCaseId = -1;
};

// Command 33399 with the current model: the connection of its results, the
// file, then the title and " completed" in the status bar; the reason as a
// warning when the file was not made. Answers whether it was.
BOOL OnCreateInputSolutionFile();
