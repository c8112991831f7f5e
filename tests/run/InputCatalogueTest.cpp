// Every table of the model's catalogue and every model setting has its
// effect, or the run says it does not use it, or it belongs to an outside
// component the README names as not available:
// tests/data/run/input-catalogue.txt gives each its class, and a table or
// setting added without a class fails.
#include "tests/run/ModelRunFixture.h"

#include "analysis/goal/AnalysisCommands.h"
#include "appcore/NonlinearRuns.h"
#include "appcore/QUOR32App.h"
#include "model/ModelSummary.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/settings/ModelSettingValues.h"
#include "model/settings/SettingItem.h"
#include "nonlinear/matrixgen/MatrixGeneratorApp.h"
#include "nonlinear/scd/run/ScdService.h"
#include "nonlinear/solve/QlavGenSim.h"
#include "nonlinear/solve/VenkNonlinearRuns.h"
#include "platform/zip/ZipArchive.h"
#include "run/RunCommands.h"
#include "run/UnreadTables.h"
#include "schedule/document/SchedulePassDocument.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace fs = std::filesystem;

namespace
{

struct Entry
{
    std::string kind; // changes, unused, unavailable
    std::string detail;
    std::string check; // how a "changes" line's effect is shown
};

const fs::path& CatalogueFile()
{
    static const fs::path file = testsupport::TestDataDir() / "run" / "input-catalogue.txt";
    return file;
}

// The classes of the catalogue file's lines of that kind ("table" or
// "setting"), by name.
// The same of a catalogue's text.
std::map<std::string, Entry> ReadClassesOf(const std::string& kind, const std::string& text)
{
    std::map<std::string, Entry> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string what, name;
        Entry e;
        words >> what >> name >> e.kind;
        std::getline(words >> std::ws, e.detail);
        if (const std::size_t semi = e.detail.find("; "); semi != std::string::npos)
        {
            e.check = e.detail.substr(semi + 2);
            e.detail.resize(semi);
        }
        EXPECT_TRUE(what == "table" || what == "setting" || what == "option" || what == "section") << line;
        if (what != kind)
            continue;
        EXPECT_TRUE(e.kind == "changes" || e.kind == "unused" || e.kind == "unavailable") << line;
        EXPECT_TRUE(out.emplace(name, e).second) << name << " is listed twice";
    }
    return out;
}

