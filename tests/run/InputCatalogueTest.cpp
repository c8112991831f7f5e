// Every table of the model's catalogue and every model setting has its
// effect, or the run says it does not use it, or it belongs to an outside
// component the README names as not available:
// tests/data/run/input-catalogue.txt gives each its class, and a table or
// setting added without a class fails.
#include "tests/run/ModelRunFixture.h"

#include "appcore/QUOR32App.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/settings/ModelSettingValues.h"
#include "model/settings/SettingItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{

struct Entry
{
    std::string kind; // changes, unused, unavailable
    std::string detail;
};

const fs::path& CatalogueFile()
{
    static const fs::path file = testsupport::TestDataDir() / "run" / "input-catalogue.txt";
    return file;
}

// The classes of the catalogue file's lines of that kind ("table" or
// "setting"), by name.
std::map<std::string, Entry> ReadClasses(const std::string& kind)
{
    std::map<std::string, Entry> out;
    std::ifstream in(CatalogueFile());
    EXPECT_TRUE(in) << CatalogueFile();
    for (std::string line; std::getline(in, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string what, name;
        Entry e;
        words >> what >> name >> e.kind;
        std::getline(words >> std::ws, e.detail);
        EXPECT_TRUE(what == "table" || what == "setting") << line;
        if (what != kind)
            continue;
        EXPECT_TRUE(e.kind == "changes" || e.kind == "unused" || e.kind == "unavailable") << line;
        EXPECT_TRUE(out.emplace(name, e).second) << name << " is listed twice";
    }
    return out;
}

class InputCatalogue : public ModelRunFixture
{
protected:
    InputCatalogue() : ModelRunFixture("inputcatalogue") {}
    fs::path Folder() const { return m_home.path() / "Blending"; }
};

} // namespace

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
            << " changes WHAT\", \"... unused\" or \"... unavailable COMPONENT\" to " << CatalogueFile().string()
            << " once a run uses its rows, the run log names it as not used, or the README lists its component as "
               "not available";
    }
    ASSERT_GT(catalogue.size(), 100u);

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
            const std::size_t at = log.find(named);
            EXPECT_NE(at, std::string::npos) << name << " is not named in the run log\n" << log;
            if (at != std::string::npos)
            {
                EXPECT_NE(log.substr(at, log.find('\n', at) - at).find("is not used by this engine"), std::string::npos)
                    << name;
                EXPECT_EQ(at, log.rfind(named)) << name << " is named once";
            }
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
    const std::set<std::string> words = SourceWords();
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
                          << " changes WHERE\", \"... unused\" or \"... unavailable COMPONENT\" to "
                          << CatalogueFile().string()
                          << " once code of the run reads it, the run log names it as not used, or the README lists "
                             "its component as not available";
            continue;
        }
        const Entry& e = it->second;
        if (e.kind == "changes")
        {
            EXPECT_TRUE(words.count("m_" + name) != 0 || words.count(name) != 0)
                << "no code reads the setting " << name << ", classed as changing " << e.detail;
        }
        else if (e.kind == "unavailable")
        {
            EXPECT_NE(readme.find(e.detail, lacking), std::string::npos)
                << name << ": the README's list of what is not available does not name " << e.detail;
        }
        else
        {
            // A setting named as not used must stay so: once code reads it, the
            // run log would name a setting that has its effect.
            EXPECT_EQ(runWords.count("m_" + name), 0u)
                << "code reads the setting " << name << ", classed as unused: class it \"changes WHERE\" in "
                << CatalogueFile().string() << " and take it out of SettingsNoRunReads";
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
    settings.m_DatabaseOutputPassword.SetValue("Pw-7f3Kq9z");

    CRunReport report;
    ASSERT_TRUE(Run(report)) << report.failure.str();
    EXPECT_GT(report.cases.size(), 0u);
    const std::string log = ReadFile(Folder() / "ExecutionLog.lst");
    EXPECT_EQ(log.find(settings.m_DatabaseOutputPassword.GetValue().GetString()), std::string::npos)
        << "a password is never written to the run log";
    for (const auto& [name, e] : classes)
    {
        const std::string named = "the setting " + name + " is not used by this engine";
        if (e.kind == "unused")
        {
            EXPECT_NE(log.find(named), std::string::npos) << name << " is not named in the run log";
            EXPECT_EQ(log.find(named), log.rfind(named)) << name << " is named once";
        }
        else
        {
            EXPECT_EQ(log.find(named), std::string::npos) << name << " is read, yet named as not used";
        }
    }
}
