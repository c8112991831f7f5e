// Small services of the application around runs and model files: the
// results database path, finding a loaded model file by name, registering a
// workbook as a table source, suppressing every workbook of a model and the
// common start date from the first period.
#pragma once

#include "platform/afx/String.h"

class CQUOR32App;
class CQuorModelFile;

// The results database of the model (empty: the current one): the folder by
// the current model's DatabaseDirectory (0, 1: the model folder under the
// home directory; 2: the home directory; 3: DatabaseSharedDir when it
// exists, else the model folder) joined with DatabaseOutputFile; empty
// without a current model.
CString GetResultsDatabasePath(CQUOR32App& app, const CString& modelName = CString());
// The current model file or the first local model file of that name
// (ignoring case); null when none.
CQuorModelFile* FindModelFile(CQUOR32App& app, const CString& name);
// Adds the workbook (with its sheet or range part) as a source of the model
// file's table, stamped with the file's modification time. FALSE for an
// empty path or a table the model file does not list.
BOOL AddTableToModelFile(CQuorModelFile* model, const CString& tableName, const CString& sourcePath,
                         const CString& part, bool enabled);
BOOL AddTableToCurrentModel(CQUOR32App& app, const CString& tableName, const CString& sourcePath, const CString& part,
                            bool enabled);
// Disables every table source of the model and, for a global model, of
// every local model (after question 684 when `ask` is set).
void SuppressAllWorkbooks(CQUOR32App& app, CQuorModelFile& model, bool ask);
// The first period's start date, when valid, into the current model's CommonStartDate.
void SetStartDateFromFirstPeriod(CQUOR32App& app);

// The settings section of a category text as the automation client names it
// ("General", "Recursion", "VENK", "QLAV", "L.P." (the CPLEX or the Xpress
// section by the model's UseCplex), "Reporting"; matched exactly); empty for
// any other text.
CString SettingsSectionOfCategory(const CQuorModelFile& model, const CString& category);
// Puts every numeric setting of the category's section that differs from its
// default back to the default; text and date settings stay. A default the
// settings' check refuses stays unstored: FALSE, with the reasons in
// `refused`. An unknown category changes nothing (TRUE).
BOOL SetModelDefaultSettings(CQuorModelFile& model, const CString& category, CString* refused = nullptr);
// The NonDefaultSettings text of the category's section.
CString GetModelNonDefaultSettings(CQuorModelFile& model, const CString& category);