std::map<std::string, Entry> ReadClasses(const std::string& kind)
{
    std::ifstream in(CatalogueFile(), std::ios::binary);
    EXPECT_TRUE(in) << CatalogueFile();
    return ReadClassesOf(kind, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

// The lines of a kind that name no input of that kind: `exists` says
// whether a name is one.
std::vector<std::string> LinesNamingNothing(const std::map<std::string, Entry>& classes,
                                            const std::function<bool(const std::string&)>& exists)
{
    std::vector<std::string> out;
    for (const auto& [name, e] : classes)
        if (!exists(name))
            out.push_back(name);
    return out;
}

class InputCatalogue : public ModelRunFixture
{
protected:
    InputCatalogue() : ModelRunFixture("inputcatalogue") {}
    fs::path Folder() const { return m_home.path() / "Blending"; }
};

// How many times a text stands in a log.
int Occurrences(const std::string& log, const std::string& text)
{
    int n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++n;
    return n;
}

// Why the run log does not name the table once as not used by the engine,
// or empty.
std::string WhyTheTableIsNotNamedOnceAsNotUsed(const std::string& log, const std::string& name)
{
    const std::string named = "the table " + name + " ";
    const std::size_t at = log.find(named);
    if (at == std::string::npos)
        return name + " is not named in the run log";
    if (log.substr(at, log.find('\n', at) - at).find("is not used by this engine") == std::string::npos)
        return name + " is named, but not as not used by this engine";
    if (at != log.rfind(named))
        return name + " is named more than once";
    return "";
}

// How often the run log names the setting as not used: in the run's words,
// or in the engine's for the row of SETUP or RECURSE it is handed on as
// (its line "unused as ROW").
int TimesTheSettingIsNamedAsNotUsed(const std::string& log, const std::string& name, const Entry& e)
{
    const std::string row = e.kind == "unused" && e.detail.rfind("as ", 0) == 0 ? e.detail.substr(3) : name;
    return Occurrences(log, "the setting " + name + " is not used by this engine") +
           Occurrences(log, "Warning: " + row + " is not used by this engine");
}

} // namespace

// The rules of the run log's naming hold on what they check: a table is
// named once as not used by the engine, a setting once in the run's words or
// as its row of SETUP or RECURSE, and a line's class and check are read.
TEST(InputCatalogueRules, TheRunLogNamesAnUnusedInputOnce)
{
    const std::string log = "*** Warning: the table USER (user rows) is not used by this engine: nothing reads it\n"
                            "*** Warning: the table RWXLTS (x) is not used by this engine\n"
                            "*** Warning: the table RWXLTS (x) is not used by this engine\n"
                            "*** Warning: the table DISPLAY is read\n"
                            "*** Warning: the setting LOCCASE is not used by this engine: no code reads it\n"
                            "*** Warning: MSCALE is not used by this engine (table SETUP, row MSCALE)\n";
    for (const auto& [name, why] : {std::pair{"USER", ""}, std::pair{"RWXLTS", "more than once"},
                                    std::pair{"DISPLAY", "not as not used"}, std::pair{"PRNTABS", "not named"}})
    {
        const std::string said = WhyTheTableIsNotNamedOnceAsNotUsed(log, name);
        if (*why == '\0')
            EXPECT_EQ(said, "") << name;
        else
            EXPECT_NE(said.find(why), std::string::npos) << name << ": " << said;
    }
    const std::map<std::string, Entry> settings =
        ReadClassesOf("setting", "setting LOCCASE unused\nsetting MSCALETEXT unused as MSCALE\n"
                                 "setting MAXPASS changes the run; run Blending with 3\nsetting GOGEN unused\n");
    EXPECT_EQ(TimesTheSettingIsNamedAsNotUsed(log, "LOCCASE", settings.at("LOCCASE")), 1);
    EXPECT_EQ(TimesTheSettingIsNamedAsNotUsed(log, "MSCALETEXT", settings.at("MSCALETEXT")), 1);
    EXPECT_EQ(TimesTheSettingIsNamedAsNotUsed(log, "GOGEN", settings.at("GOGEN")), 0);
    const Entry& maxpass = settings.at("MAXPASS");
    EXPECT_EQ(maxpass.kind, "changes");
    EXPECT_EQ(maxpass.detail, "the run");
    EXPECT_EQ(maxpass.check, "run Blending with 3");
}

TEST_F(InputCatalogue, EveryTableChangesTheRunOrIsNamedAsNotUsedOrNotAvailable)
{
    const std::map<std::string, Entry> classes = ReadClasses("table");
    ASSERT_TRUE(testsupport::CopyExampleModel("Blending", Folder()));
    // Each table the run does not use gets the purchase sheet as its source:
    // rows the run must name, not read in silence.
    std::string added;
    for (const auto& [name, e] : classes)
        if (e.kind == "unused")
            added += "    <Table>\n      <Name>" + name +
                     "</Name>\n      <File>Blending.xlsx[BUY]</File>\n      <Enabled>1</Enabled>\n    </Table>\n";
    Replace(Folder() / "QuorModel.qorx", "  </Tables>", added + "  </Tables>");
    OpenFolder(Folder());

    // Every table of the catalogue has a class.
    std::set<std::string> catalogue;
    const CQuorModelFile& model = *theApp.m_model;
    for (int i = 0; i < model.m_tables.GetSize(); ++i)
    {
        const CQuorModelFileTable& t = *model.m_tables[i];
        if (t.m_nKind == TABLEKIND_SUBMODEL_TABLE || t.m_nKind == TABLEKIND_ASSAY || t.m_nKind == TABLEKIND_INTERNAL)
            continue;
        catalogue.insert(t.m_strName.str());
        EXPECT_NE(classes.count(t.m_strName.str()), 0u)
            << "the table " << t.m_strName.str() << " has no class: add a line \"table " << t.m_strName.str()
            << " changes WHAT; run MODEL without it\" (or \"...; shown by Suite.Test\"), \"... unused\" or \"... "
               "unavailable COMPONENT\" to "
            << CatalogueFile().string()
            << " once a run uses its rows, the run log names it as not used, or the README lists its component as "
               "not available";
    }
    ASSERT_GT(catalogue.size(), 100u);
    // Every table line names a table of the catalogue (a global periodic
    // model's catalogue adds GBLNPER to a standard model's).
    auto isTable = [&](const std::string& name)
    { return model.FindTableLinear(name.c_str()) != nullptr || name == "GBLNPER"; };
    for (const std::string& name : LinesNamingNothing(classes, isTable))
        ADD_FAILURE() << "the catalogue file's line \"table " << name << "\" names no table of the model's catalogue";
    // The rule holds on what it checks: a line for no table is named.
    EXPECT_EQ(LinesNamingNothing(ReadClassesOf("table", "table BUY unused\ntable BUYS unused\n"), isTable),
              std::vector<std::string>{"BUYS"});

    CRunReport report;
    ASSERT_TRUE(Run(report)) << report.failure.str();
    const std::string log = ReadFile(Folder() / "ExecutionLog.lst");
    const std::string map = ReadFile(Folder() / "tables.map");
    std::string readme = ReadFile(testsupport::TestDataDir().parent_path().parent_path() / "README.md");
    std::replace(readme.begin(), readme.end(), '\n', ' '); // a name may run over a line end
    const std::size_t lacking = readme.find("## What this build does not do yet");
    ASSERT_NE(lacking, std::string::npos);
    for (const auto& [name, e] : classes)
    {
        const std::string named = "the table " + name + " ";
        if (e.kind == "unused")
        {
            const std::string why = WhyTheTableIsNotNamedOnceAsNotUsed(log, name);
            EXPECT_EQ(why, "") << why << "\n" << log;
        }
        else if (e.kind == "unavailable")
        {
            EXPECT_NE(readme.find(e.detail, lacking), std::string::npos)
                << name << ": the README's list of what is not available does not name " << e.detail;
        }
        else
        {
            EXPECT_EQ(log.find(named + "("), std::string::npos) << name << " is read, yet named as not used";
            // The example's own tables that reach the matrix or the results
            // are in the run's table cache.
            const CQuorModelFileTable* t = model.FindTableLinear(name.c_str());
            const bool read = e.detail == "the matrix" || e.detail.rfind("the table cache", 0) == 0;
            if (t != nullptr && t->HasEnabledSource() && read)
            {
                // The engine reads the blend properties as BLNXXX.
                EXPECT_NE(map.find(name == "BLNPROP" ? std::string("BLNXXX") : name), std::string::npos)
                    << name << " is not in the table cache";
            }
        }
    }
}

// XBOUNDS, GOBOUNDS and PROPRNG are read by the nonlinear road alone: a run on the LP
// road names each once as not used, a run on the nonlinear road (SLP solver
// on; here its solve session is not installed, so the run ends after the
// generation) names neither, while it names the tables no run reads.
TEST_F(InputCatalogue, TheNonlinearRoadsBoundTablesAreNamedAsNotUsedOnTheLpRoadOnly)
{
    ASSERT_TRUE(testsupport::CopyExampleModel("Blending", Folder()));
    const char* const unread = TablesNoRunReads().front().first;
    std::string added;
    for (const char* name : {"XBOUNDS", "GOBOUNDS", "PROPRNG", unread})
        added += std::string("    <Table>\n      <Name>") + name +
                 "</Name>\n      <File>Blending.xlsx[BUY]</File>\n      <Enabled>1</Enabled>\n    </Table>\n";
    Replace(Folder() / "QuorModel.qorx", "  </Tables>", added + "  </Tables>");
    for (const bool nonlinear : {false, true})
    {
        SCOPED_TRACE(nonlinear ? "the nonlinear road" : "the LP road");
        OpenFolder(Folder());
        theApp.m_model->m_settings.m_UseQlavOn.SetValue(nonlinear ? 1 : 0);
        fs::remove(Folder() / "ExecutionLog.lst");
        CRunReport report;
        EXPECT_EQ(Run(report) != FALSE, !nonlinear) << report.failure.str();
        const std::string log = ReadFile(Folder() / "ExecutionLog.lst");
        EXPECT_EQ(log.find("is not available on this platform; the nonlinear solve session") != std::string::npos,
                  nonlinear)
            << log;
        EXPECT_EQ(Occurrences(log, std::string("the table ") + unread + " ("), 1) << log;
        for (const char* name : {"XBOUNDS", "GOBOUNDS", "PROPRNG"})
        {
            const std::string named = std::string("the table ") + name + " (";
            EXPECT_EQ(Occurrences(log, named), nonlinear ? 0 : 1) << name << "\n" << log;
            const std::size_t at = log.find(named);
            if (at != std::string::npos)
            {
                EXPECT_NE(log.substr(at, log.find('\n', at) - at)
                              .find("is not used by this engine on the LP road: only the nonlinear solve"),
                          std::string::npos)
                    << log;
            }
        }
    }
}

// The tables of the examples that a run reads into the matrix or keeps for
// the results: each is in the run's table cache.
TEST_F(InputCatalogue, TheExamplesTablesThatChangeTheRunReachTheTableCache)
{
    const std::map<std::string, Entry> classes = ReadClasses("table");
    int checked = 0;
    for (const char* example : {"Refinery", "Crude", "Pooling"})
    {
        SCOPED_TRACE(example);
        const fs::path folder = m_home.path() / example;
        ASSERT_TRUE(testsupport::CopyExampleModel(example, folder));
        OpenFolder(folder);
        CRunReport report;
        ASSERT_TRUE(Run(report)) << report.failure.str();
        const std::string map = ReadFile(folder / "tables.map");
        const CQuorModelFile& model = *theApp.m_model;
        for (const auto& [name, e] : classes)
        {
            const CQuorModelFileTable* t = model.FindTableLinear(name.c_str());
            if (e.kind != "changes" || t == nullptr || !t->HasEnabledSource() ||
                (e.detail != "the matrix" && e.detail.rfind("the table cache", 0) != 0))
                continue;
            ++checked;
            // The engine reads the blend properties as BLNXXX.
            EXPECT_NE(map.find(name == "BLNPROP" ? std::string("BLNXXX") : name), std::string::npos)
                << name << " is not in the table cache";
        }
    }
    EXPECT_GT(checked, 30);
}

namespace
{

// The identifiers and quoted texts of the program's sources (the settings
// record's own files, the list of settings the run names as not used and the
// tests left out).
std::set<std::string> SourceWords(bool withSettingsSheets = true)
{
    std::set<std::string> words;
    const fs::path root = testsupport::TestDataDir().parent_path().parent_path();
    for (const char* folder :
         {"app",         "appcore", "analysis",   "cases",       "formats", "gui",       "host",
          "integration", "lib",     "management", "matrixtools", "model",   "nonlinear", "reports",
          "results",     "run",     "schedule",   "smc",         "solvers", "ui",        "validation"})
        for (const auto& entry : fs::recursive_directory_iterator(root / folder))
        {
            const fs::path& path = entry.path();
            if (!entry.is_regular_file() || path.parent_path() == root / "model" / "settings" ||
                path == root / "run" / "UnreadTables.cpp" ||
                (!withSettingsSheets && path.parent_path() == root / "ui" / "settings") ||
                (path.extension() != ".cpp" && path.extension() != ".h"))
                continue;
            std::ifstream in(path, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::string word;
            for (const char c : text + " ")
                if (std::isalnum(static_cast<unsigned char>(c)) || c == '_')
                    word += c;
                else if (!word.empty())
                {
                    words.insert(word);
                    word.clear();
                }
        }
    return words;
}

} // namespace

TEST_F(InputCatalogue, EverySettingChangesTheRunOrIsNamedAsNotUsedOrNotAvailable)
{
    const std::map<std::string, Entry> classes = ReadClasses("setting");
    ASSERT_TRUE(testsupport::CopyExampleModel("Blending", Folder()));
    OpenFolder(Folder());
    CModelSettingValues& settings = theApp.m_model->m_settings;
    const CModelSettingValues& defaults = GetDefaultModelSettings();
    // A settings sheet that shows a setting does not make it change the run.
    const std::set<std::string> runWords = SourceWords(false);
    std::string readme = ReadFile(testsupport::TestDataDir().parent_path().parent_path() / "README.md");
    std::replace(readme.begin(), readme.end(), '\n', ' '); // a name may run over a line end
    const std::size_t lacking = readme.find("## What this build does not do yet");
    ASSERT_NE(lacking, std::string::npos);
    int count = 0;
    for (POSITION pos = settings.m_list.GetHeadPosition(); pos != nullptr;)
    {
        CSettingItem& item = *settings.m_list.GetNext(pos);
        const std::string name = item.GetName().str();
        ++count;
        const auto it = classes.find(name);
        if (it == classes.end())
        {
            ADD_FAILURE() << "the setting " << name << " has no class: add a line \"setting " << name
                          << " changes WHERE; run MODEL with VALUE\" (or \"...; shown by Suite.Test\"), \"... unused\" "
                             "or \"... unavailable COMPONENT\" to "
                          << CatalogueFile().string()
                          << " once code of the run reads it, the run log names it as not used, or the README lists "
                             "its component as not available";
            continue;
        }
        const Entry& e = it->second;
        if (e.kind == "changes")
        {
            // Its code that reads it is checked by
            // InputCatalogueReaders.EachSettingThatChangesTheRunHasCodeThatReadsAndActsOnIt.
        }
        else if (e.kind == "unavailable")
        {
            EXPECT_NE(readme.find(e.detail, lacking), std::string::npos)
                << name << ": the README's list of what is not available does not name " << e.detail;
            // A setting of a component the run names as not available, away
            // from its default.
            for (const auto& [setting, component] : SettingsOfUnavailableComponents())
                if (name == setting)
                {
                    EXPECT_EQ(e.detail, component) << name;
                    const CString standard = defaults.m_list.FindByName(setting)->GetValueText();
                    item.SetValueText(standard == "0" ? "1" : "0");
                    EXPECT_NE(item.GetValueText(), standard) << name;
                }
        }
        else
        {
            // Away from its default: a number one more, a text with a letter more.
            const CString standard = defaults.m_list.FindByName(name.c_str())->GetValueText();
            char* end = nullptr;
            const double number = std::strtod(standard.GetString(), &end);
            const bool numeric = !standard.IsEmpty() && end != nullptr && *end == '\0';
            item.SetValueText(numeric ? std::to_string(static_cast<long long>(number) + 1).c_str()
                                      : (standard + "x").GetString());
            EXPECT_NE(item.GetValueText(), standard) << name;
        }
    }
    EXPECT_EQ(count, CModelSettingValues::kSettingCount);
    // Every setting line names a setting of the settings record.
    auto isSetting = [&](const std::string& name) { return settings.m_list.FindByName(name.c_str()) != nullptr; };
    for (const std::string& name : LinesNamingNothing(classes, isSetting))
        ADD_FAILURE() << "the catalogue file's line \"setting " << name << "\" names no setting";
    // The rule holds on what it checks: a line for no setting is named.
    EXPECT_EQ(
        LinesNamingNothing(ReadClassesOf("setting", "setting MAXPASS unused\nsetting MAXPAS unused\n"), isSetting),
        std::vector<std::string>{"MAXPAS"});
    settings.m_DatabaseOutputPassword.SetValue("Pw-7f3Kq9z");

    CRunReport report;
    ASSERT_TRUE(Run(report)) << report.failure.str();
    EXPECT_GT(report.cases.size(), 0u);
    const std::string log = ReadFile(Folder() / "ExecutionLog.lst");
    EXPECT_EQ(log.find(settings.m_DatabaseOutputPassword.GetValue().GetString()), std::string::npos)
        << "a password is never written to the run log";
    for (const auto& [name, e] : classes)
    {
        // The run names the settings no code reads; the engine those of its
        // SETUP and RECURSE tables it has no form for.
        const std::string named = "the setting " + name + " is not used by this engine";
        const int times = TimesTheSettingIsNamedAsNotUsed(log, name, e);
        if (e.kind == "unused")
        {
            EXPECT_EQ(times, 1) << name << " is not named once in the run log";
            // A setting the run names as not used must stay so: once code
            // reads it, the run log would name a setting that has its effect
            // (the solver settings the LP solver has no option for are read
            // into the solver's options, which drop them, the report format's
            // flags into a table the periodic reports never ask for, and the
            // multistart's idle settings into options it does not take).
            auto handedOn = [&](const std::vector<const char*>& names)
            { return std::find(names.begin(), names.end(), name) != names.end(); };
            // The engine's SETUP and RECURSE rows it does not act on, and the
            // nonlinear solve's options it keeps without taking.
            auto leftBy = [&](const std::vector<std::pair<const char*, const char*>>& settings)
            { return std::any_of(settings.begin(), settings.end(), [&](const auto& s) { return name == s.first; }); };
            if (Occurrences(log, named) != 0 && !handedOn(SettingsTheLpSolverLeaves()) &&
                !handedOn(SettingsThePeriodicReportsLeave()) && !handedOn(SettingsTheMultistartLeaves()) &&
                !leftBy(SettingsTheEngineLeaves()) && !leftBy(SettingsTheNonlinearSolveLeaves()) &&
                !leftBy(SettingsNoSolverTakes()))
            {
                EXPECT_EQ(runWords.count("m_" + name), 0u)
                    << "code reads the setting " << name << ", classed as unused: class it \"changes WHERE\" in "
                    << CatalogueFile().string() << " and take it out of SettingsNoRunReads";
            }
        }
        else
        {
            EXPECT_EQ(times, 0) << name << " is read, yet named as not used";
        }
    }
    for (const auto& [setting, component] : SettingsOfUnavailableComponents())
        EXPECT_EQ(Occurrences(log, std::string("the setting ") + setting + " belongs to " + component +
                                       ": it is not available on this platform"),
                  1)
            << setting;
}

// A setting name the model file holds that the settings record does not
// know (misspelt, in another case) is kept and changes nothing: the run
// names each once, and so does the model's summary (`quor info`).
TEST_F(InputCatalogue, TheModelFilesUnknownSettingNamesAreNamedOnce)
{
    ASSERT_TRUE(testsupport::CopyExampleModel("Blending", Folder()));
    Replace(Folder() / "QuorModel.qorx", "  <Settings>\n",
            "  <Settings>\n    <Setting>\n      <Name>MAXPAS</Name>\n      <Value>1</Value>\n    </Setting>\n"
            "    <Setting>\n      <Name>maxpass</Name>\n      <Value>1</Value>\n    </Setting>\n");
    OpenFolder(Folder());
    const std::string summary = FormatModelSummary(*theApp.m_model).str();
    CRunReport report;
    ASSERT_TRUE(Run(report)) << report.failure.str();
    const std::string log = ReadFile(Folder() / "ExecutionLog.lst");
    for (const char* name : {"MAXPAS", "maxpass"})
    {
        const std::string note =
            std::string("the model file sets ") + name + ", which this program does not know: it changes nothing";
        EXPECT_EQ(Occurrences(log, note), 1) << log;
        EXPECT_EQ(Occurrences(summary, note), 1) << summary;
    }
    EXPECT_EQ(theApp.m_model->m_settings.m_MAXPASS.GetValue(), GetDefaultModelSettings().m_MAXPASS.GetValue());
}

// The servers' pass window stops at XDR_MAXSIPASS: a model file's MAXSIPASS
// that differs from it is named once as not used, one the settings sheet
// keeps equal to it is not.
TEST_F(InputCatalogue, AModelFilesMaxSiPassOfItsOwnIsNamedAsNotUsed)
{
    ASSERT_TRUE(testsupport::CopyExampleModel("Blending", Folder()));
    for (const auto& [twin, named] : {std::pair{-1000000, 1}, std::pair{3, 0}})
    {
        SCOPED_TRACE(twin);
        OpenFolder(Folder());
        CModelSettingValues& s = theApp.m_model->m_settings;
        s.m_MAXSIPASS.SetValue(3);
        s.m_xdr.m_XDR_MAXSIPASS.SetValue(twin);
        fs::remove(Folder() / "ExecutionLog.lst");
        CRunReport report;
        ASSERT_TRUE(Run(report)) << report.failure.str();
        EXPECT_EQ(Occurrences(ReadFile(Folder() / "ExecutionLog.lst"), "the setting MAXSIPASS is not used"), named);
    }
}

// The solver settings only the nonlinear solve's LP sub-solver takes: a run
// on the LP road names IHEURFREQ set away from its default once, not at -1,
// which the LP layer's CPLEX path takes (heuristics off), and names the
// settings the LP solver has no option for (IPERT); a run on the nonlinear
// road (its solve session not installed here, so the run ends after the
// generation) names neither. The settings neither road's solver takes
// (CRASH, GUBCOVERS: the sub-solver keeps their options without taking
// them) are named on both roads, not one at its default (ZTETA).
TEST_F(InputCatalogue, TheSubSolverSettingsAreNamedAsWithoutEffectOnTheLpRoadOnly)
{
    ASSERT_TRUE(testsupport::CopyExampleModel("Blending", Folder()));
    for (const bool nonlinear : {false, true})
    {
        SCOPED_TRACE(nonlinear ? "the nonlinear road" : "the LP road");
        OpenFolder(Folder());
        CModelSettingValues& s = theApp.m_model->m_settings;
        s.m_UseQlavOn.SetValue(nonlinear ? 1 : 0);
        s.m_UseCplex.SetValue(1);
        s.m_CRASH.SetValue(s.m_CRASH.GetValue() + 1);
        s.m_GUBCOVERS.SetValue(1);
        s.m_ZTETA.SetValue(GetDefaultModelSettings().m_ZTETA.GetValue());
        s.m_HEURFREQ.SetValue(5);
        s.m_IHEURFREQ.SetValue(-1);
        s.m_IPERT.SetValue(GetDefaultModelSettings().m_IPERT.GetValue() + 1);
        fs::remove(Folder() / "ExecutionLog.lst");
        CRunReport report;
        EXPECT_EQ(Run(report) != FALSE, !nonlinear) << report.failure.str();
        const std::string log = ReadFile(Folder() / "ExecutionLog.lst");
        // Both roads reach the generation, where the warnings are written.
        EXPECT_NE(log.find("Matrix generated: "), std::string::npos) << log;
        for (const auto& [name, named] : {std::pair{"CRASH", true}, std::pair{"GUBCOVERS", true},
                                          std::pair{"ZTETA", false}, std::pair{"IHEURFREQ", false}})
        {
            const std::string setting = std::string("the setting ") + name + " ";
            EXPECT_EQ(Occurrences(log, setting + "is not used by this engine: the LP solver has no such option and the "
                                                 "nonlinear solve's LP sub-solver keeps its option"),
                      named ? 1 : 0)
                << name << "\n"
                << log;
            EXPECT_EQ(Occurrences(log, setting), named ? 1 : 0) << name << "\n" << log;
        }
        // IHEURFREQ away from its default and from -1.
        s.m_IHEURFREQ.SetValue(3);
        fs::remove(Folder() / "ExecutionLog.lst");
        Run(report);
        EXPECT_EQ(Occurrences(ReadFile(Folder() / "ExecutionLog.lst"),
                              "the setting IHEURFREQ has no effect on the LP road: only the nonlinear solve's LP "
                              "sub-solver"),
                  nonlinear ? 0 : 1);
        // A setting the LP solver has no option for, which the nonlinear
        // solve hands to its sub-solver.
        EXPECT_EQ(Occurrences(log, "the setting IPERT is not used by this engine: the LP solver has no such option"),
                  nonlinear ? 0 : 1)
            << log;
    }
}

// ---- The settings that reach the engine's input: each has a reader that acts ----
//
// A setting classed as changing "the engine's input" (no run of the small
// models shows it) passes only when code other than the files that merely
// repeat it reads its value and does something with it. The files that
// repeat every setting whatever is done with it are its echo: the config.lps
// writer, the table cache's option rows (SETUP, RECURSE), the nonlinear
// solve's options-file writer and the lists of names the run warns about.
// A reader is either code of the run's side that reads the setting's member
// (m_NAME), or the echo's own reader (the engine and the LP solvers for
// the table cache and config.lps, the nonlinear solver for its options)
// reading the key the echo hands it on under, in a comparison, a call or a
// look-up, not in a list of names (a list of keywords it checks, keeps or
// says have no effect).

namespace
{

// What the line of such a setting says it changes.
const std::string kEngineInputClass = "the engine's input";

std::string SourceText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A line's text without its comment and its string literals (each left as
// a pair of quotes); the literals, in order, go to `literals`.
std::string CodeOfLine(const std::string& line, std::vector<std::string>* literals = nullptr)
{
    std::string code;
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        if (line[i] == '/' && i + 1 < line.size() && line[i + 1] == '/')
            break;
        if (line[i] != '"')
        {
            code += line[i];
            continue;
        }
        std::string literal;
        for (++i; i < line.size() && line[i] != '"'; ++i)
        {
            if (line[i] == '\\' && i + 1 < line.size())
                ++i;
            literal += line[i];
        }
        if (literals != nullptr)
            literals->push_back(literal);
        code += "\"\"";
    }
    return code;
}

// Where each literal of a line stands in its code (each literal is a pair of
// quotes there).
std::vector<std::size_t> LiteralPositions(const std::string& code)
{
    std::vector<std::size_t> out;
    for (std::size_t at = code.find("\"\""); at != std::string::npos; at = code.find("\"\"", at + 2))
        out.push_back(at);
    return out;
}

// The line does something with what it names: it compares, calls, takes an
// address or follows a pointer. A line of a name list does none of these.
bool Acts(const std::string& code)
{
    return code.find('(') != std::string::npos || code.find("==") != std::string::npos ||
           code.find("!=") != std::string::npos || code.find('&') != std::string::npos ||
           code.find("->") != std::string::npos;
}

bool IdentifierCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool NamesWord(const std::string& text, const std::string& word)
{
    auto part = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        if ((at == 0 || !part(text[at - 1])) && (at + word.size() == text.size() || !part(text[at + word.size()])))
            return true;
    return false;
}

// A source file's lines, each as its code without comment and literals,
// with its literals.
struct SourceLines
{
    std::string file; // relative to the repository
    std::vector<std::pair<std::string, std::vector<std::string>>> lines;
};

std::vector<SourceLines> SourcesUnder(const std::vector<std::string>& folders, const std::set<std::string>& leftOut)
{
    std::vector<SourceLines> out;
    const fs::path root = testsupport::TestDataDir().parent_path().parent_path();
    for (const std::string& folder : folders)
        for (const auto& entry : fs::recursive_directory_iterator(root / folder))
        {
            const fs::path& path = entry.path();
            const std::string file = fs::relative(path, root).generic_string();
            if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h") ||
                leftOut.count(file) != 0)
                continue;
            SourceLines s{file, {}};
            std::istringstream lines(SourceText(path));
            for (std::string line; std::getline(lines, line);)
            {
                std::vector<std::string> literals;
                std::string code = CodeOfLine(line, &literals);
                s.lines.emplace_back(std::move(code), std::move(literals));
            }
            out.push_back(std::move(s));
        }
    return out;
}

// The echo writers: they repeat each setting to the engine, the LP solvers
// or the nonlinear solver whatever is done with it.
const std::set<std::string>& EchoWriters()
{
    static const std::set<std::string> files = {"run/ConfigLpsWriter.cpp", "host/PseudoTables.cpp",
                                                "nonlinear/solve/QlavOptionsFile.cpp"};
    return files;
}

// The files that name settings without reading them: the lists of names
// the run warns about and the case table's names of the settings.
const std::set<std::string>& NameLists()
{
    static const std::set<std::string> files = {"run/UnreadTables.cpp", "run/CaseSettings.cpp"};
    return files;
}

// The LP solvers' stores of parameters by number (CPLEX's SetParam,
// Xpress's SetControl) are kept for the log and the tests alone: what the
// LP layer applies is its own options. A call that only fills such a store
// acts on nothing.
std::string WithoutStoreCalls(const std::string& code)
{
    std::string out = code;
    for (const char* call : {"SetParam(", "SetControl("})
        for (std::size_t at = out.find(call); at != std::string::npos; at = out.find(call, at))
        {
            if (at > 0 && IdentifierCharacter(out[at - 1]))
            {
                ++at;
                continue;
            }
            int depth = 0;
            std::size_t end = at + std::strlen(call) - 1;
            for (; end < out.size(); ++end)
                if (out[end] == '(')
                    ++depth;
                else if (out[end] == ')' && --depth == 0)
                    break;
            out.erase(at, end + 1 - at);
        }
    return out;
}

// The line names `word` (as found by `names`) only to fill a store nobody
// reads: in the store's call, or in the condition of an `if` whose statement
// (the next line) is such a call alone.
bool OnlyFillsAStore(const std::vector<std::pair<std::string, std::vector<std::string>>>& lines, std::size_t i,
                     const std::function<bool(const std::string&)>& names)
{
    const std::string& code = lines[i].first;
    if (!names(code))
        return false;
    if (!names(WithoutStoreCalls(code)))
        return true;
    const std::size_t first = code.find_first_not_of(' ');
    if (first == std::string::npos || code.compare(first, 3, "if ") != 0 || i + 1 >= lines.size() ||
        code.find('{') != std::string::npos)
        return false;
    const std::string& next = lines[i + 1].first;
    const std::string rest = WithoutStoreCalls(next);
    return rest != next && rest.find_first_not_of(" ;") == std::string::npos;
}

// The line names a member of a record (`o.FIELD`, `o->FIELD`).
bool NamesField(const std::string& code, const std::string& field)
{
    for (std::size_t at = code.find(field); at != std::string::npos; at = code.find(field, at + 1))
    {
        const std::size_t end = at + field.size();
        if (end < code.size() && IdentifierCharacter(code[end]))
            continue;
        if ((at >= 1 && code[at - 1] == '.') || (at >= 2 && code.compare(at - 2, 2, "->") == 0))
            return true;
    }
    return false;
}

// The settings of the catalogue classed as changing the engine's input that
// no code reads and acts on, each with what was looked for.
std::map<std::string, std::string> EngineInputsWithoutAReader(const std::map<std::string, Entry>& classes)
{
    std::set<std::string> leftOut = EchoWriters();
    leftOut.insert(NameLists().begin(), NameLists().end());
    // The run's side: the engine, the solvers and what drives them, the
    // results and the reports (the window, the settings sheets, the model's
    // own loading and conversion, the tools and automation left out).
    static const std::vector<SourceLines> runSide =
        SourcesUnder({"analysis", "appcore", "cases", "host", "lib", "matrixtools", "nonlinear", "reports", "results",
                      "run", "schedule", "smc", "solvers"},
                     leftOut);
    // The readers of the echo: the engine (the table cache), the LP solvers
    // (config.lps) and the nonlinear solver and its driver (the options).
    static const std::vector<SourceLines> echoReaders = SourcesUnder({"lib", "solvers", "nonlinear"}, leftOut);
    static const std::vector<SourceLines> writers = SourcesUnder({"run", "host", "nonlinear"}, {});
    // The settings an echo writer hands on under a key it computes: the last
    // pass, and the nonlinear solve's options that the writer turns into
    // others (the infeasibility breakers' choice into the feasibility
    // reduction's mode, the trust region's algorithm into its word).
    static const std::map<std::string, std::string> kComputedKeys = {
        {"LASTPASS", "ILAST"},
        {"QLAV_InfeasibilityBreakersOption", "FEASREDUCTION"},
        {"QLAV_TrustRegionAlgorithm", "TRUSTALG"}};

    std::map<std::string, std::string> out;
    for (const auto& [name, e] : classes)
    {
        if (e.kind != "changes" || e.detail != kEngineInputClass)
            continue;
        const std::string member = "m_" + name;
        bool read = false;
        auto namesMember = [&](const std::string& code) { return NamesWord(code, member); };
        for (const SourceLines& s : runSide)
            for (std::size_t i = 0; i < s.lines.size() && !read; ++i)
                read = Acts(s.lines[i].first) && namesMember(s.lines[i].first) &&
                       !OnlyFillsAStore(s.lines, i, namesMember);
        if (read)
            continue;
        // The keys the echo writers hand the setting on under: the text on
        // the line that reads the member (a table row's text takes the
        // setting's own name).
        std::set<std::string> keys;
        if (const auto computed = kComputedKeys.find(name); computed != kComputedKeys.end())
            keys.insert(computed->second);
        for (const SourceLines& s : writers)
        {
            if (EchoWriters().count(s.file) == 0)
                continue;
            for (const auto& [code, literals] : s.lines)
            {
                if (!NamesWord(code, member))
                    continue;
                // The key is the literal nearest before the member (a line
                // may pair several keys with their members).
                const std::vector<std::size_t> at = LiteralPositions(code);
                std::size_t memberAt = std::string::npos;
                for (std::size_t p = code.find(member); p != std::string::npos; p = code.find(member, p + 1))
                    if ((p == 0 || !IdentifierCharacter(code[p - 1])) &&
                        (p + member.size() == code.size() || !IdentifierCharacter(code[p + member.size()])))
                    {
                        memberAt = p;
                        break;
                    }
                const std::string* key = nullptr;
                for (std::size_t k = 0; k < at.size() && k < literals.size(); ++k)
                    if (at[k] < memberAt)
                        key = &literals[k];
                keys.insert(key != nullptr ? *key : literals.empty() ? name : literals.front());
            }
        }
        std::set<std::string> wanted;
        for (const std::string& key : keys)
        {
            wanted.insert(key);
            // A sub-solver's option ("CPLEX.NAME") is read by its name.
            if (const std::size_t dot = key.find('.'); dot != std::string::npos)
                wanted.insert(key.substr(dot + 1));
        }
        // A key the reader binds to a member of its options record (`{"KEY",
        // &o.FIELD}`) is read where that member is used: not only to fill
        // a store nobody reads.
        std::set<std::string> fields;
        for (const SourceLines& s : echoReaders)
            for (const auto& [code, literals] : s.lines)
            {
                if (read || !Acts(code))
                    continue;
                const std::vector<std::size_t> at = LiteralPositions(code);
                for (std::size_t k = 0; k < literals.size() && k < at.size() && !read; ++k)
                {
                    if (wanted.count(literals[k]) == 0)
                        continue;
                    const std::size_t after = at[k] + 2;
                    if (code.compare(after, 3, ", &") != 0)
                    {
                        read = true;
                        continue;
                    }
                    const std::string target = code.substr(after + 3);
                    const std::size_t dot = target.find('.');
                    std::size_t end = dot + 1;
                    while (dot != std::string::npos && end < target.size() && IdentifierCharacter(target[end]))
                        ++end;
                    if (dot != std::string::npos)
                        fields.insert(target.substr(dot + 1, end - dot - 1));
                }
            }
        for (const std::string& field : fields)
        {
            auto namesField = [&](const std::string& code) { return NamesField(code, field); };
            for (const SourceLines& s : echoReaders)
                for (std::size_t i = 0; i < s.lines.size() && !read; ++i)
                {
                    const std::string& code = s.lines[i].first;
                    read = Acts(code) && namesField(code) && code.find(", &") == std::string::npos &&
                           !OnlyFillsAStore(s.lines, i, namesField);
                }
        }
        if (!read)
        {
            std::string looked = member;
            for (const std::string& key : wanted)
                looked += ", \"" + key + "\"";
            out[name] = looked;
        }
    }
    return out;
}

// The line reads the member and does something with it: it names it other
// than to set it, and compares, calls or passes it on.
bool ReadsMember(const std::string& code, const std::string& member)
{
    // A row of a table that pairs the member with a key of the code (not a
    // name's text) hands it on to the code that walks the table.
    if (!Acts(code) && (code.find('{') == std::string::npos || code.find("\"\"") != std::string::npos))
        return false;
    auto part = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
    for (std::size_t at = code.find(member); at != std::string::npos; at = code.find(member, at + 1))
    {
        const std::size_t end = at + member.size();
        if ((at != 0 && part(code[at - 1])) || (end < code.size() && part(code[end])))
            continue;
        if (code.compare(end, 9, ".SetValue") != 0)
            return true;
    }
    return false;
}

// The settings of the catalogue classed as changing the run (the engine's
// input aside, which has its own rule) whose member no line of the
// program's sources reads and acts on: the settings record's own files, the
// echo writers, the lists of names the run warns about and the settings
// sheets, which only show and edit settings, are left out.
std::set<std::string> ChangingSettingsWithoutAReader(const std::map<std::string, Entry>& classes)
{
    static const std::vector<SourceLines> sources = []
    {
        std::set<std::string> leftOut = EchoWriters();
        leftOut.insert(NameLists().begin(), NameLists().end());
        std::vector<SourceLines> all =
            SourcesUnder({"app",         "appcore", "analysis",   "cases",       "formats", "gui",       "host",
                          "integration", "lib",     "management", "matrixtools", "model",   "nonlinear", "reports",
                          "results",     "run",     "schedule",   "smc",         "solvers", "ui",        "validation"},
                         leftOut);
        std::erase_if(all,
                      [](const SourceLines& s)
                      {
                          return (s.file.rfind("model/settings/", 0) == 0 &&
                                  s.file != "model/settings/ModelSettingValues.cpp") ||
                                 s.file.rfind("ui/settings/", 0) == 0;
                      });
        return all;
    }();
    // A file that looks settings up by name reads those it names (a table of
    // twins taken over at load).
    auto byName = [](const SourceLines& s, const std::string& name)
    {
        const bool looksUp =
            std::any_of(s.lines.begin(), s.lines.end(),
                        [](const auto& line) { return line.first.find("FindByName(") != std::string::npos; });
        return looksUp &&
               std::any_of(s.lines.begin(), s.lines.end(),
                           [&](const auto& line)
                           { return std::find(line.second.begin(), line.second.end(), name) != line.second.end(); });
    };
    std::set<std::string> out;
    for (const auto& [name, e] : classes)
    {
        if (e.kind != "changes" || e.detail == kEngineInputClass)
            continue;
        const std::string member = "m_" + name;
        const bool read =
            std::any_of(sources.begin(), sources.end(),
                        [&](const SourceLines& s)
                        {
                            if (byName(s, name))
                                return true;
                            auto namesMember = [&](const std::string& code) { return NamesWord(code, member); };
                            for (std::size_t i = 0; i < s.lines.size(); ++i)
                                if (ReadsMember(s.lines[i].first, member) && !OnlyFillsAStore(s.lines, i, namesMember))
                                    return true;
                            return false;
                        });
        if (!read)
            out.insert(name);
    }
    // A setting handed on by an echo writer (the table cache's SETUP and
    // RECURSE rows, the nonlinear solve's options) is read by the echo's
    // reader under the key it is handed on under, as for the engine's input.
    std::map<std::string, Entry> handed;
    for (const std::string& name : out)
        handed[name] = Entry{"changes", kEngineInputClass, ""};
    const std::map<std::string, std::string> unread = EngineInputsWithoutAReader(handed);
    std::erase_if(out, [&](const std::string& name) { return unread.count(name) == 0; });
    return out;
}

} // namespace

