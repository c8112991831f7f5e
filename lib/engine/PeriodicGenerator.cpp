/*
 * Generates a multi-period model as one matrix: each period is generated by itself, its names get
 * the period's code, and the parts are joined before the rows that tie periods together are added.
 * Generate drives the order: table list, PERIODS, spans, each period, then span specifications,
 * inventories and recipe spans, which look up joined rows and columns by name. Tables are read
 * once by ReadAsIs, and PeriodTable derives from them the view one period sees. Both hand out
 * pointers into m_model->tables and m_views, so those containers must keep their elements in place
 * while they grow. Faults collect in m_issues while work goes on, and a stop request leaves
 * through the Stopped exception.
 */
#include "lib/engine/PeriodicGenerator.h"

#include "formats/engine/EngineResult.h"
#include "lib/engine/GenerationKeeper.h"
#include "lib/engine/ModelGenerator.h"
#include "lib/engine/RecursionJoin.h"
#include "lib/engine/StockColumns.h"
#include "lib/engine/TableColumns.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <tuple>

namespace qengine
{
namespace
{

// Tables whose value columns may be given per period (MIN1, PRICE2, MIN:3),
// with those columns.
struct PeriodColumns
{
    const char* table;
    std::vector<std::string> bases;
};

// HeaderPeriod recognises a period column by this list alone. A new keyword column that may be
// given per period must be added here, or its "NAME2" form is taken for an ordinary column. A
// table missing here and from the three tests below is shared unchanged by the periods.
const std::vector<PeriodColumns>& PeriodColumnTables()
{
    static const std::vector<PeriodColumns> tables = {
        {"BUY", {"COST", "MIN", "MAX", "FIX"}},
        {"SELL", {"PRICE", "MIN", "MAX", "FIX"}},
        {"UTILBUY", {"COST", "MIN", "MAX", "FIX"}},
        {"UTILSEL", {"PRICE", "MIN", "MAX", "FIX"}},
        {"CAPS", {"MIN", "MAX", "FIX"}},
        {"PINV", {"MIN", "MAX", "FIX", "TARG", "PCOST", "HCOST"}},
        {"PROCLIM", {"MIN", "MAX", "FIX"}},
        {"MIP", {"LI", "UI", "LBD", "UBD", "BV"}},
        {"BOUNDS", {"MIN", "MAX", "FIX", "FREE"}},
        {"ROWS", {"RHS", "MIN", "MAX", "FIX", "FREE"}},
        {"BLNCAP", {"COST", "MIN", "MAX", "FIX"}},
    };
    return tables;
}

const PeriodColumns* FindPeriodColumns(const std::string& table)
{
    // The returned pointer stays good, since it points into the static list, which does not change
    // once made.
    for (const PeriodColumns& p : PeriodColumnTables())
        if (table == p.table)
            return &p;
    return nullptr;
}

// Tables whose rows are streams (or destinations) with a fourth character a
// period code.
bool HasPeriodRows(const std::string& table)
{
    // In these tables a four-character row must end in a period code: MakeView reports one that
    // does not and leaves it out. In the tables of HasOptionalPeriodRows such a row is kept as a
    // plain one.
    return table == "BLNALL" || table == "PGUESS" || table == "PDIST";
}

// Tables whose rows may carry a period: a four-character row whose last
// character is a period code holds that period's values of the stream (the
// purchases and sales written from dated receipts and shipments); any other
// row is read as it stands.
bool HasOptionalPeriodRows(const std::string& table)
{
    return table == "BUY" || table == "SELL";
}

// Tables whose keys name matrix rows and columns: a key of eight characters
// whose last is a period code belongs to that period.
bool HasPeriodMatrixNames(const std::string& table)
{
    return table == "ROWS" || table == "BOUNDS";
}

// Seven characters of name and one of period code: "OBJFN00" in period 2 is "OBJFN002".
constexpr std::size_t kMatrixName = 8;

// The column that holds a table's value in period `code`: the period's own
// ("MAX1") when the table has one, else the column of every period.
std::string PeriodColumn(const InputTable& table, const std::string& base, const std::string& code)
{
    // Used for messages, so that a fault points at the column the value was typed in.
    return table.FindColumn(base + code) >= 0 ? base + code : base;
}

} // namespace

// Records a fault and returns; the caller decides whether to skip the item or give up. The leading
// true marks it an error, where the notices pushed directly in this code carry false.
void PeriodicGenerator::Error(const std::string& text, const std::string& table, const std::string& row,
                              const std::string& column)
{
    m_issues->push_back({true, text, table, row, column});
}

// Gives the period's place in table PERIODS, counted from 0, which is the index used for periods
// throughout. With periods A and B, 'B' gives 1. While ReadPeriods is still filling the list only
// the rows before are found, and that is how it notices a repeated code.
int PeriodicGenerator::PeriodOf(char code) const
{
    for (std::size_t p = 0; p < m_periods.size(); ++p)
        if (m_periods[p].code == code)
            return static_cast<int>(p);
    return -1;
}

// For tables whose columns are periods. The result runs parallel to the table's columns: with
// periods 1 and 2, columns "2", "1", "X" give 1, 0, -1 and a fault for "X". Callers pass over the
// -1 columns.
std::vector<int> PeriodicGenerator::ColumnPeriods(const InputTable& t)
{
    std::vector<int> periodOf(static_cast<std::size_t>(t.ColumnCount()), -1);
    for (int c = 0; c < t.ColumnCount(); ++c)
    {
        const std::string& column = t.Column(c);
        periodOf[static_cast<std::size_t>(c)] = column.size() == 1 ? PeriodOf(column[0]) : -1;
        if (periodOf[static_cast<std::size_t>(c)] < 0)
            Error("the column names no period of table PERIODS", t.Name(), "", column);
    }
    return periodOf;
}

// Reads a table from the host at most once, whether that succeeds or fails. Names that are not
// pseudo must be in the model's table list, so m_listed has to be filled before the first such
// call; pseudo names such as SETUP or BLNALL skip that test. Returns null for a table that is not
// listed or could not be read, and callers must allow for it.
const InputTable* PeriodicGenerator::ReadAsIs(const std::string& name, bool pseudo)
{
    if (!pseudo && m_listed.count(name) == 0)
        return nullptr;
    if (const auto done = m_asRead.find(name); done != m_asRead.end())
        return done->second;
    if (m_unreadable.count(name) != 0)
        return nullptr;
    // Asked before each real read, so a stop during table reading takes effect at the next table
    // that is not yet held. Generate catches the exception.
    if (m_host.StopRequested())
        throw Stopped{};
    InputTable table;
    const int code = GenerationKeeper::ReadAnswer(m_host, *m_model, name, table, *m_issues);
    if (code != 0)
    {
        // Code 10 is kept apart from the other failures: the name is noted as absent, with the
        // number of tables held at that moment. The others go to m_readFailed.
        if (code == 10)
            m_model->absentTables.emplace_back(name, m_model->tables.size());
        else
            m_readFailed.insert(name);
        m_unreadable.insert(name);
        return nullptr;
    }
    // A four-character row of BUY or SELL whose last character is a period
    // code is the material's row of that period.
    NameLongMaterialTags(
        table,
        [&](const std::string& row)
        { return HasOptionalPeriodRows(name) && row.size() == 4 && PeriodOf(row.back()) >= 0; },
        *m_issues);
    // PeriodOf knows the codes only after ReadPeriods, so BUY and SELL must not be read before it,
    // or their dated rows would not be recognised in the step above. The pointer cached next is
    // into the model's own list.
    m_model->tables.push_back(std::move(table));
    const InputTable* added = &m_model->tables.back();
    m_asRead.emplace(added->Name(), added);
    return added;
}

bool PeriodicGenerator::ReadPeriods()
{
    // Remembers how many faults there were, so that the test below looks at those of this read and
    // not at earlier ones.
    const std::size_t before = m_issues->size();
    const InputTable* t = ReadAsIs("PERIODS", false);
    // A table that could not be read: the reader said why, unless it found
    // no table (a model database that keeps no periods for the model).
    if (t == nullptr && m_listed.count("PERIODS") != 0 &&
        std::any_of(m_issues->begin() + static_cast<std::ptrdiff_t>(before), m_issues->end(),
                    [](const EngineIssue& i) { return i.error; }))
        return false;
    if (t == nullptr || t->RowCount() == 0)
    {
        Error("a periodic model needs its periods: table PERIODS is missing or empty", "PERIODS");
        return false;
    }
    // PVF, RECURSE, MIP and the start date are optional: without a cell the period recurses, takes
    // its integer columns, and keeps the ModelPeriod defaults for the rest.
    const int len = t->FindColumn("LEN"), pvf = t->FindColumn("PVF"), recurse = t->FindColumn("RECURSE"),
              mip = t->FindColumn("MIP");
    // The start date's header as delivered in the table's eight-character keys.
    const int start = t->FindColumn("StartDate") >= 0 ? t->FindColumn("StartDate") : t->FindColumn("StartDat");
    // Turned off by a bad or repeated code, since the matrix names could not be formed from it.
    // The loop still goes on, so that the remaining rows are checked in the same run. A bad LEN or
    // PVF is reported without turning it off.
    bool ok = true;
    for (int r = 0; r < t->RowCount(); ++r)
    {
        const std::string& code = t->Row(r);
        if (code == ".")
            continue; // the summary of all periods, not a period of the matrix
        if (code.size() != 1)
        {
            Error("a period code is one character, the one the period's matrix names end in", "PERIODS", code);
            ok = false;
            continue;
        }
        if (PeriodOf(code[0]) >= 0)
        {
            Error("the period code is repeated", "PERIODS", code);
            ok = false;
            continue;
        }
        ModelPeriod p;
        p.code = code[0];
        p.text = t->Text(r);
        p.length = t->Has(r, len) ? t->Value(r, len) : 0;
        // A missing LEN counts as 0 and is caught here. Written as a negated comparison, the test
        // also catches a value that is not a number.
        if (!(p.length > 0))
        {
            // Reported; the period is still generated (one day long), so
            // that the faults of the other tables are found in the same run.
            Error("the period's length LEN must be above 0", "PERIODS", code, "LEN");
            p.length = 1;
        }
        if (t->Has(r, pvf))
        {
            p.presentValue = t->Value(r, pvf);
            if (!(p.presentValue > 0))
                Error("the period's present-value factor PVF must be above 0", "PERIODS", code, "PVF");
        }
        // No cell means yes, and so does any value but 0.
        p.recurse = !t->Has(r, recurse) || t->Value(r, recurse) != 0;
        p.mip = !t->Has(r, mip) || t->Value(r, mip) != 0;
        if (t->Has(r, start))
            p.startDate = t->Value(r, start);
        m_periods.push_back(p);
    }
    // Reached by a table whose only row is the summary row ".". When a code was already refused,
    // that fault stands and this one is not added.
    if (ok && m_periods.empty())
    {
        Error("a periodic model needs its periods: table PERIODS holds none", "PERIODS");
        ok = false;
    }
    return ok;
}

// Reads blend specifications that hold over several periods. PBLNPER has a row per span and a
// column per period, PBLNMIX a column per span and a row per member blend, PBLNSPEC a column per
// span and a row per limit. It must follow ReadPeriods, since a span's period flags are sized and
// indexed by the period list.
void PeriodicGenerator::ReadSpans()
{
    m_generationTables = m_model->listedTables;
    const InputTable* per = ReadAsIs("PBLNPER", false);
    const InputTable* mix = ReadAsIs("PBLNMIX", false);
    const InputTable* spec = ReadAsIs("PBLNSPEC", false);
    if (per == nullptr && mix == nullptr && spec == nullptr)
        return;
    if (per != nullptr)
    {
        const std::vector<int> periodOf = ColumnPeriods(*per);
        for (int r = 0; r < per->RowCount(); ++r)
        {
            PeriodSpan span;
            span.name = per->Row(r);
            span.text = per->Text(r);
            span.periods.assign(m_periods.size(), false);
            // The presence of a cell counts and not its value, unlike in PSPAN, where a 0 leaves
            // the period out.
            for (int c = 0; c < per->ColumnCount(); ++c)
                if (per->Has(r, c) && periodOf[static_cast<std::size_t>(c)] >= 0)
                    span.periods[static_cast<std::size_t>(periodOf[static_cast<std::size_t>(c)])] = true;
            // A refused span is not kept, so columns of the other two tables that name it are
            // reported as well.
            if (span.name.size() != 3)
                Error("a span's name is three characters (its rows add a quality before it)", "PBLNPER", span.name);
            else
                m_spans.push_back(std::move(span));
        }
    }
    // The pointer goes into m_spans, which no longer grows once PBLNPER has been read.
    const auto findSpan = [&](const std::string& name) -> PeriodSpan*
    {
        for (PeriodSpan& s : m_spans)
            if (s.name == name)
                return &s;
        return nullptr;
    };
    if (mix != nullptr)
        for (int c = 0; c < mix->ColumnCount(); ++c)
        {
            PeriodSpan* span = findSpan(mix->Column(c));
            if (span == nullptr)
            {
                Error("the column names no span of table PBLNPER", "PBLNMIX", "", mix->Column(c));
                continue;
            }
            for (int r = 0; r < mix->RowCount(); ++r)
                if (mix->Has(r, c))
                    span->members.push_back(mix->Row(r));
        }
    if (spec != nullptr)
        for (int c = 0; c < spec->ColumnCount(); ++c)
        {
            PeriodSpan* span = findSpan(spec->Column(c));
            if (span == nullptr)
            {
                Error("the column names no span of table PBLNPER", "PBLNSPEC", "", spec->Column(c));
                continue;
            }
            for (int r = 0; r < spec->RowCount(); ++r)
            {
                if (!spec->Has(r, c))
                    continue;
                const std::string& row = spec->Row(r);
                // The row keeps its N or X: "NRON" is the minimum of RON, and with span ABC it
                // later names the matrix row "NRONABC".
                if (row.size() < 2 || (row[0] != 'N' && row[0] != 'X'))
                {
                    Error("a specification row is N or X and a quality", "PBLNSPEC", row, span->name);
                    continue;
                }
                span->specs.emplace_back(row, spec->Value(r, c));
            }
            if (!span->specs.empty() && span->members.empty())
                Error("the span has no member blends in table PBLNMIX", "PBLNSPEC", "", span->name);
        }
    // A span stands for a product group in each of its periods: its name
    // must not be one already.
    for (const char* table : {"GROUPS", "BLENDS"})
        if (const InputTable* t = ReadAsIs(table, false))
            for (const PeriodSpan& span : m_spans)
                if (t->FindRow(span.name) >= 0)
                    Error(std::string("the span's name is also a row of table ") + table, "PBLNPER", span.name);
    // WithSpans can make these two tables even when the model lists neither, so they have to be
    // among the tables a period's generation may look for.
    for (const char* table : {"GROUPS", "BLNSPEC"})
        if (std::find(m_generationTables.begin(), m_generationTables.end(), table) == m_generationTables.end())
            m_generationTables.emplace_back(table);
}

// Spans without specifications are ignored here and in WithSpans, as they would put no limit on
// anything. PeriodTable uses this to decide whether GROUPS and BLNSPEC need the added rows.
bool PeriodicGenerator::SpansIn(int period) const
{
    return std::any_of(m_spans.begin(), m_spans.end(),
                       [&](const PeriodSpan& s)
                       { return !s.specs.empty() && s.periods[static_cast<std::size_t>(period)]; });
}

// Returns a copy of `t` with the period's spans worked in: for GROUPS a row per span with 1 under
// each member, for BLNSPEC a column per span with its limits. A period's generation can thus treat
// a span like a product group with specifications. `t` may be null, and the table then holds the
// spans alone.
InputTable PeriodicGenerator::WithSpans(const InputTable* t, const std::string& name, int period) const
{
    std::vector<std::string> rows, columns, texts;
    if (t != nullptr)
    {
        rows = t->Rows();
        columns = t->Columns();
        texts = t->Texts();
    }
    // New cells wait here by row and column index, because the width of the table is known only
    // after the last name has been added.
    std::map<std::pair<std::size_t, std::size_t>, float> added;
    // Finds a name or appends it and returns its index. Rows pass their texts along so that the
    // two lists keep the same length; columns have none and pass null.
    const auto at = [](std::vector<std::string>& names, const std::string& n, std::vector<std::string>* texts,
                       const std::string& text)
    {
        const auto it = std::find(names.begin(), names.end(), n);
        if (it != names.end())
            return static_cast<std::size_t>(it - names.begin());
        names.push_back(n);
        if (texts != nullptr)
            texts->push_back(text);
        return names.size() - 1;
    };
    for (const PeriodSpan& span : m_spans)
    {
        if (span.specs.empty() || !span.periods[static_cast<std::size_t>(period)])
            continue;
        if (name == "GROUPS")
        {
            const std::size_t r = at(rows, span.name, &texts, span.text);
            for (const std::string& member : span.members)
                added[{r, at(columns, member, nullptr, "")}] = 1;
        }
        else
        {
            const std::size_t c = at(columns, span.name, nullptr, "");
            for (const auto& [row, value] : span.specs)
                added[{at(rows, row, &texts, ""), c}] = static_cast<float>(value);
        }
    }
    // Existing names stay in front, so old indices still hold and only the row width changes. When
    // a 2 by 3 table gains one column, cell (1, 2) moves from place 1 * 3 + 2 = 5 to 1 * 4 + 2 =
    // 6.
    std::vector<float> values(rows.size() * columns.size(), InputTable::kMissing);
    if (t != nullptr)
        for (int r = 0; r < t->RowCount(); ++r)
            for (int c = 0; c < t->ColumnCount(); ++c)
                values[static_cast<std::size_t>(r) * columns.size() + static_cast<std::size_t>(c)] =
                    t->Values()[static_cast<std::size_t>(r) * t->Columns().size() + static_cast<std::size_t>(c)];
    // Written after the copied cells, so a span's value replaces one the table already had.
    for (const auto& [cell, value] : added)
        values[cell.first * columns.size() + cell.second] = value;
    return InputTable(name, std::move(rows), std::move(columns), std::move(texts), std::move(values));
}

// Replaces the daily specification rows a span got in each of its periods by one row over the
// whole span, each period weighted by its length. With periods of 10 and 20 days, a coefficient of
// 0.5 in both becomes 5 and 10 in the span's row, and a right-hand side of 3 in both becomes 30 +
// 60 = 90. The periods' parts must all be joined before, as the rows are found by name.
void PeriodicGenerator::CombineSpans()
{
    LpMatrix& m = m_model->matrix;
    struct Into
    {
        int row;
        double factor;
    };
    std::unordered_map<int, Into> into; // a period's row -> the span's row
    for (const PeriodSpan& span : m_spans)
        for (const auto& [spec, value] : span.specs)
        {
            const std::string name = spec + span.name;
            int total = -1;
            for (std::size_t p = 0; p < m_periods.size(); ++p)
            {
                if (!span.periods[p])
                    continue;
                const int r = m.FindRow(name + m_periods[p].code);
                if (r < 0)
                    continue; // not generated: the period's generation said why
                // The span's row is made at the first period that has the specification and takes
                // that row's type. This has to come before the period's row is set to 'N' below.
                if (total < 0)
                {
                    m.SetOrigin("PBLNSPEC", spec, span.name);
                    total = m.AddRow(name, m.Row(r).type);
                }
                into[r] = {total, m_periods[p].length};
                m.Row(total).rhs += m.Row(r).rhs * m_periods[p].length;
                // Taken after AddRow, because adding a row may move the others and leave an older
                // reference dangling. The period's row stays in the matrix as a free one, so the
                // indices recorded for it still hold.
                LpRow& free = m.Row(r);
                free.type = 'N';
                free.rhs = 0;
                free.hasRange = false;
                free.range = 0;
            }
        }
    if (into.empty())
        return;
    // Gathered first and added afterwards: adding while walking a column's entries would change
    // the list being walked.
    std::vector<std::tuple<int, int, double>> entries;
    for (int j = 0; j < m.ColumnCount(); ++j)
        for (const auto& [row, value] : m.Column(j).entries)
            if (const auto it = into.find(row); it != into.end())
                entries.emplace_back(j, it->second.row, value * it->second.factor);
    for (const auto& [column, row, value] : entries)
        m.Add(column, row, value);
    // Recursed coefficients of the period rows are the span row's too.
    std::vector<RecursedCoefficient>& recursed = m_model->recursion.coefficients;
    // The count is fixed before the loop so that the copies appended are not visited themselves.
    // Each is copied out before push_back, which may move the list.
    const std::size_t count = recursed.size();
    for (std::size_t k = 0; k < count; ++k)
        if (const auto it = into.find(recursed[k].row); it != into.end())
        {
            RecursedCoefficient c = recursed[k];
            c.row = it->second.row;
            c.factor *= it->second.factor;
            recursed.push_back(c);
        }
}

// Splits a column header into keyword and period. Gives the period's index with the keyword in
// `base`, -1 for a plain column with `base` untouched, and -2 for a keyword followed by a
// character that is no period. In BUY with periods 1 to 3, "MAX2" gives 1 and "MAX", "MIN:3" gives
// 2 and "MIN", "MAX9" gives -2, and "COST" gives -1 because "COS" is no keyword.
int PeriodicGenerator::HeaderPeriod(const std::string& table, const std::string& header, std::string& base)
{
    // An eight-character name that ends in no period code falls through and is looked at as a
    // keyword column next.
    if (HasPeriodMatrixNames(table) && header.size() == kMatrixName)
    {
        const int p = PeriodOf(header.back());
        if (p >= 0)
        {
            base = header.substr(0, kMatrixName - 1);
            return p;
        }
    }
    const PeriodColumns* columns = FindPeriodColumns(table);
    if (columns == nullptr || header.size() < 2)
        return -1;
    // The header less its code (and a colon before it), compared in place.
    std::string_view stem(header.data(), header.size() - 1);
    if (stem.size() >= 2 && stem.back() == ':')
        stem.remove_suffix(1);
    if (std::find(columns->bases.begin(), columns->bases.end(), stem) == columns->bases.end())
        return -1;
    base.assign(stem);
    const int p = PeriodOf(header.back());
    // The same header is met again in each period's view and in CheckUnknownColumns; the set keeps
    // the message to one.
    if (p < 0 && m_reportedHeaders.insert(table + "." + header).second)
        Error("the column names no period of table PERIODS", table, "", header);
    return p < 0 ? -2 : p;
}

// Builds the table one period sees, with the period codes gone from its names. It first notes, for
// each row and column of the view, where the period's own and the plain version stand in `t`, then
// picks each cell from up to four sources. In period 1, columns MAX and MAX1 become a single MAX.
// What belongs to other periods is left out.
InputTable PeriodicGenerator::MakeView(const InputTable& t, int period)
{
    const std::string& name = t.Name();
    // Each column of the view with its period column and its plain column.
    std::vector<std::string> columns;
    // Column indices into `t`, the period's own first and the plain one second, with -1 where
    // there is none. rowSources is laid out the same way.
    std::vector<std::pair<int, int>> columnSources;
    const auto columnAt = [&](const std::string& c)
    {
        const auto it = std::find(columns.begin(), columns.end(), c);
        if (it != columns.end())
            return static_cast<std::size_t>(it - columns.begin());
        columns.push_back(c);
        columnSources.emplace_back(-1, -1);
        return columns.size() - 1;
    };
    for (int c = 0; c < t.ColumnCount(); ++c)
    {
        std::string base;
        const int p = HeaderPeriod(name, t.Column(c), base);
        // Columns of another period, and those whose period is unknown (-2), match neither branch
        // and do not reach the view.
        if (p == -1)
            columnSources[columnAt(t.Column(c))].second = c;
        else if (p == period)
            columnSources[columnAt(base)].first = c;
    }
    // Each row of the view with its period row and its plain row.
    std::vector<std::string> rows, texts;
    std::vector<std::pair<int, int>> rowSources;
    std::unordered_map<std::string, std::size_t> rowIndex;
    const auto rowAt = [&](const std::string& r, const std::string& text)
    {
        if (const auto it = rowIndex.find(r); it != rowIndex.end())
            return it->second;
        rows.push_back(r);
        texts.push_back(text);
        rowSources.emplace_back(-1, -1);
        rowIndex.emplace(r, rows.size() - 1);
        return rows.size() - 1;
    };
    const bool periodRows = HasPeriodRows(name), matrixNames = HasPeriodMatrixNames(name),
               optionalPeriodRows = HasOptionalPeriodRows(name);
    // The qualities of the model (its components' and its start estimates'):
    // a specification of a quality whose name ends in a period code (RO2,
    // T95) is that quality's, not a period's.
    std::set<std::string> qualities;
    // Fetched for BLNSPEC alone. With a quality RO2 in the model, row "XRO2" is the limit of RO2
    // in each period and not the limit of RO in period 2.
    if (name == "BLNSPEC")
        for (const auto& [source, pseudo] : {std::pair{"BLNALL", true}, std::pair{"PGUESS", false}})
            if (const InputTable* q = ReadAsIs(source, pseudo))
                qualities.insert(q->Columns().begin(), q->Columns().end());
    for (int r = 0; r < t.RowCount(); ++r)
    {
        const std::string& key = t.Row(r);
        // A specification of one period: N or X, the quality and the
        // period's code (NRON2: the octane minimum of period 2).
        if (name == "BLNSPEC" && key.size() >= 3 && (key[0] == 'N' || key[0] == 'X') && !IsBlendAttributeRow(key) &&
            qualities.count(key.substr(1)) == 0)
        {
            if (const int p = PeriodOf(key.back()); p >= 0)
            {
                if (p == period)
                    rowSources[rowAt(key.substr(0, key.size() - 1), t.Text(r))].first = r;
                continue;
            }
            // A quality of the model and one character more (XSUL9): a
            // period's specification whose period the model lacks.
            if (qualities.count(key.substr(1, key.size() - 2)) != 0)
            {
                // Each period's view passes over this row again, so it is reported with the first
                // one alone.
                if (period == 0)
                    Error("the row's last character names no period of table PERIODS", name, key);
                continue;
            }
        }
        // The key length at which the last character may be a period: 4 for streams, 8 for matrix
        // names, and 0 for tables whose rows carry none.
        const std::size_t periodLength = periodRows || optionalPeriodRows ? 4 : (matrixNames ? kMatrixName : 0);
        if (periodLength != 0 && key.size() == periodLength)
        {
            const int p = PeriodOf(key.back());
            // Where the code is optional, a key that ends in no period goes on as a plain row.
            if (p < 0 && periodRows)
            {
                // The component qualities are the planner's BLNPROP.
                if (period == 0)
                    Error("the row's fourth character names no period of table PERIODS",
                          name == "BLNALL" ? "BLNPROP" : name, key);
                continue;
            }
            if (p >= 0)
            {
                if (p == period)
                    rowSources[rowAt(key.substr(0, periodLength - 1), t.Text(r))].first = r;
                continue;
            }
        }
        // The plain row's text wins over that of the period's row, whichever comes first in the
        // table.
        const std::size_t at = rowAt(key, t.Text(r));
        rowSources[at].second = r;
        texts[at] = t.Text(r);
    }
    // Each cell the first of the period's row and column, the period's row
    // and the plain column, the plain row and the period's column, the plain
    // row and column that holds a value (the cells read in place).
    const std::vector<float>& cells = t.Values();
    const std::size_t width = static_cast<std::size_t>(t.ColumnCount());
    const auto cell = [&](int r, int c)
    {
        return r >= 0 && c >= 0 ? cells[static_cast<std::size_t>(r) * width + static_cast<std::size_t>(c)]
                                : InputTable::kMissing;
    };
    std::vector<float> values(rows.size() * columns.size(), InputTable::kMissing);
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        // For example, in period 2 a BUY row ABC2 holds MAX 50 and row ABC holds MAX2 40. The
        // first source, ABC2 with MAX2, is missing, so the second, ABC2 with MAX, gives 50: the
        // period's row goes before the period's column.
        const auto [pr, rr] = rowSources[r];
        float* out = values.data() + r * columns.size();
        for (std::size_t c = 0; c < columns.size(); ++c)
        {
            const auto [pc, cc] = columnSources[c];
            for (const float v : {cell(pr, pc), cell(pr, cc), cell(rr, pc), cell(rr, cc)})
                if (v != InputTable::kMissing)
                {
                    out[c] = v;
                    break;
                }
        }
    }
    return InputTable(name, std::move(rows), std::move(columns), std::move(texts), std::move(values));
}

