// One assay-management exchange with the outside assay product: the model it
// works on, the assay tables found, the table the product returned, the
// workbook copies made for the returned data, the product's messages and the
// state of a spot-crude evaluation. The exchange itself (RunExchange) waits
// for the events that the integrator component posts to its queue, handles
// each on the calling thread and pumps the program's other events meanwhile.
#pragma once

#include "integration/assay/AssayRecords.h"
#include "integration/assay/IntegratorWrapper.h"
#include "platform/afx/String.h"

#include <functional>
#include <memory>
#include <vector>

class CQuorModelFile;
class CQuorIoTable;

namespace assay
{

inline constexpr const char* kNewData = "NewData";

// One workbook sheet's cells for the writers; the list owns them. A list
// whose workbook path is "NewData" stages cells whose place is still open:
// it is never written, a staged cell moves to the list of the sheet it is
// placed in, and the cells never placed go with the staging list.
struct AssaySheetEntryList
{
    CString workbook;
    CString sheet;
    std::vector<std::unique_ptr<AssayDataEntry>> entries;

    AssaySheetEntryList(const CString& w, const CString& s) : workbook(w), sheet(s) {}
    AssaySheetEntryList(const AssaySheetEntryList&) = delete;
    AssaySheetEntryList& operator=(const AssaySheetEntryList&) = delete;
    bool IsStaging() const { return workbook == kNewData; }
};
using AssaySheetEntryLists = std::vector<std::unique_ptr<AssaySheetEntryList>>;

// What the program around an exchange provides; each may be left empty.
struct AssayExchangeHooks
{
    // Runs the model's selected cases unattended through the standard run;
    // TRUE when the run did not fail.
    std::function<bool()> runModel;
    // Saves the model file of the open model.
    std::function<void()> saveModelFile;
    // Tells the model trees that the model file changed.
    std::function<void()> modelFileChanged;
};
void SetAssayExchangeHooks(AssayExchangeHooks hooks);
const AssayExchangeHooks& GetAssayExchangeHooks();

class CAssayManager
{
public:
    explicit CAssayManager(CQuorModelFile* model = nullptr);
    ~CAssayManager();
    CAssayManager(const CAssayManager&) = delete;
    CAssayManager& operator=(const CAssayManager&) = delete;

    void SetModel(CQuorModelFile* model) { m_model = model; }
    CQuorModelFile* GetModel() const { return m_model; }

    // ---- Busy state: the application not idle while an exchange runs.
    void BeginBusy();
    void EndBusy();

    // ---- Model data handed to the product (modes 0, 1 and 3).
    bool SendModelData(IQuorIntegratorWrapper& wrapper, int mode);
    void CollectCases(AssayCaseList& list) const;
    void CollectPeriods(AssayTableList& list) const;
    void CollectPropertyFormulas(AssayFormulaList& list) const;
    void CollectAssayWorkbooks(AssayWorkbookList& list);

    // ---- Workbook copies and table sources.
    bool CopyTableWorkbooks(const CString& table);
    CString MakeWorkbookCopyName(const CString& directory, const CString& file, bool fresh, bool microcut) const;
    bool AddWorkbookCopiesToTable(const CString& table);
    bool RestoreEvaluationSources();
    bool UpdateAssayWorkbookSources(IQuorIntegratorWrapper& wrapper);
    void ClearSourceLists();

    // ---- Writers of the returned data.
    // Writes every list's cells into its workbook sheet; takes the lists
    // (the input is empty afterwards). FALSE when a workbook fails to open
    // or a list has no workbook path.
    bool WriteSheetEntries(AssaySheetEntryLists& lists);
    bool WriteMicrocutTable(const AssayLibraryList& libraries, CString table);
    bool WriteAssaysTable(AssayLibraryList& libraries, const CString& table);
    bool WriteCrudeDistillationTable(AssayLibraryList& units);
    bool WritePurchaseTables(const AssayCrudeLists& purchases);

    // ---- Cell rules of the assay table writer.
    static bool IsCrudeStarRow(const char* name);
    static bool IsCrudeHeaderRow(const char* name);
    static bool HasCrudeStarRow(const char* name, const char* crude, const CQuorIoTable& table);
    static bool GetReferenceCell(const CString& row, const CString& column, const CQuorIoTable& table, CString& text);
    static bool CommitTextEntry(AssaySheetEntryList& list, std::unique_ptr<AssayDataEntry> pending, bool isNew,
                                const std::string& description);
    static AssayDataEntry& MakePropertyEntry(AssayDataEntry& out, const AssayPropertyRecord& property, const char* row,
                                             const char* crude, const CQuorIoTable& table, bool& write);
    static AssayDataEntry& MakeTemperatureRowEntry(AssayDataEntry& out, const AssayPropertyRecord& property);
    static AssayDataEntry& MergeAssayValue(AssayDataEntry& out, const AssayPropertyRecord& property, bool hasText,
                                           bool cellIsFormula, const CString& cellText, bool& write);