// The settings classed as changing the run whose reader this rule does not
// find yet. This list only gets shorter: a setting on it that gains a reader
// fails here.
const std::set<std::string> kChangingSettingsWithoutAReaderYet = {};

TEST(InputCatalogueReaders, EachSettingThatChangesTheRunHasCodeThatReadsAndActsOnIt)
{
    std::map<std::string, Entry> classes = ReadClasses("setting");
    const std::set<std::string> unread = ChangingSettingsWithoutAReader(classes);
    for (const std::string& name : kChangingSettingsWithoutAReaderYet)
        EXPECT_TRUE(unread.contains(name))
            << name << " has a reader now: take it out of kChangingSettingsWithoutAReaderYet";
    for (const std::string& name : unread)
        if (!kChangingSettingsWithoutAReaderYet.contains(name))
            ADD_FAILURE()
                << "no code but the settings' own files, their echo and the settings sheets reads the setting " << name
                << ", classed as changing " << classes[name].detail
                << ": give it the code that acts on it, or name it as not used and class it \"unused\" in "
                << CatalogueFile().string();
    // The rule holds on what it checks: a setting the run names as not used,
    // moved into the class, has no reader (its name in the lists of names
    // and its echo do not count); one the run reads and acts on has.
    for (const auto& [name, reader] : {std::pair{"SortSDMapOn", false}, std::pair{"REPLACESMALL", false},
                                       std::pair{"HtmlFontSize", false}, std::pair{"MAXPASS", true}})
    {
        std::map<std::string, Entry> moved = classes;
        moved[name] = Entry{"changes", "the run", "run Blending with 1"};
        EXPECT_EQ(ChangingSettingsWithoutAReader(moved).count(name), reader ? 0u : 1u) << name;
    }
}

