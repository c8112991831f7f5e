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
// The model that the named-model members address: an empty name the open
// model; a standard model by its name in any case; in a global model the
// global model or the local model of that name (case-sensitive). Null for
// any other name (rather than the open model, or the last local model of
// the list).
CQuorModelFile* ModelNamed(const CString& strModel);
// "there is no model named ..." with the names there are.
CString NoModelNamed(const CString& strModel);
// ModelNamed, with the member's refusal when there is no such model.
CQuorModelFile* ModelNamedOrRefuse(const char* member, const CString& strModel);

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

// The longest path a member takes (the system's PATH_MAX).
inline constexpr int kLongestPath = 4096;
// A path as messages show it: quoted, cut after 120 characters when long.
CString ShownPath(const CString& path);
CString LongPathReason(const CString& path);
// The folder holds a model file, or an older model's quormodl.ini (the
// names in any case).
bool FolderHoldsModelFile(const CString& folder);
// Why a folder is no model folder (none given, too long a path, missing,
// not a folder, with `needModelFile` no model file in it); empty when it
// is one.
CString ModelFolderProblem(const CString& folder, bool needModelFile);
// Why the last run failed, for the client.
CString RunFailureReason();

// The numbers of the open model's cases (read afresh from its case tables,
// empty cases left out), ascending; false with the reason when they cannot
// be had.
bool ModelCaseNumbers(std::vector<int>& numbers, CString& why);
// "Case 77 is not among the model's cases (1, 2, 3)", as a run says it.
CString CaseNotAmong(int number, const std::vector<int>& numbers);
CString CaseListText(const std::vector<int>& numbers);
// Why a case selection ("1,3,5-7", numbers of any width) does not select
// the model's cases: a text of another shape, a number that is not a case,
// a range that holds none; empty when it does.
CString CaseSelectionProblem(const CString& selection, const std::vector<int>& numbers);
// The same against the open model's cases, read afresh: why they cannot be
// had, or the selection's problem followed by `unchanged` (what the member
// left as it was); empty when the selection selects the model's cases.
CString OpenModelCaseSelectionProblem(const CString& selection, const char* unchanged);
// Why a member cannot work on that case of the open model ("Case 77 is not
// among the model's cases (1, 2, 3)"); empty when the model has it, and for
// 0 when the model has no cases (the model as it stands).
CString OpenModelCaseProblem(long number);

// Raises the user exception of a typed getter.
[[noreturn]] void RaiseUserException(const CString& text);
} // namespace automation
