// The integrator component: the outside library that carries assay data
// between the workstation, the assay-management product and the integration
// servers. The workstation reaches it through one object whose operations
// are named here; the program that can offer a component installs a factory,
// and without one CreateInstance answers null (the caller reports that the
// component is not available). Lists handed to the component are read only;
// lists it returns belong to the caller.
#pragma once

#include "integration/assay/AssayRecords.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace assay
{

// ---- The records that only the assay-management exchange uses.
struct AssayCaseRecord
{
    int number = 0;
    std::string title;
    std::vector<std::string> items; // always empty from the workstation
};

struct AssayFormulaRange
{
    double values[5] = {kNoValue, kNoValue, kNoValue, kNoValue, kNoValue}; // [2] start, [3] end
};

struct AssayFormulaRecord
{
    std::string name;
    std::string description;
    std::string expression;
    int inversion = 0;
    std::vector<std::unique_ptr<AssayFormulaRange>> ranges;
};

struct AssayWorkbookRecord
{
    std::string table;
    std::string description;
    std::string file;  // the source's file part as the model file stores it
    std::string sheet; // the sheet part, empty when none
    bool enabled = false;
};

struct AssayExchangeMessage
{
    int number = 0;
    int severity = 0; // 0 information, 1 warning, 2 or more error
    std::string text;
};

struct AssayMessageSet
{
    std::string first, second; // not used by the workstation
    std::unique_ptr<std::vector<std::unique_ptr<AssayExchangeMessage>>> messages;
};

using AssayCaseList = std::vector<std::unique_ptr<AssayCaseRecord>>;
using AssayFormulaList = std::vector<std::unique_ptr<AssayFormulaRecord>>;
using AssayWorkbookList = std::vector<std::unique_ptr<AssayWorkbookRecord>>;

// The events the component's service posts during an exchange.
enum AssayEvent : int
{
    AssayEventEvaluate = 1299,
    AssayEventDataReturned = 1300,
    AssayEventClosed = 1301,
    AssayEventServiceStopped = 1302,
    AssayEventSourcesChanged = 1303,
    AssayEventRefresh = 1304,
};

// Where the component posts its events: any thread posts, the exchange's
// loop on the user-interface thread takes them out in order.
class CAssayEventQueue
{
public:
    void Post(int event);
    // The next event, if one is waiting.
    bool TryTake(int& event);
    // Waits up to `ms` milliseconds for an event.
    bool WaitTake(int& event, int ms);

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<int> m_events;
};

class IQuorIntegratorWrapper
{
public:
    using Factory = std::function<std::unique_ptr<IQuorIntegratorWrapper>()>;

    // Null when no component is installed.
    static IQuorIntegratorWrapper* CreateInstance();
    static void Destroy(IQuorIntegratorWrapper* wrapper);
    // Installs the factory (null: none, so CreateInstance answers null).
    static void SetFactory(Factory factory);
    static bool IsAvailable();

    virtual ~IQuorIntegratorWrapper() = default;

    // Mode 0, or 2 when the crude units use the shortcut distillation model.
    virtual void Connect(int mode, const std::string& modelFolder, int assayBasis,
                         const std::string& serverAndPort) = 0;
    // The files of a file exchange (or the debug copies of a service exchange).
    virtual void SetExchangeFileNames(const std::string& assayTable, const std::string& buy,
                                      const std::string& crddistl, const std::string& workbooks) = 0;
    virtual void Send() = 0;
    virtual bool Test() = 0;
    virtual void EvaluationDone(bool outcome) = 0;
    virtual void DataReturnDone(bool outcome) = 0;
    virtual void SourceUpdateDone(bool outcome) = 0;
    virtual void RefreshDone(bool outcome) = 0;
    // Nonzero: the component wants the exchange file names.
    virtual int FileOption() = 0;
    virtual void SetSolution(int solutionId) = 0;
    virtual void SetResultsDatabase(const std::string& connection) = 0;
    virtual void SetQuantityUnit(const std::string& unit) = 0;
    virtual void SetCurrencyUnit(const std::string& unit) = 0;
    virtual void SetTimeUnit(const std::string& unit) = 0;
    virtual void SetSelectedModel(const std::string& model) = 0;
    virtual void SetPeriodSuffix(const std::string& suffix) = 0;
    virtual void SetAssayTable(const std::string& table) = 0;
    virtual void SetMicrocutMode(int mode) = 0;
    virtual void ContextComplete() = 0; // after the table and the micro-cut mode

    // Hand-over; the component copies what it keeps.
    virtual void SetCases(const AssayCaseList& cases) = 0;
    virtual void SetPeriods(const AssayTableList& periods) = 0;
    virtual void SetAssayTableEntries(const AssayTableList& entries) = 0;
    virtual void SetAssayLibraries(const AssayLibraryList& libraries) = 0;
    virtual void SetPurchases(const AssayCrudeLists& purchases) = 0;
    virtual void SetCrudeUnits(const AssayLibraryList& units) = 0;
    virtual void SetPropertyFormulas(const AssayFormulaList& formulas) = 0;
    virtual void SetAssayWorkbooks(const AssayWorkbookList& workbooks) = 0;

    // Returned data; null or empty: nothing came back.
    virtual std::unique_ptr<AssayCaseList> GetCases() = 0;
    virtual std::unique_ptr<AssayTableList> GetPeriods() = 0;
    virtual std::unique_ptr<AssayWorkbookList> GetWorkbookSources() = 0;
    virtual std::unique_ptr<AssayLibraryList> GetAssayLibraries() = 0;
    virtual std::unique_ptr<AssayLibraryList> GetCrudeUnits() = 0;
    virtual std::unique_ptr<AssayCrudeLists> GetPurchases() = 0;
    virtual std::unique_ptr<AssayMessageSet> GetMessages() = 0;
    virtual std::unique_ptr<AssayExportBaseRecord> GetReturnedTable() = 0;

    // Reading the files of a file exchange; null: nothing to import.
    virtual std::unique_ptr<AssayLibraryList> ReadAssayTableFile(const std::string& path) = 0;
    virtual std::unique_ptr<AssayLibraryList> ReadCrudeUnitFile(const std::string& path) = 0;
    virtual std::unique_ptr<AssayCrudeLists> ReadPurchaseFile(const std::string& path) = 0;
    virtual std::unique_ptr<AssayMessageSet> ReadMessageFile(const std::string& path) = 0;

    // The service the product talks to; its events go to the queue.
    virtual void StartService(const std::string& hostAndPort, const std::string& path, CAssayEventQueue* events) = 0;
    virtual void StopService() = 0;
};

// Deletes the wrapper through Destroy when it goes out of scope.
struct IntegratorDeleter
{
    void operator()(IQuorIntegratorWrapper* wrapper) const { IQuorIntegratorWrapper::Destroy(wrapper); }
};
using IntegratorPtr = std::unique_ptr<IQuorIntegratorWrapper, IntegratorDeleter>;

void FreeCaseList(AssayCaseList* list);
void FreeFormulaList(AssayFormulaList* list);
void FreeWorkbookList(AssayWorkbookList* list);

} // namespace assay