TEST(InputCatalogueReaders, EachSettingThatReachesTheEnginesInputHasAReaderThatActsOnIt)
{
    std::map<std::string, Entry> classes = ReadClasses("setting");
    int given = 0;
    for (const auto& [name, e] : classes)
        given += e.kind == "changes" && e.detail == kEngineInputClass ? 1 : 0;
    ASSERT_GT(given, 20);
    for (const auto& [name, looked] : EngineInputsWithoutAReader(classes))
        ADD_FAILURE() << "the setting " << name << " is classed as changing " << kEngineInputClass
                      << ", yet no code but its echo reads it (looked for " << looked
                      << "): give it its effect and the run that shows it, or name it as not used and class it "
                         "\"unused\" in "
                      << CatalogueFile().string();
    // The rule holds on what it checks: a setting the run names as not used
    // (its options kept by the nonlinear solve, which takes none of them),
    // moved into that class, has no reader; one that the engine's recursion
    // reads from the table cache has.
    // IVARSEL and GPRINT reach only the LP solvers' stores of parameters by
    // number, which the LP layer does not apply.
    for (const auto& [name, reader] :
         {std::pair{"QLAV_RelaxQBoundsOn", false}, std::pair{"MONEY", false}, std::pair{"IVARSEL", false},
          std::pair{"GPRINT", false}, std::pair{"MAXPASS2", true}, std::pair{"VENK_MS_CompareTol", true},
          std::pair{"EPSGAP", true}})
    {
        std::map<std::string, Entry> moved = classes;
        moved[name] = Entry{"changes", kEngineInputClass, "run Blending with 1"};
        EXPECT_EQ(EngineInputsWithoutAReader(moved).count(name), reader ? 0u : 1u) << name;
    }
}

// ---- The tables that change the run: each has code that reads its rows ----
//
// A table classed as changing the run passes only when code outside the
// table catalogue and the lists of names hands the table's name to a call
// that reads a table: a call whose name says it reads or opens a table (not
// one that asks whether the model has it), given the name itself, a name
// bound to it (a constant, a variable, a list the code walks) or a call of a
// function of the same file that hands one of its own parameters to such a
// call. A name on a list, in a comparison or in a message reads no row.

namespace
{

// The name of the call whose argument list holds the code's position `at`
// (empty outside any call).
std::string CalleeAt(const std::string& code, std::size_t at)
{
    int depth = 0;
    for (std::size_t i = at; i-- > 0;)
    {
        if (code[i] == ')')
            ++depth;
        else if (code[i] == '(' && depth > 0)
            --depth;
        else if (code[i] == '(')
        {
            std::size_t end = i;
            while (end > 0 && code[end - 1] == ' ')
                --end;
            std::size_t begin = end;
            // A template's arguments belong to its name (make_unique<T>).
            if (begin > 0 && code[begin - 1] == '>')
                if (const std::size_t angle = code.rfind('<', begin - 1); angle != std::string::npos)
                    begin = angle;
            while (begin > 0 && IdentifierCharacter(code[begin - 1]))
                --begin;
            return code.substr(begin, end - begin);
        }
    }
    return "";
}

// A call that reads a table's rows: its name says it reads or opens a table;
// one that asks whether the model has the table (HasEnabledTable,
// IsStandardTableName) reads none.
bool ReadsATable(const std::string& callee)
{
    std::string lower = callee;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return (lower.find("read") != std::string::npos || lower.find("table") != std::string::npos) &&
           lower.rfind("has", 0) != 0 && lower.rfind("is", 0) != 0;
}

// The identifiers of a piece of code, each with where it starts (numbers
// left out).
std::vector<std::pair<std::string, std::size_t>> Identifiers(const std::string& code)
{
    std::vector<std::pair<std::string, std::size_t>> out;
    for (std::size_t i = 0; i < code.size();)
    {
        if (!IdentifierCharacter(code[i]))
        {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < code.size() && IdentifierCharacter(code[end]))
            ++end;
        if (!std::isdigit(static_cast<unsigned char>(code[i])))
            out.emplace_back(code.substr(i, end - i), i);
        i = end;
    }
    return out;
}

// The functions of a file that hand one of their parameters to a reader: a
// definition starts at a line's first column, its parameters on that line.
std::set<std::string> FunctionsThatReadAParameter(const SourceLines& s)
{
    std::set<std::string> out;
    std::string function;
    std::set<std::string> parameters;
    for (const auto& [code, literals] : s.lines)
    {
        const std::size_t open = code.find('(');
        if (!code.empty() && IdentifierCharacter(code[0]) && open != std::string::npos &&
            code.find(';') == std::string::npos)
        {
            std::size_t begin = open;
            while (begin > 0 && IdentifierCharacter(code[begin - 1]))
                --begin;
            function = code.substr(begin, open - begin);
            parameters.clear();
            const std::size_t close = code.find(')', open);
            const std::string list =
                code.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
            for (std::size_t from = 0; from <= list.size();)
            {
                std::size_t comma = list.find(',', from);
                if (comma == std::string::npos)
                    comma = list.size();
                if (const auto ids = Identifiers(list.substr(from, comma - from)); !ids.empty())
                    parameters.insert(ids.back().first);
                from = comma + 1;
            }
            continue;
        }
        for (const auto& [id, pos] : Identifiers(code))
            if (parameters.count(id) != 0 && ReadsATable(CalleeAt(code, pos)))
                out.insert(function);
    }
    return out;
}

// The tables each file's code reads, by name: the files that read each.
std::map<std::string, std::set<std::string>> TableReadsOf(const std::vector<SourceLines>& sources)
{
    std::map<std::string, std::set<std::string>> reads;
    for (const SourceLines& s : sources)
    {
        const std::set<std::string> handsOn = FunctionsThatReadAParameter(s);
        auto reader = [&](const std::string& callee) { return ReadsATable(callee) || handsOn.count(callee) != 0; };
        // The names bound to an identifier: `kX = "T"`, `name("T")`,
        // `list.push_back("T")`, `for (... name : {"T", "U"})`, `for (...
        // [name, x] : list)`.
        std::map<std::string, std::set<std::string>> bound;
        for (const auto& [code, literals] : s.lines)
        {
            const std::vector<std::pair<std::string, std::size_t>> ids = Identifiers(code);
            const std::size_t first = code.find_first_not_of(' ');
            const std::size_t colon = code.find(" : ");
            if (first != std::string::npos && code.compare(first, 5, "for (") == 0 && colon != std::string::npos)
            {
                std::vector<std::string> loopNames;
                const std::string declaration = code.substr(0, colon);
                if (const std::size_t bracket = declaration.find('['); bracket != std::string::npos)
                    for (const auto& [id, pos] : Identifiers(declaration.substr(bracket)))
                        loopNames.push_back(id);
                else if (const auto d = Identifiers(declaration); !d.empty())
                    loopNames.push_back(d.back().first);
                const std::string range = code.substr(colon + 3);
                std::set<std::string> names;
                if (range.find('{') != std::string::npos)
                    names.insert(literals.begin(), literals.end());
                else if (const auto r = Identifiers(range); !r.empty() && bound.count(r.front().first) != 0)
                    names = bound[r.front().first];
                for (const std::string& id : loopNames)
                    bound[id].insert(names.begin(), names.end());
            }
            else if (!literals.empty())
            {
                // The literal that follows an identifier at once: `X = "T";`,
                // `X[] = "T";`, `X("T")`, `X{"T"}`, `X.push_back("T"`.
                const std::vector<std::size_t> at = LiteralPositions(code);
                auto literalAt = [&](std::size_t pos) -> const std::string*
                {
                    for (std::size_t k = 0; k < at.size() && k < literals.size(); ++k)
                        if (at[k] == pos)
                            return &literals[k];
                    return nullptr;
                };
                for (std::size_t i = 0; i < ids.size(); ++i)
                {
                    const auto& [id, pos] = ids[i];
                    std::size_t after = pos + id.size();
                    if (code.compare(after, 2, "[]") == 0)
                        after += 2;
                    while (after < code.size() && code[after] == ' ')
                        ++after;
                    const std::string* literal = nullptr;
                    if (code.compare(after, 4, "= \"\"") == 0 && code.compare(after + 4, 1, ";") == 0)
                        literal = literalAt(after + 2);
                    else if ((code.compare(after, 1, "(") == 0 || code.compare(after, 1, "{") == 0) && !reader(id))
                        literal = literalAt(after + 1);
                    else if (i + 1 < ids.size() && code.compare(after, 1, ".") == 0 &&
                             (ids[i + 1].first == "push_back" || ids[i + 1].first == "emplace_back" ||
                              ids[i + 1].first == "insert"))
                        literal = literalAt(ids[i + 1].second + ids[i + 1].first.size() + 1);
                    if (literal != nullptr && !literal->empty())
                        bound[id].insert(*literal);
                }
            }
            // Reads: a literal or a bound name handed to a reader.
            const std::vector<std::size_t> at = LiteralPositions(code);
            for (std::size_t i = 0; i < at.size() && i < literals.size(); ++i)
                if (reader(CalleeAt(code, at[i])))
                    reads[literals[i]].insert(s.file);
            for (const auto& [id, pos] : ids)
            {
                const auto b = bound.find(id);
                if (b == bound.end())
                    continue;
                const std::string callee = CalleeAt(code, pos);
                if (callee != id && reader(callee))
                    for (const std::string& name : b->second)
                        reads[name].insert(s.file);
            }
        }
    }
    return reads;
}

// The tables the program's code reads, each with the files that read it:
// the catalogue and the lists of names the run warns about left out, and
// the tags, which carry a table's name in a row's name and read no row.
const std::map<std::string, std::set<std::string>>& ProgramTableReads()
{
    static const std::map<std::string, std::set<std::string>> reads = []
    {
        std::vector<SourceLines> all = SourcesUnder(
            {"app", "appcore",    "analysis",    "cases",   "formats", "gui",       "host",    "integration",
             "lib", "management", "matrixtools", "model",   "modeldb", "nonlinear", "reports", "results",
             "run", "schedule",   "smc",         "solvers", "ui",      "validation"},
            {"model/QuorModelFile.cpp", "run/UnreadTables.cpp"});
        std::erase_if(all, [](const SourceLines& s) { return s.file.rfind("solvers/tags/", 0) == 0; });
        return TableReadsOf(all);
    }();
    return reads;
}

// The tables of the catalogue classed as changing the run whose rows no code
// reads.
std::set<std::string> ChangingTablesWithoutAReader(const std::map<std::string, Entry>& classes)
{
    std::set<std::string> out;
    for (const auto& [name, e] : classes)
        if (e.kind == "changes" && ProgramTableReads().count(name) == 0)
            out.insert(name);
    return out;
}

std::string FilesReading(const std::string& table)
{
    std::string out;
    if (const auto it = ProgramTableReads().find(table); it != ProgramTableReads().end())
        for (const std::string& file : it->second)
            out += " " + file;
    return out;
}

} // namespace