// Returns the table as the given period sees it, made on first request and then kept, so repeated
// calls give the same pointer. That also matters to CheckUnknownColumns, which asks these very
// views which of their columns were read. Null means there is no such table and no span that would
// make one.
const InputTable* PeriodicGenerator::PeriodTable(const std::string& name, bool pseudo, int period)
{
    std::vector<const InputTable*>& views = m_viewIndex[name];
    views.resize(m_periods.size(), nullptr);
    if (views[static_cast<std::size_t>(period)] != nullptr)
        return views[static_cast<std::size_t>(period)];
    const InputTable* t = ReadAsIs(name, pseudo);
    // Comes before the null test, since a model without a GROUPS or BLNSPEC table still needs one
    // in a period with spans.
    if ((name == "GROUPS" || name == "BLNSPEC") && SpansIn(period))
    {
        // BLNSPEC is first reduced to the period, so that the spans' limits are laid over the
        // period's own. GROUPS has nothing per period and is extended as read.
        const InputTable own = name == "BLNSPEC" && t != nullptr ? MakeView(*t, period) : InputTable();
        m_views.push_back(WithSpans(name == "BLNSPEC" && t != nullptr ? &own : t, name, period));
        views[static_cast<std::size_t>(period)] = &m_views.back();
        return &m_views.back();
    }
    if (t == nullptr)
        return nullptr;
    if (!HasPeriodRows(name) && !HasPeriodMatrixNames(name) && !HasOptionalPeriodRows(name) &&
        FindPeriodColumns(name) == nullptr && name != "BLNSPEC")
    {
        // A table with nothing of its own per period (the submodel tables):
        // every period reads it as it is.
        views[static_cast<std::size_t>(period)] = t;
        return t;
    }
    m_views.push_back(MakeView(*t, period));
    views[static_cast<std::size_t>(period)] = &m_views.back();
    return &m_views.back();
}

