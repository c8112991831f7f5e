// Our matrix generator component: the tables of the current model read
// through the engine's table request (the host's merge rules, the case's
// values laid over them) and kept until the next load, each cell that holds
// no number named in "TableLoadLog.lst" and left empty; the case workbooks
// checked; and the selected cases stacked: the run under way runs each
// case's LP road and the component turns its end into the case's nonlinear
// problem ("MGCase%06d.qvt" beside the model's files), keeps the exchange
// files the case's solve and results need, and writes "MPI_CASE_INFO.DAT"
// once every case is done. It raises its events while it works and ends a
// call at a cancel answer.
#pragma once

#include "appcore/MatrixGenerator.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class CQuorModelFile;

// One cell that the table load found holding no number.
struct CTableLoadIssue
{
    CString workbook;
    CString sheet;
    CString table;
    CString row;
    CString column;
    CString value;
    CString what; // the kind of fault in words
};

class CQvtMatrixGenerator : public IMatrixGenerator, public ITableGrid
{
public:
    CQvtMatrixGenerator() = default;

    void Advise(IMatrixGeneratorEvents* sink) override { m_events = sink; }
    HRESULT Initialize(BOOL automated) override;
    HRESULT LoadModel(const CString& modelName, const CString& modelFolder, long reserved) override;
    HRESULT Terminate() override;
    HRESULT LoadTables(std::vector<long>& errorNumbers, BOOL& invalidData, BOOL flag) override;
    HRESULT LoadCases(BOOL stopFlag, BOOL markDuplicates, const CString& caseName,
                      const std::vector<CString>& workbooks, const std::vector<CString>& sheets,
                      std::vector<long>& errorNumbers, BOOL& invalidData) override;
    HRESULT GetCaseList(CString& text, CMatrixGeneratorListArrays& arrays) override;
    HRESULT ValidateModel(BOOL first, BOOL second, const CString& path, BOOL& failed,
                          std::vector<CString>& texts) override;
    HRESULT StackCases(const std::vector<long>& caseNumbers, const std::vector<CString>& names, long value,
                       BOOL runFlag, BOOL generateOn, BOOL solveOn, BOOL applyPenalties, BOOL& failed,
                       std::vector<CString>& texts, std::vector<long>& caseNumbersOut) override;
    HRESULT GetNames(const CString& category, std::vector<CString>& names) override;
    HRESULT EndGeneration() override;
    ITableGrid* QueryTableGrid() override { return this; }
    const std::vector<CMatrixGeneratorTable>& LoadedTables() const override { return m_tables; }

    // The table grid.
    HRESULT Reload() override;
    HRESULT Close() override;
    HRESULT Attach(std::intptr_t host, std::intptr_t& grid) override;
    HRESULT SelectModel(const CString& modelName) override;
    HRESULT ShowTable(const CString& tableName) override;
    HRESULT Print(const CString&) override { return S_OK; }
    HRESULT PrintPreview(const CString&) override { return S_OK; }
    HRESULT PrintSetup() override { return S_OK; }
    HRESULT ShowMaterials() override { return ShowTable("BUY"); }
    HRESULT ShowSubmodels() override { return ShowTable("SUBMODS"); }
    HRESULT ShowQualities() override { return ShowTable("BLNSPEC"); }
    HRESULT ShowUtilities() override { return ShowTable("UTILBUY"); }
    HRESULT ShowCapacities() override { return ShowTable("CAPS"); }
    HRESULT Find(const CString& text, int matchCase) override;
    HRESULT SetOption(int option) override;

    // What the grid shows: the model, the table and the cell found last
    // (row and column of the table, -1 when none).
    const CString& GridModel() const { return m_gridModel; }
    const CString& GridTable() const { return m_gridTable; }
    int FoundRow() const { return m_foundRow; }
    int FoundColumn() const { return m_foundColumn; }
    bool GridLoaded() const { return m_gridLoaded; }
    // The faults of the last table load.
    const std::vector<CTableLoadIssue>& Issues() const { return m_issues; }
    // A table loaded last, or null.
    const CMatrixGeneratorTable* FindTable(const CString& name) const;
    // True when a cell of this workbook, sheet, table, row and column was
    // named by the last load (a later read of the same cell is not said again).
    bool IsKnownIssue(const CString& table, const CString& row, const CString& column) const;

private:
    CQuorModelFile* Model() const;
    // Raises the message event with a cancel answer; true when the user
    // asked to stop.
    bool Say(long code, const CString& text);
    void WriteTableLoadLog(const CString& folder, const std::vector<CString>& lines);

    IMatrixGeneratorEvents* m_events = nullptr;
    BOOL m_bAutomated = FALSE;
    CString m_modelName;
    CString m_modelFolder;
    bool m_tablesLoaded = false;
    std::vector<CMatrixGeneratorTable> m_tables;
    std::vector<CTableLoadIssue> m_issues;
    std::set<std::string> m_issueKeys;
    bool m_generationStarted = false;
    // The grid.
    bool m_gridAttached = false;
    bool m_gridLoaded = false;
    CString m_gridModel;
    CString m_gridTable;
    int m_foundRow = -1;
    int m_foundColumn = -1;
    int m_gridOption = 0;
};

// The key of a table-load issue (table, row, column, without regard to case).
std::string TableLoadIssueKey(const CString& table, const CString& row, const CString& column);

// The table entries the last table load of the matrix generator found with
// invalid data (the run reads them as empty): how many, and `first` the line
// that names the first. 0 when there is no matrix generator or no such entry.
int IgnoredTableEntries(CString& first);