TEST(InputCatalogueReaders, EachTableThatChangesTheRunHasCodeThatReadsItsRows)
{
    const std::map<std::string, Entry> classes = ReadClasses("table");
    for (const std::string& name : ChangingTablesWithoutAReader(classes))
        ADD_FAILURE() << "no code outside the table catalogue and the lists of names reads the rows of the table "
                      << name << ", classed as changing " << classes.at(name).detail
                      << ": give it the code that reads it, or name it as not used and class it \"unused\" in "
                      << CatalogueFile().string();
    // The rule holds on what it checks: a table the run names as not used,
    // moved into the class, has no reader (its name in the catalogue, in the
    // lists of names, in other code's lists, comparisons and messages does
    // not count); one the engine reads has.
    for (const auto& [name, reader] :
         {std::pair{"USER", false}, std::pair{"RWXLTS", false}, std::pair{"PRNTABS", false},
          std::pair{"SKDSLICE", false}, std::pair{"NCRDROWS", false}, std::pair{"BLENDS", true}})
    {
        std::map<std::string, Entry> moved = classes;
        moved[name] = Entry{"changes", "the matrix", "shown by PeriodicModel.TheListingsShowEachPeriodOfThePlan"};
        EXPECT_EQ(ChangingTablesWithoutAReader(moved).count(name), reader ? 0u : 1u)
            << name << " is read by" << FilesReading(name);
    }
}

// ---- Each table and setting that changes the run, shown by a run ----
//
// A catalogue line of the class "changes" ends with how its effect is shown:
//   ...; run MODEL with VALUE   the setting at VALUE on a copy of the example
//                               MODEL changes what the run writes
//   ...; run MODEL without it   the table's sources switched off change it
//   ...; shown by Suite.Test    a test of that name shows its effect: it sets
//                               the input away from its default, checks what
//                               that changes and declares the input by a line
//                               "// Shows the input: NAME" of its body
//   ...; no run shows it yet    refused: every line the code reads names
//                               the run or the test that shows it
// What a run writes is every file of the model folder (and of a global
// model's plant folders): the matrix, the listings, the reports, the cells
// of the workbooks and the rows of the results database, their dates and
// times of day (and a case's seconds) left out; the settings' own rows of
// the database, which repeat every setting, are left out too. Each run is
// made in a process of its own. A setting whose line says it changes "the
// engine's input" is shown by the tables the run of the model's first case
// hands the engine (or the solver's options) alone.

namespace
{

struct Check
{
    std::string name; // table or setting
    bool table = false;
    std::string model; // run MODEL ...
    bool without = false;
    std::string value;
    std::string shownBy; // Suite.Test
    bool given = false;  // shown only by what repeats the run's input
};

// The check of a line whose effect no run of the examples and no test shows:
// refused (kNotShownYetLines and kOptionsNotShownYet are 0).
const std::string kNotShownYet = "no run shows it yet";

// What a line of a setting that reaches the engine, with no effect a small
// model shows, says it changes: the run then hands the engine other tables
// (or the solver other options).
const std::string kGivenInput = "the engine's input";

// The check a "changes" line ends with; false when it names none.
bool ParseCheck(const std::string& name, bool table, const Entry& e, Check& check)
{
    check = Check{};
    check.name = name;
    check.table = table;
    if (e.check.empty())
        return false;
    std::istringstream words(e.check);
    std::string verb;
    words >> verb;
    if (e.check == kNotShownYet)
        return true;
    if (verb == "shown")
    {
        std::string by;
        words >> by >> check.shownBy;
        return by == "by" && check.shownBy.find('.') != std::string::npos;
    }
    if (verb != "run")
        return false;
    std::string how;
    words >> check.model >> how;
    if (table)
    {
        std::string it;
        words >> it;
        check.without = true;
        return how == "without" && it == "it";
    }
    std::getline(words >> std::ws, check.value);
    check.given = e.detail == kGivenInput;
    if (check.value == "\"\"")
        check.value.clear();
    return how == "with";
}

std::vector<Check> ReadChecks()
{
    std::vector<Check> out;
    for (const char* kind : {"table", "setting"})
        for (const auto& [name, e] : ReadClasses(kind))
        {
            Check c;
            if (e.kind == "changes" && ParseCheck(name, std::string(kind) == "table", e, c))
                out.push_back(c);
        }
    return out;
}

// The example folders a model's run needs beside it.
std::vector<std::string> ModelFolders(const std::string& model)
{
    if (model == "Global")
        return {"Global", "NorthPlant", "SouthPlant"};
    return {model};
}

// Dates (2026-12-31) and times of day (19:23:39) made the same in every run.
void BlankDatesAndTimes(std::string& text)
{
    auto digits = [&](std::size_t at, std::size_t n)
    {
        if (at + n > text.size())
            return false;
        for (std::size_t i = at; i < at + n; ++i)
            if (!std::isdigit(static_cast<unsigned char>(text[i])))
                return false;
        return true;
    };
    for (std::size_t i = 0; i + 5 <= text.size(); ++i)
    {
        if (text[i] == ':' && i >= 2 && digits(i - 2, 2) && digits(i + 1, 2))
        {
            std::size_t end = i + 3;
            if (end + 3 <= text.size() && text[end] == ':' && digits(end + 1, 2))
                end += 3;
            std::fill(text.begin() + static_cast<std::ptrdiff_t>(i - 2),
                      text.begin() + static_cast<std::ptrdiff_t>(end), '#');
        }
        else if (text[i] == '-' && i >= 4 && digits(i - 4, 4) && digits(i + 1, 2) && i + 3 < text.size() &&
                 text[i + 3] == '-' && digits(i + 4, 2))
            std::fill(text.begin() + static_cast<std::ptrdiff_t>(i - 4),
                      text.begin() + static_cast<std::ptrdiff_t>(i + 6), '#');
    }
}

// The rows of the database's tables.
std::string DatabaseRows(const fs::path& path)
{
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
        sqlite3_close(db);
        return "(not a database)";
    }
    std::vector<std::string> tables;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &st, nullptr) ==
        SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const std::string& t : tables)
    {
        // The settings' own rows repeat every setting the run was given; the
        // blend targets' rows repeat BLNTARG's cells, and the spreadsheet
        // tables' rows the tables' sources: images of the input, not what
        // the run made of it.
        if (t.rfind("PrSetting", 0) == 0 || t == "PrBlendTarget" || t == "PrSpreadsheetTables")
            continue;
        out += "== " + t + "\n";
        if (sqlite3_prepare_v2(db, ("SELECT * FROM \"" + t + "\"").c_str(), -1, &st, nullptr) != SQLITE_OK)
            continue;
        while (sqlite3_step(st) == SQLITE_ROW)
        {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
            {
                // How long a case took differs from run to run.
                const std::string column = sqlite3_column_name(st, c);
                if (column.size() >= 4 && column.compare(column.size() - 4, 4, "Time") == 0)
                    continue;
                const unsigned char* v = sqlite3_column_text(st, c);
                out += v != nullptr ? reinterpret_cast<const char*>(v) : "";
                out += '|';
            }
            out += '\n';
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// The nonlinear solver's listings repeat the options it was given (the
// block under "Options in force:", the lines "OPTION<tab>NAME<tab>VALUE"):
// what a file repeats so is kept apart, as the file's name with this after.
const std::string kOptionsEcho = " (options in force)";

// Takes the options a listing repeats out of its text: those lines.
std::string TakeOptionsInForce(std::string& text)
{
    std::string options, rest;
    bool block = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        block = block && line.rfind("  ", 0) == 0;
        (block || line.rfind("OPTION\t", 0) == 0 ? options : rest) += line + '\n';
        block = block || line.rfind("Options in force:", 0) == 0;
    }
    if (!options.empty())
        text = rest;
    return options;
}

// The files that repeat the run's input: the table cache the engine reads,
// the solvers' options and the options the nonlinear solver's listings
// repeat.
bool IsGiven(const std::string& file)
{
    const std::string name = fs::path(file).filename().string();
    return name.rfind("tables", 0) == 0 || name == "config.lps" || name == "QLAV_Options.dat" ||
           (name.size() > kOptionsEcho.size() &&
            name.compare(name.size() - kOptionsEcho.size(), kOptionsEcho.size(), kOptionsEcho) == 0);
}

// The solution files record the optimality tolerance the solver was given
// (a setting's echo, whatever the solve made of it): SOLUTION.FIL in its
// second header record, its doubles file (.DBL) beside the digest of the
// narrow file's bytes, the nonlinear solve's wide solutionfil.fil in its
// second header record. Those bytes are blanked.
void BlankRecordedTolerance(const fs::path& path, std::string& bytes)
{
    std::string name = path.filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    auto blank = [&](std::size_t at, std::size_t n)
    {
        if (bytes.size() >= at + n)
            std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), n, '\0');
    };
    if (name == "solution.fil")
        blank(72, 4);
    else if (name == "solutionfil.fil")
        blank(80, 8);
    else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dbl") == 0 && bytes.rfind("QSOLDBL1", 0) == 0)
    {
        blank(8, 8);
        blank(24, 8);
    }
}

// The text without the lines that name an input as one the run does not
// use (the run log's warnings, their rows in the results database): such a
// line is the input's own word, never its effect.
std::string WithoutNotUsedLines(const std::string& text)
{
    static const char* const kWordings[] = {"is not used by this engine", "has no effect on the LP road",
                                            "which this program does not know"};
    auto says = [](std::string_view line)
    {
        return std::any_of(std::begin(kWordings), std::end(kWordings),
                           [&](const char* w) { return line.find(w) != std::string_view::npos; });
    };
    if (!says(text))
        return text;
    std::string out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (!says(line))
            out += line + '\n';
    return out;
}

// What the run wrote into the folders: each file's contents (a workbook's
// entries, a database's rows), by path.
std::map<std::string, std::string> RunOutputs(const fs::path& home)
{
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(home))
    {
        if (!entry.is_regular_file())
            continue;
        const fs::path& path = entry.path();
        // The reader's own keep of the tables it read, for the next process:
        // which tables it holds depends on how long before the read their
        // workbooks were last written (a table is kept only once its
        // workbook's time is settled), and it records those times. What the
        // engine was handed is in the table cache files beside it.
        if (path.filename() == "tables.cells")
            continue;
        std::string text;
        std::ifstream in(path, std::ios::binary);
        char head[16] = {};
        in.read(head, sizeof head);
        if (std::string(head, 2) == "PK")
        {
            CZipReader zip;
            if (zip.Open(path.string()).code == ZIP_RESULT_OK)
                for (long i = 0; i < static_cast<long>(zip.Entries().size()); ++i)
                {
                    std::string data;
                    zip.ReadEntry(i, "", UINT64_MAX, data);
                    text += "== " + zip.Entries()[static_cast<std::size_t>(i)].name + "\n" + data;
                }
        }
        else if (std::string(head, 15) == "SQLite format 3")
            text = DatabaseRows(path);
        else
        {
            in.seekg(0);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            BlankRecordedTolerance(path, text);
        }
        const std::string file = fs::relative(path, home).string();
        BlankDatesAndTimes(text);
        text = WithoutNotUsedLines(text);
        if (std::string options = TakeOptionsInForce(text); !options.empty())
            out[file + kOptionsEcho] = std::move(options);
        out[file] = std::move(text);
    }
    return out;
}

// What a run records when its log names the setting it was given as one it
// does not use: the log's line.
const std::string kNamedAsNotUsed = "(named as not used)";

// The run log's line that names the setting as not used or without effect
// (the run's words, or the engine's for a row of its SETUP or RECURSE
// tables), or empty.
std::string NamedAsNotUsed(const std::string& log, const std::string& name)
{
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        for (const std::string& said :
             {"the setting " + name + " is not used", "the setting " + name + " has no effect",
              "Warning: " + name + " is not used by this engine"})
            if (line.find(said) != std::string::npos)
                return line;
    return "";
}

// What stands between a file's name and an input's name in the key of the
// file's contents without the lines that name the input.
const std::string kNamedBy = "\x1f";

// The text without the lines that name `name` as a whole word: the input's
// own warnings (its "not used" line, its messages' rows), the run log's list
// of the settings away from their defaults and the other echoes of its value.
// What the input changes is what the run made of it, not what it says of it.
std::string WithoutLinesNaming(const std::string& text, const std::string& name)
{
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
    std::string out;
    out.reserve(text.size());
    for (std::size_t start = 0; start < text.size();)
    {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string_view line(text.data() + start, end - start);
        bool names = false;
        for (std::size_t at = line.find(name); at != std::string_view::npos && !names; at = line.find(name, at + 1))
            names =
                (at == 0 || !word(line[at - 1])) && (at + name.size() == line.size() || !word(line[at + name.size()]));
        if (!names)
            out.append(line);
        start = end;
    }
    return out;
}

// The files that differ between two runs' outputs: those the run made of its
// input, or (`given`) those that repeat its input. With `name`, each file's
// lines that name that input are left out.
std::string Differences(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b,
                        bool given = false, const std::string& name = "")
{
    auto contents = [&](const std::map<std::string, std::string>& run, const std::string& file)
    {
        const auto without = name.empty() ? run.end() : run.find(file + kNamedBy + name);
        return without != run.end() ? without->second : run.at(file);
    };
    // The listings' lists of the options in force repeat every option the
    // solver was given, whatever it makes of them: what shows the engine's
    // input is the tables and options it reads.
    auto echo = [](const std::string& file)
    {
        return file.size() > kOptionsEcho.size() &&
               file.compare(file.size() - kOptionsEcho.size(), kOptionsEcho.size(), kOptionsEcho) == 0;
    };
    std::string out;
    for (const auto& [file, text] : a)
    {
        if (IsGiven(file) != given || file.find(kNamedBy) != std::string::npos || echo(file) || file == kNamedAsNotUsed)
            continue;
        if (b.count(file) == 0)
            out += " -" + file;
        else if (contents(a, file) != contents(b, file))
            out += " " + file;
    }
    for (const auto& [file, text] : b)
        if (IsGiven(file) == given && file.find(kNamedBy) == std::string::npos && !echo(file) &&
            file != kNamedAsNotUsed && a.count(file) == 0)
            out += " +" + file;
    return out;
}

