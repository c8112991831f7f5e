// The calibration fixture shared by the calibration tests: an atmospheric
// column of three crudes with known separation indices and cut points, the
// numpy script's values for it, the model's tables with TESTRUN made from
// those values, and a writer that keeps every result row.
#pragma once

#include "appcore/ResultTableWriter.h"
#include "model/settings/ModelSettingValues.h"
#include "nonlinear/scd/run/ScdCalibration.h"
#include "lib/scd/CrudeDistMdl.h"
#include "lib/scd/ScdNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace scdcal
{

// Makes up a distillation case whose answer is known and provides the means to check what a
// calibration writes. BuildTruth configures a model from the constants, RunScript has an external
// script evaluate it, and Fixture turns those values into input tables whose parameters start away
// from the truth. Input hands the tables and a result writer to the calibration. CTableRows keeps
// the rows written, CTeeTableWriter passes them to a second writer too, and the functions after it
// bring kept and stored rows into one text form. The constants and CrudeAssay feed both model and
// tables, so a change there moves both sides.
constexpr double X = 1e30;

struct Rows
{
    std::vector<std::string> columns;
    // A row may hold fewer values than there are columns; Fill marks the rest as missing.
    std::vector<std::pair<std::string, std::vector<double>>> rows;
};

// Values go in row by row, exactly one per column, because the array itself carries no row ends. A
// crude's TESTRUN row, with MIX alone, gives 1 value and 16 missing ones under 17 columns. Values
// are rounded to single precision on the way.
inline void Fill(CTableFilTable& t, const char* name, const Rows& r)
{
    t.Reset(name);
    for (const auto& c : r.columns)
        t.m_arrColumnNames.Add(CString(c.c_str()));
    for (const auto& [row, values] : r.rows)
    {
        t.m_arrRowNames.Add(CString(row.c_str()));
        t.m_arrRowTexts.Add(CString(""));
        for (std::size_t c = 0; c < r.columns.size(); ++c)
            t.m_arrValues.Add(c < values.size() ? static_cast<float>(values[c]) : CTableFilTable::kMissing);
    }
}

// The truth: an atmospheric column of three crudes, four cut points.
struct Truth
{
    const char* stream;
    double ecp, top, bottom;
};
// LN1 has no entry, since it is added without an ECP variable; code that looks a cut up here must
// accept finding none.
const Truth kTruth[] = {
    {"SAT1HN1", 182, 17, 13}, {"SAT1KE1", 255, 15, 11}, {"SAT1DS1", 352, 12, 10}, {"SAT1RS1", 428, 10, 8}};
const char* const kCrudes[] = {"AAA", "BBB", "CCC"};
// The fractions sum to 1. The EST rows of ATMDISTL repeat them by hand as 30, 30 and 40, so change
// both together.
const double kMix[] = {0.3, 0.3, 0.4};
const char* const kCuts[] = {"LN1", "HN1", "KE1", "DS1", "RS1"};
constexpr int kSlate = 40;

struct Assay
{
    std::vector<double> vbal, wbal, sul;
};

// The volume yields follow a bell curve over the slate whose peak moves with k: at 0.3 of the
// slate for crude 0, at 0.6 for crude 2. The added 0.02 keeps the yield of every micro-cut above
// zero.
inline Assay CrudeAssay(int k)
{
    Assay a;
    double sv = 0, sw = 0;
    for (int i = 0; i < kSlate; ++i)
    {
        // The middle of micro-cut i on a scale from 0 to 1: 0.0125 for the first and 0.9875 for
        // the last.
        const double t = (i + 0.5) / kSlate;
        a.vbal.push_back(std::exp(-std::pow((t - 0.3 - 0.15 * k) / 0.25, 2)) + 0.02);
        // Uses the volume yield before it is normalised, so this must stay in the first loop. For
        // crude 0 the factor rises from about 0.654 to 0.996 along the slate.
        a.wbal.push_back(a.vbal.back() * (0.65 + 0.35 * t + 0.02 * k));
        a.sul.push_back(0.01 + (0.5 + k) * t * t);
        sv += a.vbal.back();
        sw += a.wbal.back();
    }
    // Makes each yield list total 1. SUL is a property of the cut and not a share of the crude, so
    // it is not divided.
    for (int i = 0; i < kSlate; ++i)
    {
        a.vbal[i] /= sv;
        a.wbal[i] /= sw;
    }
    return a;
}

// Steps by 20 from 20 at i = 0 to 800 at i = 39, well past the highest cut point of 428.
inline double Fvt(int i)
{
    return 20.0 * (i + 1);
}

// The truth as a configured model, with the measured properties as
// product-cut properties: SUL and the 10, 50 and 90 % points of every cut.
inline void BuildTruth(CCrudeDistMdl& m)
{
    // A new model starts with VOLUME. The default settings, which Fixture leaves as they are, make
    // the problem builder choose WEIGHT, so the truth has to use it too.
    m.SetOption("FLOWBASIS", "WEIGHT");
    m.AddPropertyTypeDefinition("VBAL", PROP_BLENDRULE_VOL, 0);
    m.AddPropertyTypeDefinition("WBAL", PROP_BLENDRULE_WT, 0);
    m.AddPropertyTypeDefinition("SUL", PROP_BLENDRULE_WT, 1);
    m.SetMicroCutSlate("BaseMicroCutSlate", 0);
    for (int i = 0; i < kSlate; ++i)
    {
        char name[8];
        std::snprintf(name, sizeof name, "M%02d", i + 1);
        // The mid temperature is the mean of this end point and the one before, 30 for the second
        // micro-cut. The first has none before it and takes its own end point, 20.
        m.AddMicroCutDefToSlate("BaseMicroCutSlate", name, i == 0 ? Fvt(0) : (Fvt(i) + Fvt(i - 1)) / 2, Fvt(i), 0);
    }
    m.AddColumnDefinition("SAT1", "SAT1", 1);
    m.AddCrudeMixDefinition("CHARGESAT1", 0);
    for (int k = 0; k < 3; ++k)
    {
        const Assay a = CrudeAssay(k);
        m.AddCrudeDefinition(kCrudes[k], 0);
        m.AddCrudeAssayProperty(kCrudes[k], "VBAL", a.vbal);
        m.AddCrudeAssayProperty(kCrudes[k], "WBAL", a.wbal);
        m.AddCrudeAssayProperty(kCrudes[k], "SUL", a.sul);
        m.AddCrudeFeedDefinition(std::string("SAT1") + kCrudes[k], kCrudes[k]);
        // As the calibration takes a test charge: MIX x 100 in single precision.
        m.SetCrudeFeedEstimate(std::string("SAT1") + kCrudes[k], static_cast<float>(kMix[k]) * 100.0f);
        m.AddCrudeMixSource("CHARGESAT1", std::string("SAT1") + kCrudes[k], kScdCrudeFeed);
    }
    m.AddColumnBottomFeedSource("SAT1", "CHARGESAT1", kScdMixFeed);
    m.AddColumnProductCut("SAT1", "SAT1LN1", "");
    for (const Truth& t : kTruth)
    {
        // Skipping four characters drops the SAT1 prefix: SAT1HN1 gives the variable QECPHN1.
        m.AddColumnProductCut("SAT1", t.stream, std::string("QECP") + (t.stream + 4));
        // The 300 appears again as ECPINT in NCRDCUTS and as both INTMIN and INTMAX in TESTRUN, so
        // all of them have to change together.
        m.SetPropertyCutSeparationFactors(t.stream, t.ecp, 300, t.top, t.bottom);
    }
    // The variable names formed here, such as QT50KE1, are the keys under which Fixture looks up
    // the measured values.
    for (const char* cut : kCuts)
    {
        const std::string stream = std::string("SAT1") + cut;
        for (const char* q : {"SUL", "T10", "T50", "T90"})
            m.AddProductCutProperty(stream, q, std::string("Q") + q + cut, X, X);
    }
}

struct ScriptRun
{
    std::map<std::string, double> values;
};

// Writes the model's configuration and the start value of each network argument to the folder,
// runs the Python script on them and reads its output back as name and value pairs. An empty map
// means the script failed; check for it before building a Fixture, whose lookups throw on a
// missing name.
inline std::map<std::string, double> RunScript(const std::string& folder, const CCrudeDistMdl& model)
{
    std::string config = folder + "/truth.scd";
    const_cast<CCrudeDistMdl&>(model).WriteConfiguration(config, kScdConfigVersion);
    CScdNetwork network(model, "", false);
    {
        // The inner block closes the file, and so flushes it, before the script is started.
        std::ofstream args(folder + "/args.txt");
        for (const CScdNetwork::Arg& a : network.Args())
        {
            char line[200];
            // Seventeen significant digits bring back exactly the same double when the text is
            // read.
            std::snprintf(line, sizeof line, "%s %.17g\n", a.name.c_str(), a.start);
            args << line;
        }
    }
    const std::string command = std::string(QUOR_NUMPY_PYTHON) + " " + QUOR_SCD_ORACLE + " " + config + " " + folder +
                                "/args.txt " + folder + "/out.txt";
    std::map<std::string, double> values;
    if (std::system(command.c_str()) != 0)
        return values;
    std::ifstream in(folder + "/out.txt");
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream fields(line);
        std::string name;
        double v = 0;
        // Lines without a number after the name are passed over, as is the CENTRAL line; a name
        // that comes twice keeps its last value.
        if (fields >> name >> v && name != "CENTRAL")
            values[name] = v;
    }
    return values;
}