// Adds one generated period to the whole model. The money row is an equality that makes the
// carrier column equal to the period's total, and the carrier enters the objective, row 0, at the
// present-value factor: 5 a day over 10 days is 50, and at a factor of 0.9 it counts 45. The calls
// must run in period order with none left out, because m_moneyRows is indexed by period.
void PeriodicGenerator::Join(const GeneratedModel& part, int period)
{
    const ModelPeriod& mp = m_periods[static_cast<std::size_t>(period)];
    const std::string code(1, mp.code);
    LpMatrix& m = m_model->matrix;
    const LpMatrix& pm = part.matrix;
    // The period's money: LEN x each column's daily value, carried into the
    // objective by the money column at the period's present-value factor.
    m.SetOrigin("PERIODS", code, "LEN");
    const int money = m.AddRow("OBJFN00" + code, 'E');
    const int carrier = m.AddColumn("OBJFN00" + code);
    // The period's money may be a loss, so the carrier must be able to go below zero.
    m.Column(carrier).lower = -kInfinity;
    m.Set(carrier, 0, mp.presentValue);
    m.Set(carrier, money, -1);
    m_moneyRows.push_back(money);

    // Filled by JoinMatrix and passed on to JoinDescriptions, which therefore has to come second.
    std::vector<int> rows, columns;
    JoinMatrix(pm, m, code, money, mp.length, mp.mip, rows, columns);

    // What the listings, the table cache and the flowsheet describe.
    GeneratedModel& g = *m_model;
    // Keeps the order in which names first appear over the periods and adds none twice.
    const auto addNew = [](std::vector<std::string>& to, const std::vector<std::string>& from)
    {
        for (const std::string& s : from)
            if (std::find(to.begin(), to.end(), s) == to.end())
                to.push_back(s);
    };
    // These descriptions are taken from the first period alone; the later ones add just their new
    // streams, utilities and units.
    if (period == 0)
    {
        g.otherBasisStreams = part.otherBasisStreams;
        g.vtw = part.vtw;
        g.vtwSetting = part.vtwSetting;
        g.volumeBasis = part.volumeBasis;
        g.groups = part.groups;
        g.derivedQualities = part.derivedQualities;
    }
    addNew(g.streams, part.streams);
    addNew(g.utilities, part.utilities);
    addNew(g.units, part.units);
    // Pools from this index on are the ones this period adds, which is how a period without
    // recursion can hold its own and leave earlier ones alone.
    const std::size_t poolsBefore = g.recursion.pools.size();
    JoinDescriptions(part, g, rows, columns, code, mp.mip);
    // A period that does not recurse keeps its pools' estimates.
    if (!mp.recurse)
        for (std::size_t k = poolsBefore; k < g.recursion.pools.size(); ++k)
            g.recursion.pools[k].held = true;
}

