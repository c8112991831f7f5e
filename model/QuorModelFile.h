// The in-memory form of one planning model's definition, read from and written
// to the model file "QuorModel.qorx" of its model folder: the table list with
// the sources of every table, the settings, the simulation servers, the tables
// taken from the scheduling product, the nonlinear sections, and the sections
// the program does not know, which are written back unchanged.
#pragma once

#include "model/LoadedFileBuffer.h"
#include "model/OutputTable.h"
#include "model/QuorModelFileTable.h"
#include "model/QuorSettingXmlWriter.h"
#include "model/QuorTiboTable.h"
#include "model/Server.h"
#include "model/nonlinear/PropertyCalculation.h"
#include "model/nonlinear/QLAV_Vars.h"
#include "model/nonlinear/SiInputValue.h"
#include "model/nonlinear/SiOutputValue.h"
#include "model/nonlinear/UserEquationSection.h"
#include "model/settings/ModelSettingConvert.h"
#include "model/settings/ModelSettingValues.h"
#include "formats/ModelType.h"
#include "platform/afx/Array.h"
#include "platform/afx/Object.h"
#include "platform/afx/StringArray.h"
#include "tables/DatabaseConnectionInfo.h"
#include "tables/DatabaseSubmodel.h"
#include "util/OwningContainers.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class CXmlElement;

// The copy of the model file as an open found it, beside the model file.
inline constexpr const char* kOriginalModelFileName = "QuorModel.original";

class CQuorModelFile : public CObject
{
public:
    CQuorModelFile();
    ~CQuorModelFile() override;
    CQuorModelFile(const CQuorModelFile&) = delete;
    CQuorModelFile& operator=(const CQuorModelFile&) = delete;

    static constexpr const char* kModelFileName = "QuorModel.qorx";
    static constexpr const char* kDefaultHeader = "This file is maintained by QUOR.  Do not modify this file!";

    // --- Small queries.

    // The model's folder: for the current model the home directory joined
    // with the model name, for a local model its own folder.
    const CString& GetModelDirectory() const { return m_strModelDir; }
    // The model file in that folder; empty for a model that was not loaded
    // from a folder.
    const CString& GetModelFileFullPath() const { return m_strModelFilePath; }
    // The folder of a model made in memory (exports, tests); it gets no model file.
    void SetModelDirectory(const CString& strModelDir) { m_strModelDir = strModelDir; }
    // The model's type (setting "ModelType"): periodic and global periodic
    // models are periodic, global and global periodic models are global.
    QuorModelType GetModelType() const;
    bool IsPeriodic() const { return IsPeriodicModelType(GetModelType()); }
    bool IsGlobal() const { return IsGlobalModelType(GetModelType()); }
    // Stores the type; sets m_bModelTypeChanged when it differs. TRUE when the value changed.
    BOOL SetModelType(int nType);
    // "Xlsx" when the model's workbook extension is "xlsx" in any case, else "Xls".
    CString GetWorkbookExtension() const;
    // "UseLstReportsOn" = 1 when the environment variable LST_REPORT is set to
    // a non-zero number, else 0.
    void ApplyListingReportEnvironment();
    // The names of the assay tables (kind 2), in table-list order.
    void GetAssayTableNames(CStringArray& names) const;
    // "BLNPROP" once for every table entry of that name.
    void GetBlnpropEntries(CStringArray& names) const;
    // The report selection becomes the one last saved.
    void CopyCurrentToSavedText() { m_savedReportSelectionXml = m_reportSelectionXml; }
    // The report selection as XML text (UTF-8).
    void SetReportConfigurationXml(const std::string& strXml) { m_reportSelectionXml = strXml; }
    // The report selection as XML text: a model that holds none first takes
    // the program's default selection for its type and keeps it. Stays empty
    // while the program has no default to give (no report library).
    void GetReportConfigurationXml(std::string& strXml);
    // Whether the report selection is none or the default one.
    bool ReportSelectionIsDefault() const;
    // The default selection for a model type (global, periodic), given by
    // the report library of the program.
    using ReportSelectionDefault = std::string (*)(bool bGlobal, bool bPeriodic);
    static void SetReportSelectionDefault(ReportSelectionDefault pDefault);

    // --- The table list.

