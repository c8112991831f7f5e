// Helpers the member files share: the open model, its local models, typed
// setting access by name and the command handlers of the menus.
#pragma once

#include "integration/automation/AutomationDispatch.h"
#include "model/settings/SettingItem.h"
#include "platform/afx/String.h"

#include <vector>

class CQuorModelFile;

namespace automation
{
CQuorModelFile* CurrentModel();
// The local models of a global model, in list order (empty otherwise).
std::vector<CQuorModelFile*> LocalModels();
// The open model followed by its local models (empty without a model).
std::vector<CQuorModelFile*> OpenModelFiles();
// The model as the application's FindModelFile finds it: trailing blanks
// trimmed, an empty name the open model.
CQuorModelFile* FindModelTrimmed(const CString& strModel);
// The model that the named-model members address: the open model; in a
// global model the global model or the local model of that name
// (case-sensitive), null for any other name (rather than the last local
// model of the list).
CQuorModelFile* ModelNamed(const CString& strModel);

// The setting item of that name (exact, case-sensitive) in the model's
// current settings; null without a model or item.
CSettingItem* FindSetting(CQuorModelFile* pModel, const CString& strName);
template <typename T>
T* FindTypedSetting(CQuorModelFile* pModel, const CString& strName)
{
    return dynamic_cast<T*>(FindSetting(pModel, strName));
}

// The open model's setting values; 0 (or empty) without a model or item.
long IntSetting(const char* pszName);
double DoubleSetting(const char* pszName);
CString TextSetting(const char* pszName);
// Stores the value; FALSE without a model or item of that type.
BOOL SetIntSetting(const char* pszName, long nValue);
BOOL SetDoubleSetting(const char* pszName, double dValue);
BOOL SetTextSetting(const char* pszName, const CString& strValue);

// Runs the handler of a menu command as the menu does; FALSE when the
// command has no handler.
BOOL ExecuteCommand(UINT nID);
// The Save Model File command.
void SaveModelFileCommand();

// The member's failure for a service another part of the system provides and
// this build lacks: written to the run log as "not available".
void ReportMissingService(const char* service, const char* member);

// Raises the user exception of a typed getter.
[[noreturn]] void RaiseUserException(const CString& text);
} // namespace automation