// The model's tables; TESTRUN from the script's values (with noise when
// asked), the parameters starting off the truth within their bounds.
struct Fixture
{
    std::map<std::string, Rows> tables;
    CModelSettingValues settings;

    // The measured map needs, for each of the five cuts, the stream itself (SAT1HN1) and its QSUL,
    // QT10, QT50 and QT90 values; a missing one throws. With noise at 0 the values enter TESTRUN
    // unchanged apart from the scaling of YIELD.
    explicit Fixture(const std::map<std::string, double>& measured, double noise = 0)
    {
        Rows microcut;
        microcut.columns = {kCrudes[0], kCrudes[1], kCrudes[2]};
        Assay a[3] = {CrudeAssay(0), CrudeAssay(1), CrudeAssay(2)};
        // Adds one row with a value for each crude; prefix IFVT and i = 0 give the row IFVTM01.
        auto add = [&](const std::string& prefix, int i, std::function<double(int)> value)
        {
            char name[32];
            std::snprintf(name, sizeof name, "%sM%02d", prefix.c_str(), i + 1);
            microcut.rows.push_back({name, {value(0), value(1), value(2)}});
        };
        // Each property is written as a block in slate order, because the reader drops a value
        // that lies behind the position it has reached in a group.
        for (int i = 0; i < kSlate; ++i)
            add("IFVT", i, [&](int) { return Fvt(i); });
        for (int i = 0; i < kSlate; ++i)
            add("ISUL", i, [&](int k) { return a[k].sul[static_cast<std::size_t>(i)]; });
        for (int i = 0; i < kSlate; ++i)
            add("VBAL", i, [&](int k) { return a[k].vbal[static_cast<std::size_t>(i)]; });
        for (int i = 0; i < kSlate; ++i)
            add("WBAL", i, [&](int k) { return a[k].wbal[static_cast<std::size_t>(i)]; });
        tables["MICROCUT"] = microcut;
        tables["ATMDISTL"] = {{"AT1"}, {{"ATMTWR", {1}}, {"ESTAAA", {30}}, {"ESTBBB", {30}}, {"ESTCCC", {40}}}};
        Rows crd{{"SITOP", "SIBTM", "ECPINT", "ECPMIN", "ECPEST", "ECPMAX"}, {}};
        crd.rows.push_back({"AT1LN1", {X, X, X, X, 100, X}});
        // Skipping one character turns the stream SAT1HN1 into the row name AT1HN1. The cut point
        // gets 40 degrees either way, 142 to 222 for HN1.
        for (const Truth& t : kTruth)
            crd.rows.push_back({t.stream + 1, {t.top, t.bottom, 300, t.ecp - 40, t.ecp, t.ecp + 40}});
        tables["NCRDCUTS"] = crd;
        // The fixed seed gives the same noise on every run with the same standard library.
        std::mt19937 random(7);
        std::normal_distribution<double> jitter(0, 1);
        Rows tr{{"MIX", "YIELD", "SUL", "T10", "T50", "T90", "SITOP", "SIBTM", "ECPEST", "TOPMIN", "TOPMAX", "BTMMIN",
                 "BTMMAX", "INTMIN", "INTMAX", "ECPMIN", "ECPMAX"},
                {}};
        for (int k = 0; k < 3; ++k)
            tr.rows.push_back({std::string("AT1") + kCrudes[k], {kMix[k]}});
        for (const char* cut : kCuts)
        {
            const std::string stream = std::string("SAT1") + cut;
            // The noise is relative: at 0.01, YIELD and SUL vary with a standard deviation of 1 %,
            // and the temperatures, with scale 0.2, of 0.2 %.
            auto m = [&](const std::string& name, double scale)
            { return measured.at(name) * (1 + noise * scale * jitter(random)); };
            // The crude feeds total 100, so dividing by 100 makes YIELD a fraction of the charge.
            // The braces evaluate from left to right, which ties each random draw to the same
            // column every time.
            std::vector<double> row = {X,
                                       m(stream, 1) / 100,
                                       m(std::string("QSUL") + cut, 1),
                                       m(std::string("QT10") + cut, 0.2),
                                       m(std::string("QT50") + cut, 0.2),
                                       m(std::string("QT90") + cut, 0.2)};
            const Truth* truth = nullptr;
            for (const Truth& t : kTruth)
                if (stream == t.stream)
                    truth = &t;
            // The eleven values must follow the column order from SITOP to ECPMAX. For HN1, SITOP
            // starts at 20.4 within 8.5 to 34 and ECPEST at 197 within 142 to 222. LN1 stops after
            // T90, and Fill marks its other columns as missing.
            if (truth != nullptr)
            {
                // Starts 20 % and 15 degrees off; bounds around the truth.
                row.insert(row.end(),
                           {truth->top * 1.2, truth->bottom * 0.8, truth->ecp + 15, truth->top * 0.5, truth->top * 2,
                            truth->bottom * 0.5, truth->bottom * 2, 300, 300, truth->ecp - 40, truth->ecp + 40});
            }
            tr.rows.push_back({std::string("AT1") + cut, row});
        }
        tables["TESTRUN"] = tr;
    }

