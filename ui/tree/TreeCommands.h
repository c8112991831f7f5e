// The commands of the model trees as functions of the tree's model and the
// current item, callable without a window: opening sources, reports and
// flowsheets; suppressing, removing and re-pointing table sources; the
// workbook commands; the analytics workbooks; the model's Save. What they
// ask of the user goes through TreeCommandUi, which the window fills with
// its dialogs and tests answer directly.
//
// Commands that change the model's input mark its tables changed (so the next
// run generates the matrix again) and leave the
// model file modified in memory, as the user saves it later.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"
#include "platform/afx/Types.h"

#include <functional>
#include <vector>

class CQuorModelFile;
class IAppSession;
class CQuorTreeViewBase;
class CTreeNode;
class CTableFile;
class CQuorModelFileTable;
class CServer;
class CQuorTiboTable;
class CPropertyCalculation;
class IUserEquationGroup;
class CUserEquationGroup;
class CSIServerDlgModel;
class CTiboTableDlgModel;
class CPropertyFormulaDlgModel;
class CUserEquationGroupDlgModel;
class CUserEquationsDlgModel;

// The dialogs and questions of the commands. A hook left empty answers as
// an unattended run would: No, Cancel.
struct TreeCommandUi
{
    std::function<bool(const CString& question)> askYesNo;
    std::function<void()> beep;
    // Dialog 205: the offered names, the chosen one and the new name (rename
    // mode: a workbook; else a folder). False: cancelled.
    std::function<bool(bool renameWorkbook, const std::vector<CString>& names, CString& oldName, CString& newName)>
        changeNameDialog;
    // Dialogs 200 (remove) and 210 (suppress, unsuppress): the chosen workbooks.
    std::function<bool(UINT dialog, const std::vector<CString>& workbooks, std::vector<CString>& chosen)>
        chooseWorkbooks;
    // A name typed for an analytics copy or rename (dialog 17901's prompt).
    std::function<bool(const CString& prompt, CString& name)> askName;
    // Add: the files chosen (several may be), starting in the folder.
    std::function<bool(const CString& folder, std::vector<CString>& paths)> chooseSourceFiles;
    // Dialog 189: the sheets of a workbook chosen for the table.
    std::function<bool(const CString& table, const std::vector<CString>& sheets, std::vector<CString>& chosen)>
        selectSheets;
    // Add Tables in a Workbook: the workbook chosen, starting in the folder.
    std::function<bool(const CString& folder, CString& path)> chooseWorkbookFile;
    // Dialog 201 over the classification of the workbook's sheets; true when
    // the user confirmed (the dialog has applied the model).
    std::function<bool(class CAddWorkbookModel& model)> addWorkbookDialog;
    // Dialog 285 of the matrix-file tools: the report name and the open flag
    // (filled with the model's settings); false: cancelled.
    std::function<bool(const CString& title, CString& name, BOOL& open)> reportNameDialog;
    // The dialogs of servers (211), Tibo tables, property formulas (282),
    // equation groups (842) and equations (16212): true on OK, after the
    // model's OnOK accepted. Left empty: cancelled.
    std::function<bool(CSIServerDlgModel& model)> serverDialog;
    std::function<bool(CTiboTableDlgModel& model)> tiboTableDialog;
    std::function<bool(CPropertyFormulaDlgModel& model)> propertyFormulaDialog;
    std::function<bool(CUserEquationGroupDlgModel& model)> equationGroupDialog;
    std::function<bool(CUserEquationsDlgModel& model)> equationDialog;
    // The workbook the equations go to (save dialog, name "NonlinearEquations"
    // in the folder, "xls" preselected when the extension is) and the one
    // they come from (open dialog); false: cancelled.
    std::function<bool(const CString& folder, const CString& extension, CString& path)> chooseExportWorkbook;
    std::function<bool(const CString& folder, const CString& extension, CString& path)> chooseImportWorkbook;
    // Dialog 843 (Add External Model) over its rules; true on OK after the
    // model's OnOK accepted. Left empty: cancelled.
    std::function<bool(class CAddExternalModelDlgModel& model)> addExternalModelDialog;
    // Dialog 851 over its rows (variables at a bound or infeasible).
    std::function<void(class CDisplayInfeasibleVariablesDlgModel& model)> variablesAtBoundsDialog;
    // Dialogs 16214 (Modify Variables) and 962 (Modify Parameters) over
    // their rules; true on OK after the model's OnOK accepted.
    std::function<bool(class CEMModifyVariablesDlgModel& model)> modifyVariableDialog;
    std::function<bool(class CEMModifyParametersDlgModel& model)> modifyParameterDialog;
    // Dialog 844: the message with a check box of that text, checked at
    // first as given; returns the check box's state.
    std::function<bool(const CString& message, const CString& checkText, bool checked)> warningWithCheck;
    // Dialog 846 of the external-model import: the workbook's sheets, the
    // one chosen; false: cancelled.
    std::function<bool(const CString& workbook, const std::vector<CString>& sheets, CString& sheet)>
        importExternalModelDialog;
    // Opens the file in the program's viewer; empty: as its kind asks.
    std::function<void(const CString& path)> openFile;
    // Dialog 846: one of the workbook's sheets; false: cancelled.
    std::function<bool(const std::vector<CString>& sheets, CString& sheet)> selectWorksheet;
    // The outcome with the offer to open the error log (check box 2686,
    // checked at first as given); returns the check box's state.
    std::function<bool(const CString& message, const CString& logPath, bool checked)> confirmThenOpenLog;