// Ties a component's share in a blend together over the periods of a PSPAN row. Each recipe gets
// one column "Y" + row name for the recipe and one share row per period, whose coefficients Apply
// fills in from the estimates. The component and blend volume columns are found by name, so the
// periods must be joined before.
void PeriodicGenerator::GenerateSpanRecipes()
{
    const InputTable* pspan = ReadAsIs("PSPAN", false);
    if (pspan == nullptr || pspan->RowCount() == 0)
        return;
    const std::vector<int> periodOf = ColumnPeriods(*pspan);
    // Stands when table RECURSE gives no XPENALTY.
    double penalty = 100;
    if (const InputTable* recurse = ReadAsIs("RECURSE", true); recurse != nullptr && recurse->ColumnCount() > 0)
        recurse->Get("XPENALTY", recurse->Column(0), penalty);
    LpMatrix& m = m_model->matrix;
    int total = -1;                             // XPSPAN, made with the first recipe that may be broken
    std::map<std::string, std::string> covered; // component + blend -> the period codes of its spans so far
    for (int r = 0; r < pspan->RowCount(); ++r)
    {
        const std::string& row = pspan->Row(r);
        // "ABCXYZ1" is component ABC in blend XYZ, span 1. The seventh character lets the same
        // pair have several spans; the map above is keyed by the first six, so those spans are
        // checked against each other for shared periods.
        if (row.size() != 6 && row.size() != 7)
        {
            Error("a recipe span is a component and a blend (three characters each), and a span letter", "PSPAN", row);
            continue;
        }
        SpanRecipe recipe;
        recipe.name = row;
        recipe.component = row.substr(0, 3);
        recipe.blend = row.substr(3, 3);
        for (int c = 0; c < pspan->ColumnCount(); ++c)
            if (periodOf[static_cast<std::size_t>(c)] >= 0 && pspan->Has(r, c) && pspan->Value(r, c) != 0)
                recipe.periods += m_periods[static_cast<std::size_t>(periodOf[static_cast<std::size_t>(c)])].code;
        // The table's columns may come in another order than PERIODS. After the sort, periods[0]
        // is the earliest, and the lists filled below follow the same order.
        std::sort(recipe.periods.begin(), recipe.periods.end(),
                  [&](char a, char b) { return PeriodOf(a) < PeriodOf(b); });
        std::string& taken = covered[row.substr(0, 6)];
        bool ok = true;
        for (const char p : recipe.periods)
        {
            if (taken.find(p) != std::string::npos)
            {
                Error("the period is in another span of the same component and blend", "PSPAN", row, std::string(1, p));
                ok = false;
            }
            const std::string code(1, p);
            // Both columns must exist in each of the periods, as their indices are used below
            // without a further test.
            if (m.FindColumn("B" + recipe.component + recipe.blend + code) < 0 ||
                m.FindColumn("BVBL" + recipe.blend + code) < 0)
            {
                Error("the component is not blended into a specification blend of that name in period " + code, "PSPAN",
                      row, code);
                ok = false;
            }
        }
        if (!ok)
            continue;
        // Taken only when the row passed its checks, so a refused row does not block its periods
        // for a later one.
        taken += recipe.periods;
        if (recipe.periods.size() < 2)
        {
            m_issues->push_back({false, "a span of fewer than two periods holds no recipe", "PSPAN", row, ""});
            continue;
        }
        // The estimates of the last pass, else an even share of the blend's
        // components and a volume of one a day.
        std::size_t components = 1;
        // Blends of the joined model carry the period's code, so the recipe's first period is
        // looked up. With four components the starting share is 1 / 4 = 0.25; a blend not found,
        // or one without components, leaves the count at 1 and avoids a division by zero.
        if (const auto b = std::find_if(m_model->blends.begin(), m_model->blends.end(),
                                        [&](const Blend& x) { return x.name == recipe.blend + recipe.periods[0]; });
            b != m_model->blends.end() && !b->components.empty())
            components = b->components.size();
        recipe.estimate = 1.0 / static_cast<double>(components);
        // Overwrites the value given only when the last pass left an estimate; otherwise the
        // caller's starting value stands.
        const auto stored = [&](const std::string& item, double& value)
        {
            if (m_state == nullptr)
                return;
            if (const auto it = m_state->estimates.find(RecursionState::Key(row, item)); it != m_state->estimates.end())
                value = it->second;
        };
        stored(SpanRecipe::ShareKey(), recipe.estimate);
        m.SetOrigin("PSPAN", row, "");
        recipe.errorColumn = m.AddColumn("Y" + row);
        // Volumes, rows and totals each get one item per period here, so all three stay parallel
        // to recipe.periods.
        for (const char p : recipe.periods)
        {
            const std::string code(1, p);
            double volume = 1;
            stored(SpanRecipe::VolumeKey(p), volume);
            recipe.volumes.push_back(volume);
            m.SetOrigin("PSPAN", row, code);
            const int share = m.AddRow("Y" + recipe.component + recipe.blend + code, 'E');
            recipe.rows.push_back(share);
            recipe.totals.push_back(m.FindColumn("BVBL" + recipe.blend + code));
            m.Set(m.FindColumn("B" + recipe.component + recipe.blend + code), share, 1.0);
            // With a penalty of 0 or less no deviation columns are made, and the share rows then
            // hold exactly.
            if (penalty > 0)
            {
                // One row and one paying column serve the recipes together. XPSPAN sets the column
                // equal to the deviations times their period lengths: 2 a day above the recipe for
                // 10 days is 20, which at a penalty of 100 costs 2000 in the objective. Afterwards
                // the origin is set back to the PSPAN row for the columns that follow.
                if (total < 0)
                {
                    m.SetOrigin("RECURSE", "XPENALTY", "");
                    total = m.AddRow("XPSPAN", 'E');
                    const int paid = m.AddColumn("XPENALTY");
                    m.Set(paid, 0, -penalty);
                    m.Set(paid, total, -1.0);
                    m_model->penalties.push_back({paid, penalty});
                    m.SetOrigin("PSPAN", row, code);
                }
                // What lies above and below the recipe, a day, pays at the
                // period's length.
                const double length = m_periods[static_cast<std::size_t>(PeriodOf(p))].length;
                const int above = m.AddColumn("H" + recipe.component + recipe.blend + code);
                const int below = m.AddColumn("L" + recipe.component + recipe.blend + code);
                // In the share row the column above takes up a surplus of the component and the
                // one below fills a shortfall. Both enter XPSPAN with a positive coefficient, so
                // either direction is paid for.
                m.Set(above, share, -1.0);
                m.Set(below, share, 1.0);
                m.Set(above, total, length);
                m.Set(below, total, length);
            }
        }
        m_model->recursion.spanRecipes.push_back(std::move(recipe));
    }
    for (const SpanRecipe& recipe : m_model->recursion.spanRecipes)
        recipe.Apply(m);
}

