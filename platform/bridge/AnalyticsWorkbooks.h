// The analytics workbooks of the bridge: the shared template workbooks of
// the analytics folder and the planner's own workbooks in the model folder,
// listed, copied, renamed, deleted and made ready to open. A workbook name
// is a plain file name: no folder part, no "..", no leading dot, no control
// character; an operation given another refuses it (with the reason), so it
// never reaches outside its folder. No operation replaces an existing file.
#pragma once

#include "platform/afx/String.h"

#include <vector>

// Empty when the name may name a workbook of a folder, else why not.
CString CheckWorkbookFileName(const CString& name);

// The titles (names without the extension) of the folder's regular files
// whose names end with the extension (ignoring case), sorted; Excel's lock
// files ("~$...") are left out. Empty when the folder cannot be read.
std::vector<CString> ListWorkbookTitles(const CString& folder, const CString& extension);

// Each answers TRUE on success, else FALSE with the reason in `error`.
// Copies the workbook of the source folder to the model folder under the new name.
BOOL CopyWorkbookFile(const CString& fromFolder, const CString& name, const CString& modelFolder,
                      const CString& newName, CString& error);
BOOL RenameWorkbookFile(const CString& folder, const CString& name, const CString& newName, CString& error);
BOOL DeleteWorkbookFile(const CString& folder, const CString& name, CString& error);
// A copy of the template in the model folder under the first free name of
// "<title>.xlsx", "<title> 2.xlsx", "<title> 3.xlsx" ...: its path (empty
// with the reason on failure).
CString CopyTemplateWorkbook(const CString& analyticsFolder, const CString& name, const CString& modelFolder,
                             CString& error);