    // The result points at this fixture's tables and settings, so the fixture must outlive it and
    // stay where it is. Each read fills the caller's table afresh; an unknown name returns false
    // and leaves that table alone.
    CScdServiceInput Input(const std::string& folder, IResultTableWriter* writer)
    {
        CScdServiceInput in;
        in.readTable = [this](const char* name, CTableFilTable& out, bool)
        {
            auto it = tables.find(name);
            if (it == tables.end())
                return false;
            Fill(out, name, it->second);
            return true;
        };
        in.settings = &settings;
        in.modelFolder = folder;
        in.modelName = "SCDTEST";
        in.writer = writer;
        in.solutionId = 7;
        return in;
    }
};

// Output arrays are sized by this list, which has six entries: the five cuts and one tag without a
// match.
inline std::vector<std::string> StreamTags()
{
    std::vector<std::string> tags;
    for (const char* cut : kCuts)
        tags.push_back(std::string("AT1") + cut);
    tags.push_back("AT1XX1"); // no cut of the model
    return tags;
}

inline const std::vector<std::string> kPropertyTags = {"QSULHN1", "QSULKE1"};

// Keeps the rows of every table.
class CTableRows : public IResultTableWriter
{
public:
    // Table name to its records, each a map from field name to text. A table gets its entry with
    // its first finished record, not when it is opened.
    std::map<std::string, std::vector<std::map<std::string, std::string>>> rows;
    // Handle h stands for names[h - 1], which keeps 0 free to mean a failed open. Opening a table
    // twice lists its name twice, while its rows stay in one list.
    std::vector<std::string> names;
    // All handles share this one record, so a record must be finished before one is begun in
    // another table.
    std::map<std::string, std::string> current;
    // OpenTable answers 0 for the table named here, which lets a test play a failed open.
    std::string refuse;