// Links the periods through the stocks of table PINV. Each stream's row gives limits and targets
// per period, and AddStockColumns turns them into columns on the stream's balances. Rows that name
// a product group wait until the end, because they are built from the finished inventories of
// their members.
void PeriodicGenerator::GenerateInventories()
{
    const InputTable* pinv = ReadAsIs("PINV", false);
    if (pinv == nullptr)
        return;
    LpMatrix& m = m_model->matrix;
    const InputTable* setup = ReadAsIs("SETUP", true);
    // A VTW value in table SETUP replaces the one taken from the first period, for streams that
    // have no factor of their own.
    double vtwSetting = m_model->vtwSetting;
    if (setup != nullptr && setup->ColumnCount() > 0)
    {
        const int r = setup->FindRow("VTW");
        if (setup->Has(r, 0))
            vtwSetting = setup->Value(r, 0);
    }
    const int open = pinv->FindColumn("OPEN"), vol = pinv->FindColumn("VOL");
    std::vector<int> groupRows;
    std::map<std::string, bool> onVolume; // each stream inventory's row basis
    for (int r = 0; r < pinv->RowCount(); ++r)
    {
        const std::string& row = pinv->Row(r);
        // The first three characters name the stream or group; the full row name is kept for the
        // lookup in the view and for messages.
        const std::string tag = row.substr(0, 3);
        const bool stream = std::find(m_model->streams.begin(), m_model->streams.end(), tag) != m_model->streams.end();
        if (!stream)
        {
            if (m_model->FindGroup(tag) != nullptr)
                groupRows.push_back(r);
            else
                Error("the inventory names no stream or product group of the model", "PINV", row);
            continue;
        }
        const bool rowOnVolume = pinv->Has(r, vol) || m_model->volumeBasis;
        // Noted before the checks below, so that a group can tell a member without an inventory
        // from one whose inventory was refused and already reported.
        onVolume[tag] = rowOnVolume;
        const bool streamOnWeight = m_model->WeightBalanced(tag);
        const auto known = m_model->vtw.find(tag);
        const double v = known != m_model->vtw.end() ? known->second : vtwSetting;
        // Balance units per unit of the row (the IEXC and IDEF columns count
        // in the stream's balance; OPEN, MIN, MAX and TARG in the row's).
        double f = 1;
        // With a factor of 0.8, a row in volume on a weight balance gives f = 0.8, and a row in
        // weight on a volume balance gives 1 / 0.8 = 1.25. When both are on the same basis f stays
        // 1, and the test for 0 keeps the division out.
        if (rowOnVolume && streamOnWeight)
            f = v;
        else if (!rowOnVolume && !streamOnWeight && v != 0)
            f = 1 / v;
        const double opening = pinv->Has(r, open) ? pinv->Value(r, open) : 0;
        Inventory inventory;
        inventory.stream = tag;
        inventory.text = pinv->Text(r);
        inventory.opening = opening;
        inventory.unitsPerRow = f;
        std::vector<StockPeriod> stock;
        for (std::size_t p = 0; p < m_periods.size(); ++p)
        {
            const ModelPeriod& mp = m_periods[p];
            const std::string code(1, mp.code);
            // PINV may have columns per period but no rows per period, so the view holds the row
            // under the same name.
            const InputTable* view = PeriodTable("PINV", false, static_cast<int>(p));
            const int vr = view->FindRow(row);
            const auto cell = [&](const char* column, double fallback)
            {
                const int k = view->FindColumn(column);
                return view->Has(vr, k) ? view->Value(vr, k) : fallback;
            };
            StockPeriod s;
            s.min = cell("MIN", 0);
            s.max = cell("MAX", kInfinity);
            // Without a target the stock aims at its minimum, which is itself 0 when not given.
            s.target = cell("TARG", s.min);
            // FIX: the period's closing stock, its minimum, maximum and target.
            if (const int fix = view->FindColumn("FIX"); view->Has(vr, fix))
                s.min = s.max = s.target = view->Value(vr, fix);
            s.penalty = cell("PCOST", 0);
            s.holding = cell("HCOST", 0);
            s.penaliseExcess = ExcessPenalised(*pinv, r);
            // A period that fails this test or has no balance is skipped, and the fault names the
            // period's own column when there is one.
            if (const StockBoundsFault fault = CheckStockBounds(s, code); fault.column != nullptr)
            {
                Error(fault.text, "PINV", row, PeriodColumn(*pinv, fault.column, code));
                continue;
            }
            // The balance name is four letters, the stream's three and the period code, which
            // makes eight: stream ABC in period 2 on a weight balance is "WBALABC2".
            s.balance = m.FindRow((streamOnWeight ? "WBAL" : "VBAL") + tag + code);
            if (s.balance < 0)
            {
                Error("the inventory's stream has no balance in period " + code, "PINV", row);
                continue;
            }
            s.excess = "IEXC" + tag + code;
            s.deficit = "IDEF" + tag + code;
            s.money = m_moneyRows[p];
            s.length = mp.length;
            inventory.targets.push_back(s.target);
            inventory.minimums.push_back(s.min);
            inventory.maximums.push_back(s.max);
            stock.push_back(std::move(s));
        }
        m.SetOrigin("PINV", row, "TARG");
        AddStockColumns(m, opening, f, stock);
        // Recorded only when no period was skipped. GenerateGroupInventory reads targets by period
        // index, and a shorter list would put values under the wrong period or run past the end.
        if (inventory.targets.size() == m_periods.size())
            m_model->inventories.push_back(std::move(inventory));
    }
    for (const int r : groupRows)
        GenerateGroupInventory(*pinv, r, pinv->Has(r, vol) || m_model->volumeBasis, onVolume);
}

