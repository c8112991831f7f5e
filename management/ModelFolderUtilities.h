// Small services around model folders that clean-up, deletion, archiving
// and restoring share: deleting files by pattern or by list, listing the
// model folders of the home directory, counting running programs, and the
// notice helpers that show a text and hand back -4.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

constexpr int kNoticeShown = -4;
constexpr int kProcessListUnavailable = 605;

// Deletes every plain file of the folder matching "pattern.extension"
// ("*" and "?" as wildcards, without regard to case); hidden files and
// folders stay. 0 when every deletion succeeded, else -1 after notice 883.
int DeleteMatchingFiles(const CString& folder, const CString& pattern, const CString& extension);
// Deletes the files in order, skipping missing ones; the first that cannot
// be deleted stops the list: the reason goes to the run log as an error,
// notice 891 names the file, FALSE.
BOOL DeleteFileList(const std::vector<CString>& paths);
// The sub-folders of the home directory whose names do not begin with ".",
// sorted by name; empty when it cannot be read.
std::vector<CString> ListHomeSubdirectories(const CString& home);
// 605 when the process list cannot be taken; else the number of running
// processes of that program file name (compared ignoring case and blanks at
// both ends) in `count`, and 1 when it is above 0, else 0.
int CountProcessesByName(const CString& program, int& count);
// Every "/" becomes "\".
void ForwardSlashesToBackslashes(CString& text);

// Notices (information boxes captioned "Warning", silent under automation);
// each returns -4.
int ShowNoticeText(const CString& text);
int ShowNoticeById(UINT id);
int ShowNoticeFormat1(UINT id, const CString& a);
int ShowNoticeFormat2(UINT id, const CString& a, const CString& b);

// A folder name a planner typed: refused (with the reason) when it is empty,
// ".", "..", or holds "/", "\" or a NUL.
BOOL IsValidFolderName(const CString& name, CString* why = nullptr);