    // ---- A new crude column filled from the reference crude.
    // The sheet column where a new crude's column starts in a sheet (k is added).
    using NewColumnBase = std::function<int(const CString& workbook, const CString& sheet)>;
    // Copies of the cells of `list` for the reference crude (column names
    // beginning with its first three characters) whose text is a formula.
    static std::unique_ptr<AssaySheetEntryList> CollectReferenceFormulas(const AssaySheetEntryList& list,
                                                                         const CString& referenceCrude);
    // The k-th new crude's cells from the reference crude's data rows and its
    // starred rows other than the crude rows: a formula moved across, a
    // number, or a blank; a row whose reference cell has no sheet is reported
    // and passed over.
    void CopyReferenceCrudeColumn(const NewColumnBase& base, int k, const CString& newCrude,
                                  const CString& referenceCrude, const CQuorIoTable& table,
                                  AssaySheetEntryLists& lists);
    // The same for the table's comment rows; a text becomes a blank.
    static void CopyReferenceCommentRows(const NewColumnBase& base, int k, const CString& newCrude,
                                         const CString& referenceCrude, int referenceColumn, const CQuorIoTable& table,
                                         AssaySheetEntryLists& lists);

    // ---- Spot-crude evaluation.
    bool CreateSpotCrudeEvaluationCases(int baseCase, int evaluationCase, IQuorIntegratorWrapper& wrapper);
    bool RunSpotCrudeEvaluation(IQuorIntegratorWrapper& wrapper);

    // ---- Returned data and the product's messages.
    bool ProcessReturnedData(IQuorIntegratorWrapper& wrapper, bool evaluation);
    bool WriteReturnedTable(const CString& table, IQuorIntegratorWrapper& wrapper);
    bool SortMessages();
    void WriteMessagesToLog();
    void FreeMessages();
    void AddMessage(int severity, const CString& text);

    // ---- The exchange.
    void RunExchange(const CString& tableName);
    // 0 with *port free to use (or `last` when every port before it is
    // busy); -1 after a socket failure (written to the run log).
    static int FindFreePort(int first, int last, int* port);
    int LaunchAssayShell(const CString& workingFolder, const CString& mappingFile, const CString& handshake,
                         const CString& serviceAddress);
    static CString GetHandshakeText();
    // The next event of the product; the program's other events are
    // dispatched meanwhile. 0 when the wait ends without an event (the
    // queue is given up: the component went away).
    int WaitForEvent();
    CAssayEventQueue& Events() { return m_events; }
    // The wait gives up after this many milliseconds without an event
    // (0: never); set by tests.
    void SetEventTimeoutForTesting(int ms) { m_eventTimeoutMs = ms; }
    // The registry value of the product's shell; the arguments the last
    // launch used (for tests).
    const std::vector<CString>& LastShellArguments() const { return m_lastShellArgs; }

    // State of the exchange.
    bool evaluationPending = false;
    bool microcutWorkbook = false;
    CString returnedTableName;
    std::vector<CString> assayTableNames;
    std::vector<CString> assayTableDescriptions;
    CString evaluationWorkbookName = "Spot_Crude_Eval.xls";
    std::unique_ptr<AssayMessageSet> returnedMessages;
    std::vector<CString> existingWorkbooks, workbookCopies, sheets, copiedWorkbooks;
    std::vector<CString> assayFiles, assaySheets;
    std::vector<bool> assayEnabled;
    std::vector<CString> crudeUnitFiles, crudeUnitSheets;
    std::vector<bool> crudeUnitEnabled;

private:
    CQuorModelFile& TableModel(const CString& table) const;
    CString FirstAssayTable() const;
    void EndProcessing();
    bool SaveModel();

    CQuorModelFile* m_model = nullptr;
    CAssayEventQueue m_events;
    int m_eventTimeoutMs = 0;
    std::vector<CString> m_lastShellArgs;
};

// The assay table the exchange of a model works on: "MICROCUT" for the
// shortcut distillation model, else the smallest eight-character key of the
// enabled ASSAYLIB sources, "ASSAYS" when there is none.
CString ChooseAssayTable(CQuorModelFile& model);

} // namespace assay