    // Runs work once the command and the window event that started it are
    // over (loading the model again replaces the trees and their windows);
    // empty: at once.
    std::function<void(std::function<void()> work)> later;
};

// Save of the tree commands: the model files of the application, while a
// model is open and saving is on; a failure is shown naming the model file
// and the reason. FALSE when nothing was saved.
BOOL SaveTreeModel();

// The extension of a workbook that Add Tables in a Workbook and Rename a
// Workbook accept (ignoring case).
bool IsAddableWorkbookExtension(const CString& ext);

// The workbooks the model's sources read: full paths in table and source
// order, without an extension or "Wk1" ones, each text once.
std::vector<CString> ModelWorkbooks(const CQuorModelFile& model);
// The folders of the model's sources (lower case, no closing separator).
std::vector<CString> ModelSourceFolders(const CQuorModelFile& model);
// Every source reading the workbook (ignoring case) is removed; the tables stay.
int RemoveWorkbookSources(CQuorModelFile& model, const CString& workbook);
// Every source reading one of the workbooks gets the enabled flag.
int SetWorkbookSourcesEnabled(CQuorModelFile& model, const std::vector<CString>& workbooks, bool enabled);
// Every source reading the old workbook reads the new one, keeping its part.
int RenameWorkbookSources(CQuorModelFile& model, const CString& oldPath, const CString& newPath);
// Every source in the old folder (ignoring case) moves to the new one.
int MoveFolderSources(CQuorModelFile& model, const CString& oldFolder, const CString& newFolder);

// The workbook an export writes: the save dialog in the model's folder with
// the model's workbook extension in lower case. With `askOverwrite` a file
// that exists is replaced only when the user agrees. False: cancelled.
bool ChooseExportWorkbook(TreeCommandUi& ui, const CQuorModelFile& model, bool askOverwrite, CString& path);
// The workbook an import reads (the open dialog in the model's folder) and
// its sheets; `sheetsRead` is false when they could not be listed. False:
// cancelled.
bool ChooseImportWorkbook(TreeCommandUi& ui, const CQuorModelFile& model, CString& path, std::vector<CString>& sheets,
                          bool& sheetsRead);

class CTreeCommands
{
public:
    // The commands read the application's facts (the open model, whether
    // the user interface is suppressed, whether the model may be saved) from
    // the session.
    CTreeCommands(CQuorTreeViewBase& view, TreeCommandUi& ui, IAppSession& session)
        : m_view(view), m_ui(ui), m_session(session)
    {
    }