    ResultTableHandle OpenTable(const CString& table, const CString&, int, int*) override
    {
        if (table.str() == refuse)
            return 0;
        names.push_back(table.str());
        return static_cast<ResultTableHandle>(names.size());
    }
    BOOL DefineField(ResultTableHandle, const CString&, ResultFieldKind, int, BOOL) override { return TRUE; }
    BOOL EndDefineFields(ResultTableHandle, BOOL) override { return TRUE; }
    BOOL AddNewRecord(ResultTableHandle) override
    {
        // Clearing keeps a field set only in the previous record from showing up in this one.
        current.clear();
        return TRUE;
    }
    BOOL EditRecord(ResultTableHandle) override { return TRUE; }
    BOOL SetText(ResultTableHandle, const CString& f, const CString& v) override { return Set(f, v.str()); }
    BOOL SetInteger(ResultTableHandle, const CString& f, long v) override { return Set(f, std::to_string(v)); }
    BOOL SetShortInteger(ResultTableHandle, const CString& f, int v) override { return Set(f, std::to_string(v)); }
    BOOL SetDouble(ResultTableHandle, const CString& f, double v) override
    {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", v);
        return Set(f, text);
    }
    // Dates are accepted but not kept, so their columns are missing from KeptColumns and take no
    // part in the comparison.
    BOOL SetDateTime(ResultTableHandle, const CString&, double) override { return TRUE; }
    BOOL UpdateRecord(ResultTableHandle h) override
    {
        rows[names[static_cast<std::size_t>(h - 1)]].push_back(current);
        return TRUE;
    }
    int GetHandleField(ResultTableHandle) override { return 0; }
    void SetHandleField(ResultTableHandle, int) override {}

private:
    BOOL Set(const CString& f, const std::string& v)
    {
        current[f.str()] = v;
        return TRUE;
    }
};

