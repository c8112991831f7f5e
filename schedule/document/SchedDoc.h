// The schedule document: everything about the schedule of one case of a
// periodic model - the period calendar, the materials (tanks) with their
// level curves, the LP values taken from the solution, the screens with
// their units, modes and batches, the sequences and streams - and the
// display state its views draw from (m_nDisplayMode is the contract between
// the commands that set it and the view that reads it).
//
// A document is filled by the schedule building of a run or opened from a
// ".shd" file, the binary image of its archived members (SchedArchive.cpp).
// Opening loads into the document and, when the file turns out damaged,
// puts back what the document held before: a failed open never leaves half
// a schedule behind. Closing writes the display positions to SCHED.INI and
// the level curves to HISTORY.HST in the model folder (SchedDocClose.cpp).
#pragma once

#include "appcore/ScheduleChecks.h"
#include "appcore/SchedulingBatchLibrary.h"
#include "resources/StringIds.h"
#include "schedule/SX_Table.h"
#include "schedule/Sequence.h"
#include "schedule/SchedulerRecords.h"
#include "schedule/VRKArchive.h"
#include "schedule/VRKMaterialObject.h"
#include "schedule/VRKModeObject.h"
#include "schedule/VRKPrimalObject.h"
#include "schedule/VRKScreenObject.h"
#include "schedule/VRKStreamObject.h"
#include "schedule/document/SchedRecords.h"
#include "schedule/document/SchedScheduler.h"
#include "schedule/document/ScheduleModify.h"
#include "schedule/document/TransferLine.h"
#include "util/OwningContainers.h"

#include "platform/afx/OleDateTime.h"
#include "platform/afx/StringArray.h"
#include "platform/afx/StringList.h"
#include "platform/afx/TypedPtrList.h"
#include "platform/uicore/Document.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CArchive;
class CProfileFile;

// The model settings a document copies when it is made and opened; taken
// from the current model (FromCurrentModel), or given by a caller that has
// no model open (a test, a tool).
struct CSchedSettings
{
    bool bRelaxJandLVariables = false;
    bool bCombineSplitBatches = true;
    bool bDetailedEventLogging = false;
    bool bVolumeBasis = false;
    double dStaticTankToleranceHours = 1.0;
    double dTankTolerance = 0.01;
    COleDateTime dtCommonStart;
    int nRestPeriods = 1;
    int nScheduledRestPeriods = 0;
    double dPeriodTime = 1.0;
    // The nonlinear model's solution file (solutionfil.fil) instead of SOLUTION.FIL.
    bool bUseQlav = false;
    // The outside batch builder is in use.
    bool bUseQuorSxDll = true;
    double dStaticTankToleranceQuantity = 0.0;
    double dTransitionTimeToleranceHours = 0.1;
    double dStaticTimeStoppingTolerance = 0.0;
    int nSXMipMethod = 1;
    // The results database (file path or connection text) and the solution read from it.
    CString resultsDatabase;
    long long solutionId = 0;
    // The unit text of amounts: VOL on a volume basis, else WGT.
    CString strUnitText = "MTONS";
    // The model's periods in order: names and lengths (before PERIODTIME).
    std::vector<CString> periodNames;
    std::vector<CString> periodTexts;
    std::vector<double> periodLengths;
    // The model folder, where SCHED.INI and HISTORY.HST live.
    CString modelFolder;

    // The settings of the open model; the defaults without a model.
    static CSchedSettings FromCurrentModel();
};

// The display modes of the schedule view.
enum SchedDisplayMode
{
    kDisplayNothing = 0,
    kDisplayGantt = 2001,
    kDisplayTankGraphFirst = 3000, // + the tank's position in the screen's tank map
    kDisplayTankGraphLast = 3999,
    kDisplayFlowsheet = 9000,
    kDisplayFlowsheetForward = 9001,
    kDisplayFlowsheetBackward = 9002,
    kDisplayFlowsheetEdit = 9009
};

