/*
 * Fits a shortcut distillation model to the test runs in the TESTRUN table, and can also evaluate
 * a configured model for given stream and property tags. The fit reads TESTRUN into lists, narrows
 * the unit tables to the tested units and cuts, configures the model, adds the measurements,
 * solves the estimator and reports the fitted cut parameters. Its stages share the TestRuns lists,
 * the model and the crude TBP data, and each needs what the one before has left there. A stage
 * that returns false or null ends the fit, while a failure inside the solve is logged and the
 * report still runs. Results go to four output arrays and, when there is a writer, to the PrScd
 * tables.
 */
#include "nonlinear/scd/run/ScdCalibration.h"

#include "appcore/ResultTableWriter.h"
#include "model/settings/ModelSettingValues.h"
#include "nonlinear/solve/QlavOptionsFile.h"
#include "lib/nlmodel/QVTMgr.h"
#include "lib/scd/CrudeDistMdl.h"
#include "lib/slp/QLAV_Control.h"
#include "platform/os/NoFollowFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

namespace
{

// Marks an absent value, such as an unknown column or a stream that is no cut, and is also passed
// as the weight of some measurements. Readers compare against 1e29 instead of testing for
// equality, so a value narrowed to float is still recognised.
constexpr double kNone = 1e30;

// Gives an empty string when the text is too short, where substr alone would throw for a start
// past the end. Row and column names of differing length can therefore be cut up without a length
// check.
std::string Part(const std::string& s, std::size_t from, std::size_t count)
{
    return from < s.size() ? s.substr(from, count) : std::string();
}

bool StartsWith(const std::string& s, const char* prefix)
{
    // With start position 0, rfind tries a match at the front and nowhere else, so the rest of the
    // string is not searched.
    return s.rfind(prefix, 0) == 0;
}

bool Contains(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Gives no value for a negative row or column, for a cell the table does not find and for the
// missing marker. Indices from FindRow and FindColumn can thus be passed on unchecked: an absent
// WEIGHT row is -1, and value_or then supplies the default.
std::optional<double> Cell(const CTableFilTable& t, int row, int column)
{
    double v = 0;
    if (row < 0 || column < 0 || !t.FindCellAt(row, column, v) || v == static_cast<double>(CTableFilTable::kMissing))
        return std::nullopt;
    return v;
}

// The name for percentage i stands at index i - 1, which NumberQualities relies on when it turns a
// position into a quality number.
std::vector<std::string> PointNames()
{
    std::vector<std::string> names;
    for (int i = 1; i <= 99; ++i)
    {
        // Exactly room for the T, two digits and the terminating null, so the loop must not go
        // past 99.
        char name[4];
        std::snprintf(name, sizeof name, "T%02d", i);
        names.push_back(name);
    }
    return names;
}

// The percentage a column names: "T" and a decimal number of one or two
// digits from 1 to 99; -1 for anything else.
int PercentOf(const std::string& column)
{
    if (column.size() < 2 || column[0] != 'T' || !std::isdigit(static_cast<unsigned char>(column[1])))
        return -1;
    // The second digit is optional: T5 and T05 both give 5, T95 gives 95, and T00 fails the range
    // check and gives -1.
    int v = column[1] - '0';
    if (column.size() >= 3 && std::isdigit(static_cast<unsigned char>(column[2])))
        v = v * 10 + (column[2] - '0');
    return v >= 1 && v <= 99 ? v : -1;
}

// Searches linearly, because ReadTestRuns calls it while the list is still unsorted. The pointer
// refers to an entry the list owns and stays valid when the list grows, since the list holds its
// entries by pointer.
CQualityLimit* FindByName(CQualityLimitArray& list, const std::string& name)
{
    for (auto& l : list)
        if (l->m_strName == name)
            return l.get();
    return nullptr;
}

// The lists the test runs give (TESTRUN read row by row).
struct TestRuns
{
    CTableFilTable table;
    // Positions in the table, -1 when absent. MIX and YIELD are required, so both are valid once
    // ReadTestRuns has succeeded; the other three may stay -1.
    int mix = -1, yield = -1, weightColumn = -1, weightRow = -1, astmRow = -1;
    // One value for each TESTRUN column, in column order: the WEIGHT row's cell or 1, and the
    // ASTMTEST row's cell or 0.
    std::vector<double> columnWeights, astm;
    // Cut rows are kept by the first six characters of their names, units by the first three.
    // Units and crudes are listed once each, in the order in which they are met.
    std::vector<std::string> cutRows, units, crudes;
    // Charges hold percentages. FilterUnitTables takes entries out of the limits as it applies
    // them. The qualities are in name order from the end of ReadTestRuns, and later insertions
    // must keep that order.
    CQualityLimitArray charges, limits, qualities;
};

// Sorts the rows by their MIX cell: a row without one describes a cut, a row with one describes a
// crude of the charge. Fails with a message when the table is missing or empty, or when it has no
// MIX or YIELD column.
bool ReadTestRuns(const CScdServiceInput& in, TestRuns& t, std::string& message)
{
    if (!in.readTable("TESTRUN", t.table, true) || t.table.GetRowCount() == 0 || t.table.GetColumnCount() == 0)
    {
        message = " No TESTRUN Table";
        return false;
    }
    const CTableFilTable& tr = t.table;
    t.mix = tr.FindColumn("MIX");
    t.yield = tr.FindColumn("YIELD");
    if (t.mix < 0)
    {
        message = " Column MIX is missing in TESTRUN Table";
        return false;
    }
    if (t.yield < 0)
    {
        message = " Column YIELD is missing in TESTRUN Table";
        return false;
    }
    t.weightColumn = tr.FindColumn("WEIGHT");
    t.weightRow = tr.FindRow("WEIGHT");
    t.astmRow = tr.FindRow("ASTMTEST");
    for (int c = 0; c < tr.GetColumnCount(); ++c)
    {
        t.columnWeights.push_back(Cell(tr, t.weightRow, c).value_or(1.0));
        t.astm.push_back(Cell(tr, t.astmRow, c).value_or(0.0));
    }
    const std::vector<std::string> points = PointNames();
    for (int r = 0; r < tr.GetRowCount(); ++r)
    {
        // These two rows describe the columns and are no test data. An absent one is -1, which no
        // row number equals, so then nothing is skipped for it.
        if (r == t.weightRow || r == t.astmRow)
            continue;
        const std::string row = tr.m_arrRowNames[r].str();
        const std::string six = row.substr(0, 6);
        if (!Cell(tr, r, t.mix))
        {
            // A cut row: its limits and measured distillation points.
            t.cutRows.push_back(six);
            if (!Contains(t.units, row.substr(0, 3)))
                t.units.push_back(row.substr(0, 3));
            std::vector<std::string> measured;
            for (int c = 0; c < tr.GetColumnCount(); ++c)
            {
                const auto v = Cell(tr, r, c);
                const std::string column = tr.m_arrColumnNames[c].str();
                // Empty cells carry no measurement. YIELD is left out here because its quality
                // entry is made later, in AddCutRowMeasurement.
                if (!v || c == t.mix || c == t.yield || c == t.weightColumn)
                    continue;
                // These columns set a cut's parameters and are read from the table again in
                // SetCutParameter. They have to go before the MIN and MAX test below: TOPMIN also
                // has MIN at position 3 and would otherwise be listed as a table limit.
                if (column == "SITOP" || column == "SIBTM" || StartsWith(column, "ECP") || StartsWith(column, "TOP") ||
                    StartsWith(column, "BTM") || StartsWith(column, "INT"))
                    continue;
                // Characters 3 to 5 of the column name, so T10MIN is a limit on the cut and T10 a
                // measured point. The limit keeps the full column name, under which
                // FilterUnitTables looks for it in NCRDCUTS.
                const std::string tail = Part(column, 3, 3);
                if (tail == "MIN" || tail == "MAX")
                {
                    auto limit = std::make_unique<CQualityLimit>(column);
                    limit->m_strStream = six;
                    limit->m_dLimit = *v;
                    t.limits.push_back(std::move(limit));
                    continue;
                }
                const int percent = PercentOf(column);
                if (percent < 0)
                    continue;
                // The name joins the column and the cut part of the row: column T10 in row AT1KER
                // gives QT10KER. AddCutRowMeasurement builds its tags from the same pieces, which
                // is how it finds this entry again.
                const std::string name = "Q" + column + Part(row, 3, 3);
                CQualityLimit* entry = FindByName(t.qualities, name);
                if (entry == nullptr)
                {
                    t.qualities.push_back(std::make_unique<CQualityLimit>(name));
                    entry = t.qualities.back().get();
                    entry->m_strStream = "S" + six;
                    entry->m_strQuality = column;
                    entry->m_dTest = *v;
                }
                entry->m_nPercent = percent;
                measured.push_back(name);
            }
            // Percentages that were not measured get an entry too, without a test value.
            // WriteCutQualities needs an entry to match before it can write the calculated
            // temperature at that percentage.
            for (const std::string& point : points)
            {
                const std::string name = "Q" + point + Part(row, 3, 3);
                if (Contains(measured, name) || FindByName(t.qualities, name) != nullptr)
                    continue;
                auto entry = std::make_unique<CQualityLimit>(name);
                entry->m_strStream = "S" + six;
                entry->m_strQuality = point;
                // The text after the T is the percentage, so T05 becomes 5.
                entry->m_nPercent = std::stoi(point.substr(1));
                t.qualities.push_back(std::move(entry));
            }
        }
        else
        {
            // A charge row: one crude of the unit's test charge.
            const bool recn = Part(row, 3, 4) == "RECN";
            // For row AT1ABC with a MIX of 0.25 this makes the charge AT1ABC with unit AT1, stream
            // ESTABC and test value 25. The unit goes into m_strQuality, where FilterUnitTables
            // compares it with the ATMDISTL column.
            auto charge = std::make_unique<CQualityLimit>(row.substr(0, 7));
            charge->m_strQuality = row.substr(0, 3);
            charge->m_strStream = "EST" + (recn ? row.substr(0, 7) : Part(row, 3, std::string::npos));
            charge->m_dTest = *Cell(tr, r, t.mix) * 100;
            t.charges.push_back(std::move(charge));
            // A RECN row counts as a crude under its own seven characters, unit included, while
            // other crudes go by the three characters after the unit. WriteUnitRows forms the same
            // names to find the crude data.
            const std::string crude = recn ? row.substr(0, 7) : Part(row, 3, 3);
            if (!Contains(t.crudes, crude))
                t.crudes.push_back(crude);
        }
    }
    // Order matters from here on: AddCutRowMeasurement searches the qualities by halving, and
    // NumberQualities drops repeats of a quality only when they are neighbours.
    SortByName(t.limits);
    SortByName(t.qualities);
    return true;
}

// Appends to what the target already has, so the target must be without columns if the source's
// column indices are to hold in it as well.
void CopyColumns(const CTableFilTable& from, CTableFilTable& to)
{
    for (int c = 0; c < from.GetColumnCount(); ++c)
        to.AddColumn(from.m_arrColumnNames[c]);
}

// Cells lie row by row in one array: with 5 columns, row 2 and column 3 make index 13. An index
// outside the array is ignored. The check is on the flat index alone, so callers must pass a
// column inside the table. Values are narrowed to float.
void SetCell(CTableFilTable& t, int row, int column, double v)
{
    const int index = row * t.GetColumnCount() + column;
    if (index >= 0 && index < t.m_arrValues.GetSize())
        t.m_arrValues[index] = static_cast<float>(v);
}

const CString& RowText(const CTableFilTable& t, int r)
{
    // The row texts may be fewer than the rows. The empty text is static because the function
    // returns a reference, which has to outlive the call.
    static const CString kEmpty;
    return r < t.m_arrRowTexts.GetSize() ? t.m_arrRowTexts[r] : kEmpty;
}

// The unit tables filtered to the test runs' units and cuts.
bool FilterUnitTables(const CScdServiceInput& in, TestRuns& t, CTableFilTable& atm, CTableFilTable& vac,
                      CTableFilTable& crd, CTableFilTable& pool, std::string& message)
{
    // The two cut tables may be missing, which leaves crd and pool without rows. The requirement
    // is at least one tested unit as a column of ATMDISTL or VACDISTL. The test runs' limits are
    // used up on the way.
    CTableFilTable source;
    crd.Reset("NCRDCUTS");
    if (in.readTable("NCRDCUTS", source, false))
    {
        CopyColumns(source, crd);
        for (int r = 0; r < source.GetRowCount(); ++r)
        {
            const std::string row = source.m_arrRowNames[r].str();
            // A unit with one tested cut keeps the NCRDCUTS rows of its other cuts as well.
            if (!Contains(t.cutRows, row) && !Contains(t.units, row.substr(0, 3)))
                continue;
            int at = 0;
            crd.FindOrAddRow(source.m_arrRowNames[r], RowText(source, r), at);
            for (int c = 0; c < source.GetColumnCount(); ++c)
            {
                if (const auto v = Cell(source, r, c))
                    SetCell(crd, at, c, *v);
                // A test run's limit on the cut replaces the table's.
                const std::string column = source.m_arrColumnNames[c].str();
                // A limit that is applied is erased, so that the loop after this one sees just
                // those that found no place. The search ends right after the erase because the
                // iterator is no longer valid. The source cell may be empty; the limit is set all
                // the same.
                for (auto it = t.limits.begin(); it != t.limits.end(); ++it)
                    if ((*it)->m_strName == column && (*it)->m_strStream == row)
                    {
                        SetCell(crd, at, c, (*it)->m_dLimit);
                        t.limits.erase(it);
                        break;
                    }
            }
        }
    }
    // What is left has no matching row or no matching column in the source table. A limit without
    // a row is dropped, one without a column gets a new column.
    for (const auto& limit : t.limits)
    {
        const int row = crd.FindRow(CString(limit->m_strStream.c_str()));
        if (row < 0)
            continue; // no such cut: dropped
        int column = crd.FindColumn(CString(limit->m_strName.c_str()));
        if (column < 0)
        {
            // A new column: the values move to their new places.
            CTableFilTable copy;
            // A cell's index depends on the number of columns, so the table is rebuilt with the
            // wider column set and then copied back. Rows are added again in their old order,
            // which keeps the row number found above usable after the rebuild.
            copy.Reset("NCRDCUTS");
            CopyColumns(crd, copy);
            copy.AddColumn(CString(limit->m_strName.c_str()));
            for (int r = 0; r < crd.GetRowCount(); ++r)
            {
                int at = 0;
                copy.FindOrAddRow(crd.m_arrRowNames[r], RowText(crd, r), at);
                for (int c = 0; c < crd.GetColumnCount(); ++c)
                    if (const auto v = Cell(crd, r, c))
                        SetCell(copy, at, c, *v);
            }
            crd.Reset("NCRDCUTS");
            CopyColumns(copy, crd);
            for (int r = 0; r < copy.GetRowCount(); ++r)
            {
                int at = 0;
                crd.FindOrAddRow(copy.m_arrRowNames[r], RowText(copy, r), at);
                for (int c = 0; c < copy.GetColumnCount(); ++c)
                    if (const auto v = Cell(copy, r, c))
                        SetCell(crd, at, c, *v);
            }
            column = crd.FindColumn(CString(limit->m_strName.c_str()));
        }
        SetCell(crd, row, column, limit->m_dLimit);
    }
    pool.Reset("NCUTPOOL");
    if (in.readTable("NCUTPOOL", source, false))
    {
        CopyColumns(source, pool);
        // Narrower than the rule for NCRDCUTS: a pool row stays only when that very cut is in the
        // test runs, not when merely its unit is.
        for (int r = 0; r < source.GetRowCount(); ++r)
            if (Contains(t.cutRows, source.m_arrRowNames[r].str()))
            {
                int at = 0;
                pool.FindOrAddRow(source.m_arrRowNames[r], RowText(source, r), at);
                for (int c = 0; c < source.GetColumnCount(); ++c)
                    if (const auto v = Cell(source, r, c))
                        SetCell(pool, at, c, *v);
            }
    }
    // Set by either distillation table. Without a unit in one of them there is nothing to model,
    // and the function fails at the end.
    bool anyUnit = false;
    atm.Reset("ATMDISTL");
    if (in.readTable("ATMDISTL", source, false))
    {
        // Rows first, then the unit columns with their cells.
        std::vector<int> columns;
        for (int c = 0; c < source.GetColumnCount(); ++c)
            if (Contains(t.units, source.m_arrColumnNames[c].str()))
                columns.push_back(c);
        // The columns are complete before the first cell is set, because SetCell computes its
        // index from the column count.
        for (int c : columns)
            atm.AddColumn(source.m_arrColumnNames[c]);
        // Here k is the column in the filtered table and c the column in the source. If source
        // columns 2 and 5 are kept, they become 0 and 1.
        for (std::size_t k = 0; k < columns.size(); ++k)
        {
            anyUnit = true;
            const int c = columns[k];
            const std::string unit = source.m_arrColumnNames[c].str();
            for (int r = 0; r < source.GetRowCount(); ++r)
            {
                // The table's own EST rows are left out, so the charge of a tested unit comes from
                // the test runs alone. The loop below adds it.
                if (StartsWith(source.m_arrRowNames[r].str(), "EST"))
                    continue;
                int at = 0;
                atm.FindOrAddRow(source.m_arrRowNames[r], RowText(source, r), at);
                if (const auto v = Cell(source, r, c))
                    SetCell(atm, at, static_cast<int>(k), *v);
            }
            // Adds the unit's crudes as EST rows with their percentages. Units that run the same
            // crude share a row and differ in the column, which is why the row is found or added.
            for (const auto& charge : t.charges)
                if (charge->m_strQuality == unit)
                {
                    int at = 0;
                    atm.FindOrAddRow(CString(charge->m_strStream.c_str()), "TEST CHARGE", at);
                    SetCell(atm, at, static_cast<int>(k), charge->m_dTest);
                }
        }
    }
    // The vacuum units keep their rows unfiltered and get no test charge; only the columns are
    // narrowed.
    vac.Reset("VACDISTL");
    if (in.readTable("VACDISTL", source, false))
    {
        std::vector<int> columns;
        for (int c = 0; c < source.GetColumnCount(); ++c)
            if (Contains(t.units, source.m_arrColumnNames[c].str()))
                columns.push_back(c);
        for (int c : columns)
            vac.AddColumn(source.m_arrColumnNames[c]);
        for (std::size_t k = 0; k < columns.size(); ++k)
        {
            anyUnit = true;
            for (int r = 0; r < source.GetRowCount(); ++r)
            {
                int at = 0;
                vac.FindOrAddRow(source.m_arrRowNames[r], RowText(source, r), at);
                if (const auto v = Cell(source, r, columns[k]))
                    SetCell(vac, at, static_cast<int>(k), *v);
            }
        }
    }
    if (!anyUnit)
    {
        message = " Missing AtmDistl and VacDistl";
        return false;
    }
    return true;
}

// The solve's log lines and the solver's error text.
struct Log
{
    // If the list file cannot be opened, writing to the stream has no effect and throws nothing,
    // so logging does not stop the fit.
    std::ofstream out;
    void Error(IQLAV_Control& control, const char* what)
    {
        std::string text;
        control.GetErrorMessage(1, text);
        out << what << "Error Msg from server: " << text << "\n";
    }
};

// The table writer with its failure: any refused call ends the table stage.
struct Tables
{
    // May be null when no tables are wanted. The methods below do not check for that, so callers
    // must test it before they open a table or write a record.
    IResultTableWriter* w = nullptr;
    // When false, tables are opened without defining their fields.
    bool declare = true;
    // Stays false after the first refused call, and the methods then skip the writer. Callers can
    // therefore write a whole batch of records and test this once afterwards.
    bool ok = true;
    std::string model;

    ResultTableHandle Open(const char* name, std::initializer_list<std::pair<const char*, int>> fields)
    {
        // Field sizes: > 0 text of that size, 0 double, -1 short, -2 long.
        ResultTableHandle h = ok ? w->OpenTable(name, model.c_str(), 0, nullptr) : 0;
        ok = ok && h != 0;
        if (ok && declare)
        {
            for (const auto& [field, size] : fields)
            {
                // The size selects the kind: 20 is a text of 20 characters, 0 a double, -1 a short
                // integer and -2 a long one. Only texts pass a length on.
                const ResultFieldKind kind = size > 0     ? ResultFieldKind::Text
                                             : size == 0  ? ResultFieldKind::Double
                                             : size == -1 ? ResultFieldKind::ShortInteger
                                                          : ResultFieldKind::LongInteger;
                ok = ok && w->DefineField(h, field, kind, size > 0 ? size : 0, TRUE) != FALSE;
            }
            ok = ok && w->EndDefineFields(h, TRUE) != FALSE;
        }
        return h;
    }
    // Starts a record; the fields set on the same handle belong to it until End stores it.
    void Begin(ResultTableHandle h) { ok = ok && w->AddNewRecord(h) != FALSE; }
    // Trailing blanks are removed first. A text that is then empty is not written, so its field
    // stays unset instead of holding an empty string.
    void Text(ResultTableHandle h, const char* f, std::string v)
    {
        while (!v.empty() && v.back() == ' ')
            v.pop_back();
        if (!v.empty())
            ok = ok && w->SetText(h, f, v.c_str()) != FALSE;
    }
    void Long(ResultTableHandle h, const char* f, long v) { ok = ok && w->SetInteger(h, f, v) != FALSE; }
    void Short(ResultTableHandle h, const char* f, int v) { ok = ok && w->SetShortInteger(h, f, v) != FALSE; }
    void Double(ResultTableHandle h, const char* f, double v) { ok = ok && w->SetDouble(h, f, v) != FALSE; }
    void End(ResultTableHandle h) { ok = ok && w->UpdateRecord(h) != FALSE; }
};

// A configured model for the services: the unit tables, the MICROCUT lists
// and the build.
bool Configure(const CScdServiceInput& in, CCrudeDistMdl& model, std::string& message, CTableFilTable& atm,
               CTableFilTable& vac, CTableFilTable& crd, CTableFilTable& pool, CCrudeTBP& tbp, bool calibration,
               std::vector<std::string>& crudes, const std::vector<std::string>& propertyTags,
               std::vector<std::string>& microCuts, std::vector<std::string>& qualities)
{
    // Gathers the filtered or raw tables by address, so they must stay alive at least through the
    // call. The point values and limits the build returns are local and are gone afterwards; the
    // micro-cut, crude and quality lists go back to the caller.
    CScdBuildContext ctx;
    ctx.readTable = in.readTable;
    ctx.settings = in.settings;
    ctx.atmdistl = &atm;
    ctx.vacdistl = &vac;
    ctx.ncrdcuts = &crd;
    ctx.ncutpool = &pool;
    ctx.crudeTbp = &tbp;
    ctx.pointNames = PointNames();
    ctx.calibrationRunning = calibration;
    std::vector<double> fvts;
    CQualityLimitArray limits;
    return ReadMicroCutsAndLoadModel(ctx, model, message, microCuts, crudes, qualities, fvts, propertyTags, limits);
}

// Gives 1e30 both when there is no problem and when it has no such column, so callers test the
// result instead of looking the column up first.
double ColumnValue(const IQVTMgr* problem, const std::string& name)
{
    const int j = problem != nullptr ? problem->FindColumn(name) : -1;
    return j < 0 ? kNone : problem->Columns()[static_cast<std::size_t>(j)].m_dValue;
}

// The calibration's model: configured from the filtered tables with the
// test runs' crudes, keeping the micro-cut data.
bool ConfigureCalibrationModel(const CScdServiceInput& in, const TestRuns& t, CTableFilTable& atm, CTableFilTable& vac,
                               CTableFilTable& crd, CTableFilTable& pool, const std::vector<std::string>& propertyTags,
                               CCrudeDistMdl& model, CCrudeTBP& tbp, std::string& message)
{
    // Must be set before the configuration is built, since WriteUnitRows later draws the charge
    // curves from the micro-cut values kept in this object.
    tbp.m_bCaptureMicroCuts = true;
    // Configure takes the crude list by a reference it may change, so it gets a copy and the test
    // runs keep theirs.
    std::vector<std::string> crudes = t.crudes, microCuts, qualityNames;
    return Configure(in, model, message, atm, vac, crd, pool, tbp, true, crudes, propertyTags, microCuts, qualityNames);
}

// The estimator's options (the separation indices varied, tied when equal),
// then the configuration processed.
bool SetCalibrationOptions(CCrudeDistMdl& model, bool equal, std::string& message)
{
    // With equal separation indices the second option is VARYSIEQ, otherwise VARY.
    // BoundCutParameters handles the same case by giving both indices common bounds, so the two
    // places have to agree on the flag.
    const std::pair<const char*, const char*> options[] = {{"VARYSEPINDXPARAMS", "YES"},
                                                           {"EXPOSESEPINDXPARAMS", equal ? "VARYSIEQ" : "VARY"},
                                                           {"RECONERRFORM", "L1"},
                                                           {"TIGHTBOUNDING", "YES"},
                                                           {"VARYCRUDERATES", "NO"}};
    // The options are set before the configuration is processed, and the first one refused ends
    // the stage with its name in the message.
    for (const auto& [keyword, value] : options)
        if (model.SetOption(keyword, value) != 0)
        {
            message = std::string(" Cannot set ") + keyword + " to " + value;
            return false;
        }
    if (model.ProcessConfiguration() != 0)
    {
        message = " ProcessConfiguration() call has failed";
        return false;
    }
    return true;
}

// What the measurement pass carries from one TESTRUN row to the next.
struct MeasurementPass
{
    bool equal = false, relative = false;
    // With 1, at most one crude of a unit gets a usable weight in AddChargeRow. With 2, the cut
    // yields are added with a weight of 1e30. Other values use the weights as the table gives
    // them.
    int fixInput = 0;
    // The unit and stream last handled, so that a change can be noticed, and the tag suffix of the
    // current or next instance.
    std::string previousUnit, currentStream, suffix;
    // An instance is due from the start, so the first test row generates one. The last flag
    // records that at least one generation succeeded.
    bool firstCrude = false, regenerate = true, generated = false;
    // The separation index bounds as read from the cells, kept for BoundCutParameters. They are 0
    // until a cell sets them.
    double topMin = 0, btmMin = 0, topMax = 0, btmMax = 0;
    // Parameters of the current stream. They belong to the model, and SetCutParameter replaces
    // them when the stream changes.
    CScdParameter *ecp = nullptr, *siTop = nullptr, *siBtm = nullptr, *ecpInt = nullptr;
};

// A generated instance for the rows to come, with the tag suffix of the
// reconstituted crude they name.
bool GenerateInstance(CCrudeDistMdl& model, MeasurementPass& pass, std::string& message)
{
    // Cleared first, so the following rows add to this instance until a new suffix asks for
    // another. The suffix is set before Generate because the generated tags take it; the first
    // instance has none.
    pass.regenerate = false;
    if (!pass.suffix.empty() && model.SetOption("GENTAGSUFFIX", pass.suffix) != 0)
    {
        message = " Cannot set GENTAGSUFFIX to " + pass.suffix;
        return false;
    }
    if (model.Generate(0) != 0)
    {
        message = " Failed to generate Shortcut Distillation!";
        return false;
    }
    pass.generated = true;
    return true;
}

// A cut row's cell that sets one of the cut's parameters (its value or a
// bound); false when the column names no parameter.
bool SetCutParameter(CCrudeDistMdl& model, MeasurementPass& pass, const std::string& six, const std::string& column,
                     double v)
{
    // A name in this list makes the function return true even if the model has no such parameter
    // for the cut. The caller then does not mistake the column for a measurement.
    static const char* const kParams[] = {"SITOP",  "SIBTM",  "ECPINT", "ECPEST", "TOPMIN", "BTMMIN",
                                          "INTMIN", "ECPMIN", "TOPMAX", "BTMMAX", "INTMAX", "ECPMAX"};
    if (std::find(std::begin(kParams), std::end(kParams), column) == std::end(kParams))
        return false;
    // Cells of the same row share one lookup. It has to come before the rules below, which copy
    // these pointers.
    if ("S" + six != pass.currentStream)
    {
        pass.currentStream = "S" + six;
        model.GetCutParameters(pass.currentStream, pass.ecp, pass.siTop, pass.siBtm, pass.ecpInt);
    }
    // Describes what a column does: the parameter it touches, the setter to call and, for the
    // separation index bounds, where to keep the value.
    struct Rule
    {
        const char* column;
        CScdParameter* parameter;
        void (CScdParameter::*set)(double);
        double* remember;
    };
    // Built anew on each call because it holds the pointers of the current stream. For example,
    // TOPMIN with 0.5 sets the lower bound of the top index to 0.5 and also stores it in topMin.
    const Rule rules[] = {
        {"SITOP", pass.siTop, &CScdParameter::SetValue, nullptr},
        {"SIBTM", pass.siBtm, &CScdParameter::SetValue, nullptr},
        {"ECPINT", pass.ecpInt, &CScdParameter::SetValue, nullptr},
        {"ECPEST", pass.ecp, &CScdParameter::SetValue, nullptr},
        {"TOPMIN", pass.siTop, &CScdParameter::SetLowerBound, &pass.topMin},
        {"BTMMIN", pass.siBtm, &CScdParameter::SetLowerBound, &pass.btmMin},
        {"INTMIN", pass.ecpInt, &CScdParameter::SetLowerBound, nullptr},
        {"ECPMIN", pass.ecp, &CScdParameter::SetLowerBound, nullptr},
        {"TOPMAX", pass.siTop, &CScdParameter::SetUpperBound, &pass.topMax},
        {"BTMMAX", pass.siBtm, &CScdParameter::SetUpperBound, &pass.btmMax},
        {"INTMAX", pass.ecpInt, &CScdParameter::SetUpperBound, nullptr},
        {"ECPMAX", pass.ecp, &CScdParameter::SetUpperBound, nullptr},
    };
    for (const Rule& rule : rules)
        if (column == rule.column)
        {
            // A parameter the cut lacks is passed over, yet its bound is still remembered.
            if (rule.parameter != nullptr)
                (rule.parameter->*rule.set)(v);
            if (rule.remember != nullptr)
                *rule.remember = v;
        }
    return true;
}

// A measured yield or quality of a cut, weighed by its column and row, and
// its quality entry marked measured.
void AddCutRowMeasurement(TestRuns& t, const MeasurementPass& pass, CCrudeDistMdl& model, int c, const std::string& row,
                          const std::string& six, const std::string& column, double v, double rowWeight)
{
    CQualityLimitArray& quality = t.qualities;
    // Column and row weights multiply: a column weight of 2 and a row weight of 0.5 give 1. Either
    // is 1 when the table has none.
    const double weight = t.columnWeights[static_cast<std::size_t>(c)] * rowWeight;
    std::string tag;
    if (c == t.yield)
    {
        // The model works with yields in percent, so 0.25 is added as 25. Relative weighting
        // applies to yields and charges; qualities below are always added without it.
        tag = "S" + six;
        model.AddCutMeasurement(tag, v * 100, pass.fixInput == 2 ? kNone : weight, pass.relative, 0);
    }
    else
    {
        // The same form as the names from ReadTestRuns, so column T10 in row AT1KER meets the
        // entry QT10KER.
        tag = "Q" + column.substr(0, 3) + Part(row, 3, 3);
        model.AddCutMeasurement(tag, v, weight, false, 0);
    }
    CQualityLimit* entry = nullptr;
    // Finds the first entry not below the tag. If that is another name, it is also the place where
    // a new entry keeps the list in order.
    auto it = std::lower_bound(quality.begin(), quality.end(), tag,
                               [](const auto& l, const std::string& key) { return l->m_strName < key; });
    if (it != quality.end() && (*it)->m_strName == tag)
        entry = it->get();
    else
    {
        // Yields and qualities that are not distillation points come this way the first time,
        // because ReadTestRuns lists points only.
        auto added = std::make_unique<CQualityLimit>(tag);
        added->m_strStream = "S" + six;
        added->m_strQuality = c == t.yield ? "YIELD" : column.substr(0, 3);
        entry = quality.insert(it, std::move(added))->get();
    }
    entry->m_bMeasured = true;
    // Keeps the value as the test run gives it, so a yield stays a fraction here.
    // WriteCutQualities divides the solved yield by 100 to match.
    entry->m_dTest = v;
}

// After a cut row: a parameter whose bounds meet is fixed, and with equal
// separation indices both take the bounds the two share (or, when they do
// not meet, the span of both).
void BoundCutParameters(const MeasurementPass& pass)
{
    // Done after the whole row, because the two bounds come from separate cells whose columns may
    // stand in any order.
    for (CScdParameter* p : {pass.ecp, pass.siTop, pass.siBtm, pass.ecpInt})
        if (p != nullptr && p->GetLowerBound() == p->GetUpperBound())
            p->SetKind(3);
    if (pass.equal && pass.siTop != nullptr && pass.siBtm != nullptr)
    {
        // Takes the overlap first. Bounds of 1 to 5 and 3 to 8 give 3 to 5. Bounds of 1 to 2 and 4
        // to 6 do not overlap, since 2 is below 4, and the span 1 to 6 is used.
        double lower = std::max(pass.topMin, pass.btmMin), upper = std::min(pass.topMax, pass.btmMax);
        if (upper < lower)
        {
            lower = std::min(pass.topMin, pass.btmMin);
            upper = std::max(pass.topMax, pass.btmMax);
        }
        for (CScdParameter* p : {pass.siTop, pass.siBtm})
        {
            p->SetLowerBound(lower);
            p->SetUpperBound(upper);
        }
    }
}

// A cut row of a stream the caller asks for: its parameters and
// measurements.
void AddCutRow(TestRuns& t, MeasurementPass& pass, CCrudeDistMdl& model, int r, const std::string& row,
               const std::string& six, double rowWeight)
{
    const CTableFilTable& tr = t.table;
    for (int c = 0; c < tr.GetColumnCount(); ++c)
    {
        const auto v = Cell(tr, r, c);
        // YIELD is let through, unlike in ReadTestRuns, because it is a measurement here.
        if (!v || c == t.mix || c == t.weightColumn)
            continue;
        const std::string column = tr.m_arrColumnNames[c].str();
        if (SetCutParameter(model, pass, six, column, *v))
            continue;
        // Limits such as T10MIN went into NCRDCUTS in FilterUnitTables and are no measurements.
        // Whatever column remains is added as one, whether it names a distillation point or
        // another quality.
        const std::string tail = Part(column, 3, 3);
        if (tail == "MIN" || tail == "MAX")
            continue;
        AddCutRowMeasurement(t, pass, model, c, row, six, column, *v, rowWeight);
    }
    BoundCutParameters(pass);
}

// A charge row: the crude's measured share of the unit's charge, weighed as
// VENK_TestRun_FixInput says, and its entry in the unit's mix.
void AddChargeRow(const TestRuns& t, MeasurementPass& pass, CCrudeDistMdl& model, CCrudeTBP& tbp,
                  const std::string& row, const std::string& six, double mix)
{
    const CTableFilTable& tr = t.table;
    // A RECN row needs seven characters for its full name; other crudes have three for the unit
    // and three for the crude.
    const std::string tag = "S" + (Part(row, 3, 4) == "RECN" ? row.substr(0, 7) : six);
    double weight = kNone;
    const auto rowCell = Cell(tr, t.weightRow, t.mix);
    // With a setting of 1 and no WEIGHT cell under MIX, shares of 0.05, 0.6 and 0.35 get the
    // weights 1e30, 1000 and 1e30. The first is too small to be chosen, the second is taken, and
    // the flag is then off for the rest of the unit.
    if (pass.fixInput != 1)
        weight = rowCell.value_or(kNone);
    else if (pass.firstCrude && mix > 0.1)
    {
        weight = rowCell.value_or(1000.0);
        pass.firstCrude = false;
    }
    model.AddChargeMeasurement(tag, static_cast<double>(static_cast<float>(mix) * 100.0f), weight, pass.relative);
    // The key is the S and the three characters of the unit, the same form that WriteUnitRows
    // compares with the first four characters of a stream.
    CUnitMix& unitMix = tbp.GetUnitMix(tag.substr(0, 4));
    auto entry = std::make_unique<CQualityLimit>(tag);
    entry->m_dTest = mix;
    unitMix.m_Entries.push_back(std::move(entry));
    // The sum lets WriteUnitRows scale the shares, so they need not add up to 1.
    unitMix.m_dTotal += mix;
}

// The measurement pass: one generated instance per test run, the cut rows'
// parameters and measurements and the charge rows' shares added to it.
bool AddTestRunMeasurements(const CModelSettingValues& s, TestRuns& t, const std::vector<std::string>& streamTags,
                            bool equal, CCrudeDistMdl& model, CCrudeTBP& tbp, std::string& message)
{
    const CTableFilTable& tr = t.table;
    MeasurementPass pass;
    pass.equal = equal;
    pass.relative = s.m_VENK_TestRun_RelativeWeight.GetValue() != 0;
    pass.fixInput = s.m_VENK_TestRun_FixInput.GetValue();
    for (int r = 0; r < tr.GetRowCount(); ++r)
    {
        if (r == t.weightRow || r == t.astmRow)
            continue;
        const std::string row = tr.m_arrRowNames[r].str();
        const double rowWeight = Cell(tr, r, t.weightColumn).value_or(1.0);
        // Rows of a unit have to stand together: the first-crude flag is raised whenever the unit
        // differs from the row before.
        if (row.substr(0, 3) != pass.previousUnit)
        {
            pass.previousUnit = row.substr(0, 3);
            pass.firstCrude = true;
        }
        // Generation waits for the next row after a new suffix is seen. The RECN row itself
        // therefore still goes into the instance it closes, and a RECN row at the end of the table
        // starts no further one.
        if (pass.regenerate && !GenerateInstance(model, pass, message))
            return false;
        const std::string st = "S" + row;
        // With the S in front, RECN stands at position 4 and the suffix begins at its last letter:
        // row AT1RECN2 gives N2. A row whose suffix is already in use asks for no new instance.
        if (st.size() >= 8 && st.substr(4, 4) == "RECN" && st.substr(7) != pass.suffix)
        {
            pass.regenerate = true;
            pass.suffix = st.substr(7);
        }
        const std::string six = row.substr(0, 6);
        // The caller's tags decide first. A row that is not among them counts as a charge if it
        // has a MIX value and is otherwise passed over.
        if (Contains(streamTags, six))
            AddCutRow(t, pass, model, r, row, six, rowWeight);
        else if (const auto mix = Cell(tr, r, t.mix))
            AddChargeRow(t, pass, model, tbp, row, six, *mix);
    }
    // Catches a table that holds nothing but the WEIGHT and ASTMTEST rows, as well as a model that
    // ended up without a problem.
    if (!pass.generated || model.GetProblem() == nullptr)
    {
        message = " Cannot find QVTdata";
        return false;
    }
    return true;
}

// The estimator problem handed to the SLP solver, and saved as it stands
// (SCDRecon.qvt); null when the solver does not take it.
IQVTMgr* AttachEstimator(const CScdServiceInput& in, CCrudeDistMdl& model, Log& log, IQLAV_Control& control,
                         std::string& message)
{
    const std::string folder = in.modelFolder;
    OpenStreamNoFollow(log.out, folder + "/VENK_Crude_Estimator.lst", false);
    control.InitializeServer(in.programFolder, folder, 0);
    // Has to come before the problem is taken out of the model and handed to the solver.
    model.PrepareProblem();
    IQVTMgr* problem = nullptr;
    // The model gives up its problem to the control, which returns the pointer used from here on.
    // CalibrateScdModel keeps the control alive until the report is written.
    if (control.AttachToProblem(model.TakeProblem(), problem) != 0 || problem == nullptr)
    {
        log.Error(control, " Cannot get QVT Object\n Error from method AttachToProblem\n\n");
        message = " Cannot find QVTdata";
        return nullptr;
    }
    std::string error;
    // A copy for inspection; a failed save does not end the calibration.
    problem->SaveProblem(folder + "/SCDRecon.qvt", error);
    return problem;
}

// Each stream's parameters before the solve (SITOP, SIBTM, ECPINT, ECP;
// 1e30 for a stream that is no cut).
void RecordCutParameters(CCrudeDistMdl& model, const std::vector<std::string>& streamTags,
                         std::vector<double> (&before)[4])
{
    // Adds one value per tag to each list, known or not, so position i always matches
    // streamTags[i]. It must run before the solve, since the cut rows report these starting values
    // beside the solved ones.
    for (const std::string& tag : streamTags)
    {
        CScdParameter *e = nullptr, *top = nullptr, *btm = nullptr, *ei = nullptr;
        // The pointers are read only when the lookup has succeeded, which 0 signals.
        const bool known = model.GetCutParameters("S" + tag, e, top, btm, ei) == 0;
        before[0].push_back(known ? top->GetValue() : kNone);
        before[1].push_back(known ? btm->GetValue() : kNone);
        before[2].push_back(known ? ei->GetValue() : kNone);
        before[3].push_back(known ? e->GetValue() : kNone);
    }
}

// The estimator solved (RECONOBJ minimised); the solved point into the
// problem, then into the configuration, which is written with the
// reconciliation error.
void SolveEstimator(const CScdServiceInput& in, CCrudeDistMdl& model, Log& log, IQLAV_Control& control,
                    IQVTMgr& problem)
{
    namespace fs = std::filesystem;
    const CModelSettingValues& s = *in.settings;
    const std::string folder = in.modelFolder;
    QlavRunFacts facts;
    facts.shortcutCalibration = true;
    WriteQlavOptionsFile(control, s, facts);
    const std::string standard = in.programFolder + "/QLAV_Options_STD.dat";
    // True as well when there is no program folder or no standard file. It becomes false only when
    // the file exists and cannot be read, and then the solve below is skipped.
    const bool optionsRead =
        in.programFolder.empty() || !fs::exists(standard) || control.ReadOptionsFile(standard, true) == 0;
    // Set after the standard file has been read, so that nothing from the file replaces them.
    control.SetOption("FEASREDUCTION", "NO");
    control.SetOption("STEPMODE", "YES");
    control.SetOption("RELAXOBJCVG", "0");
    // Not solved without the options the user asked for.
    if (!optionsRead)
        log.Error(control, "\n The options file could not be read\n");
    else if (control.Initialize() != 0)
        log.Error(control, "\n Failure during QLAV Initialization\n");
    else if (control.RunStep(kQlavStepSolve) != 0)
        log.Error(control, "\n Failure during Solve\n");
    std::vector<double> values;
    control.GetColumnValues(values);
    // Copies only as far as both lists reach. The report reads its solved values from these
    // columns, and the save below writes them, so the copy has to come first.
    for (std::size_t j = 0; j < values.size() && j < problem.Columns().size(); ++j)
        problem.Columns()[j].m_dValue = values[j];
    std::string error;
    problem.SaveProblem(folder + "/nexf.qvt", error);
    control.WriteSolutionFile(folder + "/VENK_Solution_Scd.dat");
    // Moves the solution into the cut parameters, so it must come before the configuration is
    // written and before the report reads them.
    model.TakeSolutionIntoConfiguration();
    if (model.WriteConfiguration(folder + "/SCDConfigCalibrationFinal.scd", kScdConfigVersion) != 0)
        log.out << model.GetErrorText() << "\n";
    char error17[64];
    // Seventeen significant digits are enough to read back exactly the same double.
    std::snprintf(error17, sizeof error17, "%.17g", model.ReconciliationError());
    log.out << " Reconciliation error " << error17 << "\n";
}

// The PrScd result tables as they are written: the writer, the handles,
// the quality numbers and where the cut rows stand.
struct ScdResults
{
    // A reference, so the test runs must outlive this object.
    const TestRuns& t;
    Tables tb;
    ResultTableHandle hTemp = 0, hScd = 0, hUnit = 0, hUnitTbp = 0, hCut = 0, hQuality = 0, hCutQuality = 0,
                      hControl = 0, hCharge = 0, hCutTbp = 0;
    // Key of the solution, written to the records that go through Keys together with a case number
    // of 0.
    long id = 0;
    // Quality name to QualityID, filled by NumberQualities and read when the cut qualities are
    // written.
    std::map<std::string, int> numbers;
    bool fixedRows = false;
    std::string currentUnit;
    // Raised before a unit is written, so the first unit gets 0.
    long unitId = -1;
    // Counts the cuts across units and does not start again with a new one.
    int reportOrder = 0;

    ScdResults(const CScdServiceInput& in, const TestRuns& runs) : t(runs), id(in.solutionId)
    {
        tb.w = in.writer;
        tb.declare = in.declareFields;
        tb.model = in.modelName;
    }
    // Writes the leading keys the result tables share. A negative unit leaves UnitID out, as for
    // the quality rows, which belong to no unit.
    void Keys(ResultTableHandle h, long unit)
    {
        tb.Long(h, "SolutionID", id);
        tb.Long(h, "CaseID", 0);
        if (unit >= 0)
            tb.Long(h, "UnitID", unit);
    }
    // The ASTMTEST value under the column of that name, or 0 when TESTRUN has no such column.
    double AstmOf(const std::string& name) const
    {
        const int c = t.table.FindColumn(CString(name.c_str()));
        return c < 0 ? 0.0 : t.astm[static_cast<std::size_t>(c)];
    }
    void QualityRow(int number, const std::string& name, const std::string& description, int isTemperature,
                    int temperature, int isEfficiency, bool astm)
    {
        // Makes the call harmless without a writer, so NumberQualities can run in either case.
        if (tb.w == nullptr)
            return;
        tb.Begin(hQuality);
        Keys(hQuality, -1);
        tb.Long(hQuality, "QualityID", number);
        tb.Text(hQuality, "Tag", name);
        tb.Text(hQuality, "ReportTag", name);
        tb.Text(hQuality, "Description", description);
        tb.Short(hQuality, "IsTemperature", isTemperature);
        if (isTemperature != 0)
            tb.Short(hQuality, "Temperature", temperature);
        tb.Short(hQuality, "IsEfficiency", isEfficiency);
        tb.Short(hQuality, "ReportOrder", number);
        if (astm)
            tb.Double(hQuality, "AstmTest", AstmOf(name));
        tb.End(hQuality);
    }
};

// The ten tables opened, with the temperature types and the header row.
void OpenScdTables(const CScdServiceInput& in, ScdResults& r)
{
    Tables& tb = r.tb;
    const long id = r.id;
    r.hTemp = tb.Open("PrScdTempType", {{"TempTypeID", -1}, {"Tag", 20}});
    const char* tags[] = {"T", "E", "D"};
    // The types are numbered from 1, so T is 1, E is 2 and D is 3. The header row below refers to
    // T by that number.
    for (int k = 0; k < 3; ++k)
    {
        tb.Begin(r.hTemp);
        tb.Short(r.hTemp, "TempTypeID", k + 1);
        tb.Text(r.hTemp, "Tag", tags[k]);
        tb.End(r.hTemp);
    }
    r.hScd = tb.Open("PrScd", {{"SolutionID", -2},
                               {"CaseID", -2},
                               {"Description", 50},
                               {"CaseDescription", 80},
                               {"ModelName", 255},
                               {"TempTypeID", -1}});
    tb.Begin(r.hScd);
    tb.Long(r.hScd, "SolutionID", id);
    tb.Long(r.hScd, "CaseID", 0);
    tb.Text(r.hScd, "Description", "SCD TESTRUN");
    tb.Text(r.hScd, "ModelName", in.modelName);
    tb.Short(r.hScd, "TempTypeID", 1);
    tb.End(r.hScd);
    r.hUnit = tb.Open(
        "PrScdUnit",
        {{"SolutionID", -2}, {"CaseID", -2}, {"UnitID", -2}, {"Tag", 20}, {"Description", 50}, {"ReportOrder", -1}});
    r.hUnitTbp = tb.Open("PrScdUnitTbp", {{"SolutionID", -2},
                                          {"CaseID", -2},
                                          {"UnitID", -2},
                                          {"SequenceID", -2},
                                          {"Tbp", 0},
                                          {"Estimated", 0},
                                          {"Reconstituted", 0}});
    r.hCut = tb.Open("PrScdCut", {{"SolutionID", -2},
                                  {"CaseID", -2},
                                  {"UnitID", -2},
                                  {"CutID", -2},
                                  {"Tag", 20},
                                  {"ReportTag", 128},
                                  {"Description", 50},
                                  {"SITOP", 0},
                                  {"SIBTM", 0},
                                  {"ECPINT", 0},
                                  {"ReportOrder", -1}});
    r.hQuality = tb.Open("PrScdQuality", {{"SolutionID", -2},
                                          {"CaseID", -2},
                                          {"QualityID", -2},
                                          {"Tag", 20},
                                          {"ReportTag", 128},
                                          {"Description", 50},
                                          {"IsTemperature", -1},
                                          {"Temperature", -1},
                                          {"IsEfficiency", -1},
                                          {"ReportOrder", -1},
                                          {"AstmTest", 0}});
    r.hCutQuality = tb.Open("PrScdCutQuality", {{"SolutionID", -2},
                                                {"CaseID", -2},
                                                {"UnitID", -2},
                                                {"CutID", -2},
                                                {"QualityID", -2},
                                                {"TestValue", 0},
                                                {"CalcValue", 0}});
    r.hControl = tb.Open("PrScdCutControl", {{"SolutionID", -2},
                                             {"CaseID", -2},
                                             {"UnitID", -2},
                                             {"CutID", -2},
                                             {"QualityID", -2},
                                             {"Activity", 0},
                                             {"MinValue", 0},
                                             {"MaxValue", 0}});
    r.hCharge = tb.Open("PrScdCharge", {{"SolutionID", -2},
                                        {"CaseID", -2},
                                        {"UnitID", -2},
                                        {"SequenceID", -2},
                                        {"Tag", 20},
                                        {"TestValue", 0},
                                        {"CalcValue", 0},
                                        {"AstmTest", 0}});
    r.hCutTbp = tb.Open("PrScdCutTbp", {{"SolutionID", -2},
                                        {"CaseID", -2},
                                        {"UnitID", -2},
                                        {"CutID", -2},
                                        {"SequenceID", -2},
                                        {"Tbp", 0},
                                        {"Estimated", 0}});
}

// Quality numbers: the fixed rows, YIELD, the distillation points, then
// the others as they come; a quality row for each.
void NumberQualities(ScdResults& r, const CQualityLimitArray& quality)
{
    const std::vector<std::string> points = PointNames();
    // Numbers 0 to 3 are the fixed rows, 4 is YIELD and 5 to 103 are T01 to T99, so the first free
    // number is 104.
    int next = 104;
    std::string previous;
    for (const auto& q : quality)
    {
        // The list is in name order and a name begins with its quality, so entries of one quality
        // from different cuts are neighbours and get a single row.
        if (q->m_strQuality == previous)
            continue;
        previous = q->m_strQuality;
        int number = 0;
        std::string description;
        // A percentage of 0 or more marks a distillation point.
        if (q->m_nPercent >= 0)
        {
            const auto at = std::find(points.begin(), points.end(), q->m_strQuality);
            // The position in the name list plus 5: T01 is 5, T10 is 14 and T99 is 103.
            number = at == points.end() ? 0 : static_cast<int>(at - points.begin()) + 5;
            char text[32];
            std::snprintf(text, sizeof text, "%d percent off", q->m_nPercent);
            description = text;
        }
        else if (q->m_strQuality == "YIELD")
            number = 4;
        else
        {
            // A quality met before keeps its number; the counter moves on only for a new one.
            auto [it, added] = r.numbers.emplace(q->m_strQuality, next);
            if (added)
                ++next;
            number = it->second;
        }
        r.numbers[q->m_strQuality] = number;
        r.QualityRow(number, q->m_strQuality, description, q->m_nPercent >= 0 ? 1 : 0, q->m_nPercent, 0, true);
    }
}

// A new unit's row, its crudes' charges as tested and solved, and its
// charge curves (estimated from the test mix and reconstituted) over the
// micro-cuts.
void WriteUnitRows(ScdResults& r, const CCrudeTBP& tbp, const IQVTMgr* solved, std::size_t n)
{
    Tables& tb = r.tb;
    const long unitId = r.unitId;
    tb.Begin(r.hUnit);
    r.Keys(r.hUnit, unitId);
    tb.Text(r.hUnit, "Tag", r.currentUnit);
    tb.Text(r.hUnit, "Description", "SCD Unit");
    tb.Short(r.hUnit, "ReportOrder", static_cast<int>(unitId));
    tb.End(r.hUnit);
    for (const auto& mix : tbp.m_UnitMixes)
    {
        if (mix->m_strName != r.currentUnit)
            continue;
        std::vector<double> estimated(n, 0.0), reconstituted(n, 0.0);
        for (std::size_t j = 0; j < mix->m_Entries.size(); ++j)
        {
            const CQualityLimit& entry = *mix->m_Entries[j];
            // Position 4 follows the S and the three unit characters. The crude is then looked up
            // under the name ReadTestRuns gave it.
            const bool recn = Part(entry.m_strName, 4, 4) == "RECN";
            const CCrudeMicroCut* cuts =
                tbp.FindCrude(recn ? entry.m_strName.substr(1) : Part(entry.m_strName, 4, std::string::npos));
            // A crude without micro-cut data adds nothing to the curves and gets no charge row.
            if (cuts == nullptr)
                continue;
            // The reconstituted curve is taken over as it is, the estimated one is a weighted sum.
            // With shares 0.6 and 0.3, a total of 0.9 and micro-cut values 0.03 and 0.06, the sum
            // is 0.02 + 0.02 = 0.04. A total of 0 is skipped to avoid the division.
            for (std::size_t k = 0; k < n && k < cuts->m_Values.size(); ++k)
                if (recn)
                    reconstituted[k] = cuts->m_Values[k];
                else if (mix->m_dTotal > 0)
                    estimated[k] += entry.m_dTest / mix->m_dTotal * cuts->m_Values[k];
            // Solved rates are in percent and are divided by 100 below to compare with the tested
            // share. A crude without a column in the problem gives 1e30 and no row.
            const double rate = ColumnValue(solved, entry.m_strName);
            if (rate < 1e29)
            {
                tb.Begin(r.hCharge);
                r.Keys(r.hCharge, unitId);
                tb.Long(r.hCharge, "SequenceID", unitId * 10 + static_cast<long>(j));
                tb.Text(r.hCharge, "Tag", Part(entry.m_strName, 4, std::string::npos));
                tb.Double(r.hCharge, "TestValue", entry.m_dTest);
                tb.Double(r.hCharge, "CalcValue", rate / 100);
                tb.Double(r.hCharge, "AstmTest", r.t.astm[static_cast<std::size_t>(r.t.mix)]);
                tb.End(r.hCharge);
            }
        }
        // Running sums turn the share of each micro-cut into a cumulative curve. The last point is
        // held to at most 1, so a sum slightly above it is written as 1.
        double ce = 0, cr = 0;
        for (std::size_t k = 0; k < n; ++k)
        {
            ce += estimated[k];
            cr += reconstituted[k];
            tb.Begin(r.hUnitTbp);
            r.Keys(r.hUnitTbp, unitId);
            tb.Long(r.hUnitTbp, "SequenceID", static_cast<long>(k));
            tb.Double(r.hUnitTbp, "Tbp", tbp.m_Fvts[k]);
            tb.Double(r.hUnitTbp, "Estimated", k + 1 == n ? std::min(ce, 1.0) : ce);
            tb.Double(r.hUnitTbp, "Reconstituted", k + 1 == n ? std::min(cr, 1.0) : cr);
            tb.End(r.hUnitTbp);
        }
    }
}

// A cut's row with its parameters before the solve, its four controls as
// solved with their bounds, and its distribution over the micro-cuts.
void WriteCutRows(ScdResults& r, const CCrudeDistMdl& model, const CCrudeTBP& tbp, const std::string& stream,
                  std::size_t i, CScdParameter* const (&params)[4], const std::vector<double> (&before)[4],
                  std::size_t n)
{
    Tables& tb = r.tb;
    const long unitId = r.unitId;
    tb.Begin(r.hCut);
    r.Keys(r.hCut, unitId);
    // The cut's number is its position in the caller's stream tags; the control, quality and
    // distribution rows use the same one.
    tb.Long(r.hCut, "CutID", static_cast<long>(i));
    tb.Text(r.hCut, "Tag", stream);
    tb.Text(r.hCut, "ReportTag", stream);
    tb.Text(r.hCut, "Description", "SCD Cut");
    tb.Double(r.hCut, "SITOP", before[0][i]);
    tb.Double(r.hCut, "SIBTM", before[1][i]);
    tb.Double(r.hCut, "ECPINT", before[2][i]);
    tb.Short(r.hCut, "ReportOrder", r.reportOrder++);
    tb.End(r.hCut);
    // The parameters come in the order SITOP, SIBTM, ECPINT, ECP, so k is also the QualityID of
    // the matching fixed quality row.
    for (int k = 0; k < 4; ++k)
    {
        tb.Begin(r.hControl);
        r.Keys(r.hControl, unitId);
        tb.Long(r.hControl, "CutID", static_cast<long>(i));
        tb.Long(r.hControl, "QualityID", k);
        tb.Double(r.hControl, "Activity", static_cast<float>(params[k]->GetValue()));
        // A bound of 1e19 or more in size counts as no bound, and its field is left unset.
        if (std::fabs(params[k]->GetLowerBound()) < 1e19)
            tb.Double(r.hControl, "MinValue", params[k]->GetLowerBound());
        if (std::fabs(params[k]->GetUpperBound()) < 1e19)
            tb.Double(r.hControl, "MaxValue", params[k]->GetUpperBound());
        tb.End(r.hControl);
    }
    std::vector<double> fractions;
    // Without a distribution the cut still gets its rows, with zeros.
    if (model.GetCutDistribution(stream, fractions) != 0)
        fractions.assign(n, 0.0);
    // Each row covers the interval between two neighbouring points, so the first point has none of
    // its own.
    for (std::size_t k = 1; k < n && k < fractions.size(); ++k)
    {
        tb.Begin(r.hCutTbp);
        r.Keys(r.hCutTbp, unitId);
        tb.Long(r.hCutTbp, "CutID", static_cast<long>(i));
        tb.Long(r.hCutTbp, "SequenceID", static_cast<long>(k));
        tb.Double(r.hCutTbp, "Tbp", (tbp.m_Fvts[k - 1] + tbp.m_Fvts[k]) / 2);
        // The fraction is divided by the width of its interval. Between 100 and 120 a fraction of
        // 0.04 is written at 110 as 0.002. A negative fraction counts as 0, and an interval
        // without width gives 0.
        const double span = tbp.m_Fvts[k] - tbp.m_Fvts[k - 1];
        tb.Double(r.hCutTbp, "Estimated", span != 0 ? std::max(0.0, fractions[k]) / span : 0.0);
        tb.End(r.hCutTbp);
    }
}

// A cut's qualities, tested against calculated: its distillation points at
// the solved temperatures, then its other measured qualities at the solved
// values of their variables.
void WriteCutQualities(ScdResults& r, const CCrudeDistMdl& model, const CQualityLimitArray& quality,
                       const IQVTMgr* solved, const std::string& stream, std::size_t i)
{
    Tables& tb = r.tb;
    const long unitId = r.unitId;
    std::vector<double> f99, temperatures;
    for (int p = 1; p <= 99; ++p)
        f99.push_back(p / 100.0);
    model.GetCutTemperatures(stream, f99, temperatures);
    for (std::size_t p = 0; p < temperatures.size(); ++p)
    {
        // The small addition makes up for binary rounding: 0.29 times 100 comes out just below 29
        // and floor alone would give 28.
        const int percent = static_cast<int>(std::floor((f99[p] + 0.0001) * 100));
        for (const auto& q : quality)
            if (q->m_strStream == stream && q->m_nPercent == percent)
            {
                tb.Begin(r.hCutQuality);
                r.Keys(r.hCutQuality, unitId);
                tb.Long(r.hCutQuality, "CutID", static_cast<long>(i));
                // Tests for the name first, because indexing the map with an unknown name would
                // add it.
                tb.Long(r.hCutQuality, "QualityID", r.numbers.count(q->m_strQuality) ? r.numbers[q->m_strQuality] : 0);
                // Points that were not measured get a calculated value and no test value.
                if (q->m_dTest < 1e29)
                    tb.Double(r.hCutQuality, "TestValue", q->m_dTest);
                tb.Double(r.hCutQuality, "CalcValue", temperatures[p]);
                tb.End(r.hCutQuality);
                // One row per percentage, taken from the first entry that matches.
                break;
            }
    }
    for (const auto& q : quality)
    {
        // Distillation points have been written above, and a quality without a test value has
        // nothing to compare with.
        if (q->m_strStream != stream || q->m_nPercent >= 0 || q->m_dTest >= 1e29)
            continue;
        // The solved value of the measured variable.
        std::string variable;
        // The yield is the variable named like the stream itself, and the cut point has the
        // stream's name with _ECP. Other qualities go by their own tag, under which they were
        // added as measurements.
        if (q->m_strQuality == "YIELD")
            variable = stream;
        else if (q->m_strQuality == "ECP")
            variable = stream + "_ECP";
        else
            variable = q->m_strName;
        double value = ColumnValue(solved, variable);
        if (value >= 1e29)
            continue;
        if (q->m_strQuality == "YIELD")
            value /= 100; // the yield as the test run gives it
        tb.Begin(r.hCutQuality);
        r.Keys(r.hCutQuality, unitId);
        tb.Long(r.hCutQuality, "CutID", static_cast<long>(i));
        // The effective cut point uses the fixed row with number 3.
        tb.Long(r.hCutQuality, "QualityID", q->m_strQuality == "ECP" ? 3 : r.numbers[q->m_strQuality]);
        tb.Double(r.hCutQuality, "TestValue", q->m_dTest);
        tb.Double(r.hCutQuality, "CalcValue", value);
        tb.End(r.hCutQuality);
    }
}

// The fit: each stream's four parameters into the outputs (1e30 for a
// stream that is no cut) and, with a writer, the result tables; false when
// the writer refuses a call.
bool ReportCalibration(const CScdServiceInput& in, const TestRuns& t, CCrudeDistMdl& model, const CCrudeTBP& tbp,
                       const IQVTMgr* solved, const std::vector<std::string>& streamTags,
                       const std::vector<double> (&before)[4], std::vector<double> (&outputs)[4], std::string& message)
{
    ScdResults r(in, t);
    if (r.tb.w != nullptr)
        OpenScdTables(in, r);
    const CQualityLimitArray& quality = t.qualities;
    // Comes after the tables are opened, since it writes a row for each quality, and before the
    // cut rows, which look up the numbers it assigns.
    NumberQualities(r, quality);
    // A negative count becomes 0 before the conversion to an unsigned size, where it would turn
    // into a huge number.
    const std::size_t n = static_cast<std::size_t>(std::max(0, tbp.m_nMicroCuts));
    for (std::size_t i = 0; i < streamTags.size(); ++i)
    {
        const std::string stream = "S" + streamTags[i];
        CScdParameter *e = nullptr, *top = nullptr, *btm = nullptr, *ei = nullptr;
        // A tag that is no cut of the model gets 1e30 in the outputs and no table rows.
        if (model.GetCutParameters(stream, e, top, btm, ei) != 0)
        {
            for (auto& out : outputs)
                if (i < out.size())
                    out[i] = kNone;
            continue;
        }
        // This order fixes what the four outputs hold: SITOP, SIBTM, ECPINT and ECP.
        // RecordCutParameters fills its lists in the same order.
        CScdParameter* params[4] = {top, btm, ei, e};
        for (int k = 0; k < 4; ++k)
            if (i < outputs[k].size())
                outputs[k][i] = static_cast<float>(params[k]->GetValue());
        if (r.tb.w == nullptr)
            continue;
        // Written once, at the first stream that is a cut, and thus not at all when none is.
        if (!r.fixedRows)
        {
            r.fixedRows = true;
            r.QualityRow(0, "SITOP", "Top Separation Index", 0, 0, 1, false);
            r.QualityRow(1, "SIBTM", "Bottom Separation Index", 0, 0, 1, false);
            r.QualityRow(2, "ECPINT", "ECP Intercept", 0, 0, 1, false);
            r.QualityRow(3, "ECP", "Effective Cut Point", 0, 0, 0, false);
        }
        // A unit begins when the first four characters change, so the caller's tags should list
        // the streams of a unit together. A unit that returned later would get a second number and
        // a second set of rows.
        if (stream.substr(0, 4) != r.currentUnit)
        {
            r.currentUnit = stream.substr(0, 4);
            ++r.unitId;
            WriteUnitRows(r, tbp, solved, n);
        }
        WriteCutRows(r, model, tbp, stream, i, params, before, n);
        WriteCutQualities(r, model, quality, solved, stream, i);
        // Checked once per cut, since writer calls after a failure do nothing. The message is
        // emptied, so the caller sees false without a text.
        if (!r.tb.ok)
        {
            message.clear();
            return false;
        }
    }
    // Still needed after the loop: when no stream was a cut, a failure from opening the tables or
    // writing the quality rows has not been looked at yet.
    if (!r.tb.ok)
    {
        message.clear();
        return false;
    }
    return true;
}

} // namespace

// Reads values from the model as generated, without a solve. Tables that cannot be read are not
// reported here; the configuration works with what they hold. On failure the message is set by the
// failing step and the two value lists keep their former content.
bool EvaluateScdModel(const CScdServiceInput& in, std::string& message, const std::vector<std::string>& propertyTags,
                      const std::vector<std::string>& streamTags, std::vector<double>& streamValues,
                      std::vector<double>& propertyValues)
{
    CCrudeDistMdl model;
    CTableFilTable atm, vac, crd, pool;
    in.readTable("ATMDISTL", atm, false);
    in.readTable("VACDISTL", vac, false);
    in.readTable("NCRDCUTS", crd, false);
    in.readTable("NCUTPOOL", pool, false);
    CCrudeTBP tbp;
    std::vector<std::string> crudes, microCuts, qualities;
    if (!Configure(in, model, message, atm, vac, crd, pool, tbp, false, crudes, propertyTags, microCuts, qualities))
        return false;
    IQVTMgr problem;
    if (model.ProcessConfiguration() != 0 || model.GenerateMatrix(problem) != 0)
    {
        message = " Failed to configure/generate Shortcut Distillation!";
        return false;
    }
    streamValues.clear();
    propertyValues.clear();
    // Each result has the position of its tag. Streams are looked up with an S in front,
    // properties by the tag as given, and a tag without a column yields 1e30.
    for (const std::string& tag : streamTags)
        streamValues.push_back(ColumnValue(&problem, "S" + tag));
    for (const std::string& tag : propertyTags)
        propertyValues.push_back(ColumnValue(&problem, tag));
    return true;
}

// Runs the stages in order and stops at the first that fails. The settings pointer must not be
// null. The outputs are filled by the last stage, so an earlier failure leaves them as they were,
// while a refused table write can leave them partly filled.
bool CalibrateScdModel(const CScdServiceInput& in, std::string& message, const std::vector<std::string>& propertyTags,
                       const std::vector<std::string>& streamTags, std::vector<double> (&outputs)[4])
{
    const CModelSettingValues& s = *in.settings;
    TestRuns t;
    if (!ReadTestRuns(in, t, message))
        return false;
    CTableFilTable atm, vac, crd, pool;
    if (!FilterUnitTables(in, t, atm, vac, crd, pool, message))
        return false;
    CCrudeDistMdl model;
    CCrudeTBP tbp;
    if (!ConfigureCalibrationModel(in, t, atm, vac, crd, pool, propertyTags, model, tbp, message))
        return false;
    // Read once and used twice, for the estimator option and for the common bounds of the two
    // indices.
    const bool equal = s.m_VENK_EqualSITOPandSIBTM.GetValue() != 0;
    if (!SetCalibrationOptions(model, equal, message))
        return false;
    if (!AddTestRunMeasurements(s, t, streamTags, equal, model, tbp, message))
        return false;
    Log log;
    IQLAV_Control control;
    IQVTMgr* problem = AttachEstimator(in, model, log, control, message);
    if (problem == nullptr)
        return false;
    std::vector<double> before[4];
    // Must stand between attaching and solving, because the solve replaces the parameter values
    // recorded here.
    RecordCutParameters(model, streamTags, before);
    SolveEstimator(in, model, log, control, *problem);
    return ReportCalibration(in, t, model, tbp, problem, streamTags, before, outputs, message);
}
