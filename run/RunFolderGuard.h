// What a run of a model folder makes sure of before it touches the folder:
// that the settings naming its logs, listings and results file name files in
// the model folder (a model folder from someone else must not make a run
// write or remove files elsewhere), and that no other run of the same folder
// is under way: two runs would share the matrix, the update and solution
// files, the table cache and the results database. The folder is locked for
// as long as the guard lives; console runs and the window's runs take the
// same lock.
#pragma once

#include "platform/afx/String.h"
#include "platform/os/FolderLock.h"

#include <vector>

class CModelSettingValues;
class CSettingStr;
class CQuorModelFile;

// TRUE when `name`, a file name from a setting, names a file in the folder
// it is joined to: no folder part (neither separator), no drive, not "." or
// "..". An empty name (no file) passes.
BOOL IsFileNameInFolder(const CString& name);

// The settings whose values name files a run, a validation or a tool of the
// model writes, reads or removes, in one table.
std::vector<const CSettingStr*> RunFileSettings(const CModelSettingValues& settings);

// The first of RunFileSettings that names a file outside the model folder;
// FALSE and `failure` saying which setting and value.
BOOL CheckRunFileSettings(const CModelSettingValues& settings, CString& failure);

// Takes `lock` on the model folder for work that must not run beside a run
// of it (a run, a clean-up, a deletion, a purge of its results). TRUE when
// held, and when the folder cannot be written at all; FALSE with `failure`
// naming the folder, the run that holds it and what was `refused` ("this run
// was not started").
BOOL LockModelFolder(const CString& folder, CFolderLock& lock, const char* refused, CString& failure);

class CRunFolderGuard
{
public:
    // Checks the model's file-name settings, then locks its folder. FALSE with
    // `failure` saying why the run must not start (the holder of the lock
    // named); the user is also shown it in a message box when one may show.
    BOOL Acquire(const CQuorModelFile& model, CString& failure);

private:
    CFolderLock m_lock;
};