// Returns the value of the last matching line, or -1 if the file or the line is not there. The 22
// is the length of the text searched for, blanks included, and has to change with it.
inline double ReconciliationErrorOfTheLog(const std::string& folder)
{
    std::ifstream in(folder + "/VENK_Crude_Estimator.lst");
    double value = -1;
    for (std::string line; std::getline(in, line);)
        if (line.find(" Reconciliation error ") == 0)
            value = std::stod(line.substr(22));
    return value;
}

// Every call to two writers: the rows kept by the test and the rows stored by
// the program's results writer.
class CTeeTableWriter : public IResultTableWriter
{
public:
    // Holds references only, so both writers must outlive the tee.
    CTeeTableWriter(IResultTableWriter& kept, IResultTableWriter& stored) : m_kept(kept), m_stored(stored) {}

    // Opens the table in both writers and returns a handle of its own, the position of the pair
    // counted from 1, since the two writers may number their tables differently. If either open
    // fails the result is 0 and no pair is recorded. Only the stored writer reports through
    // wasOpen.
    ResultTableHandle OpenTable(const CString& table, const CString& model, int mode, int* wasOpen) override
    {
        const ResultTableHandle a = m_kept.OpenTable(table, model, mode, nullptr);
        const ResultTableHandle b = m_stored.OpenTable(table, model, mode, wasOpen);
        if (a == 0 || b == 0)
            return 0;
        m_handles.push_back({a, b});
        return static_cast<ResultTableHandle>(m_handles.size());
    }
    BOOL DefineField(ResultTableHandle h, const CString& f, ResultFieldKind k, int size, BOOL report) override
    {
        return Both([&](IResultTableWriter& w, ResultTableHandle x) { return w.DefineField(x, f, k, size, report); },
                    h);
    }
    BOOL EndDefineFields(ResultTableHandle h, BOOL report) override
    {
        return Both([&](IResultTableWriter& w, ResultTableHandle x) { return w.EndDefineFields(x, report); }, h);
    }
    BOOL AddNewRecord(ResultTableHandle h) override
    {
        return Both([](IResultTableWriter& w, ResultTableHandle x) { return w.AddNewRecord(x); }, h);
    }
    BOOL EditRecord(ResultTableHandle h) override
    {
        return Both([](IResultTableWriter& w, ResultTableHandle x) { return w.EditRecord(x); }, h);
    }
    BOOL SetText(ResultTableHandle h, const CString& f, const CString& v) override
    {
        return Both([&](IResultTableWriter& w, ResultTableHandle x) { return w.SetText(x, f, v); }, h);
    }
    BOOL SetInteger(ResultTableHandle h, const CString& f, long v) override
    {
        return Both([&](IResultTableWriter& w, ResultTableHandle x) { return w.SetInteger(x, f, v); }, h);
    }
    BOOL SetShortInteger(ResultTableHandle h, const CString& f, int v) override
    {
        return Both([&](IResultTableWriter& w, ResultTableHandle x) { return w.SetShortInteger(x, f, v); }, h);
    }
    BOOL SetDouble(ResultTableHandle h, const CString& f, double v) override
    {
        return Both([&](IResultTableWriter& w, ResultTableHandle x) { return w.SetDouble(x, f, v); }, h);
    }
    BOOL SetDateTime(ResultTableHandle h, const CString& f, double v) override
    {
        return Both([&](IResultTableWriter& w, ResultTableHandle x) { return w.SetDateTime(x, f, v); }, h);
    }
    BOOL UpdateRecord(ResultTableHandle h) override
    {
        return Both([](IResultTableWriter& w, ResultTableHandle x) { return w.UpdateRecord(x); }, h);
    }
    int GetHandleField(ResultTableHandle) override { return 0; }
    void SetHandleField(ResultTableHandle, int) override {}

private:
    template <class F>
    BOOL Both(F call, ResultTableHandle h)
    {
        // Handle 0 from a failed open ends here with FALSE and reaches neither writer.
        if (h < 1 || static_cast<std::size_t>(h) > m_handles.size())
            return FALSE;
        const auto& [a, b] = m_handles[static_cast<std::size_t>(h - 1)];
        // Calling the kept writer before the && makes both calls run even when one fails; the
        // answer is TRUE only if both succeeded.
        const BOOL kept = call(m_kept, a);
        return call(m_stored, b) != FALSE && kept != FALSE ? TRUE : FALSE;
    }