    // Runs a tree command on the current item; FALSE when it is not one of
    // the tree's commands.
    BOOL Execute(UINT id);
    // Whether the command can run on the current item now (update rule).
    BOOL IsEnabled(UINT id) const;
    BOOL IsChecked(UINT id) const;

    // --- The commands, on the current item.
    void OpenTable();
    void OpenReport();
    void OpenFlowsheet();
    // Add: files, or chosen sheets of them, become sources of the current table.
    BOOL AddTableSources();
    // Add Tables in a Workbook: the dialog's sheets become sources; the model
    // file is saved and loaded again.
    void AddWorkbookTables();
    void SuppressSource();
    void SuppressItem(); // Alt+S
    void RemoveSource();
    void RemoveWorkbookTables();
    void SetWorkbookSuppression(bool suppress);
    void RenameWorkbook();
    void ChangeDirectory();
    void ShowUnusedTables();
    void ExpandBranch(bool expand);
    void AnalyticsCopy();
    void AnalyticsRename();
    void AnalyticsDelete();
    BOOL Save();
    // Recursion Validation, NLP Export or Simplify MPS on the current matrix file.
    void MatrixTool(UINT id);
    // Periodic with the scheduling extension, on the tree's model; not saved.
    void MakePeriodicScheduling();
    // The extension of the workbooks written for the tree's model.
    void SetSpreadsheetExtension(const char* extension);

    // Servers, Tibo tables and property formulas on the current item.
    void AddServer();
    void CopyServer();
    void EditServer();
    void RemoveServer();
    void SuppressServer();
    void AddTiboTable();
    void CopyTiboTable();
    void EditTiboTable();
    void RemoveTiboTable();
    void SuppressTiboTable();
    void AddPropertyFormula();
    void EditPropertyFormula();
    void RemovePropertyFormula();
    void SuppressPropertyFormula();
    // User equations on the current item (a group, an equation or the folder).
    void AddUserEquation();
    void CreateEquationGroup();
    void EditEquationGroup();
    void EditUserEquation();
    void SuppressEquationNode();
    void RemoveEquationGroup();
    void RemoveUserEquation();
    void ExportEquationsToExcel();
    void ImportEquationsFromExcel();

    // Edit Label: whether editing may start on the current item (it beeps
    // when not), and the end of an edit with the typed text.
    bool BeginLabelEdit();
    void EndLabelEdit(const CString& text);

private:
    CQuorModelFile* Model() const;
    CTreeNode* Current() const;
    // The table and source of a source item; null when the item is none.
    CQuorModelFileTable* SourceTable(const CTreeNode* item, CTableFile** source) const;
    void Beep() const;
    void InputChanged() const;
    // After a change of one source of the table: the index tables follow.
    void AfterSourceChange(const CString& table);
    // The new name of an analytics workbook (the old one as the start):
    // false when cancelled, equal to the old one (ignoring case) or not a
    // plain name of at most 50 characters (each said).
    bool PromptForNewName(const CString& oldName, CString& newName) const;
    // The title under "User", in name order, in place of the placeholder.
    void AddUserAnalytics(CTreeNode* user, const CString& title);
    void NotAvailable(const char* service, const char* operation) const;
    // The objects of the current item (null when it shows none).
    CServer* CurrentServer() const;
    CQuorTiboTable* CurrentTiboTable() const;
    CPropertyCalculation* CurrentFormula() const;
    IUserEquationGroup* CurrentEquationNode() const;
    // The group of the current item; null for the folder or an equation.
    CUserEquationGroup* CurrentGroup() const;
    // The outcome of an export or import: the box, or the offer of the log.
    void ReportExchange(UINT message, const CStringArray& messages, bool informationOnSuccess);

    CQuorTreeViewBase& m_view;
    TreeCommandUi& m_ui;
    IAppSession& m_session;
};
