// Before a run writes its initial-guess workbooks ("!PGUESS...") and input
// image workbooks ("QuorInputImage..."), each one that exists is checked for
// being open in another program; a locked one shows "File sharing violation
// with %1" and raises the application's idle flag, which stops the run before
// anything is written.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

class CQuorModelFile;

// 1 when the file is open in another program (its lock file is present or
// another process holds a lock on it) or cannot be opened for reading (also
// when it does not exist); 0 when it is free. The checks below test only
// files that exist.
int IsFileLocked(const CString& path);

// How per-case workbook names are numbered: "%03d" or "_AO" and "%06d".
enum WorkbookNumbering : int
{
    WORKBOOK_NUMBERING_CASE = 1,
    WORKBOOK_NUMBERING_NONLINEAR_CASE = 2,
};

// The folders a run writes its workbooks into: every local model's folder of
// a global model, in the order of the local models, then the main model's.
std::vector<CString> RunWorkbookFolders(const CQuorModelFile& mainModel);

// For each folder in order and each case in order: the per-case workbook of
// the base name; on the first locked one, warning IDS_FILE_SHARING_VIOLATION
// with its path and 1. 0 when none is locked. Names are matched without
// regard to case. The locked path is added to `locked` when given. The names
// end in `extension`.
int CheckNumberedWorkbooksUnlocked(int numbering, const CString& baseName, const std::vector<CString>& folders,
                                   const std::vector<int>& cases, std::vector<CString>* locked = nullptr,
                                   const CString& extension = "xls");

// The initial-guess workbooks of the run: per case and the fixed name, with
// the nonlinear names when the model's UseQlavOn and SolveOn are both on.
// TRUE when none is locked; otherwise the idle flag is raised and the locked
// paths are added to `locked` when given.
BOOL CheckPguessWorkbooksUnlocked(const CQuorModelFile& mainModel, const std::vector<int>& cases,
                                  std::vector<CString>* locked = nullptr);

// The input image workbooks, per case and "QuorInputImage.xls". TRUE when
// none is locked; otherwise the idle flag is raised and the locked path is
// added to `locked` when given.
BOOL CheckInputImageWorkbooksUnlocked(const CQuorModelFile& mainModel, const std::vector<int>& cases,
                                      std::vector<CString>* locked = nullptr);