    BOOL GetFirstTableSource(const CString& strTable, CString& strFullPath, CString& strPart) const;
    BOOL GetEnabledTableFiles(const CString& strTable, CTypedPtrArray<CPtrArray, CTableFile*>& files) const;
    BOOL GetTableSources(const CString& strTable, CStringArray& fullPaths, CStringArray& parts) const;
    BOOL HasEnabledTable(const CString& strTable) const;
    void GetTableNames(CStringArray& names) const;
    BOOL RemoveTableSource(const CString& strTable, const CString& strFileName);
    void RemoveAllTableSources(const CString& strTable);
    void DisableTableSources(const CString& strTable);
    void CopySourceEnabledFlags(const CQuorModelFileTable* pTable);
    // TRUE when a run must generate the matrix again.
    BOOL IsMatrixOutOfDate() const;
    // The entry of that name (binary search; the list must be sorted), or null.
    CQuorModelFileTable* FindTable(const CString& strTable) const;
    // The entry of that name by a linear search, or null.
    CQuorModelFileTable* FindTableLinear(const CString& strTable) const;
    void SortTables();

    // --- Standard tables and index tables.

    // Appends an entry (name, kind, no sources) when none of that name exists.
    void AddTableIfMissing(const CString& strName, int nKind);
    // Whether the name is one of the standard tables every model lists
    // (BUY, CAPS, PERIODS, DEMAND...), of any model type.
    static bool IsStandardTableName(const CString& strName);
    // Completes the object after loading: forced settings, standard tables,
    // the table list sorted, the model-database connection from the settings.
    void CompleteLoad(bool bSkipIndexTables);
    void GetSubmodelTableNames(CStringArray& names) const;
    BOOL IsSubmodelTable(const CString& strName) const;
    // Brings the submodel tables (kind 7) in line with the row names of the
    // enabled SUBMODS sources, and the assay tables (kind 2) and
    // m_assayTableNames with those of ASSAYLIB. A source that cannot be read
    // stops the synchronisation before the list is touched.
    void SyncSubmodelTables();
    void SyncAssayTables();
    // Re-synchronises SUBMODS and ASSAYLIB when their number of sources or a
    // source file changed; TRUE when anything (MODELS included) changed.
    BOOL RefreshIndexTables();

    // Reads the row names of one index-table source (full path, part); FALSE
    // when it cannot be read. Installed by the table access library; without
    // one no index table can be read.
    using IndexTableReader = std::function<BOOL(const CString& strPath, const CString& strPart, CStringArray& rows)>;
    static void SetIndexTableReader(IndexTableReader reader);

    // --- User equations.

    // The node of that name; a new group appended (list sorted again) when
    // there is none. Null when the name belongs to an equation.
    CUserEquationGroup* FindOrAddUserEquationGroup(const CString& strName);
    CUserEquationGroup* DefineUserEquationGroup(const CString& strName, const CString& strDescription,
                                                const CString& strParentName, bool bSuppressed);
    // Null when the name belongs to a group.
    CUserDefinedEquation* FindOrAddUserEquation(const CString& strName, const CString& strDescription,
                                                const CString& strFormula, const CString& strEquationType,
                                                const CString& strGroupName, bool bSuppressed, bool bIsNew,
                                                bool bIsPeriodic, double dRHS);
    CUserDefinedEquationVariable* FindOrAddUserEquationVariable(const CString& strName, const CString& strDescription,
                                                                const CString& strVariableType, bool bIsNew,
                                                                bool bIsPeriodic, double dMin, double dMax,
                                                                double dObjFn, double dInitial);
    void DeleteUserEquations();
    // Sorts the node list and the variable list by name, then every group's children.
    void SortUserEquations();
    // Sorts as above, then binds every equation again to the variables its
    // formula names (new names become variables); an equation whose formula
    // does not compile keeps its variables and names.
    void RebindUserEquationVariables();
    // Takes the group's members out of the node list; with bRecursive they
    // are deleted too (a member group's own members first, an equation's
    // variables that no other equation uses with it).
    void DeleteGroupMembers(CUserEquationGroup* pGroup, bool bRecursive);
    void DeleteVariablesOnlyUsedBy(const CUserDefinedEquation* pEquation);
    // Deletes every given variable that no equation uses.
    void DeleteUnusedVariables(const CTypedPtrArray<CPtrArray, CUserDefinedEquationVariable*>& variables);

    // --- Loading.

