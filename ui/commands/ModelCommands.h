// Opening, closing and running the current model from the window's commands.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

class IRunObserver;
struct CRunRequest;
struct CRunReport;

// Opens the model folder (or the folder of the model file given) as the
// current model for an interactive session: questions may be asked again
// after the open, and the folder joins the recent model list. FALSE, with a
// message naming the path through the message layer and the run log, when it
// cannot be opened. With `failure`, the reason goes there instead and no
// message is shown.
BOOL OpenModelFolder(const CString& path, CString* failure = nullptr);
// After a model was opened: a model that uses the nonlinear matrix generator
// has its tables loaded and its table grid opened.
void LoadTableGridOfOpenedModel();
// Closes the current model: no model is current afterwards. Model files are
// written only when model-file saving is enabled and `bSave` is set; a model
// that holds no change writes nothing either way.
void CloseCurrentModel(bool bSave = true);
// Whether the open model or one of its local models holds a change that its
// model file does not.
bool ModelHasUnsavedChanges();
// Before the window closes the model (Exit, Model > Close): when the model
// holds a change that is not saved, asks whether to save it (Save, Don't
// Save, Cancel) and, when its file was changed by another program since it
// was opened, whether to replace that file. Saves or drops the change as
// answered; false when the planner cancelled or the save failed (the model
// stays open). An automation client or an unattended session is not asked:
// its changes are saved only when it asked for a save.
bool SettleUnsavedModelChanges();
// For each open model file that holds a change and that another program
// changed since it was opened, asks whether to replace it (Yes / No, under
// `caption`): Yes lets the next save overwrite it; No keeps the file as it
// is on disk, and with `dropOnNo` drops the session's changes of it.
void AskToReplaceFilesChangedOnDisk(const CString& caption, bool dropOnNo);
// Runs every case of the current standard model through the standard run,
// with the run's progress going to the observer (may be null). TRUE when the
// run reached its end.
// The run's choice of cases (the execution dialog's) comes in `choice`;
// its observer is replaced by `observer`.
// The run's end goes to `outcome` when given.
BOOL RunCurrentStandardModel(IRunObserver* observer = nullptr, const CRunRequest* choice = nullptr,
                             CRunReport* outcome = nullptr);
// The status text of the last run ("USER EXIT" after a stop).
const CString& LastRunStatus();

// Splits a tool's argument text into arguments: blanks and tabs separate,
// double quotes group (a doubled quote inside quotes is one quote); no shell
// is involved.
std::vector<CString> SplitCommandLineArguments(const CString& text);