// The change of a catalogue line shows in the run: the run with it wrote
// other files than the model's own run, the lines that name the input (its
// warnings, its echoes) left out; a setting of the engine's input shows in
// the files that repeat the run's input alone.
bool ChangeShows(const std::map<std::string, std::string>& base, const std::map<std::string, std::string>& changed,
                 const Check& c)
{
    return !Differences(base, changed, c.given, c.given ? "" : c.name).empty();
}

// A value away from the setting's default: a switch turned over, a number
// one more, a text with a letter more.
std::string OtherValue(const std::string& standard)
{
    char* end = nullptr;
    const double number = std::strtod(standard.c_str(), &end);
    if (standard.find(" AM") != std::string::npos || standard.find(" PM") != std::string::npos)
        return "1/1/2030 12:00:00 PM";
    if (standard.empty() || end == nullptr || *end != '\0')
        return standard + "x";
    if (standard == "0")
        return "1";
    if (standard == "1")
        return "0";
    if (number != static_cast<double>(static_cast<long long>(number)))
    {
        std::ostringstream twice;
        twice << number * 2;
        return twice.str();
    }
    return std::to_string(static_cast<long long>(number) + 1);
}

// The values the proposal tries, the one above first: then a switch's
// third state (0 and 1 give 2), a number twice and half its default.
std::vector<std::string> OtherValues(const std::string& standard)
{
    std::vector<std::string> out = {OtherValue(standard)};
    char* end = nullptr;
    const double number = std::strtod(standard.c_str(), &end);
    if (standard.empty() || end == nullptr || *end != '\0' || standard.find(" AM") != std::string::npos ||
        standard.find(" PM") != std::string::npos)
        return out;
    auto add = [&](double v)
    {
        std::ostringstream text;
        text << v;
        if (text.str() != standard && std::find(out.begin(), out.end(), text.str()) == out.end())
            out.push_back(text.str());
    };
    if (standard == "0" || standard == "1")
        add(2);
    else
    {
        add(number * 2);
        add(number == static_cast<double>(static_cast<long long>(number)) && std::abs(number) >= 2
                ? static_cast<double>(static_cast<long long>(number) / 2)
                : number / 2);
    }
    return out;
}

class InputCatalogueRunBase : public ModelRunFixture
{
protected:
    InputCatalogueRunBase() : ModelRunFixture("inputcatalogueruns") {}

    // The components `quor run` installs at its start for the runs of every
    // kind of model: the nonlinear solver, the crude model's shortcut
    // distillation, the solve's own nonlinear terms, the analyses, the matrix
    // generator and the schedule documents of a scheduling model's passes
    // (the run log's list of non-default settings aside: it would name every
    // change). Installed in a forked run's process alone, which ends with it.
    static void InstallTheConsoleRunsComponents()
    {
        SetNonlinearRuns(std::make_unique<CVenkNonlinearRuns>());
        InstallScdCrudeModel();
        InstallGenSimNonLinearities();
        InstallSolutionAnalyses();
        InstallMatrixGenerator();
        InstallSchedulePassDocuments();
    }

    // A fresh copy of the model, opened, the check's change made, run: what
    // the run wrote (and "(failed) ..." with the failure when it ended early).
    // `firstCase` runs the first case alone.
    // The same in a process of its own (a fork of this one), so that no run
    // leaves anything in this process for the next: what the run wrote,
    // each file's contents by their hash.
    // `again` runs the model first without the blends' table, then (what it
    // hands back) as it is, in the same process.
    // Each file's contents come with those without the lines that name one
    // of `named` (as the file's name, kNamedBy and that name), where the
    // two differ.
    std::map<std::string, std::string> ForkedRunWith(const std::string& model, const Check* check,
                                                     bool firstCase = false, bool again = false,
                                                     const std::vector<std::string>& named = {})
    {
        std::fflush(nullptr);
        int pipe[2];
        if (::pipe(pipe) != 0)
            return {{"(failed)", "no pipe"}};
        const pid_t child = ::fork();
        if (child == 0)
        {
            ::close(pipe[0]);
            InstallTheConsoleRunsComponents();
            std::string out;
            // Whatever the run throws ends this process: the test goes on in
            // the one that started it.
            try
            {
                if (again)
                {
                    Check blends;
                    blends.name = "BLENDS";
                    blends.table = true;
                    RunWith(model, &blends);
                }
                for (const auto& [file, text] : RunWith(model, check, firstCase))
                {
                    out +=
                        file + '\t' + (file[0] == '(' ? text : std::to_string(std::hash<std::string>{}(text))) + '\n';
                    if (file[0] == '(')
                        continue;
                    for (const std::string& name : named)
                        if (const std::string kept = WithoutLinesNaming(text, name); kept.size() != text.size())
                            out +=
                                file + kNamedBy + name + '\t' + std::to_string(std::hash<std::string>{}(kept)) + '\n';
                }
            }
            catch (...)
            {
                ::_exit(1);
            }
            for (std::size_t at = 0; at < out.size();)
            {
                const ssize_t n = ::write(pipe[1], out.data() + at, out.size() - at);
                if (n <= 0)
                    break;
                at += static_cast<std::size_t>(n);
            }
            ::_exit(0);
        }
        ::close(pipe[1]);
        std::string in;
        char buffer[65536];
        for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
            in.append(buffer, static_cast<std::size_t>(n));
        ::close(pipe[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        std::map<std::string, std::string> out;
        std::istringstream lines(in);
        for (std::string line; std::getline(lines, line);)
        {
            const std::size_t tab = line.find('\t');
            out[line.substr(0, tab)] = tab == std::string::npos ? "" : line.substr(tab + 1);
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            out["(crashed)"] = "the run's process ended with " + std::to_string(status);
        return out;
    }

    // The copies' workbooks dated an hour back, as a copy made long before
    // the run (or a run on a loaded machine) finds them.
    bool m_agedSources = false;

    std::map<std::string, std::string> RunWith(const std::string& model, const Check* check, bool firstCase = false)
    {
        const fs::path home = m_home.path() / "run";
        std::error_code ec;
        fs::remove_all(home, ec);
        for (const std::string& folder : ModelFolders(model))
            if (const fs::path fixture = testsupport::TestDataDir() / "engine" / "models" / folder; fs::exists(fixture))
            {
                fs::create_directories(home / folder);
                fs::copy(fixture, home / folder, fs::copy_options::recursive);
            }
            else
                EXPECT_TRUE(testsupport::CopyExampleModel(folder, home / folder));
        if (m_agedSources)
            for (const auto& entry : fs::recursive_directory_iterator(home))
                if (entry.is_regular_file())
                    fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::hours(1));
        OpenFolder(home / model);
        if (check != nullptr && check->table)
        {
            CQuorModelFileTable* t = theApp.m_model->FindTableLinear(check->name.c_str());
            if (t == nullptr || !t->HasEnabledSource())
                return {{"(no source)", ""}};
            for (int i = 0; i < t->GetSourceCount(); ++i)
                t->m_sources[i]->m_bEnabled = false;
        }
        else if (check != nullptr)
        {
            CSettingItem* item = theApp.m_model->m_settings.m_list.FindByName(check->name.c_str());
            EXPECT_NE(item, nullptr) << check->name;
            if (item != nullptr)
            {
                item->SetValueText(check->value.c_str());
                // A value the setting does not take (in a forked run's
                // process a failure here would go unseen).
                if (item->GetValueText().str() != check->value)
                    return {{"(refused)", item->GetValueText().str()}};
            }
        }
        CRunReport report;
        CRunRequest request;
        // The scheduling example's cases each build their schedule over
        // passes: its first case alone keeps its runs as cheap as the others'.
        if (firstCase || model == "Scheduling")
            request.cases = {1};
        const bool ran = StartModelExecution(request, report) != FALSE;
        std::map<std::string, std::string> out = RunOutputs(home);
        if (check != nullptr && !check->table)
            if (const std::string said = NamedAsNotUsed(ReadFile(home / model / "ExecutionLog.lst"), check->name);
                !said.empty())
                out[kNamedAsNotUsed] = said;
        // The pooling example's last case is infeasible on purpose: its run
        // reaches its end with that case failed, and how it ends is part of
        // what it writes.
        if (!ran && model == "PoolingAO" && report.completed)
            out["(ended as failed)"] = report.failure.str();
        else if (!ran)
            out["(failed)"] = report.failure.str();
        return out;
    }
};

class InputCatalogueRuns : public InputCatalogueRunBase,
                           public ::testing::WithParamInterface<std::tuple<std::string, int>>
{
};

// Tables, settings and program options read by code whose effect no run
// and no test shows: none are left, and none may come back.
constexpr int kNotShownYetLines = 0;
constexpr int kOptionsNotShownYet = 0;
// The model file's sections besides its settings and tables, each with the
// model's member that holds what it reads.
const std::map<std::string, std::string> kSectionMembers = {{"Servers", "m_servers"},
                                                            {"Formulas", "m_formulas"},
                                                            {"UserEquationSection", "m_userEquations"},
                                                            {"ExternalModels", "m_externalModelsXml"},
                                                            {"TiboTables", "m_tiboTables"},
                                                            {"ReportConfiguration", "m_reportSelectionXml"}};
// The examples the catalogue's runs take, each with the number of tests
// (run in parallel) its lines are shared among; the proposal below also
// tries those with none (a line that names one of them fails until it is
// given a test). A model of the engine's test data stands beside them where
// no example has what an input acts on (the recipes that span periods).
const std::vector<std::pair<std::string, int>> kRunModels = {
    {"Blending", 4},  {"Periodic", 3},   {"Global", 2},
    {"Refinery", 1},  {"Crude", 1},      {"Pooling", 1},
    {"PoolingAO", 4}, {"Scheduling", 1}, {"periodic-recipe-cheap", 1}};

std::vector<std::tuple<std::string, int>> RunShares()
{
    std::vector<std::tuple<std::string, int>> out;
    for (const auto& [model, shares] : kRunModels)
        for (int i = 0; i < shares; ++i)
            out.emplace_back(model, i);
    return out;
}

int SharesOf(const std::string& model)
{
    for (const auto& [name, shares] : kRunModels)
        if (name == model)
            return shares;
    return 0;
}

} // namespace

namespace
{

// What a test declares it shows: the names of the lines "// Shows the input:
// NAME, NAME" of its body.
const std::string kShowsTheInput = "// Shows the input: ";

std::set<std::string> DeclaredInputs(const std::string& body)
{
    std::set<std::string> out;
    std::istringstream lines(body);
    for (std::string line; std::getline(lines, line);)
    {
        const std::size_t at = line.find(kShowsTheInput);
        if (at == std::string::npos || line.find_first_not_of(' ') != at)
            continue;
        std::istringstream names(line.substr(at + kShowsTheInput.size()));
        for (std::string name; std::getline(names >> std::ws, name, ',');)
            if (!name.empty())
                out.insert(name);
    }
    return out;
}

} // namespace

// Why the test `shownBy` (Suite.Test) of the tests' sources does not show
// the input: there is no such test, or its body, up to its closing brace,
// does not declare it (a mention of the name in its code is no
// declaration). Empty when it declares it: it sets the input away from its
// default and checks what that changes.
std::string WhyTheTestDoesNotShow(const std::string& tests, const std::string& shownBy, const std::string& kind,
                                  const std::string& name)
{
    const std::size_t dot = shownBy.find('.');
    const std::string suite = shownBy.substr(0, dot), test = shownBy.substr(dot + 1);
    const std::size_t at = tests.find(suite + ", " + test + ")");
    if (dot == std::string::npos || at == std::string::npos)
        return name + ": no test " + shownBy;
    const std::size_t end = tests.find("\n}\n", at);
    if (!DeclaredInputs(tests.substr(at, end == std::string::npos ? end : end - at)).contains(name))
        return shownBy + " does not declare that it shows the " + kind + " " + name + " (a line \"" + kShowsTheInput +
               name + "\" in its body)";
    return "";
}

// Each "changes" line of the catalogue names how its effect is shown, and
// what it names exists: a table or setting classed as changing the run with
// no run and no test that shows it fails here.
TEST_F(InputCatalogue, EveryInputThatChangesTheRunNamesARunOrATestThatShowsIt)
{
    std::string tests;
    const fs::path root = testsupport::TestDataDir().parent_path().parent_path();
    for (const auto& entry : fs::recursive_directory_iterator(root / "tests"))
        if (entry.is_regular_file() && entry.path().extension() == ".cpp")
            tests += ReadFile(entry.path()) + "\n";
    int notShown = 0, optionsNotShown = 0;
    for (const char* kind : {"table", "setting", "option", "section"})
        for (const auto& [name, e] : ReadClasses(kind))
        {
            if (e.kind != "changes")
                continue;
            const bool optionOrSection = std::string(kind) == "option" || std::string(kind) == "section";
            Check c;
            if (optionOrSection && e.check.rfind("run ", 0) == 0)
            {
                ADD_FAILURE() << "the " << kind << " " << name
                              << " is shown by a run of an example, which the catalogue's runs cannot set: name "
                                 "the test that shows it";
                continue;
            }
            if (!ParseCheck(name, std::string(kind) == "table", e, c))
            {
                ADD_FAILURE() << "the " << kind << " " << name << " is classed as changing " << e.detail
                              << " with nothing that shows it: end its line in " << CatalogueFile().string()
                              << (c.table ? " with \"; run MODEL without it\"" : " with \"; run MODEL with VALUE\"")
                              << " (an example whose run it changes) or \"; shown by Suite.Test\" (a test that shows "
                                 "its effect), or class it \"unused\" and name it in run/UnreadTables.cpp";
                continue;
            }
            if (c.model.empty() && c.shownBy.empty())
                ++(optionOrSection ? optionsNotShown : notShown);
            else if (!c.shownBy.empty())
            {
                const std::string why = WhyTheTestDoesNotShow(tests, c.shownBy, kind, name);
                EXPECT_EQ(why, "") << why;
            }
            else
                EXPECT_NE(SharesOf(c.model), 0) << name << ": the catalogue's runs take no example " << c.model;
        }
    // A table, setting or option read by code comes with the run or the test
    // that shows its effect.
    EXPECT_LE(notShown, kNotShownYetLines)
        << "a table or setting classed \"changes\" ends its line with \"; " << kNotShownYet
        << "\": give it a run or a test that shows its effect instead";
    EXPECT_LE(optionsNotShown, kOptionsNotShownYet)
        << "a program option or a section classed \"changes\" ends its line with \"; " << kNotShownYet
        << "\": give it the test that shows its effect instead";
}

// A test declares only inputs the catalogue holds, by the names it gives them.
TEST_F(InputCatalogue, ATestDeclaresOnlyInputsOfTheCatalogue)
{
    std::set<std::string> known;
    for (const char* kind : {"table", "setting", "option", "section"})
        for (const auto& [name, e] : ReadClasses(kind))
            known.insert(name);
    const fs::path root = testsupport::TestDataDir().parent_path().parent_path();
    int declared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "tests"))
        if (entry.is_regular_file() && entry.path().extension() == ".cpp")
            for (const std::string& name : DeclaredInputs(ReadFile(entry.path())))
            {
                ++declared;
                EXPECT_TRUE(known.contains(name)) << entry.path().filename().string() << " declares that a test shows "
                                                  << name << ", which the catalogue does not hold";
            }
    EXPECT_GT(declared, 0);
}