// The first and last command selecting a screen (screens 1 to 19).
constexpr UINT ID_SCHED_SCREEN_FIRST = 2001;
constexpr UINT ID_SCHED_SCREEN_LAST = 2019;
// The version number a schedule file starts with.
constexpr double kScheduleArchiveVersion = 13.2;

// A matrix coefficient as the matrix files carry it: value x 10 in the form
// "% 12.5E", a leading blank made "0" and the first digit moved behind the
// point (1.234 gives 0.123400E+01): six significant digits.
CString FormatMatrixNumber(double value);

class CSchedDoc : public CDocument, public IScheduleChecks
{
public:
    // The settings of the current model.
    CSchedDoc();
    explicit CSchedDoc(const CSchedSettings& settings);
    ~CSchedDoc() override;

    // ---- Document framework ----
    BOOL OnNewDocument() override;
    // Reads a .shd file; a damaged file is reported once (file and offset)
    // and the document keeps what it held.
    BOOL OnOpenDocument(const CString& path) override;
    BOOL OnSaveDocument(const CString& path) override;
    // Writes SCHED.INI (and HISTORY.HST when asked), then empties the document.
    void OnCloseDocument() override;
    // FALSE while m_bRefuseClose is set (a run left the window open for review).
    BOOL CanCloseFrame(IView* pClosingView) override;

    // ---- Archive ----
    void Serialize(CArchive& ar);
    // Reads a document; a version other than 13.2 shows warning 459 and
    // reads nothing more. A damaged stream throws the archive's exception.
    void LoadScheduleArchive(CArchive& ar);
    void StoreScheduleArchive(CArchive& ar);
    // Deletes the objects the maps and lists own; bReleaseDrawing also
    // drops the drawing objects.
    void ResetScheduleData(bool bReleaseDrawing);

    // ---- Calendar and closing files ----
    // Period counts, names and lengths from the settings; length 0 is the horizon.
    BOOL InitPeriodCounts();
    // Starts and ends of the periods from their lengths.
    void ComputePeriodStartsAndEnds();
    // SCHED.INI and HISTORY.HST of the model folder.
    CString GetSchedIniPath() const;
    CString GetHistoryPath() const;
    // The positions of the materials and the units, and the flowsheet box size.
    BOOL WriteSchedIni() const;
    // The level curves of the materials; names longer than 7 characters are
    // cut, with a warning on the run log.
    BOOL WriteHistoryFile() const;
    // Copies at most nCount characters of the text from the 1-based column
    // nStart into the buffer of nCount + 1 characters and terminates it.
    static void CopyField(const char* pszSource, int nStart, int nCount, char* pszBuffer);

    // ---- Solution values ----
    // The 1-based position of the period of this name, -1 when there is none.
    int FindPeriod(const CString& code) const;
    // Reads the solution file of the model folder (SOLUTION.FIL, or
    // solutionfil.fil for a nonlinear model): the per-period activities of
    // rows and columns, the balance-row slacks, the transfer lines'
    // capacities, the depooling penalties, the penalty total and one column
    // per shipment transfer. FALSE after a message when it cannot be read.
    BOOL LoadSolutionFile();
    // The same from a file given by its path (the layout by the settings).
    BOOL LoadSolutionFile(const CString& path);
    double GetPrimalValue(const CString& name, int nPeriod) const;
    double GetPrimalMinimum(const CString& name, int nPeriod) const;
    double GetPrimalMaximum(const CString& name, int nPeriod) const;
    // The matrix coefficient of a column in a row (column name, then row name).
    double GetCompositePrimalValue(const CString& column, const CString& row, int nPeriod) const;
    // The days the transfer shares with the period, times its rate, per day of the period.
    double GetTransferShare(int nPeriod, const CTankTransfer& transfer) const;
    // "VBAL" or "WBAL" followed by the material code.
    CString GetBalanceRowName(const CString& code) const;