// Limits the joint stock of a product group through its members' excess and deficit columns. The
// caller has checked that the group exists, and the members' inventories must be complete, as
// pointers to them are kept here.
void PeriodicGenerator::GenerateGroupInventory(const InputTable& pinv, int r, bool rowOnVolume,
                                               const std::map<std::string, bool>& onVolume)
{
    LpMatrix& m = m_model->matrix;
    const std::string& row = pinv.Row(r);
    const ProductGroup& group = *m_model->FindGroup(row.substr(0, 3));
    // The group's stock is the sum of its members' closing stocks, each in
    // its own row's units: every member needs an inventory on the group's basis.
    std::vector<const Inventory*> members;
    for (const std::string& name : group.members)
    {
        const auto it = std::find_if(m_model->inventories.begin(), m_model->inventories.end(),
                                     [&](const Inventory& i) { return i.stream == name; });
        // A member known in onVolume but without an inventory was already reported with its own
        // row, so the group is given up without a second message.
        if (it == m_model->inventories.end())
        {
            if (onVolume.count(name) == 0)
                Error("the group member has no inventory of its own", "PINV", row, name);
            return;
        }
        // Stocks in weight and in volume cannot be summed into one row, and the targets here are
        // added without conversion.
        if (onVolume.at(name) != rowOnVolume)
        {
            Error("the group member's inventory is kept on another basis than the group's", "PINV", row, name);
            return;
        }
        members.push_back(&*it);
    }
    if (members.empty())
    {
        Error("the product group has no members to hold stock", "PINV", row);
        return;
    }
    for (std::size_t p = 0; p < m_periods.size(); ++p)
    {
        const std::string code(1, m_periods[p].code);
        const InputTable* view = PeriodTable("PINV", false, static_cast<int>(p));
        const int vr = view->FindRow(row);
        const auto given = [&](const char* column) { return view->Has(vr, view->FindColumn(column)); };
        const auto cell = [&](const char* column, double fallback)
        { return given(column) ? view->Value(vr, view->FindColumn(column)) : fallback; };
        double min = cell("MIN", 0), max = cell("MAX", kInfinity), target = cell("TARG", min);
        if (given("FIX"))
            min = max = target = cell("FIX", 0);
        StockPeriod bounds;
        bounds.min = min;
        bounds.max = max;
        bounds.target = target;
        if (const StockBoundsFault fault = CheckStockBounds(bounds, code); fault.column != nullptr)
        {
            Error(fault.text, "PINV", row, PeriodColumn(pinv, fault.column, code));
            continue;
        }
        m.SetOrigin("PINV", row, "TARG");
        // Each member's closing stock is its target plus its excess less its
        // deficit (those two in its balance's units).
        double targets = 0;
        // Adds the members' closing stock to a row. The fixed part, the sum of their targets, goes
        // to the right-hand side: with targets of 30 and 20 and a group minimum of 60, the
        // excesses less the deficits must reach 60 - 50 = 10.
        const auto addMembers = [&](int to)
        {
            for (const Inventory* i : members)
            {
                const std::string name = i->stream + code;
                // The columns count in balance units and the group in row units, hence the
                // division: at 0.8 balance units per row unit the coefficient is 1.25.
                m.Set(m.FindColumn("IEXC" + name), to, 1 / i->unitsPerRow);
                m.Set(m.FindColumn("IDEF" + name), to, -1 / i->unitsPerRow);
            }
            m.Row(to).rhs -= targets;
        };
        // Must come before the first call of addMembers, which reads the sum by reference.
        for (const Inventory* i : members)
            targets += i->targets[p];
        if (given("MIN"))
        {
            const int least = m.AddRow("NINV" + group.name + code, 'G');
            m.Row(least).rhs = min;
            addMembers(least);
        }
        // Without an upper limit there is nothing to hold the stock to, so no row is made.
        if (max < kInfinity)
        {
            const int most = m.AddRow("XINV" + group.name + code, 'L');
            m.Row(most).rhs = max;
            addMembers(most);
        }
        if (given("TARG"))
        {
            // The members' stock = the group's target + IEXC - IDEF, with the
            // deficit's penalty in the period's money.
            const int aim = m.AddRow("EINV" + group.name + code, 'E');
            m.Row(aim).rhs = target;
            addMembers(aim);
            const int excess = m.AddColumn("IEXC" + group.name + code),
                      deficit = m.AddColumn("IDEF" + group.name + code);
            // The bounds keep the group between its limits: with a minimum of 10, a target of 30
            // and a maximum of 40, the excess goes up to 10 and the deficit up to 20. An unlimited
            // maximum is passed on as it is, so that nothing is subtracted from infinity.
            m.Column(excess).upper = max >= kInfinity ? kInfinity : max - target;
            m.Column(deficit).upper = target - min;
            m.Set(excess, aim, -1);
            m.Set(deficit, aim, 1);
            // Goes into the period's money row without the length: the shortfall of the closing
            // stock is charged once for the period and not per day.
            m.Add(deficit, m_moneyRows[p], -cell("PCOST", 0));
        }
    }
}

