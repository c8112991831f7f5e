#include "lib/engine/TableCacheOutput.h"

#include "formats/TableCacheFile.h"
#include "lib/engine/EngineHost.h"
#include "lib/engine/HelperTasks.h"
#include "lib/engine/PeriodCoefficients.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_set>
#include <strings.h>
#include <unordered_map>

namespace qengine
{
namespace
{

constexpr const char* kDerivedTables[] = {"BLNXXX", "QPOOL", "zproclim", "ROWSORG", "BLNSPEX", "INITSUSC", "TABSLP"};
constexpr int kMatrixCase = 0; // the serving matrix of every case: the base matrix

bool IsDerivedName(const std::string& name)
{
    // The derived names have five to eight characters.
    if (name.size() < 5 || name.size() > 8)
        return false;
    for (const char* derived : kDerivedTables)
        if (::strcasecmp(name.c_str(), derived) == 0)
            return true;
    return false;
}

// A table built cell by cell: rows and columns appended when first named,
// found again through an index, and the cells laid out once at the end (a
// later value of a cell replaces an earlier one), so that building a table
// of many rows and columns costs in proportion to its cells.
class DerivedTable
{
public:
    explicit DerivedTable(std::string name) : m_name(std::move(name)) {}

    int Row(const std::string& name, const std::string& text = std::string())
    {
        const auto [it, added] = m_rowIndex.emplace(name, static_cast<int>(m_rows.size()));
        if (added)
        {
            m_rows.push_back(name);
            m_texts.push_back(text);
        }
        return it->second;
    }
    int Column(const std::string& name)
    {
        const auto [it, added] = m_columnIndex.emplace(name, static_cast<int>(m_columns.size()));
        if (added)
            m_columns.push_back(name);
        return it->second;
    }
    void Set(int r, int c, float value) { m_cells.push_back({r, c, value}); }
    InputTable Take()
    {
        std::vector<float> values(m_rows.size() * m_columns.size(), InputTable::kMissing);
        for (const Cell& cell : m_cells)
            values[static_cast<std::size_t>(cell.row) * m_columns.size() + static_cast<std::size_t>(cell.column)] =
                cell.value;
        return InputTable(m_name, std::move(m_rows), std::move(m_columns), std::move(m_texts), std::move(values));
    }

private:
    struct Cell
    {
        int row, column;
        float value;
    };
    std::string m_name;
    std::vector<std::string> m_rows, m_columns, m_texts;
    std::unordered_map<std::string, int> m_rowIndex, m_columnIndex;
    std::vector<Cell> m_cells;
};

std::unique_ptr<CTableFilTable> ToCacheTable(const InputTable& t, const std::string& name)
{
    auto out = std::make_unique<CTableFilTable>();
    out->Reset(CString(name));
    const int rows = t.RowCount(), columns = t.ColumnCount();
    bool anyText = false;
    // Each name copied once, straight into its element.
    out->m_arrRowNames.SetSize(rows);
    for (int r = 0; r < rows; ++r)
    {
        out->m_arrRowNames[r].str() = t.Row(r);
        anyText = anyText || !t.Text(r).empty();
    }
    if (anyText)
    {
        out->m_arrRowTexts.SetSize(rows);
        for (int r = 0; r < rows; ++r)
            out->m_arrRowTexts[r].str() = t.Text(r);
    }
    out->m_arrColumnNames.SetSize(columns);
    for (int c = 0; c < columns; ++c)
        out->m_arrColumnNames[c].str() = t.Column(c);
    out->m_arrValues.SetSize(static_cast<INT_PTR>(t.Values().size()));
    std::copy(t.Values().begin(), t.Values().end(), out->m_arrValues.GetData());
    return out;
}

// The component qualities as the matrix used them: BLNALL, then every pool
// estimate in the pool's row (replacing a BLNALL value of the same cell).
InputTable ComponentQualities(const GeneratedModel& model)
{
    DerivedTable out("BLNXXX");
    if (const InputTable* blnall = model.FindTable("BLNALL"))
    {
        for (int c = 0; c < blnall->ColumnCount(); ++c)
            out.Column(blnall->Column(c));
        for (int r = 0; r < blnall->RowCount(); ++r)
        {
            const int row = out.Row(blnall->Row(r), blnall->Text(r));
            for (int c = 0; c < blnall->ColumnCount(); ++c)
                if (blnall->Has(r, c))
                    out.Set(row, c, static_cast<float>(blnall->Value(r, c)));
        }
    }
    for (const DerivedQuality& d : model.derivedQualities)
        out.Set(out.Row(d.stream), out.Column(d.quality), static_cast<float>(d.value));
    // A periodic model's pool carries its period's code: a row so named
    // would read as that period's fixed quality, and the recursed qualities
    // the solve gives each period come from Recursion.fil. The pool's row
    // holds the estimate of its first period, as a standard model's row
    // holds its one estimate.
    const std::string codes = model.periodParts.empty() ? std::string() : model.periodCodes;
    for (const PoolEstimate& e : model.poolEstimates)
    {
        const bool periodic = !codes.empty() && e.pool.size() > 1 && codes.find(e.pool.back()) != std::string::npos;
        const int column = out.Column(e.quality);
        const int row = out.Row(periodic ? e.pool.substr(0, e.pool.size() - 1) : e.pool);
        if (!periodic || e.pool.back() == codes.front())
            out.Set(row, column, static_cast<float>(e.value));
    }
    // The interaction increments are qualities of their own to the collector.
    for (const BlendInteraction& i : model.recursion.interactions)
        out.Column(i.item);
    return out.Take();
}

// The specifications of the product groups: BLNSPEC's columns that name a
// group, with every row of BLNSPEC (the collector reads a group's quality
// from them). Empty without group specifications.
InputTable GroupSpecifications(const GeneratedModel& model)
{
    DerivedTable out("BLNSPEX");
    const InputTable* blnspec = model.FindTable("BLNSPEC");
    if (blnspec == nullptr)
        return out.Take();
    for (int c = 0; c < blnspec->ColumnCount(); ++c)
    {
        const ProductGroup* g = model.FindGroup(blnspec->Column(c));
        if (g == nullptr || g->specs.empty())
            continue;
        const int column = out.Column(g->name);
        for (int r = 0; r < blnspec->RowCount(); ++r)
        {
            const int row = out.Row(blnspec->Row(r), blnspec->Text(r));
            if (blnspec->Has(r, c))
                out.Set(row, column, static_cast<float>(blnspec->Value(r, c)));
        }
    }
    return out.Take();
}

InputTable PoolQualities(const GeneratedModel& model)
{
    DerivedTable out("QPOOL");
    for (const PoolEstimate& e : model.poolEstimates)
    {
        const int row = out.Row(e.pool);
        out.Set(row, out.Column(e.quality), static_cast<float>(e.value));
    }
    // The interaction increments are qualities of their own to the collector.
    for (const BlendInteraction& i : model.recursion.interactions)
        out.Column(i.item);
    return out.Take();
}

// The start estimates of the blends' susceptibilities to their additives:
// rows the qualities, columns the blends (a periodic model's blend without
// its period code: the first estimate of a blend stands for all its
// periods). Empty without additives.
InputTable InitialSusceptibilities(const GeneratedModel& model)
{
    DerivedTable out("INITSUSC");
    std::set<std::pair<std::string, std::string>> seen;
    for (const BlendSusceptibility& b : model.recursion.susceptibilities)
    {
        const std::string blend = b.blend.substr(0, std::min<std::size_t>(3, b.blend.size()));
        if (seen.insert({b.quality, blend}).second)
            out.Set(out.Row(b.quality), out.Column(blend), static_cast<float>(b.estimate));
    }
    return out.Take();
}

// The start estimates of the general recursion items, the shares of the
// span recipes: a row per recipe, its text the item as the recursion file
// names it (its row name in eight characters, then the column it scales,
// BVBL + blend), column VALUE the start share. A periodic model's items
// carry no period code; others would not fit the eight characters.
InputTable GeneralRecursionStarts(const GeneratedModel& model)
{
    DerivedTable out("TABSLP");
    constexpr std::size_t kDependentWidth = 8;
    const int value = out.Column("VALUE");
    for (const SpanRecipe& r : model.recursion.spanRecipes)
    {
        const std::string dependent = "Y" + r.name;
        if (model.periodCodes.empty() || dependent.size() > kDependentWidth)
            continue;
        std::string text = dependent;
        text.resize(kDependentWidth, ' ');
        out.Set(out.Row(dependent, text + "BVBL" + r.blend), value, static_cast<float>(r.estimate));
    }
    return out.Take();
}

// The process limits as the results collector reads them: a row per limit
// (Z + code, or Z + quality + code) in the order of the model's PROCLIM
// table, its minimum and maximum as applied (a fixed limit is both), the
// REPORT cell and the PENALTY a unit beyond a limit.
InputTable ProcessLimits(const GeneratedModel& model)
{
    DerivedTable out("zproclim");
    const int cMin = out.Column("MIN"), cMax = out.Column("MAX"), cReport = out.Column("REPORT");
    const int cPenalty = out.Column("PENALTY");
    for (const ProcessLimit& l : model.processLimits)
    {
        const int row = out.Row(l.key, l.text);
        if (l.hasMin)
            out.Set(row, cMin, static_cast<float>(l.min));
        if (l.hasMax)
            out.Set(row, cMax, static_cast<float>(l.max));
        if (l.hasReport)
            out.Set(row, cReport, static_cast<float>(l.report));
        if (l.penalty != 0)
            out.Set(row, cPenalty, static_cast<float>(l.penalty));
    }
    return out.Take();
}

} // namespace

std::vector<CProcLimEntry> ProcessLimitBounds(const GeneratedModel& model)
{
    std::unordered_map<std::string, int> limitsOfCode;
    limitsOfCode.reserve(model.processLimits.size());
    for (const ProcessLimit& l : model.processLimits)
        ++limitsOfCode[l.Code()];
    std::vector<CProcLimEntry> out;
    for (const ProcessLimit& l : model.processLimits)
    {
        if (!l.generated || limitsOfCode[l.Code()] != 1)
            continue;
        if (l.hasMin)
            out.push_back({l.lowerRow, l.lowerRow, l.min});
        if (l.hasMax)
            out.push_back({l.upperRow, l.upperRow, l.max});
    }
    return out;
}

const std::vector<std::string>& ResultOnlyTableNames()
{
    // Not REPORT: its warning-suppression columns hold texts, which a read
    // for the cache would refuse as numbers.
    static const std::vector<std::string> names = {"SOLNKPIS", "UNITS",   "GASES",  "GASPLANT",
                                                   "NLPROP",   "PERCASE", "ALTTAGS"};
    return names;
}

namespace
{

std::string TrimmedTag(const std::string& s)
{
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

} // namespace

std::pair<std::string, std::string> AlternatePairOf(const InputTable& alttags, int r)
{
    return {TrimmedTag(alttags.Row(r)), TrimmedTag(alttags.Text(r))};
}

std::string AlternatePairFault(const std::pair<std::string, std::string>& pair)
{
    // The trailer's slots hold four characters.
    constexpr std::size_t kWidth = 4;
    const auto& [base, alternate] = pair;
    if (alternate.empty())
        return "the row names no alternate tag in its TEXT: the pair is left out";
    if (base.size() > kWidth || alternate.size() > kWidth)
        return "a tag of an alternate pair has at most " + std::to_string(kWidth) + " characters: the pair " + base +
               " / " + alternate + " is left out";
    return {};
}

void ReportDroppedAlternatePairs(const InputTable& alttags, std::vector<EngineIssue>& issues)
{
    for (int r = 0; r < alttags.RowCount(); ++r)
    {
        const auto pair = AlternatePairOf(alttags, r);
        if (std::string fault = pair.first.empty() ? std::string() : AlternatePairFault(pair); !fault.empty())
            issues.push_back({false, std::move(fault), "ALTTAGS", alttags.Row(r), "TEXT"});
    }
}

void AlternateTagPairs(const GeneratedModel& model, std::vector<std::pair<std::string, std::string>>& streams,
                       std::vector<std::pair<std::string, std::string>>& utilities)
{
    streams.clear();
    utilities.clear();
    const InputTable* t = model.FindTable("ALTTAGS");
    if (t == nullptr)
        return;
    const std::unordered_set<std::string> utilityTags(model.utilities.begin(), model.utilities.end());
    for (int r = 0; r < t->RowCount(); ++r)
    {
        auto pair = AlternatePairOf(*t, r);
        if (pair.first.empty() || !AlternatePairFault(pair).empty())
            continue;
        (utilityTags.count(pair.first) != 0 ? utilities : streams).push_back(std::move(pair));
    }
}

std::vector<std::string> CaseTableCacheFileNames()
{
    using formats::CaseTableFileRole;
    std::vector<std::string> names;
    for (CaseTableFileRole role : {CaseTableFileRole::Index, CaseTableFileRole::Data, CaseTableFileRole::RecordIndex,
                                   CaseTableFileRole::RecordData})
        names.push_back(formats::CaseTableFileName(role, kMatrixCase).str());
    return names;
}

// The standard groups each stream belongs to, as the results collector
// reads them from the trailer: 1 purchased (a PURC column), 2 sold (a SELL
// column), 4 blended (a blend's product), 16 submodel (an entry of a
// submodel's vector in its balance), 32 inventoried (a stock of PINV or
// DINV). The streams are the period-less tags, while a periodic model's
// columns, blends and balances carry the period code after the tag: such a
// name marks the stream of its tag. Crude units, which give 8, are not
// generated by this edition.
std::unordered_map<std::string, std::int16_t> StandardGroupFlags(const GeneratedModel& model)
{
    enum : std::int16_t
    {
        kPurchased = 1,
        kSold = 2,
        kBlended = 4,
        kSubmodel = 16,
        kInventoried = 32,
    };
    std::unordered_map<std::string, std::int16_t> flags;
    flags.reserve(model.streams.size() * 2);
    for (const std::string& s : model.streams)
        flags[s] = 0;
    auto mark = [&](const std::string& stream, std::int16_t flag)
    {
        auto it = flags.find(stream);
        // A periodic name: the tag without its period code.
        if (it == flags.end() && !model.periodCodes.empty() && stream.size() > 1 &&
            model.periodCodes.find(stream.back()) != std::string::npos)
            it = flags.find(stream.substr(0, stream.size() - 1));
        if (it != flags.end())
            it->second = static_cast<std::int16_t>(it->second | flag);
    };
    for (const std::string& column : model.purchases)
        mark(column.substr(std::min<std::size_t>(4, column.size())), kPurchased);
    for (const std::string& column : model.sales)
        mark(column.substr(std::min<std::size_t>(4, column.size())), kSold);
    for (const Inventory& stock : model.inventories)
        mark(stock.stream, kInventoried);
    for (const Inventory& stock : model.nodeInventories)
        mark(stock.stream, kInventoried);
    for (const Blend& b : model.blends)
        mark(b.name, kBlended);
    // The balance rows the submodels' vectors put a non-zero in: each row
    // noted once, then each such row's stream marked once.
    const std::unordered_set<std::string_view> units(model.units.begin(), model.units.end());
    const LpMatrix& m = model.matrix;
    std::vector<char> fedBySubmodel(static_cast<std::size_t>(m.RowCount()), 0);
    for (int j = 0; j < m.ColumnCount(); ++j)
    {
        const LpColumn& column = m.Column(j);
        if (column.name.size() <= 4 || units.count(std::string_view(column.name).substr(0, 4)) == 0)
            continue;
        for (const auto& [row, value] : column.entries)
            if (value != 0)
                fedBySubmodel[static_cast<std::size_t>(row)] = 1;
    }
    for (int i = 0; i < m.RowCount(); ++i)
    {
        const std::string& name = m.Row(i).name;
        if (fedBySubmodel[static_cast<std::size_t>(i)] != 0 && name.size() > 4 &&
            (name.compare(0, 4, "VBAL") == 0 || name.compare(0, 4, "WBAL") == 0))
            mark(name.substr(4), kSubmodel);
    }
    return flags;
}

namespace
{
// A trailer's summary and its bytes, with the facts they were made from.
struct KeptSummary
{
    TableCacheFacts facts;
    CTableMapSummary summary;
    std::string trailer;
    std::uint64_t key = 0; // the trailer's bytes for good: no other summary has it
};

std::atomic<std::size_t> g_summariesMade{0};
std::atomic<std::uint64_t> g_lastSummaryKey{0};
constexpr std::size_t kKeptTrailerBytes = std::size_t{192} << 10; // a small model's some 90 KB

// The summary of the facts: the last one made when its facts are the same
// (the trailer is made of the facts alone), else a new one, kept for the next.
std::shared_ptr<const KeptSummary> SummaryOf(TableCacheFacts&& facts, CString& error)
{
    static std::mutex mutex;
    static std::shared_ptr<const KeptSummary> last;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (last && last->facts == facts)
            return last;
    }
    ++g_summariesMade;
    auto made = std::make_shared<KeptSummary>();
    if (!BuildTableMapSummary(facts, made->summary, error) ||
        !formats::ClassicTableMapTrailer(made->summary, made->trailer, error))
        return nullptr;
    made->facts = std::move(facts);
    made->key = ++g_lastSummaryKey;
    // A large model's summary is not held between its writes: it would weigh
    // on the run's memory through the case loop.
    if (made->trailer.size() <= kKeptTrailerBytes)
    {
        std::lock_guard<std::mutex> lock(mutex);
        last = made;
    }
    return made;
}
} // namespace

std::size_t TableCacheSummariesMade()
{
    return g_summariesMade;
}

bool WriteTableCache(const TableCacheTarget& target, const GeneratedModel& model, int capacity, int modelType,
                     bool recursionFileExists, std::string& error)
{
    std::vector<std::unique_ptr<CTableFilTable>> owned;
    // A case's record leaves out the tables the serving matrix's files hold as they are.
    std::unordered_map<std::string_view, const InputTable*> matrixTables;
    const bool leaveOutUnchanged = target.caseNumber > kMatrixCase && target.matrixModel != nullptr;
    if (leaveOutUnchanged)
        for (const InputTable& t : target.matrixModel->tables)
            matrixTables.emplace(t.Name(), &t);
    std::vector<bool> inRecord;
    for (const InputTable& t : model.tables)
    {
        // The merged estimates and their continuation tables go under one name.
        if (t.Name().rfind("PGUESS", 0) == 0 && t.Name() != "PGUESS")
            continue;
        if (IsDerivedName(t.Name()))
            continue;
        owned.push_back(ToCacheTable(t, t.Name()));
        const auto same = matrixTables.find(t.Name());
        inRecord.push_back(same == matrixTables.end() || !same->second->SameAs(t));
    }
    // A table of the matrix's the case lacks would be read from the
    // matrix's files: the record then holds every table.
    if (leaveOutUnchanged)
    {
        std::unordered_set<std::string_view> caseTables;
        for (const InputTable& t : model.tables)
            caseTables.insert(t.Name());
        for (const auto& [name, table] : matrixTables)
            if (caseTables.count(name) == 0)
                std::fill(inRecord.begin(), inRecord.end(), true);
    }
    owned.push_back(ToCacheTable(ComponentQualities(model), "BLNXXX"));
    owned.push_back(ToCacheTable(PoolQualities(model), "QPOOL"));
    owned.push_back(ToCacheTable(ProcessLimits(model), "zproclim"));
    owned.push_back(ToCacheTable(FindPeriodCoefficients(model).rowsOrg, "ROWSORG"));
    if (InputTable groups = GroupSpecifications(model); groups.ColumnCount() > 0)
        owned.push_back(ToCacheTable(groups, "BLNSPEX"));
    if (InputTable susceptibilities = InitialSusceptibilities(model); susceptibilities.RowCount() > 0)
        owned.push_back(ToCacheTable(susceptibilities, "INITSUSC"));
    if (InputTable starts = GeneralRecursionStarts(model); starts.RowCount() > 0)
        owned.push_back(ToCacheTable(starts, "TABSLP"));

    TableCacheFacts facts;
    const std::unordered_map<std::string, std::int16_t> groups = StandardGroupFlags(model);
    for (const std::string& s : model.streams)
    {
        TableCacheStream stream;
        stream.tag = CString(s.c_str());
        const auto it = model.vtw.find(s);
        stream.vtw = it != model.vtw.end() ? it->second : 0.0;
        stream.volumeFlag = model.WeightBalanced(s) ? 0 : 1;
        const auto g = groups.find(s);
        stream.groupFlags = g != groups.end() ? g->second : 0;
        facts.streams.push_back(stream);
    }
    for (const std::string& u : model.utilities)
        facts.utilities.push_back(CString(u.c_str()));
    std::vector<std::pair<std::string, std::string>> alternateStreams, alternateUtilities;
    AlternateTagPairs(model, alternateStreams, alternateUtilities);
    for (const auto& [base, alternate] : alternateStreams)
        facts.alternateTags.emplace_back(CString(base.c_str()), CString(alternate.c_str()));
    for (const auto& [base, alternate] : alternateUtilities)
        facts.alternateUtilityTags.emplace_back(CString(base.c_str()), CString(alternate.c_str()));
    for (const std::string& unit : model.units)
        facts.processUnits.push_back({CString(unit.c_str()), 0});
    // The row conversion map: the upper row of every process limit in the
    // matrix, whose value is read on the basis of the limit (volume: 1).
    for (const ProcessLimit& l : model.processLimits)
        if (l.generated && facts.rowConversions.size() < TableCacheFacts::kMaxRowConversions)
            facts.rowConversions.push_back({CString(l.upperRow.c_str()), 1.0, 0});
    facts.volumeWeightBasis = model.volumeBasis ? 1 : 0;
    facts.recursionFileExists = recursionFileExists;

    CString err;
    const std::shared_ptr<const KeptSummary> kept = SummaryOf(std::move(facts), err);
    if (!kept)
    {
        error = err.str();
        return false;
    }
    const CTableMapSummary& summary = kept->summary;
    std::vector<const CTableFilTable*> tables, recordTables;
    for (std::size_t k = 0; k < owned.size(); ++k)
    {
        tables.push_back(owned[k].get());
        // The derived tables after the model's always go into the record.
        if (k >= inRecord.size() || inRecord[k])
            recordTables.push_back(owned[k].get());
    }
    const CString folder = PathFromUtf8(target.folder);
    const CString mapPath = PathFromUtf8(target.mapPath), filPath = PathFromUtf8(target.filPath);
    const int tableCapacity = std::max<int>(capacity, 1);
    if (target.caseNumber > kMatrixCase)
    {
        // A case's record goes only after the cache it belongs to is written.
        const bool written =
            formats::WriteClassicTableCache(mapPath, filPath, tables, tableCapacity, modelType, summary, err,
                                            &kept->trailer, kept->key) &&
            formats::WriteCaseTableRecord(folder, kMatrixCase, target.caseNumber, recordTables, &summary, nullptr, err);
        if (!written)
            error = err.str();
        return written;
    }
    // A new matrix's two forms of the cache are independent files, both
    // replaced whole: written at the same time.
    CString caseError;
    bool classic = false, perCase = false;
    RunTogether(
        {[&]
         {
             classic = formats::WriteClassicTableCache(mapPath, filPath, tables, tableCapacity, modelType, summary, err,
                                                       &kept->trailer, kept->key);
         },
         [&] { perCase = formats::WriteCaseTableCache(folder, kMatrixCase, tables, &summary, nullptr, caseError); }},
        WorthHelpers(model.matrix.NonZeroCount()));
    if (!classic || !perCase)
        error = (!classic ? err : caseError).str();
    return classic && perCase;
}

} // namespace qengine