    // ---- Results database readers (the Pr* tables of the solution) ----
    // The economic summary lines and the gross margin.
    BOOL LoadEconomicSummary();
    // Every stream's quality values per period; the streams end sorted by tag.
    BOOL LoadStreamQualities();
    // Opening, closing and target inventories and penalty costs of the
    // materials, and the streams measured by volume in a weight model.
    BOOL LoadInventories();
    // Stream descriptions and the stream identifiers.
    BOOL LoadStreamDescriptions();
    // The 1-based index of the period code among the period names, 0 when unknown.
    int GetPeriodIndex(const CString& code) const;

    // ---- Screen model ----
    // Reads MODEL.TXT and places the units from SCHED.INI; appends to
    // m_listScreens and m_aReportMessages (one step of the schedule build).
    void LoadScreenModel();
    // The same from the texts given (the two files' contents).
    void LoadScreenModelText(const std::string& modelText, const CProfileFile& schedIni);
    // TRUE when the name is in the solution (or names are not checked).
    BOOL IsKnownName(const char* pszName) const;
    // The screen menu's entries after its four fixed items: "&1 name", ...
    std::vector<CString> GetScreenMenuCaptions() const;

    // ---- Scheduler and checks ----
    // The scheduler the document calls: its own CSchedScheduler unless
    // SetScheduler replaced it.
    ISchedScheduler& Scheduler() { return *m_pScheduler; }
    void SetScheduler(std::unique_ptr<ISchedScheduler> pScheduler) { m_pScheduler = std::move(pScheduler); }
    void ComputeMaterialLevels() { m_pScheduler->ComputeMaterialLevels(*this); }
    // The 1-based period whose span holds the time (time 0 is period 1); -1 beyond the horizon.
    int FindPeriodAtTime(double dTime) const;
    // Static materials' available flows of the scheduled periods become 0.
    void UpdateMaterialEvents();
    // The Idle flag of the SEQUENCE entry of the time slice; FALSE when none.
    BOOL IsIdleTimeSlice(const CString& strTimeSlice) const;
    // The time slice of the unit's first mode whose slice is idle; empty when none.
    CString FindIdleTimeSlice(const CVRKUnitObject& unit) const;
    // The intraperiod infeasibility report: its lines, their count and total;
    // sets the stop flags and m_bWriteHistory. Returns the last period with a line.
    int ReportScheduleInfeasibilities(CStringArray& lines, int& nCount, double& dTotal) override;
    bool StopOnEqualTotal() const override { return m_bStopOnEqualTotal; }
    bool StopOnStaticTime() const override { return m_bStopOnStaticTime; }
    void TakeReportMessages(CStringArray& messages) override;
    // Rebuilds the unit's mode transitions and their excess per period; false
    // when the unit has no TRNSTIME entry.
    bool BuildUnitModeTransitions(CVRKUnitObject& unit);
    // Hands the overflows, underflows and transition conflicts to the engine;
    // true at once while the outside batch builder is in use.
    bool SendScheduleModifications(int nCaseIndex) override;
    // The engine entry SendScheduleModifications calls.
    static void SetScheduleModifyTarget(const ScheduleModifyTarget& target);
    bool HasNoMessagesToReport() const { return !m_bReportMessages || m_aReportMessages.GetSize() == 0; }

    // The blend-batch pass of a schedule build: no unit takes part in moving
    // blend batches, so it moves none; it refreshes the infeasibility flags,
    // recomputes the levels and, with detailed event logging, leaves an empty
    // Blend.txt in the model folder. Always true.
    bool SimulateBlending();

    // ---- Schedule building ----
    // Builds the schedule of the solved plan: the results and tables, one
    // interval per period for every material, then the built-in schedule or
    // the scheduling batch library's; last the levels, the missed targets
    // and, with bUpdateViews, the views and the result tables. FALSE when a
    // reader or a results step failed (it has shown its message).
    BOOL BuildSchedule(BOOL bUpdateViews, int nCaseIndex, BOOL bRecursionPass);