// The rules of the "shown by" lines hold on what they check: a test shows an
// input only by its declaration in its own body, and declares only inputs
// of the catalogue.
TEST(InputCatalogueRules, ATestShowsAnInputByItsDeclarationInItsOwnBody)
{
    const std::string tests = "TEST(Suite, Sets)\n{\n    Set(\"MAXPASS\", 5); // MAXPASS\n    EXPECT_EQ(x, 1);\n}\n"
                              "TEST(Suite, Declares)\n{\n    // Shows the input: MAXPASS, DTOL\n    Set(5);\n}\n"
                              "TEST(Suite, Next)\n{\n    // Shows the input: ZTCOST\n}\n";
    struct Case
    {
        const char* shownBy;
        const char* name;
        const char* why; // a part of the failure; empty: shown
    };
    for (const Case& c :
         {Case{"Suite.Declares", "MAXPASS", ""}, Case{"Suite.Declares", "DTOL", ""},
          Case{"Suite.Sets", "MAXPASS", "does not declare"}, Case{"Suite.Declares", "ZTCOST", "does not declare"},
          Case{"Suite.Missing", "MAXPASS", "no test"}, Case{"SuiteSets", "MAXPASS", "no test"}})
    {
        const std::string why = WhyTheTestDoesNotShow(tests, c.shownBy, "setting", c.name);
        if (*c.why == '\0')
            EXPECT_EQ(why, "") << c.shownBy << " " << c.name;
        else
            EXPECT_NE(why.find(c.why), std::string::npos) << c.shownBy << " " << c.name << ": " << why;
    }
    // A declaration is a comment line of its own; names are split at commas.
    EXPECT_EQ(DeclaredInputs("    x(); // Shows the input: A\n    // Shows the input: B,C\n"),
              (std::set<std::string>{"B", "C"}));
}

// A "changes" line names how its effect is shown, in the form of its kind.
TEST(InputCatalogueRules, AChangesLineNamesHowItsEffectIsShown)
{
    struct Case
    {
        const char* line;
        bool parsed;
        const char* model;
        const char* shownBy;
        bool given;
    };
    const Case cases[] = {
        {"table BUY changes the matrix; run Blending without it", true, "Blending", "", false},
        {"table BUY changes the matrix; run Blending with 1", false, "Blending", "", false},
        {"table BUY changes the matrix", false, "", "", false},
        {"setting MAXPASS changes the run; run Periodic with 0", true, "Periodic", "", false},
        {"setting MAXPASS changes the run; run Periodic without it", false, "Periodic", "", false},
        {"setting MAXPASS changes the run; shown by Suite.Test", true, "", "Suite.Test", false},
        {"setting MAXPASS changes the run; shown by SuiteTest", false, "", "SuiteTest", false},
        {"setting MAXPASS changes the engine's input; run Global with 1", true, "Global", "", true},
        {"setting MAXPASS changes the run; no run shows it yet", true, "", "", false},
    };
    for (const Case& c : cases)
    {
        const bool table = std::string(c.line).rfind("table", 0) == 0;
        const std::map<std::string, Entry> classes = ReadClassesOf(table ? "table" : "setting", c.line);
        ASSERT_EQ(classes.size(), 1u) << c.line;
        Check check;
        EXPECT_EQ(ParseCheck(classes.begin()->first, table, classes.begin()->second, check), c.parsed) << c.line;
        if (c.parsed)
        {
            EXPECT_EQ(check.model, c.model) << c.line;
            EXPECT_EQ(check.shownBy, c.shownBy) << c.line;
            EXPECT_EQ(check.given, c.given) << c.line;
        }
    }
}

// The run check holds on what it checks: a run that differs from the
// model's own only in lines that name the input (its own warning, an echo
// of its value), or in the files that repeat the input, shows no change; a
// setting of the engine's input shows in those files alone; the run's
// naming of a setting as not used is found.
TEST(InputCatalogueRules, ARunShowsAChangeOnlyInWhatTheRunMadeOfTheInput)
{
    const std::string log = "ExecutionLog.lst", named = log + kNamedBy + "MAXPASS";
    const std::map<std::string, std::string> base = {{log, "1"}, {named, "7"}, {"tables.map", "1"}, {"x.lst", "1"}};
    Check setting;
    setting.name = "MAXPASS";
    Check given = setting;
    given.given = true;
    struct Case
    {
        const char* what;
        std::map<std::string, std::string> changed;
        bool shows, showsGiven;
    };
    const Case cases[] = {
        {"the same", base, false, false},
        {"a line naming the input", {{log, "2"}, {named, "7"}, {"tables.map", "1"}, {"x.lst", "1"}}, false, false},
        {"a line naming nothing", {{log, "2"}, {named, "8"}, {"tables.map", "1"}, {"x.lst", "1"}}, true, false},
        {"a listing", {{log, "1"}, {named, "7"}, {"tables.map", "1"}, {"x.lst", "2"}}, true, false},
        {"a file more", {{log, "1"}, {named, "7"}, {"tables.map", "1"}, {"x.lst", "1"}, {"y.lst", "1"}}, true, false},
        {"the engine's input", {{log, "1"}, {named, "7"}, {"tables.map", "2"}, {"x.lst", "1"}}, false, true},
        {"the run's naming",
         {{log, "1"}, {named, "7"}, {"tables.map", "1"}, {"x.lst", "1"}, {kNamedAsNotUsed, "."}},
         false,
         false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ChangeShows(base, c.changed, setting), c.shows) << c.what;
        EXPECT_EQ(ChangeShows(base, c.changed, given), c.showsGiven) << c.what;
    }
    const std::string runLog = "a\n*** Warning: the setting IVARSEL is not used by this engine: no option\n"
                               "*** Warning: MAXPASS2 is not used by this engine\n"
                               "*** Warning: the setting CRASH has no effect on the LP road\n";
    for (const auto& [name, said] : {std::pair{"IVARSEL", true}, std::pair{"MAXPASS2", true}, std::pair{"CRASH", true},
                                     std::pair{"MAXPASS", false}, std::pair{"IVARSE", false}})
        EXPECT_EQ(NamedAsNotUsed(runLog, name).empty(), !said) << name;
}

