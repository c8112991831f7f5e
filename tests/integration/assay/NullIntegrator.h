// An integrator that takes everything and hands nothing back: the base of
// the tests' integrator doubles, which override only what their test looks at.
#pragma once

#include "integration/assay/IntegratorWrapper.h"

#include <memory>
#include <string>

namespace testsupport
{

class CNullIntegrator : public assay::IQuorIntegratorWrapper
{
public:
    void Connect(int, const std::string&, int, const std::string&) override {}
    void SetExchangeFileNames(const std::string&, const std::string&, const std::string&, const std::string&) override
    {
    }
    void Send() override {}
    bool Test() override { return true; }
    void EvaluationDone(bool) override {}
    void DataReturnDone(bool) override {}
    void SourceUpdateDone(bool) override {}
    void RefreshDone(bool) override {}
    int FileOption() override { return 0; }
    void SetSolution(int) override {}
    void SetResultsDatabase(const std::string&) override {}
    void SetQuantityUnit(const std::string&) override {}
    void SetCurrencyUnit(const std::string&) override {}
    void SetTimeUnit(const std::string&) override {}
    void SetSelectedModel(const std::string&) override {}
    void SetPeriodSuffix(const std::string&) override {}
    void SetAssayTable(const std::string&) override {}
    void SetMicrocutMode(int) override {}
    void ContextComplete() override {}
    void SetCases(const assay::AssayCaseList&) override {}
    void SetPeriods(const assay::AssayTableList&) override {}
    void SetAssayTableEntries(const assay::AssayTableList&) override {}
    void SetAssayLibraries(const assay::AssayLibraryList&) override {}
    void SetPurchases(const assay::AssayCrudeLists&) override {}
    void SetCrudeUnits(const assay::AssayLibraryList&) override {}
    void SetPropertyFormulas(const assay::AssayFormulaList&) override {}
    void SetAssayWorkbooks(const assay::AssayWorkbookList&) override {}
    std::unique_ptr<assay::AssayCaseList> GetCases() override { return nullptr; }
    std::unique_ptr<assay::AssayTableList> GetPeriods() override { return nullptr; }
    std::unique_ptr<assay::AssayWorkbookList> GetWorkbookSources() override { return nullptr; }
    std::unique_ptr<assay::AssayLibraryList> GetAssayLibraries() override { return nullptr; }
    std::unique_ptr<assay::AssayLibraryList> GetCrudeUnits() override { return nullptr; }
    std::unique_ptr<assay::AssayCrudeLists> GetPurchases() override { return nullptr; }
    std::unique_ptr<assay::AssayMessageSet> GetMessages() override { return nullptr; }
    std::unique_ptr<assay::AssayExportBaseRecord> GetReturnedTable() override { return nullptr; }
    std::unique_ptr<assay::AssayLibraryList> ReadAssayTableFile(const std::string&) override { return nullptr; }
    std::unique_ptr<assay::AssayLibraryList> ReadCrudeUnitFile(const std::string&) override { return nullptr; }
    std::unique_ptr<assay::AssayCrudeLists> ReadPurchaseFile(const std::string&) override { return nullptr; }
    std::unique_ptr<assay::AssayMessageSet> ReadMessageFile(const std::string&) override { return nullptr; }
    void StartService(const std::string&, const std::string&, assay::CAssayEventQueue*) override {}
    void StopService() override {}
};

} // namespace testsupport