    // The scheduling input tables. Each records the cells it reads in the
    // table of the same name of m_sxTables and answers TRUE when done (also
    // without the table) and FALSE after its message.
    BOOL ReadNotDailyTable();
    BOOL ReadHolidaysTable();
    BOOL ReadTransitionTimeTable();
    BOOL ReadCombineTable();
    BOOL ReadTimeOffTable();
    BOOL ReadOtherTable();
    // Start modes, minimum sub-batches and synchronize groups from SEQUENCE.
    BOOL ApplySequenceToUnits();
    BOOL ReadPinvTable();
    BOOL ReadBlnCapTable();
    BOOL ReadShutdownTable();
    BOOL ReadReceiveTable();
    BOOL SpreadTankReceipt(const CVRKPrimalObject* pPurchase, CReceipt& receipt, CPeriodReceipt& part, double dCell);
    void AllocateReceiptsToTankage(const CAutoDestructArray<CPtrArray, CMaterialTanks*>& tanks);
    BOOL SolveReceiptAllocation(int nRows, int nColumns, int nTanks, int nGroups, char* pszSenses, double* pdRhs,
                                double** ppdMatrix, double* pdSolution);
    void BuildReceiptEvents(const CAutoDestructArray<CPtrArray, CMaterialTanks*>& tanks);
    BOOL ReadShipTable();
    // The LP column that buys the material into the tank: "S" + tank +
    // material for a tank of CRDALLOC, else "PURC" + material.
    CString PurchaseColumnOf(const CString& tank, const CString& material) const;
    // The model's SEQUENCE rows into m_aSequences, checked and in code order.
    BOOL ReadTimeSliceTable();
    // The TNK2TNK lines into m_aTransferLines, with the shipments on them.
    BOOL ReadTankTransferTable(int nPeriodSlots);
    // The materials, contents, matrix coefficients, transfer columns and
    // blend recipes of the solved matrix: mpsbcd.mps (mpsprob.mps in a
    // recursion pass) or, for a nonlinear case, the run's problem.
    BOOL ReadMpsBcdMatrix();
    BOOL ReadMpsBcdMatrixFile(const CString& path);

    // Preparation steps.
    void MakeTankDisplayNames();
    void LoadScreenPositions();
    BOOL ReadPreviousTankLevels();
    void SpreadNotDailySales();
    void GenerateScaleFactors();
    void CollectBlendedProducts();
    void AddStaticMaterialMovements();
    BOOL ReadTimeSliceLengths();
    // The modes' one-character labels: "I" for Idle, digits, then letters.
    void AssignModeLabels();

    // ---- Material intervals and levels ----
    double GetPrimalMarginal(const CString& name, int nPeriod) const;
    double GetRowActivity(const CString& name, int nPeriod) const;
    double GetRowMin(const CString& name, int nPeriod) const;
    double GetRowMax(const CString& name, int nPeriod) const;
    void AddMaterialMovement(const CString& key, const CString& name, double dStart, double dEnd, double dAmount);
    void RemoveMaterialMovement(const CString& key, const CString& name, double dStart, double dEnd, double dAmount);
    void AddBatchEventMovement(const CVRKBatchEvent& e)
    {
        AddMaterialMovement(e.m_strMaterial, e.m_strVariable, e.m_dStartTime, e.m_dEndTime, e.m_dAmount);
    }
    void RemoveBatchEventMovement(const CVRKBatchEvent& e)
    {
        RemoveMaterialMovement(e.m_strMaterial, e.m_strVariable, e.m_dStartTime, e.m_dEndTime, e.m_dAmount);
    }
    void AddReceiptMovements(const CReceipt& receipt, int nPeriod);
    void CompactMaterialIntervals(CVRKMaterialObject& m);
    BOOL CheckMaterialLimits(const CString& key, int nPeriod, int& nKind, double& dMaxUnder, double& dMaxOver) const;
    // The levels of every material from its intervals, then the static tank analysis.
    void ComputeScheduleLevels();
    void AnalyseStaticTanks();
    bool ComputeStaticTankAmounts(const CAutoDestructArray<CPtrArray, CInOutFlowAmount*>& flows, CVRKMaterialObject& m,
                                  int nPeriod);
    void TraceSettlingTimeAcrossPeriods();