    // Resets the object to the defaults and reads <parent>\<name>\QuorModel.qorx.
    // TRUE when it was read, and also when there is no model file (an empty
    // model at default settings); FALSE when a file exists but cannot be read
    // (GetLastError tells why). Without bNoteFile the file read is not noted
    // (NoteModelFileMatches): for an open that notes it itself once it has
    // made its own adjustments, which would replace the note.
    BOOL Load(const CString& strModelName, const CString& strParentDir, const CString& strWorkbookExt,
              BOOL bSkipIndexSync, BOOL bSkipExternalModels, BOOL bNoteFile = TRUE);
    // As Load for a model folder given whole; TRUE only when the file exists and was read.
    // With bSkipExternalModels the external models are not read (nor their
    // engine started): for a look at a model that is not opened.
    BOOL LoadFromDirectory(const CString& strModelName, const CString& strModelDir, BOOL bSkipExternalModels = FALSE);
    BOOL LoadXml(const CString& strPath, BOOL bSkipExternalModels);
    // Reads the version and the settings from a plain model file text.
    BOOL ReadVersionAndSettings(const std::string& strText);

    // The model type a model file gives without loading the model: its
    // settings' "ModelType" as a load takes it (each value in file order, a
    // value the setting refuses leaving the one before, the default when the
    // file gives none). FALSE when the file is missing, cannot be read or
    // unprotected, or is not an XML document: only a load then tells.
    static BOOL ReadModelTypeOfFile(const CString& strPath, QuorModelType& type);
    // TRUE when no file exists at the path or its text does not begin with "<".
    static BOOL IsModelFileTextProtected(const CString& strPath);
    // The file's text as XML (UTF-8 bytes as read; a protected file is
    // unprotected). A missing file gives an empty text and TRUE. FALSE with a
    // reason when the file cannot be read or does not unprotect. pbProtected,
    // when given, tells whether the file was in the protected form.
    static BOOL ReadModelFileText(const CString& strPath, std::string& strText, CString& strError,
                                  bool* pbProtected = nullptr);

    // The reason of the last failed load or save; empty after a success.
    const CString& GetLastError() const { return m_strLastError; }
    // Problems of the last load that did not stop it (a refused setting value,
    // a table element without a source), one text each.
    const CStringArray& GetLoadWarnings() const { return m_loadWarnings; }
    // The external-model blocks the last load could not load, each naming the
    // block and its file: the model keeps none of its blocks, and a
    // nonlinear run of it fails rather than solve without them.
    const std::vector<CString>& GetExternalModelFailures() const { return m_externalModelFailures; }
    // The settings whose value in the model file the settings' check refused
    // (not a value of the setting's type, or outside its range), one text
    // each naming the setting and its value as written: the setting kept its
    // default, and a run of the model stops on them. A setting stored since
    // (from a sheet, a client) and a model file saved since have none.
    std::vector<CString> GetRefusedSettings() const;
    // A value was stored into the setting (by a client): its file's refused
    // value no longer stands, even when the value stored is the default.
    void ForgetRefusedSetting(const CString& name);
    // Stores `value`, as written in `source` ("the model file", "the model
    // database", "quormodl.ini"), into the setting through the settings' one
    // check (SettingValueProblem). A value the check refuses is named once
    // with the value as written, among the load warnings and the refused
    // settings: the setting keeps the value it has, and a run of the model
    // stops on it. False when refused.
    bool TakeSettingValue(CSettingItem& item, const CString& value, const CString& source,
                          bool largeSizeAnswered = true);

    // --- Saving.

    // Copies the connection and the workbook extension into the settings and
    // writes the model file. FALSE when saving is not allowed or the file
    // could not be written (GetLastError tells why). Every save that writes
    // keeps the file it replaces as QuorModel.Bak and a dated copy, whatever
    // the backups flag; a model that holds no change writes nothing, and a
    // file another program changed since it was read is not overwritten
    // (see ModelFileChangedOnDisk).
    BOOL Save(const CString& strVersion, const CString& strHeader, BOOL bBackups);
    // Writes the model file: TRUE when it was written or the model is
    // read-only, FALSE on every failure (GetLastError tells why). The old file
    // stays in place until the new one has been written completely.
    BOOL WriteXml(const CString& strVersion, const CString& strHeader, BOOL bBackups);
    // The document as it would be written (plain form).
    std::string BuildXmlText(const CString& strVersion, const CString& strHeader);
    // Takes the model as it now is for what its file holds: a later save of
    // it unchanged writes nothing and leaves the file's bytes as they are
    // (the order of its elements, its header, the settings it spells out).
    // Loading a file notes it; so do a successful save, and an open once it
    // has made the adjustments that are not the planner's. Nothing is noted
    // for a model whose external-model blocks are held by the engine (their
    // data cannot be compared).
    void NoteModelFileMatches();
    // Whether a save now would change what the model file holds.
    bool DiffersFromModelFile();
    // Whether the model holds a change its file does not: what the open or
    // the last save noted differs from the model as it now is. A model whose
    // file is not known (a new model, external-model blocks held by the
    // engine) has a change when it has no file yet.
    bool HasUnsavedChanges();
    // Whether the model file on disk was changed (by another program) since
    // this object read or last wrote it. A save of a changed model does not
    // overwrite such a file unless AllowOverwriteOfChangedFile was called.
    bool ModelFileChangedOnDisk() const;
    // Lets the next save replace a model file changed on disk (the planner
    // agreed to it).
    void AllowOverwriteOfChangedFile() { m_bOverwriteChangedFile = true; }
    // The planner chose not to save: until the model is read again, a save
    // writes nothing.
    void DropUnsavedChanges() { m_bChangesDropped = true; }

