// The matrix generation of a periodic model: the standard generation run
// once per period of table PERIODS over that period's view of the tables
// (a column MIN1 read as MIN in period 1, a BLNALL, PGUESS or PDIST row
// ABC1 over row ABC, a ROWS or BOUNDS row of eight characters ending in a
// period code only in its period), every row and column of the period named
// with the period code appended, and the periods joined:
// - each period's money in an E row OBJFN00 + period: LEN x the daily value
//   of every column, less the column OBJFN00 + period that carries it into
//   the objective at the period's present-value factor PVF;
// - inventories of table PINV: per period the columns IEXC and IDEF + stream
//   + period, the closing stock TARG + IEXC - IDEF entering that period's
//   balance and the next one's as its opening (OPEN in the first), MIN and
//   MAX as bounds, PCOST on the deficit and HCOST on the mean of opening and
//   closing stock beyond their targets in the period's money.
// - each period's pools recursed on their own (a period whose RECURSE is 0
//   keeps its estimates and distributions): pools, blends and error
//   columns named with the period code, the recursion state handed to each
//   period's generation under the names that generation uses.
// - blends specified over a span of periods: a row of PBLNPER names a span
//   (three characters) and selects its periods (a present cell in a period's
//   column), PBLNMIX lists its member specification blends (rows) under the
//   span (column), PBLNSPEC gives its N/X specifications. Each period of the
//   span generates the quality limit as it would a product group's, row
//   N/X + quality + span + period; the span's row N/X + quality + span (no
//   period code) adds them up at each period's LEN, and the period rows are
//   left free (N): the period's own quality is reported, the span's is held.
// - recipes held over a span of periods (PSPAN): a row names a component
//   and a specification blend (six characters), with a span letter as a
//   seventh when the pair has several spans; a present, non-zero cell in a
//   period's column puts that period in the span. The component's share of
//   the blend is recursed as one value over the span (SpanRecipe), breaking
//   it paying the recursion setting XPENALTY.
// Activities are daily rates, as in a standard model: an inventory change of
// a period enters its balance divided by LEN. The tables as read (not the
// period views) are the model's tables, for the table cache and the cases.
#pragma once

#include "lib/engine/EngineHost.h"
#include "lib/engine/GeneratedModel.h"
#include "lib/engine/RecursionModel.h"

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace qengine
{

// A span of table PBLNPER with its members (PBLNMIX) and specifications
// (PBLNSPEC).
struct PeriodSpan
{
    std::string name, text;
    std::vector<bool> periods; // by period: in the span
    std::vector<std::string> members;
    std::vector<std::pair<std::string, double>> specs; // N/X + quality, value
};

// A period of table PERIODS.
struct ModelPeriod
{
    char code = ' ';
    std::string text;
    double length = 0;       // LEN, days
    double presentValue = 1; // PVF
    bool recurse = true;     // RECURSE (0: the period's pools keep their estimates)
    bool mip = true;         // MIP (0: the period's integer columns are relaxed)
    double startDate = 1e30; // StartDate (an OLE date), 1e30 without
};

struct KeptCrudeUnits;

class PeriodicGenerator
{
public:
    PeriodicGenerator(const EngineHost& host, const RecursionState* state) : m_host(host), m_state(state) {}

    // ENGINE_OK, ENGINE_INPUT_ERROR or ENGINE_STOPPED, as ModelGenerator.
    int Generate(GeneratedModel& model, std::vector<EngineIssue>& issues);

    // The model's table list as the host gave it.
    // (with GROUPS and BLNSPEC, which carry the spans to each period).
    const std::vector<std::string>& TableList() const { return m_generationTables; }
    // The period's view of a table (nullptr: the model has none, or it could
    // not be read; its error is reported once). The view lives as long as
    // the generator.
    const InputTable* PeriodTable(const std::string& name, bool pseudo, int period);
    // The model lists the table and its read failed (its error reported).
    bool ReadFailed(const std::string& name) const { return m_readFailed.count(name) != 0; }
    // The crude units the first period that had any prepared (nullptr: none
    // kept yet); the periods' generations keep and take them.
    std::shared_ptr<const KeptCrudeUnits>& KeptCrudeUnitsOfPeriods() { return m_keptCrudeUnits; }

private:
    struct Stopped
    {
    };

    const InputTable* ReadAsIs(const std::string& name, bool pseudo);
    bool ReadPeriods();
    void ReadSpans();
    // GROUPS or BLNSPEC (`t`, nullptr when the model has none) with the spans
    // of `period` added: a group per span, its specifications in its column.
    InputTable WithSpans(const InputTable* t, const std::string& name, int period) const;
    bool SpansIn(int period) const;
    // Each span's rows over its periods, the period rows left free.
    void CombineSpans();
    // The period a column header such as MIN1 or MIN:1 names for a base
    // column of a value table; -1 when it names none, -2 when its code is
    // not a period (the header is then reported once).
    int HeaderPeriod(const std::string& table, const std::string& header, std::string& base);
    int PeriodOf(char code) const;
    // Each column's period, by its one-character code (-1: none, reported).
    std::vector<int> ColumnPeriods(const InputTable& t);
    InputTable MakeView(const InputTable& table, int period);
    void Join(const GeneratedModel& part, int period);
    // The tables a period's generation made (a crude unit's submodel and
    // assay, the start estimates merged with those it derived) kept for the
    // model's table cache: a made table once, the estimates by period.
    void KeepMadeTables(const GeneratedModel& part, int period);
    void MergeMadeEstimates();
    void GenerateSpanRecipes();
    void GenerateInventories();
    // Names the columns of the keyword tables that no period read.
    void CheckUnknownColumns();
    // A product group's inventory: NINV/XINV + group bound the sum of its
    // members' closing stocks, EINV + group ties it to the group's target
    // with its own IEXC/IDEF columns.
    void GenerateGroupInventory(const InputTable& pinv, int r, bool rowOnVolume,
                                const std::map<std::string, bool>& onVolume);
    void Error(const std::string& text, const std::string& table, const std::string& row = "",
               const std::string& column = "");

    const EngineHost& m_host;
    const RecursionState* m_state = nullptr;
    GeneratedModel* m_model = nullptr;
    std::vector<EngineIssue>* m_issues = nullptr;
    std::vector<ModelPeriod> m_periods;
    std::vector<PeriodSpan> m_spans;
    std::vector<std::string> m_generationTables;
    std::set<std::string> m_listed;
    std::unordered_map<std::string, const InputTable*> m_asRead;
    std::set<std::string> m_unreadable;
    std::set<std::string> m_readFailed; // unreadable for an error, not for being absent
    std::set<std::string> m_reportedHeaders;
    // The period views made, by table name then period (stable addresses).
    std::deque<InputTable> m_views;
    std::unordered_map<std::string, std::vector<const InputTable*>> m_viewIndex;
    std::vector<int> m_moneyRows; // OBJFN00 + period, by period
    struct MadeEstimate
    {
        std::string row, text, quality;
        double value;
    };
    std::vector<MadeEstimate> m_madeEstimates; // rows: pool + period code
    std::shared_ptr<const KeptCrudeUnits> m_keptCrudeUnits;
};

} // namespace qengine