    // ---- Unit batches and modes ----
    // The unit's batch list of the batch's period takes the batch; a period
    // the unit has no list for drops it.
    void InsertScheduleBatch(CVRKUnitObject& unit, std::unique_ptr<CVRKBatchObject> pBatch);
    BOOL RemoveUnitBatch(CVRKUnitObject& unit, int nPeriod, int nMode, int nSubmode);
    BOOL RemoveBatch(CVRKUnitObject& unit, CVRKBatchObject& batch);
    void InsertFixedBatch(CVRKUnitObject& unit, std::unique_ptr<CVRKBatchObject> pBatch);
    void RescheduleBatch(CVRKUnitObject& unit, CVRKBatchObject& batch, double dStart, double dEnd);
    void MoveBlendBatch(CVRKUnitObject& unit, CVRKBatchObject& batch, double dStart, double dEnd);
    void SplitBatchAt(CVRKUnitObject& unit, int nIndex, int nPeriod, double dTime);
    void SortAndMergeUnitBatches(CVRKUnitObject& unit, int nPeriod);
    void SplitBatchesBySize();
    BOOL ReorderUnitBatches(CVRKUnitObject& unit, int nPeriod, const std::vector<int>& order);
    // Moves a batch and its events (the batch stays where it is in its list).
    void MoveScheduleBatch(CVRKBatchObject& batch, double dStart, double dEnd);
    BOOL IsBlendingTimeSlice(const CString& code) const;
    double GetSplitBatchSize(const CString& code, int nPeriod) const;
    double GetBatchMoveIncrement(const CString& code) const;
    double GetTimeSliceStart(const CString& code) const;
    CString GetIdleModeName(const CVRKUnitObject& unit) const;
    double GetMinimumBatchLength(const CVRKUnitObject& unit, const CVRKBatchObject& batch) const;
    BOOL IsMinimumLengthBatch(const CVRKUnitObject& unit, const CVRKBatchObject& batch) const;
    BOOL IsBelowMinimumLength(const CVRKUnitObject& unit, const CVRKBatchObject& batch) const;

    // ---- Limit violations and batch sequencing ----
    void ComputeScheduleLimitViolations(int nPeriod);
    void EvaluatePeriod(int nPeriod, double& dPrimary, double& dSecondary);
    BOOL BuildSortedUnitList();
    BOOL SequenceBatches() { return FALSE; }
    BOOL CombinatorialSequence();
    // The sequencing step of the built-in schedule build, as the settings
    // SequenceBatchesOn and ExhaustiveCombinatorialSearchOn choose it.
    void SequenceBuiltBatches();
    void GenerateBatchSequences(const std::vector<CVRKBatchObject*>& batches,
                                std::vector<std::vector<CVRKBatchObject*>>& candidates) const;
    static bool IsSubModeSequenceValid(const std::vector<CVRKBatchObject*>& candidate);

    // A trace file of the model folder: the name, with the case index + 1 as
    // "%03d" when a case is scheduled, and ".lst".
    CString TraceFilePath(const char* pszName) const;
    // Writes the trace whole (replacing the file).
    void WriteTraceFile(const char* pszName, const std::string& text) const;