    // Called after the new text has been written to its temporary file and
    // before it replaces the model file; a FALSE answer makes the save fail
    // there. For tests that simulate a failure at that moment.
    static void SetAfterTemporaryWriteHook(std::function<BOOL(const CString& strTempPath)> hook);

    // --- Members.

    CStringArray m_assayTableNames;
    int m_nAssayNameSource = 0;
    // SUBMODELID of the crude-unit submodels of a model kept in a model
    // database, as its crude pools were last read.
    CArray<LONG, LONG> m_crudeUnitSubmodelIds;
    bool m_bSaveAllowed = true;
    bool m_bCommonStartDateFilled = false;
    bool m_bTablesChanged = false;
    bool m_bNexfFlag = false;
    bool m_bOwnsExternalModelEngine = true;
    bool m_bModelTypeChanged = false;
    bool m_bReadOnly = false;
    bool m_bConversionAccepted = true;
    bool m_bArchiveBeforeConversion = false;
    // The conversion of an older model (one without its DEDADI table) took the
    // program's solver options into its settings.
    bool m_bTookProgramSolverOptions = false;
    // The file is written in the protected form: set when it was read in that
    // form or the planner asked for it; a new model and a plain file stay plain.
    bool m_bProtectedForm = false;
    bool m_bOpenedByFileType = false;
    bool m_bUnattended = false;
    CQuorModelFile* m_pOwnerModel = nullptr;
    CString m_strModelName;
    CString m_strWorkbookExt;
    int m_nBackupSizePercent = 90;
    // Root sections the reader does not know, as XML text (UTF-8), in file order.
    std::vector<std::string> m_unknownSections;
    // Settings whose names this program does not know (written by a later
    // version), name and value as read; written back after the known ones.
    std::vector<std::pair<CString, CString>> m_unknownSettings;
    // Protected setting values that did not open under the installation key,
    // name and stored text: written back as they were while the setting keeps
    // its default, so that a key problem never erases the stored value.
    std::vector<std::pair<CString, CString>> m_unopenedProtectedSettings;
    // Settings the program fills in itself while opening the model (the
    // start date of the open, this machine's processor counts): the value it
    // filled in and the text the file held. While a setting keeps the filled
    // value, the file keeps its own text and the summary does not count it as
    // the planner's.
    std::vector<SFilledSetting> m_filledSettings;
    // The current text of each named setting, to hand to NoteFilledSettings
    // after the program has filled them in.
    std::vector<std::pair<CString, CString>> SettingTexts(std::initializer_list<const char*> names) const;
    // The current text of every setting, for a tool whose choices are kept
    // for the session but are no change of the model.
    std::vector<std::pair<CString, CString>> AllSettingTexts() const;
    // Records each setting whose value now differs from the text given for it
    // (the text before the program filled it in); a setting recorded already
    // keeps its stored text and takes the new filled value.
    void NoteFilledSettings(const std::vector<std::pair<CString, CString>>& before);
    // The text the model file keeps for a setting: the file's own while the
    // setting still has the value the program filled in, else its value.
    CString StoredValueText(const CSettingItem& item) const;
    int m_nModelsSourceCount = 0;
    int m_nSubmodsSourceCount = 0;
    int m_nAssayLibSourceCount = 0;
    CModelSettingValues m_settings;
    CAutoDestructArray<CPtrArray, CQuorModelFileTable*> m_tables;
    CAutoDestructArray<CPtrArray, CServer*> m_servers;
    CArray<int, int> m_assayIds;
    CPropertyFormulaArray m_formulas;
    // Every equation group and equation, sorted by name; and the variables they use, sorted by Name.
    CUserEquationNodeArray m_userEquations;
    CUserEquationVariableArray m_userEquationVariables;
    CStringArray m_pendingServerOutputFiles;
    CAutoDestructArray<CPtrArray, CQuorTiboTable*> m_tiboTables;
    CAutoDestructArray<CPtrArray, CDatabaseSubmodel*> m_databaseSubmodels;
    CDatabaseConnectionInfo m_dbConnection;
    CAutoDestructArray<CPtrArray, COutputTable*> m_outputTables;
    CDestructableTypedPtrArray<CPtrArray, CSiInputValue*> m_siInputValues{TRUE};
    CDestructableTypedPtrArray<CPtrArray, CSiOutputValue*> m_siOutputValues{TRUE};
    CQLAV_Vars m_nonlinearVars;
    // Whether the nonlinear problem generated last can have its global
    // optimality proved; the nonlinear model generation sets it.
    BOOL m_bCanProveGlobalOptimality = TRUE;
    LoadedFileBuffer m_tableDataCache;
    LoadedFileBuffer m_tableDataStreamCache;
    // The report selection (UTF-8 XML text) and the one last saved.
    std::string m_reportSelectionXml;
    std::string m_savedReportSelectionXml;
    CString m_strVersion;
    ModelSettingConvert m_settingConvert;
    bool m_bSkipExternalModels = false;