// Carries over the tables a period's generation made itself. Start estimates are gathered with the
// period's code on the row, so period 2's "ABC" becomes "ABC2" and does not collide with other
// periods. Of the other tables the first period's copy is kept, unless the model already has a
// table of that name.
void PeriodicGenerator::KeepMadeTables(const GeneratedModel& part, int period)
{
    const std::string code(1, m_periods[static_cast<std::size_t>(period)].code);
    for (const InputTable& t : part.tables)
    {
        if (t.Name() == "PGUESS")
        {
            // A stream's row is the period's (a continuation table's row
            // that names its period already stays as it is).
            for (int r = 0; r < t.RowCount(); ++r)
                for (int c = 0; c < t.ColumnCount(); ++c)
                    if (t.Has(r, c))
                        m_madeEstimates.push_back(
                            {t.Row(r).size() == 3 ? t.Row(r) + code : t.Row(r), t.Text(r), t.Column(c), t.Value(r, c)});
        }
        else if (m_asRead.count(t.Name()) == 0 && m_model->FindTable(t.Name()) == nullptr)
            m_model->tables.push_back(t);
    }
}

// Lays the gathered estimates over table PGUESS, or makes the table when none was read. It runs
// after the last period, so that the table is rebuilt once with the rows and columns of all of
// them.
void PeriodicGenerator::MergeMadeEstimates()
{
    if (m_madeEstimates.empty())
        return;
    // The estimates as read stay; each period's own rows hold what that
    // period's generation started from.
    InputTable* read = nullptr;
    for (InputTable& t : m_model->tables)
        if (t.Name() == "PGUESS")
            read = &t;
    std::vector<std::string> rows, columns, texts;
    std::map<std::string, std::size_t> rowOf, columnOf;
    // The index is the list's length before the name is appended, and emplace refuses a known
    // name, so the map and the lists agree and the first text of a row is kept.
    const auto addRow = [&](const std::string& row, const std::string& text)
    {
        if (rowOf.emplace(row, rows.size()).second)
        {
            rows.push_back(row);
            texts.push_back(text);
        }
    };
    const auto addColumn = [&](const std::string& column)
    {
        if (columnOf.emplace(column, columns.size()).second)
            columns.push_back(column);
    };
    if (read != nullptr)
    {
        for (int r = 0; r < read->RowCount(); ++r)
            addRow(read->Row(r), read->Text(r));
        for (int c = 0; c < read->ColumnCount(); ++c)
            addColumn(read->Column(c));
    }
    for (const MadeEstimate& e : m_madeEstimates)
    {
        addRow(e.row, e.text);
        addColumn(e.quality);
    }
    std::vector<float> values(rows.size() * columns.size(), InputTable::kMissing);
    if (read != nullptr)
        for (int r = 0; r < read->RowCount(); ++r)
            for (int c = 0; c < read->ColumnCount(); ++c)
                if (read->Has(r, c))
                    values[rowOf[read->Row(r)] * columns.size() + columnOf[read->Column(c)]] =
                        static_cast<float>(read->Value(r, c));
    // Written after the values that were read, so an estimate a period started from replaces the
    // typed one in the same cell.
    for (const MadeEstimate& e : m_madeEstimates)
        values[rowOf[e.row] * columns.size() + columnOf[e.quality]] = static_cast<float>(e.value);
    InputTable merged("PGUESS", rows, columns, texts, values);
    // Assigned in place, so the pointer m_asRead holds to PGUESS still leads to the merged table
    // when CheckUnknownColumns uses it.
    if (read != nullptr)
        *read = std::move(merged);
    else
        m_model->tables.push_back(std::move(merged));
}