    // The missed final inventory targets as information lines.
    void AppendMissedTargets();
    // The scheduling batch library's parameters of this build.
    SchedulingBatchParameters MakeBatchParameters(int nCaseIndex) const;
    // The SX result tables of the schedule, keyed by the application's run
    // id (nothing is written without one) and the case: the four link tables
    // are read, then the twelve writers run in their order; the first that
    // fails ends the save (the tables before it stay written).
    BOOL WriteScheduleTables();
    // The schedule's model structure laid out from the build (MODEL.Txt's
    // layout): one screen ("Schedule"), a unit per unit of the SEQUENCE time slices with a
    // mode per time slice, the mode's throughput columns (the unit's matrix
    // columns of the time slice's mode and slice) with their feeds and
    // products, and the tank materials.
    std::string GenerateStructureText() const;
    // Writes it whole as Model_SX.txt in the model folder; FALSE (said) when
    // it cannot be written.
    BOOL WriteGeneratedStructure() const;
    // The command "Save Schedule to Database": run id USER, the SX tables
    // dropped from the model's results database, then written again.
    BOOL SaveScheduleToDatabase();
    // The whole days d (0 <= d <= horizon) with from < d < to, ascending.
    void GetWholeDaysBetween(double dFrom, double dTo, std::vector<double>& days) const;
    // The link tables the result writers read (TRUE also without the table).
    BOOL ReadSliceMapTable();
    BOOL ReadSkedLinkTable();
    BOOL ReadSxSkdLnkTable();
    BOOL ReadSxSkdSReTable();
    // The twelve SX table writers, in the driver's order.
    bool WriteSxTnkInvTable();
    bool WriteSxDebugTable();
    bool WriteSxRqRecTable();
    bool WriteSxRqRecTTable();
    bool WriteSxRecptsTable();
    bool WriteSxLinksTable();
    bool WriteSxSkdYldTable();
    bool WriteSxSkdYqlTable();
    bool WriteSxSkdOpsTable();
    bool WriteSxUnitFdTable();
    bool WriteSxUnitOpTable();
    bool WriteSxTkXferTable();
    // The code and mode of the SXSKDLNK row of the time slice that combines
    // no units; both unchanged without one.
    void LookupSxSkdLnkCode(const CString& strTimeSlice, CString& strCode, CString& strMode) const;
    // The SXSKDSRE scheduler code of a planning code; the code itself when none.
    CString SchedulerCodeOf(const CString& planningCode) const;
    // The SKEDLINK text of a row name; the name itself when none.
    CString SkedLinkTextOf(const CString& rowName) const;
    // The period's name (1-based), empty beyond the list.
    CString PeriodNameOf(int nPeriod) const;

    // ---- Schedule building state ----
    int m_nCaseIndex = -1;
    bool m_bRecursionPass = false;
    bool m_bUpdateViews = false;
    bool m_bStopRecursion = false;
    double m_dObjectiveValue = 0.0;
    CSX_Tables m_sxTables;
    CAutoDestructArray<CPtrArray, CReceipt*> m_aReceipts;
    CAutoDestructArray<CPtrArray, CShipment*> m_aShipments;
    CAutoDestructArray<CPtrArray, CBlnCap*> m_aBlenderCaps;
    CDestructableTypedPtrArray<CPtrArray, CVRKUnitObject*> m_aReceiptUnits{TRUE};
    CDestructableTypedPtrArray<CPtrArray, CSortedUnitObjectPtr*> m_aSortedUnits{TRUE};
    CStringArray m_aPinvRows;
    CStringList m_listUnbalancedPurchases;
    CStringList m_listBlendedProducts;
    // The link tables of the result writers and the receipt allocations the
    // SXRECPTS writer leaves for SXLINKS.
    CAutoDestructArray<CPtrArray, CSliceMap*> m_sliceMaps;
    CAutoDestructArray<CPtrArray, CSkedLink*> m_skedLinks;
    CAutoDestructArray<CPtrArray, CSxSkdLnk*> m_sxSkdLinks;
    CAutoDestructArray<CPtrArray, CSxSkdSRe*> m_sxSkdSRes;
    CAutoDestructArray<CPtrArray, CSxRecpt*> m_receiptAllocations;
    // The case the result tables are written for (set by WriteScheduleTables).
    int m_caseNumber = 0;
    CString m_caseDescription;