    IResultTableWriter& m_kept;
    IResultTableWriter& m_stored;
    std::vector<std::pair<ResultTableHandle, ResultTableHandle>> m_handles;
};

// A cell as both sides write it: numbers to full precision, texts as they are.
inline std::string CanonicalCell(const std::string& text)
{
    // An empty cell must return early: strtod would stop at its end with 0 and turn a missing
    // value into a number.
    if (text.empty())
        return text;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Only a text that is a number to its last character is rewritten: 7.50 becomes 7.5, while M01
    // stays.
    if (end == nullptr || *end != 0)
        return text;
    char out[40];
    std::snprintf(out, sizeof out, "%.17g", v);
    return out;
}

// The columns the kept rows of a table set, in name order.
inline std::vector<std::string> KeptColumns(const CTableRows& kept, const std::string& table)
{
    // Records of one table may set different fields, so the columns are gathered over all rows. A
    // table without any record makes at() throw.
    std::vector<std::string> columns;
    for (const auto& row : kept.rows.at(table))
        for (const auto& [field, value] : row)
            if (std::find(columns.begin(), columns.end(), field) == columns.end())
                columns.push_back(field);
    std::sort(columns.begin(), columns.end());
    return columns;
}

// The kept rows of a table over those columns, one "a|b|c" line each, sorted.
inline std::vector<std::string> KeptLines(const CTableRows& kept, const std::string& table,
                                          const std::vector<std::string>& columns)
{
    std::vector<std::string> lines;
    for (const auto& row : kept.rows.at(table))
    {
        std::string line;
        for (std::size_t c = 0; c < columns.size(); ++c)
        {
            auto it = row.find(columns[c]);
            // A field the record did not set becomes an empty cell, which is also how psql prints
            // NULL by default. With columns A, B and C, a record of A = 1 and C = x gives 1||x.
            line += (c ? "|" : "") + CanonicalCell(it == row.end() ? "" : it->second);
        }
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A store's query output ('|' between columns, a row a line) the same way.
inline std::vector<std::string> StoredLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string text; std::getline(in, text);)
    {
        std::string line;
        std::size_t from = 0;
        for (bool first = true;; first = false)
        {
            // At the last cell bar is npos, and the huge length then makes substr take the rest of
            // the line. Empty cells count, so 1||x yields three.
            const std::size_t bar = text.find('|', from);
            line += (first ? "" : "|") + CanonicalCell(text.substr(from, bar - from));
            if (bar == std::string::npos)
                break;
            from = bar + 1;
        }
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The lines as sorted by their leading cells, equal cell by cell (numbers
// within 1e-12 relative: a store prints 15 or 17 digits): empty, or the first
// difference.
inline std::string DifferentLines(std::vector<std::string> stored, std::vector<std::string> kept)
{
    // The counts are compared first because the loop below uses one index for both lists.
    if (stored.size() != kept.size())
        return std::to_string(stored.size()) + " rows stored, " + std::to_string(kept.size()) + " written";
    const auto cells = [](const std::string& line)
    {
        std::vector<std::string> out;
        std::size_t from = 0;
        for (;;)
        {
            const std::size_t bar = line.find('|', from);
            out.push_back(line.substr(from, bar - from));
            if (bar == std::string::npos)
                return out;
            from = bar + 1;
        }
    };
    const auto number = [](const std::string& text, double& v)
    {
        char* end = nullptr;
        v = std::strtod(text.c_str(), &end);
        return !text.empty() && end != nullptr && *end == 0;
    };
    // Sorted by their values, so that digits printed differently keep the order.
    const auto less = [&](const std::string& x, const std::string& y)
    {
        // Cells are compared from the left, and numbers within the tolerance count as equal, so
        // the next cell decides: 1000 and 1000.0000000001 match. The tolerance is relative, so 0
        // matches only 0. If either cell is not a number, both compare as text.
        const auto a = cells(x), b = cells(y);
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        {
            double u = 0, v = 0;
            if (number(a[i], u) && number(b[i], v))
            {
                if (std::fabs(u - v) > 1e-12 * std::max(std::fabs(u), std::fabs(v)))
                    return u < v;
            }
            else if (a[i] != b[i])
                return a[i] < b[i];
        }
        return a.size() < b.size();
    };
    // The lists arrive sorted as text, where 10 comes before 9 and a differing last digit can move
    // a row, so they are sorted again by value.
    std::sort(stored.begin(), stored.end(), less);
    std::sort(kept.begin(), kept.end(), less);
    // Two lines are equal when neither sorts before the other.
    for (std::size_t r = 0; r < stored.size(); ++r)
        if (less(stored[r], kept[r]) || less(kept[r], stored[r]))
            return "stored " + stored[r] + ", written " + kept[r];
    return "";
}

// The select of those columns, each name quoted.
inline std::string SelectColumns(const std::string& table, const std::vector<std::string>& columns)
{
    // PostgreSQL folds unquoted names to lower case, so the quotes are needed to find names with
    // capitals. No order is asked for, because both sides are sorted before they are compared.
    std::string sql = "SELECT ";
    for (std::size_t c = 0; c < columns.size(); ++c)
        sql += (c ? ", \"" : "\"") + columns[c] + "\"";
    return sql + " FROM \"" + table + "\"";
}

} // namespace scdcal