// The runs the catalogue names, on each model in shards of its own (run in
// parallel by ctest): each change gives another run than the model's own.
TEST_P(InputCatalogueRuns, TheCataloguesRunsShowEachChange)
{
    const auto& [model, shard] = GetParam();
    std::vector<Check> checks;
    int i = 0;
    for (const Check& c : ReadChecks())
        if (c.model == model && i++ % SharesOf(model) == shard)
            checks.push_back(c);
    if (checks.empty())
        GTEST_SKIP() << "no check in this shard";
    // The model's own run, in full and (for the changes shown by the
    // engine's input) its matrix generation alone.
    std::map<std::string, std::string> bases[2];
    std::vector<std::string> names;
    for (const Check& c : checks)
        names.push_back(c.name);
    for (const Check& c : checks)
    {
        std::map<std::string, std::string>& base = bases[c.given ? 1 : 0];
        if (base.empty())
        {
            base = ForkedRunWith(model, nullptr, c.given, false, names);
            ASSERT_EQ(base.count("(failed)") + base.count("(crashed)"), 0u) << base.begin()->second;
        }
        const std::map<std::string, std::string> changed = ForkedRunWith(model, &c, c.given, false, {c.name});
        if (changed.count("(no source)") != 0)
        {
            ADD_FAILURE() << "the table " << c.name << " has no source in " << model;
            continue;
        }
        if (changed.count("(refused)") != 0)
        {
            ADD_FAILURE() << "the setting " << c.name << " does not take the value " << c.value << " (it holds "
                          << changed.at("(refused)") << ")";
            continue;
        }
        // A run that breaks down shows no effect.
        EXPECT_EQ(changed.count("(crashed)"), 0u) << c.name << ": " << changed.begin()->second;
        // A setting that changes the run is never named as not used by it.
        if (const auto said = changed.find(kNamedAsNotUsed); said != changed.end())
            ADD_FAILURE() << "the setting " << c.name << " at " << c.value << " is classed as changing " << model
                          << "'s run, yet the run names it as not used: " << said->second;
        EXPECT_TRUE(ChangeShows(base, changed, c))
            << (c.table ? "the table " : "the setting ") << c.name << " at " << (c.table ? "off" : c.value)
            << " changes nothing in " << (c.given ? "the engine's input of " : "a run of ") << model
            << ": give it its effect, name another run or test in its catalogue line, or class it \"unused\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Models, InputCatalogueRuns, ::testing::ValuesIn(RunShares()),
                         [](const auto& info)
                         {
                             std::string name = std::get<0>(info.param) + std::to_string(std::get<1>(info.param));
                             std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name;
                         });

// Finds, for each "changes" line that names no run or test, a run that shows
// it: the models in order, each table's sources off, each setting at another
// value than its default. Prints the catalogue lines to write
// (QUOR_PROPOSE_SHARD=k/n runs the k-th of n shares).
TEST_F(InputCatalogueRunBase, DISABLED_ProposeRuns)
{
    int share = 0, shares = 1;
    if (const char* s = std::getenv("QUOR_PROPOSE_SHARD"))
        std::sscanf(s, "%d/%d", &share, &shares);
    // QUOR_PROPOSE_MODELS=A,B tries those models alone (in that order; a
    // model of the engine's test data, such as standard-mip, too),
    // QUOR_PROPOSE_NAMES=P,Q the tables and settings whose names begin so.
    auto list = [](const char* variable)
    {
        std::vector<std::string> out;
        std::istringstream items(std::getenv(variable) != nullptr ? std::getenv(variable) : "");
        for (std::string item; std::getline(items, item, ',');)
            if (!item.empty())
                out.push_back(item);
        return out;
    };
    const std::vector<std::string> onlyModels = list("QUOR_PROPOSE_MODELS"), prefixes = list("QUOR_PROPOSE_NAMES");
    std::map<std::string, std::map<std::string, std::string>> bases[2];
    const CModelSettingValues& defaults = GetDefaultModelSettings();
    auto tried = [&](const std::string& name, bool table, const Entry& e)
    {
        Check c;
        return e.kind == "changes" && !(ParseCheck(name, table, e, c) && !(c.model.empty() && c.shownBy.empty())) &&
               (prefixes.empty() || std::any_of(prefixes.begin(), prefixes.end(),
                                                [&](const std::string& p) { return name.rfind(p, 0) == 0; }));
    };
    // The names whose lines the base runs' files are also kept without.
    std::vector<std::string> names;
    for (const char* kind : {"table", "setting"})
        for (const auto& [name, e] : ReadClasses(kind))
            if (tried(name, std::string(kind) == "table", e))
                names.push_back(name);
    int i = 0;
    for (const char* kind : {"table", "setting"})
        for (const auto& [name, e] : ReadClasses(kind))
        {
            Check c;
            if (!tried(name, std::string(kind) == "table", e) || i++ % shares != share)
                continue;
            ParseCheck(name, std::string(kind) == "table", e, c);
            std::string found;
            // The models in turn, the first of the three kinds of model
            // (standard, periodic, global) taken in rotation.
            std::vector<std::string> models;
            for (const auto& [model, shares] : kRunModels)
                models.push_back(model);
            std::rotate(models.begin(), models.begin() + i % 3, models.begin() + 3);
            if (!onlyModels.empty())
                models = onlyModels;
            for (const int given : {0, 1})
            {
                for (const std::string& model : models)
                {
                    if (bases[given].count(model) == 0)
                        bases[given][model] = ForkedRunWith(model, nullptr, given != 0, false, names);
                    // A model whose own run fails shows nothing.
                    if (bases[given][model].count("(failed)") + bases[given][model].count("(crashed)") != 0)
                        continue;
                    const std::vector<std::string> values =
                        c.table ? std::vector<std::string>{""}
                                : OtherValues(defaults.m_list.FindByName(name.c_str())->GetValueText().str());
                    for (const std::string& value : values)
                    {
                        c.value = value;
                        c.model = model;
                        const std::map<std::string, std::string> changed =
                            ForkedRunWith(model, &c, given != 0, false, {name});
                        if (changed.count("(no source)") + changed.count("(crashed)") + changed.count("(refused)") != 0)
                            continue;
                        const std::string diff =
                            Differences(bases[given][model], changed, given != 0, given != 0 ? "" : name);
                        if (!diff.empty())
                        {
                            found = "run " + model + (c.table ? " without it" : " with " + c.value) + " # " +
                                    diff.substr(0, 300);
                            if (given != 0)
                                found = kGivenInput + "; " + found;
                            break;
                        }
                    }
                    if (!found.empty())
                        break;
                }
                if (!found.empty() || c.table)
                    break;
            }
            // The line to write (and after # the files the run changed).
            if (found.rfind(kGivenInput, 0) != 0)
                found = e.detail + "; " + (found.empty() ? kNotShownYet : found);
            std::printf("%s %s changes %s\n", kind, name.c_str(), found.c_str());
            std::fflush(stdout);
        }
}

// Two runs of a model in one process write the same: what the catalogue's
// runs compare is the change alone (the second run stores no message of the
// first and names the solve method as the first did), however long before
// each run its workbooks were written (the second run's copies are old
// enough for the table reader to keep their tables for the next process,
// the first run's are not).
class InputCatalogueSameRuns : public InputCatalogueRunBase, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(InputCatalogueSameRuns, TwoRunsOfTheModelWriteTheSame)
{
    const std::map<std::string, std::string> first = ForkedRunWith(GetParam(), nullptr);
    ASSERT_EQ(first.count("(failed)") + first.count("(crashed)"), 0u) << first.begin()->second;
    // A run with engine messages of its own (blends without their table),
    // then the model's run again, both in one process; for the pooling
    // example, which has no blends (and whose table load log a second
    // opening of the model in one process does not write again), a run in
    // a process of its own: as each of the catalogue's runs is made.
    m_agedSources = true;
    const std::map<std::string, std::string> second =
        ForkedRunWith(GetParam(), nullptr, false, GetParam() != "PoolingAO");
    m_agedSources = false;
    EXPECT_EQ(Differences(first, second), "");
    EXPECT_EQ(Differences(first, second, true), "");
}

INSTANTIATE_TEST_SUITE_P(Models, InputCatalogueSameRuns,
                         ::testing::Values("Blending", "Periodic", "Global", "PoolingAO", "Scheduling"));

namespace
{

// The program options as the options record declares them, each set away
// from its default (a number one more, a text with a letter more) or back
// to the value it held.
std::string FileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct ProgramOptionValues
{
#define QUOR_OPT_DWORD(name, def, stored) int name = 0;
#define QUOR_OPT_TEXT(name, def, stored) CString name;
#define QUOR_OPT_NUMBER(name, def, fmt) double name = 0.0;
#include "model/QuorWinGlobalOptions.def"
#undef QUOR_OPT_DWORD
#undef QUOR_OPT_TEXT
#undef QUOR_OPT_NUMBER
};

std::vector<std::string> ProgramOptionNames()
{
    return {
#define QUOR_OPT_DWORD(name, def, stored) #name,
#define QUOR_OPT_TEXT(name, def, stored) #name,
#define QUOR_OPT_NUMBER(name, def, fmt) #name,
#include "model/QuorWinGlobalOptions.def"
#undef QUOR_OPT_DWORD
#undef QUOR_OPT_TEXT
#undef QUOR_OPT_NUMBER
    };
}

void SetProgramOptionAway(CQuorWinGlobalOptions& o, const std::string& option)
{
#define QUOR_OPT_DWORD(name, def, stored)                                                                              \
    if (option == #name)                                                                                               \
        o.name = (def) + 1;
#define QUOR_OPT_TEXT(name, def, stored)                                                                               \
    if (option == #name)                                                                                               \
        o.name = CString(def) + "x";
#define QUOR_OPT_NUMBER(name, def, fmt)                                                                                \
    if (option == #name)                                                                                               \
        o.name = (def) == 0 ? 1.0 : (def)*2;
#include "model/QuorWinGlobalOptions.def"
#undef QUOR_OPT_DWORD
#undef QUOR_OPT_TEXT
#undef QUOR_OPT_NUMBER
}

// The model file's sections the loader reads by name: each `name == "X"`
// of its loop over the file's top elements.
std::set<std::string> ModelFileSections()
{
    const fs::path root = testsupport::TestDataDir().parent_path().parent_path();
    const std::string load = FileText(root / "model" / "QuorModelFileLoad.cpp");
    std::set<std::string> out;
    const std::string mark = "name == \"";
    for (std::size_t at = load.find(mark); at != std::string::npos; at = load.find(mark, at + 1))
    {
        const std::size_t from = at + mark.size();
        out.insert(load.substr(from, load.find('"', from) - from));
    }
    return out;
}

// Sources that read the option as a member (".NAME", "->NAME") outside
// their texts and comments, and not to set it (".NAME = "): the options
// record's own files and the options dialog's fields, which only copy it,
// left out.
bool CodeReadsProgramOption(const std::string& name)
{
    static const std::vector<SourceLines> sources = []
    {
        std::vector<SourceLines> all =
            SourcesUnder({"app",         "appcore", "analysis",   "cases",       "formats", "gui",       "host",
                          "integration", "lib",     "management", "matrixtools", "model",   "nonlinear", "reports",
                          "results",     "run",     "schedule",   "smc",         "solvers", "ui",        "validation"},
                         {});
        std::erase_if(all,
                      [](const SourceLines& s)
                      {
                          const std::string stem = fs::path(s.file).stem().string();
                          return stem == "QuorWinGlobalOptions" || stem == "ProgramOptionsFields" ||
                                 stem == "UnreadTables";
                      });
        return all;
    }();
    for (const SourceLines& s : sources)
        for (const auto& [code, literals] : s.lines)
            for (const std::string& access : {"." + name, "->" + name})
                for (std::size_t at = code.find(access); at != std::string::npos; at = code.find(access, at + 1))
                {
                    std::size_t end = at + access.size();
                    if (end < code.size() && IdentifierCharacter(code[end]))
                        continue;
                    while (end < code.size() && code[end] == ' ')
                        ++end;
                    if (code.compare(end, 1, "=") == 0 && code.compare(end, 2, "==") != 0)
                        continue;
                    return true;
                }
    return false;
}

} // namespace

// The options classed unused that code reads to no effect (option, where).
const std::map<std::string, std::string> kOptionsReadToNoEffect = {
    {"Quor", "the engine's parameter block, whose field the engine does not read"},
    {"ProgramOptionsExpand", "the expansion state of a tree group the model tree never shows"}};

// Every program option and every section of the model file besides its
// settings and tables has its class, and each such line names one: an
// option read by code is read outside the options' own files, and a run
// names once each option classed unused or unavailable that is set away
// from its default (and none that is read).
TEST_F(InputCatalogue, EveryProgramOptionAndModelFileSectionHasAClass)
{
    const std::map<std::string, Entry> options = ReadClasses("option");
    const std::map<std::string, Entry> sections = ReadClasses("section");
    const std::vector<std::string> names = ProgramOptionNames();
    for (const std::string& name : names)
        EXPECT_NE(options.count(name), 0u) << "the program option " << name << " has no class: add a line \"option "
                                           << name << " ...\" to " << CatalogueFile().string();
    auto isOption = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    for (const std::string& name : LinesNamingNothing(options, isOption))
        ADD_FAILURE() << "the catalogue file's line \"option " << name << "\" names no program option";
    EXPECT_EQ(LinesNamingNothing(ReadClassesOf("option", "option Beep unused\noption Beeps unused\n"), isOption),
              std::vector<std::string>{"Beeps"});
    // An option's reader is code that reads its member, not a text naming it
    // nor code that only sets it: the conversion reads ZTCOST, the window
    // only sets ModelTreeActiveTab, and BTTOL is named in texts alone.
    for (const auto& [name, read] : {std::pair{"ZTCOST", true}, std::pair{"ModelTreeActiveTab", false},
                                     std::pair{"BTTOL", false}, std::pair{"UseDao35", false}})
        EXPECT_EQ(CodeReadsProgramOption(name), read) << name;
    for (const auto& [name, e] : options)
    {
        if (e.kind == "changes")
        {
            EXPECT_TRUE(CodeReadsProgramOption(name))
                << "no code reads the program option " << name << ", classed as changing " << e.detail;
        }
        else if (e.kind == "unused" && kOptionsReadToNoEffect.count(name) == 0)
        {
            // An option the run names as not used must stay so.
            EXPECT_FALSE(CodeReadsProgramOption(name))
                << "code reads the program option " << name << ", classed as unused: class it \"changes WHAT\" in "
                << CatalogueFile().string() << " and take it out of ProgramOptionsNoCodeReads";
        }
    }
    std::set<std::string> known = ModelFileSections();
    for (const char* own : {"Version", "Settings", "Tables"})
        EXPECT_EQ(known.erase(own), 1u) << own;
    for (const std::string& name : known)
        EXPECT_NE(sections.count(name), 0u) << "the model file's section " << name << " has no class: add a line "
                                            << "\"section " << name << " ...\" to " << CatalogueFile().string();
    for (const auto& [name, e] : sections)
    {
        EXPECT_NE(known.count(name), 0u) << "the catalogue file's line \"section " << name
                                         << "\" names no section the model file's reader reads";
        EXPECT_EQ(e.kind, "changes") << name;
    }

    std::string readme = ReadFile(testsupport::TestDataDir().parent_path().parent_path() / "README.md");
    std::replace(readme.begin(), readme.end(), '\n', ' ');
    const std::size_t lacking = readme.find("## What this build does not do yet");
    ASSERT_NE(lacking, std::string::npos);
    CQuorWinGlobalOptions& o = GetProgramOptions();
    ProgramOptionValues kept;
#define QUOR_OPT_DWORD(name, def, stored) kept.name = o.name;
#define QUOR_OPT_TEXT(name, def, stored) kept.name = o.name;
#define QUOR_OPT_NUMBER(name, def, fmt) kept.name = o.name;
#include "model/QuorWinGlobalOptions.def"
#undef QUOR_OPT_DWORD
#undef QUOR_OPT_TEXT
#undef QUOR_OPT_NUMBER
    const bool loaded = std::exchange(o.Loaded, true);
    // Only the options a run must name are set away: the others change
    // what the run or the window does.
    for (const auto& [name, e] : options)
        if (e.kind != "changes")
        {
            SetProgramOptionAway(o, name);
            EXPECT_TRUE(ProgramOptionAwayFromDefault(o, name.c_str())) << name;
        }
    ASSERT_TRUE(testsupport::CopyExampleModel("Blending", Folder()));
    OpenFolder(Folder());
    CRunReport report;
    const bool ran = Run(report) != FALSE;
#define QUOR_OPT_DWORD(name, def, stored) o.name = kept.name;
#define QUOR_OPT_TEXT(name, def, stored) o.name = kept.name;
#define QUOR_OPT_NUMBER(name, def, fmt) o.name = kept.name;
#include "model/QuorWinGlobalOptions.def"
#undef QUOR_OPT_DWORD
#undef QUOR_OPT_TEXT
#undef QUOR_OPT_NUMBER
    o.Loaded = loaded;
    ASSERT_TRUE(ran) << report.failure.str();
    const std::string log = ReadFile(Folder() / "ExecutionLog.lst");
    for (const auto& [name, e] : options)
    {
        const int unused = Occurrences(log, "the program option " + name + " is not used by this program");
        const int unavailable = Occurrences(log, "the program option " + name + " belongs to " + e.detail +
                                                     ": it is not available on this platform");
        EXPECT_EQ(unused, e.kind == "unused" ? 1 : 0) << name;
        EXPECT_EQ(unavailable, e.kind == "unavailable" ? 1 : 0) << name;
        if (e.kind == "unavailable")
        {
            EXPECT_NE(readme.find(e.detail, lacking), std::string::npos)
                << name << ": the README's list of what is not available does not name " << e.detail;
        }
    }
}

// The solver options the conversion of an older model copies into its
// settings: a run of a model opened from its model file names each set away
// from its default once, as changing nothing in that run; a run of an older
// model converted at open, whose settings took them, names none.
TEST_F(InputCatalogue, TheSolverOptionsTheConversionCopiesAreNamedOnlyWhereTheyChangeNothing)
{
    CQuorWinGlobalOptions& o = GetProgramOptions();
    const bool loaded = std::exchange(o.Loaded, true);
    const double ztcost = std::exchange(o.ZTCOST, 0.5);
    const auto maxnewt = std::exchange(o.MAXNEWT, 5);
    for (const char* example : {"Blending", "Legacy"})
    {
        SCOPED_TRACE(example);
        const fs::path folder = m_home.path() / example;
        ASSERT_TRUE(testsupport::CopyExampleModel(example, folder));
        OpenFolder(folder);
        const bool converted = std::string(example) == "Legacy";
        EXPECT_EQ(theApp.m_model->m_bTookProgramSolverOptions, converted);
        if (converted)
        {
            EXPECT_DOUBLE_EQ(theApp.m_model->m_settings.m_ZTCOST.GetValue(), 0.5);
            EXPECT_EQ(theApp.m_model->m_settings.m_MAXNEWT.GetValue(), 5);
        }
        CRunReport report;
        Run(report);
        const std::string log = ReadFile(folder / "ExecutionLog.lst");
        ASSERT_NE(log.find("Matrix generated: "), std::string::npos) << log;
        for (const char* name : {"ZTCOST", "MAXNEWT"})
        {
            EXPECT_EQ(Occurrences(log, std::string("the program option ") + name + " changes nothing in this run"),
                      converted ? 0 : 1)
                << name << "\n"
                << log;
            EXPECT_EQ(Occurrences(log, std::string("the program option ") + name + " is not used"), 0) << name;
        }
    }
    o.ZTCOST = ztcost;
    o.MAXNEWT = maxnewt;
    o.Loaded = loaded;
}

// MONEY and TIME change the window's profit label alone: a run names each
// away from its default once as what the engine does not read, never as a
// setting the program does not use.
TEST_F(InputCatalogue, MoneyAndTimeAreNamedAsTheProfitLabelsAlone)
{
    ASSERT_TRUE(testsupport::CopyExampleModel("Blending", Folder()));
    OpenFolder(Folder());
    theApp.m_model->m_settings.m_MONEY.SetValue("EUR");
    theApp.m_model->m_settings.m_TIME.SetValue("WEEK");
    CRunReport report;
    ASSERT_TRUE(Run(report)) << report.failure.str();
    const std::string log = ReadFile(Folder() / "ExecutionLog.lst");
    for (const char* name : {"MONEY", "TIME"})
    {
        EXPECT_EQ(Occurrences(log, std::string("the setting ") + name +
                                       " changes the window's profit label alone: the engine does not read"),
                  1)
            << name << "\n"
            << log;
        EXPECT_EQ(NamedAsNotUsed(log, name), "") << name;
    }
}