    // ---- Commands: what the view shows ----
    // The screen menu: ids 2001 to 2019 select screens 1 to 19.
    void OnSelectScreen(UINT nID);
    void OnUpdateSelectScreen(CCmdUI& cmdUI) const;
    // Previous and next screen, or tank graph in a tank-graph mode.
    void StepScreen(bool bForwards);
    void OnShowFlowsheet() { ShowFlowsheet(kDisplayFlowsheet); }
    void OnAnimateForwards() { ShowFlowsheet(kDisplayFlowsheetForward); }
    void OnAnimateBackwards() { ShowFlowsheet(kDisplayFlowsheetBackward); }
    void OnEditFlowsheet();

    // ---- Gantt batches ----
    // Lays out every unit's batches from its entries' LP values, with their tank events.
    void BuildGanttBatches();
    // The shipment batches of the transfer lines and the Idle batches that fill their periods.
    void BuildShipBatches();
    // The start and end of an entry's batch in period p from the cursor;
    // TRUE when it lasts.
    BOOL ComputeBatchTimes(int p, const std::vector<double>& cursor, BOOL bFromEnd, const CVRKModeObject& entry,
                           const CVRKUnitObject& unit, double& dStart, double& dEnd) const;
    // The transfer rate of a transfer line's mode; 10000 when there is none.
    double GetModeTransferRate(const CVRKUnitObject& unit, int nMode) const;
    bool HasPeriodTransfers(const CVRKUnitObject& unit) const;
    // The key of a scale in m_mapScales2: "%7s %7s %c%4s %2i %2i".
    CString FormatScaleLine(const CVRKUnitObject& unit, const CVRKScaleObject& scale, int n1, int n2) const;

    // ---- Listings ----
    // SX-Info.TXT in the model folder; its path, empty when it could not be written.
    CString WriteInformationFile();
    // KONTROLL.TXT, the control listing of the whole document; its path or empty.
    CString WriteControlListing();
    // The commands: write the file, then open it in the program's text view.
    void OnInformationFile();
    void OnControlListing();
    // Opens a written listing (the desktop program installs its text view).
    static void SetTextOpener(std::function<BOOL(const CString&)> opener);

    // The material of the name, or null.
    CVRKMaterialObject* FindMaterial(const CString& name) const;
    // The model's unit text of amounts: VOL or WGT of the settings.
    const CSchedSettings& GetSettings() const { return m_settings; }

    // ---- Period calendar and view geometry ----
    int m_nPrintWidth = 0;
    int m_nPrintHeight = 0;
    int m_nPeriods = 0;
    int m_nPeriodSlots = 1;
    int m_nFirstRestPeriod = 0;
    int m_nLastScheduledPeriod = 0;
    int m_nRestPeriods = 0;
    int m_nDisplayMode = kDisplayNothing;
    int m_nReturnMode = 0;
    int m_rcSelection[4] = {0, 0, 0, 0}; // left, top, right, bottom
    int m_nCaseNumber = -1;
    int m_nNextItemX = 10;
    int m_nNextItemY = 10;
    int m_nFlowsheetSizeX = 30;
    int m_nFlowsheetSizeY = 50;
    short m_nCaseId = 0;

    // ---- Flags ----
    bool m_bScheduleLoaded = false;
    bool m_bUseMpsProb = false;
    bool m_bStopOnEqualTotal = false;
    bool m_bStopOnStaticTime = false;
    bool m_bBatchesBuilt = false;
    bool m_bPrinting = false;
    bool m_bSelectionShown = false;
    bool m_bShowWindow = true;
    bool m_bWriteHistory = true;
    bool m_bResultsDatabaseWasOpen = true; // a document that never built a schedule leaves the database alone
    bool m_bRefuseClose = false;
    bool m_bReportMessages = true;
    bool m_bVolumeBasis = false;
    bool m_bTrackSelection = true;
    bool m_bMipSolution = false;
    bool m_bRelaxJandLVariables = false;
    bool m_bCombineSplitBatches = true;
    bool m_bDetailedEventLogging = false;
    bool m_bCompositeTank = false;