// Runs the whole generation, fills `model`, and adds what it finds to `issues`. On a stop or an
// input error the model may be left part-built and is not to be used.
int PeriodicGenerator::Generate(GeneratedModel& model, std::vector<EngineIssue>& issues)
{
    m_model = &model;
    m_issues = &issues;
    // Tables already in the model count as read, so the host is not asked for them.
    for (const InputTable& t : model.tables)
        m_asRead.emplace(t.Name(), &t);
    try
    {
        if (m_host.StopRequested())
            throw Stopped{};
        // The list has to be in place before ReadPeriods: ReadAsIs treats an unlisted name as a
        // table the model does not have.
        model.listedTables = GenerationKeeper::TableList(m_host, model);
        for (const std::string& name : model.listedTables)
            m_listed.insert(name);
        if (!ReadPeriods())
            return ENGINE_INPUT_ERROR;
        ReadSpans();
        // The codes, lengths, values and texts are copied in the same order, so one index fits all
        // four. ReadSpans comes before the loop because the first period's GROUPS and BLNSPEC
        // views already need the spans.
        for (const ModelPeriod& p : m_periods)
        {
            model.periodCodes += p.code;
            model.periodLengths.push_back(p.length);
            model.periodValues.push_back(p.presentValue);
            model.periodTexts.push_back(p.text);
        }
        bool failed = false;
        for (std::size_t p = 0; p < m_periods.size(); ++p)
        {
            GeneratedModel part;
            std::vector<EngineIssue> partIssues;
            RecursionState state;
            // Each period gets a state of its own, made for its code, as its generation uses names
            // without the code. It is a local that lives as long as the call that points to it.
            if (m_state != nullptr)
                state = RecursionStateWithSuffix(*m_state, m_periods[p].code);
            const int result = ModelGenerator(m_host, m_state != nullptr ? &state : nullptr, this, static_cast<int>(p))
                                   .Generate(part, partIssues);
            if (result == ENGINE_STOPPED)
                return result;
            // A fault of a table that every period reads is reported once.
            for (const EngineIssue& i : partIssues)
                if (std::none_of(issues.begin(), issues.end(),
                                 [&](const EngineIssue& k) {
                                     return std::tie(k.error, k.text, k.table, k.row, k.column) ==
                                            std::tie(i.error, i.text, i.table, i.row, i.column);
                                 }))
                    issues.push_back(i);
            // A failed period is not joined, but the others are still generated so that their
            // faults come out in the same run.
            if (result != ENGINE_OK)
            {
                failed = true;
                continue;
            }
            // Both steps read `part`, so they must come before it is moved into periodParts below.
            Join(part, static_cast<int>(p));
            KeepMadeTables(part, static_cast<int>(p));
            // The period's own model keeps what describes it: its tables are
            // the model's as read (the period's views end with this generation).
            std::vector<const InputTable*> asRead;
            for (const InputTable* t : part.sharedTables)
                if (const auto it = m_asRead.find(t->Name()); it != m_asRead.end())
                    asRead.push_back(it->second);
            part.sharedTables = std::move(asRead);
            model.periodParts.push_back(std::make_shared<GeneratedModel>(std::move(part)));
        }
        // What follows needs every period: m_moneyRows would be short or shifted by a missing one.
        if (failed)
            return ENGINE_INPUT_ERROR;
        // Estimates and span rows need just the joined periods. The removal of the spans from the
        // groups comes before the inventories, so that a PINV row naming a span is not taken for a
        // product group.
        MergeMadeEstimates();
        CombineSpans();
        // A span stood for a group in its periods' generation only: the
        // model's groups are its GROUPS rows.
        std::erase_if(model.groups,
                      [&](const ProductGroup& g) {
                          return std::any_of(m_spans.begin(), m_spans.end(),
                                             [&](const PeriodSpan& s) { return s.name == g.name; });
                      });
        // Inventories and recipes go before the column check, which reports what nobody has read;
        // asked earlier, it would report columns these two still have to read.
        GenerateInventories();
        GenerateSpanRecipes();
        CheckUnknownColumns();
        RefreshPoolEstimates(model);
    }
    catch (const Stopped&)
    {
        return ENGINE_STOPPED;
    }
    // Faults that did not stop the work, such as a period without a length, have their effect on
    // the result here.
    return GenerationResult(issues);
}

// Reports keyword columns that nothing read, and start estimates for qualities the model does not
// have. It must run after everything that reads tables, because it goes by which columns were
// asked for.
void PeriodicGenerator::CheckUnknownColumns()
{
    // A column of a table as read is read when a period's view of the table
    // read the column it became there (MAX2 the MAX of period 2's view).
    for (const InputTable& t : m_model->tables)
    {
        if (!HasKeywordColumns(t.Name()))
            continue;
        // Looked up without creating an entry: a table no period asked for has no views, and then
        // only direct reads of the table itself count.
        const auto views = m_viewIndex.find(t.Name());
        const auto read = [&](int c)
        {
            // Covers tables read without a view, and those whose views are the table itself.
            if (t.ColumnAsked(c))
                return true;
            std::string base;
            const int p = HeaderPeriod(t.Name(), t.Column(c), base);
            if (p == -2)
                return true; // named already: the header's period is no period of PERIODS
            if (views == m_viewIndex.end())
                return false;
            // A period's column is looked for under its keyword and in that period's view alone, a
            // plain column under its own name in each view. With periods 1 and 2, MAX2 counts as
            // read when the view at index 1 was asked for MAX.
            const std::string& name = p >= 0 ? base : t.Column(c);
            for (std::size_t k = 0; k < views->second.size(); ++k)
            {
                const InputTable* v = views->second[k];
                if (v == nullptr || (p >= 0 && static_cast<int>(k) != p))
                    continue;
                const auto at = std::find(v->Columns().begin(), v->Columns().end(), name);
                if (at != v->Columns().end() && v->ColumnAsked(static_cast<int>(at - v->Columns().begin())))
                    return true;
            }
            return false;
        };
        CheckKeywordColumns(t, m_model->periodCodes, read, *m_issues);
    }
    // A start estimate's column is a quality, as in a model without periods:
    // one that no pool of any period recurses and no component has starts
    // nothing.
    std::set<std::string> qualities = {"SPG"};
    // Collects the qualities from the joined pools of each period, so one that recurses in a
    // single period is enough to keep its column from being reported.
    for (const Pool& pool : m_model->recursion.pools)
        for (const PoolQuality& q : pool.qualities)
            qualities.insert(q.quality);
    if (const InputTable* blnall = ReadAsIs("BLNALL", true))
        qualities.insert(blnall->Columns().begin(), blnall->Columns().end());
    // Goes through the tables already read, so PGUESS is not fetched just for this check. The
    // finding is a notice and not an error.
    if (const auto pguess = m_asRead.find("PGUESS"); pguess != m_asRead.end() && pguess->second != nullptr)
        for (const std::string& column : pguess->second->Columns())
            if (!column.empty() && qualities.count(column) == 0)
                m_issues->push_back({false,
                                     "the column names no quality of the model (of BLNPROP or a pool's): its "
                                     "estimates are not read",
                                     "PGUESS", "", column});
}

} // namespace qengine
