// The application's side of the matrix generator component: creating and
// connecting it at the first model load, loading the tables and the cases,
// validating, stacking the cases, the cached name lists, the case list, and
// the table grid, with the answers handled as the application handles them
// (the table-load errors, the cases with errors, the internal tables, the
// notices). Installed by InstallMatrixGenerator with the component.
#pragma once

#include "appcore/MatrixGenerator.h"
#include "platform/afx/StringList.h"

class CMatrixGeneratorApp : public IMatrixGeneratorOperations
{
public:
    BOOL IsAvailable() const override { return TRUE; }
    void LoadModelIntoMatrixGenerator(BOOL noRedraw) override;
    void ResetModelData() override;
    void LoadCasesForMatrixGenerator(BOOL writeLoadEndLines) override;
    void ValidateModelData(BOOL first, BOOL second) override;
    BOOL StackCasesInMatrixGenerator(const CStringArray& names, int value) override;
    void EndMatrixGeneration() override;
    void TerminateMatrixGenerator() override;
    BOOL IsMaterial(const CString& name) override;
    BOOL IsUtility(const CString& name) override;
    void RefreshMatrixGeneratorList() override;
    void ReleaseMatrixGenerator() override;
    BOOL ConnectTableGrid() override;
    BOOL NotifyTableGrid() override;
    void ReloadTableGrid() override;
    void SendTextToTableGrid(const CString& modelName) override;
    void ShowTableInGrid(const CString& itemText) override;
    void CloseTableGridView() override;
    BOOL HasComponent() const override;
    void PrintTableGrid() override;
    void PreviewTableGrid() override;
    void PrintSetupTableGrid() override;
    void FindInTableGrid() override;
    void SetTableGridOption(int option) override;
    void OnShowMaterials() override;
    void OnShowSubmodels() override;
    void OnShowQualities() override;
    void OnShowUtilities() override;
    void OnShowCapacities() override;

    // The table-load warnings may be shown (analysis runs clear it).
    static bool& ReportTableLoadErrors();
    // The table grid's host: makes the grid's window (or null when there is
    // no window system) and closes it; the programs with windows install one.
    struct GridHost
    {
        virtual ~GridHost() = default;
        // The host view's window handle (0 when none was made).
        virtual std::intptr_t OpenGridView() = 0;
        virtual void CloseGridView() = 0;
        // The grid's content or its chosen table or found cell changed.
        virtual void Refresh() {}
        // Prints what the grid shows (preview: on screen first); the
        // printer's settings.
        virtual void Print(bool /*preview*/) {}
        virtual void PrintSetup() {}
    };
    static void SetGridHost(GridHost* host);

private:
    void ClearModelLists();
    void AfterTableLoad(const std::vector<long>& numbers, BOOL invalidData);
    void AppendErrorNumbers(const std::vector<long>& numbers);
    void MarkCaseErrors(const std::vector<long>& numbers);
    void BuildInternalTables(const std::vector<CString>& texts);
    void ShowLoadNotice(BOOL invalidData);
    BOOL InNameList(const char* category, CStringList& list, const CString& name);
};

// Installs the component, its operations, the run with the table load and
// the recorder of the component's error-list entries (both programs, at
// start-up).
void InstallMatrixGenerator();