    // ---- Numbers ----
    double m_dTankTolerance = 0.0;
    double m_dStaticTankTolerance = 0.0;
    double m_dEsxTotal = 0.0;
    double m_dFlowsheetTime = 0.0;
    double m_dEconomicTotal = 0.0;

    CString m_strCaseDescription;

    // The seven base colours of pens and brushes (0x00BBGGRR): blue, red,
    // green, yellow, magenta, cyan, dark grey.
    std::array<COLORREF, 7> m_aColors{};

    // ---- Objects; the maps and lists own them through ResetScheduleData ----
    CDestructableTypedPtrList<CPtrList, CVRKScreenObject*> m_listScreens{TRUE};
    CDestructableTypedPtrList<CPtrList, CRecipeStruct*> m_listRecipes{TRUE};
    CRBOwningMap<CStrmIdObject> m_mapStreamIds;
    CRBOwningMap<CVRKPrimalObject> m_mapAuxPrimals;
    CRBOwningMap<CVRKPrimalObject> m_mapPrimals;
    CRBOwningMap<CVRKMaterialObject> m_mapMaterials;
    CRBOwningMap<CVRKScaleObject> m_mapScales;
    CRBOwningMap<CVRKScaleObject> m_mapScales2;
    CRBOwningMap<CVRKPrimalObject> m_mapMatrixPrimals;
    CVRKMaterialObject* m_pCurrentTank = nullptr;
    CVRKMaterialObject* m_pEditMaterial = nullptr;
    CVRKUnitObject* m_pEditUnit = nullptr;
    CAutoDestructArray<CPtrArray, CPrimalRowSlack*> m_aRowSlacks;
    CTransferLineArray m_aTransferLines;
    CAutoDestructArray<CPtrArray, CTransitionTime*> m_aTransitionTimes;
    CAutoDestructArray<CPtrArray, CSequence*> m_aSequences;
    CAutoDestructArray<CPtrArray, CVRKStreamObject*> m_aStreams;
    CDestructableTypedPtrArray<CPtrArray, CTankRelaxCount*> m_aTankRelaxCounts{TRUE};

    // ---- Values and texts ----
    CVRKIntArray m_aDayFlags;
    CVRKDoubleArray m_aPeriodLengths;
    CVRKDoubleArray m_aPeriodStarts;
    CVRKDoubleArray m_aPeriodEnds;
    COleDateTime m_dtStart;
    CStringArray m_aPeriodNames;
    CStringArray m_aEconomicLines;
    CStringList m_listNotDailyRows;
    CStringList m_listReceiveTexts;
    CStringList m_listShipTexts;
    CStringList m_listBuildMessages;
    // The build messages that say a row of the tables was not scheduled
    // (also in m_listBuildMessages): the run shows them as warnings.
    CStringList m_listBuildWarnings;
    CStringList m_listLoadTexts;
    CStringList m_listSolutionTexts;
    CStringList m_listVolumeBasisNames;
    CStringArray m_aTankTexts;
    CStringArray m_aReportMessages;
    CStringArray m_aExcludedStaticBatches;
    CStringArray m_aInfoLines;
    CVRKDoubleArray m_aPeriodValues;

private:
    void Construct();
    // The document's command table.
    void AddScheduleCommands();
    // The flowsheet in the mode, once a schedule is loaded.
    void ShowFlowsheet(int nMode);
    // The document's place for the next object without a stored position.
    void NextDefaultPosition(int& x, int& y);
    // Marks with "!" the product vectors that several submodes of one mode share.
    void MarkSharedProducts();
    // Reads the file into the document; FALSE with the message shown when
    // the file cannot be opened or is damaged.
    BOOL ReadArchiveFile(const CString& path);

    CSchedSettings m_settings;
    std::unique_ptr<ISchedScheduler> m_pScheduler;
};