    // "ExternalModels" as read, while no external-model engine took it.
    std::string m_externalModelsXml;
    std::vector<CString> m_externalModelFailures;

private:
    // The model's folder and its model file there, both set when the model is
    // loaded (SetPaths). A model made in memory has a folder
    // (SetModelDirectory) but no model file, so it is never saved.
    CString m_strModelDir;
    CString m_strModelFilePath;

    void ResetForLoad();
    void SetPaths(const CString& strModelName, const CString& strModelDir);
    BOOL ParseDocument(const std::string& strText, const CString& strSourceName, bool bSettingsOnly);
    void ReadTables(const CXmlElement& section);
    void ReadSettings(const CXmlElement& section, POSITION& cursor);
    void ReadServers(const CXmlElement& section);
    void ReadServerPassword(CServer& server, const CString& text);
    void ReadTiboTables(const CXmlElement& section);
    void ApplyRecursionSettingsToXdr();
    // The row names of the enabled sources of an entry, appended in order;
    // FALSE when one cannot be read.
    BOOL ReadIndexTableRows(const CQuorModelFileTable& table, CStringArray& rows) const;
    // The model-database connection and the workbook extension from the settings.
    void TakeConnectionFromSettings();
    void WriteSettings(CXmlElement& section);
    BOOL FailLoad(const CString& strMessage);
    BOOL ReplaceModelFile(const std::string& strBytes, bool bProtected, bool bBackups);
    // The document to compare with what the file holds: built without
    // sealing a password or writing an external-model data file; empty when
    // the external-model engine holds blocks of the model.
    std::string ComparisonText(const CString& strVersion);
    // Whether the model file holds the model as it now is, saved with this version.
    bool FileHolds(const CString& strVersion);
    void NoteFileText(std::string text, const CString& strVersion, bool bProtected);
    void NoteDiskStamp();
    std::string BuildXmlText(const CString& strVersion, const CString& strHeader, bool bForComparison);

    CString m_strLastError;
    CStringArray m_loadWarnings;
    struct RefusedSetting
    {
        CString name;
        CString kept; // the value the setting kept, as text
        CString text;
    };
    std::vector<RefusedSetting> m_refusedSettings;
    CStringArray m_saveErrors;
    // What the model file at m_strFileTextPath holds, as ComparisonText
    // with the version it carries (m_strFileVersion); empty when unknown.
    std::string m_fileText;
    CString m_strFileTextPath;
    CString m_strFileVersion;
    bool m_bFileProtected = false;
    // The file's identity, size and time of last change when that was noted:
    // a file changed since by someone else is not taken to hold the model.
    std::string m_strFileStamp;
    // Set by a load that failed: the object no longer holds the file's
    // content, so saving it would overwrite the planner's model.
    bool m_bLoadFailed = false;
    // The file's stamp (as m_strFileStamp) when this object read it or last
    // wrote it; empty when there was no file.
    std::string m_strDiskStamp;
    bool m_bOverwriteChangedFile = false;
    bool m_bChangesDropped = false;
    // Set once a save of this session has kept its timestamped backup: the
    // first one, a copy of the file as the session found it, is kept
    // whatever the size rule says.
    bool m_bSessionBackupKept = false;
    std::string m_strSessionBackupPath;
};

// Program-wide record of every setting at its built-in default. Loading starts
// from it and the writer leaves out every setting equal to it.
const CModelSettingValues& GetDefaultModelSettings();
