// The tables a model lists that no reader of its model type reads, and the
// report format the periodic listings do not take: the run names each once.
#include "tests/run/ModelRunFixture.h"

#include "formats/ModelType.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/settings/ModelSettingValues.h"
#include "run/UnreadTables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{

int Occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

std::string TableEntry(const std::string& name, const std::string& source)
{
    return "    <Table>\n      <Name>" + name + "</Name>\n      <File>" + source +
           "</File>\n      <Enabled>1</Enabled>\n    </Table>\n";
}

} // namespace

TEST(UnreadTables, EachModelTypeNamesTheTablesNoneOfItsReadersReads)
{
    struct Case
    {
        int type;
        const char* table;
        int kind;
        const char* why; // a part of the reason; empty: not named
    };
    const int misc = TABLEKIND_MISCELLANEOUS;
    const Case cases[] = {
        // A standard model.
        {MODELTYPE_STANDARD, "BOUNDZ", misc, "no table of that name is read in a standard model"},
        {MODELTYPE_STANDARD, "PBUY", misc, "no table of that name"},
        {MODELTYPE_STANDARD, "SETUP", misc, "only the conversion of an older model reads it"},
        {MODELTYPE_STANDARD, "DEDADI", misc, "only the conversion of an older model reads it"},
        {MODELTYPE_STANDARD, "PERIODS", TABLEKIND_PERIODIC, "a table of models with periods"},
        {MODELTYPE_STANDARD, "PINV", TABLEKIND_PERIODIC, "a table of models with periods"},
        {MODELTYPE_STANDARD, "DEMAND", TABLEKIND_GLOBAL, "a table of global models"},
        {MODELTYPE_STANDARD, "GBLNSPEC", TABLEKIND_BLENDING, "a table of global models"},
        {MODELTYPE_STANDARD, "BUY", TABLEKIND_SUPPLY_DEMAND, ""},
        {MODELTYPE_STANDARD, "PDIST", TABLEKIND_RECURSION, ""},
        {MODELTYPE_STANDARD, "SERVERS", misc, ""},
        {MODELTYPE_STANDARD, "SCDU", TABLEKIND_SUBMODEL_TABLE, ""},
        {MODELTYPE_STANDARD, "ASSAYS", TABLEKIND_ASSAY, ""},
        // Named by their own checks, not a second time.
        {MODELTYPE_STANDARD, "DORF", TABLEKIND_BLENDING, ""},
        {MODELTYPE_STANDARD, "XBOUNDS", misc, ""},
        {MODELTYPE_STANDARD, "USER", misc, ""},
        {MODELTYPE_STANDARD, "ZBL_Tanks", TABLEKIND_MULTIBLEND, ""},
        // Read by the nonlinear recursion, the schedule, or as continuations.
        {MODELTYPE_STANDARD, "RECRANGE", misc, ""},
        {MODELTYPE_STANDARD, "POOLPROP", misc, ""},
        {MODELTYPE_PERIODIC, "COMBINE", misc, ""},
        {MODELTYPE_STANDARD, "PGUESS3", misc, ""},
        {MODELTYPE_STANDARD, "PGUESSX", misc, "no table of that name"},
        // A periodic model.
        {MODELTYPE_PERIODIC, "PBUY", misc, "no table of that name is read in a periodic model"},
        {MODELTYPE_PERIODIC, "PCAPS", misc, "no table of that name is read in a periodic model"},
        {MODELTYPE_PERIODIC, "RECURSE", misc, "only the conversion of an older model reads it"},
        {MODELTYPE_PERIODIC, "TRANSFER", TABLEKIND_GLOBAL, "a table of global models"},
        {MODELTYPE_PERIODIC, "PERIODS", TABLEKIND_PERIODIC, ""},
        {MODELTYPE_PERIODIC, "PBLNSPEC", TABLEKIND_PERIODIC, ""},
        {MODELTYPE_PERIODIC, "RFORMAT", TABLEKIND_PERIODIC, ""},
        {MODELTYPE_PERIODIC, "CAPS", TABLEKIND_SUBMODELS, ""},
        // A global model: its plants read the plant tables.
        {MODELTYPE_GLOBAL, "GBUY", misc, "no table of that name is read in a global model"},
        {MODELTYPE_GLOBAL, "GCAPS", misc, "no table of that name is read in a global model"},
        {MODELTYPE_GLOBAL, "BUY", TABLEKIND_SUPPLY_DEMAND, "its plants read their own tables"},
        {MODELTYPE_GLOBAL, "SUBMODS", TABLEKIND_SUBMODELS, "its plants read their own tables"},
        {MODELTYPE_GLOBAL, "PERIODS", TABLEKIND_PERIODIC, "its plants read their own tables"},
        {MODELTYPE_GLOBAL, "DORF", TABLEKIND_BLENDING, "its plants read their own tables"},
        {MODELTYPE_GLOBAL, "SETUP", misc, "only the conversion of an older model reads it"},
        {MODELTYPE_GLOBAL, "DINV", TABLEKIND_GLOBAL, "a table of global periodic models"},
        {MODELTYPE_GLOBAL, "GBLNPER", TABLEKIND_PERIODIC, "a table of global periodic models"},
        {MODELTYPE_GLOBAL, "DEMAND", TABLEKIND_GLOBAL, ""},
        {MODELTYPE_GLOBAL, "CAPS", TABLEKIND_SUBMODELS, ""},
        {MODELTYPE_GLOBAL, "PERCASE", misc, ""},
        {MODELTYPE_GLOBAL, "CASE", misc, ""},
        {MODELTYPE_GLOBAL_PERIODIC, "PERIODS", TABLEKIND_PERIODIC, ""},
        {MODELTYPE_GLOBAL_PERIODIC, "DINV", TABLEKIND_GLOBAL, ""},
        {MODELTYPE_GLOBAL_PERIODIC, "GBLNPER", TABLEKIND_PERIODIC, ""},
        {MODELTYPE_GLOBAL_PERIODIC, "PERCASE", misc, "its plants read their own tables"},
        {MODELTYPE_GLOBAL_PERIODIC, "GBUY", misc, "no table of that name is read in a global periodic model"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.table) + " in a model of type " + std::to_string(c.type));
        CQuorModelFile model;
        model.SetModelType(c.type);
        const CQuorModelFileTable table(c.table, c.kind);
        const std::string why = WhyNoReaderReadsTable(model, table).str();
        if (*c.why == '\0')
            EXPECT_EQ(why, "");
        else
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

// Each table only models with periods have, and each only global models
// have, is named in a model of a type without it and read in one with it
// (a plant of a global model leaves the global tables it keeps to the
// global model).
TEST(UnreadTables, EachTableOfOneModelTypeIsNamedInTheOthers)
{
    auto why = [](int type, const char* name, bool plant = false)
    {
        CQuorModelFile model;
        model.SetModelType(type);
        const CQuorModelFileTable table(name, TABLEKIND_MISCELLANEOUS);
        return (plant ? WhyNoReaderOfThePlantReadsTable(model, table) : WhyNoReaderReadsTable(model, table)).str();
    };
    const std::string periods = "it is a table of models with periods, which a standard model does not read";
    for (const char* name : {"PERIODS", "PINV", "PSPAN", "PBLNMIX", "PBLNPER", "PBLNSPEC", "RFORMAT"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(why(MODELTYPE_STANDARD, name), periods);
        EXPECT_EQ(why(MODELTYPE_PERIODIC, name), "");
    }
    // ACCUQUAL, which no run reads, is named by that check alone.
    EXPECT_EQ(why(MODELTYPE_STANDARD, "ACCUQUAL"), "");
    for (const char* name : {"SUPPLY", "GSUPPLY", "MARKETS", "MODES", "MODELS", "DEMAND", "DEMALLOC", "MARKTGRP",
                             "PLANTGRP", "TRANSFER", "DEPOTS", "LOCTAGS", "GBLNSPEC", "GBLNMIX", "DINV", "GBLNPER"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(why(MODELTYPE_STANDARD, name),
                  "it is a table of global models, which a standard model does not read");
        EXPECT_EQ(why(MODELTYPE_PERIODIC, name),
                  "it is a table of global models, which a periodic model does not read");
        EXPECT_EQ(why(MODELTYPE_GLOBAL_PERIODIC, name), "");
        EXPECT_EQ(why(MODELTYPE_STANDARD, name, true), "");
        EXPECT_EQ(why(MODELTYPE_PERIODIC, name, true), "");
    }
}

// The shortcut distillation's tables reach the engine with the nonlinear
// solve and its shortcut distillation on, and only then.
TEST(UnreadTables, TheShortcutTablesAreReadWithTheShortcutDistillationOnly)
{
    for (const bool on : {false, true})
    {
        CQuorModelFile model;
        model.m_settings.m_UseQlavOn.SetValue(1);
        model.m_settings.m_VENK_ShortcutDistlOn.SetValue(on ? 1 : 0);
        for (const char* name : {"MICROCUT", "NCRDCUTS", "ATMDISTL", "VACDISTL", "NCUTPOOL"})
        {
            const std::string why =
                WhyNoReaderReadsTable(model, CQuorModelFileTable(name, TABLEKIND_SHORTCUT_DISTILLATION)).str();
            EXPECT_EQ(why.empty(), on) << name << ": " << why;
        }
        // Calibration test runs are the window's, and named tables stay as they are.
        EXPECT_EQ(WhyNoReaderReadsTable(model, CQuorModelFileTable("TESTRUN", TABLEKIND_SHORTCUT_DISTILLATION)).str(),
                  "");
    }
}

class UnreadTablesRun : public ModelRunFixture
{
protected:
    UnreadTablesRun() : ModelRunFixture("unreadtables") {}
    fs::path Folder() const { return m_home.path() / "Periodic"; }
};

// A periodic model listing tables that no reader of a periodic model knows,
// and a report format away from the defaults in flags the Across listing
// does not take: the run log names each once, and the unchanged copy names
// none of them.
TEST_F(UnreadTablesRun, APeriodicRunNamesItsUnreadTablesAndTheReportFormatOnce)
{
    const char* const unread[] = {"PBUY", "PCAPS", "BOUNDZ", "SETUP", "DEMAND", "USER"};
    for (const bool changed : {false, true})
    {
        SCOPED_TRACE(changed ? "tables added, PAS and SPC changed" : "the example as it is");
        fs::remove_all(Folder());
        ASSERT_TRUE(testsupport::CopyExampleModel("Periodic", Folder()));
        if (changed)
        {
            std::string added;
            for (const char* name : unread)
                added += TableEntry(name, "Periodic.xlsx[BUY]");
            Replace(Folder() / "QuorModel.qorx", "  </Tables>", added + "  </Tables>");
        }
        OpenFolder(Folder());
        if (changed)
        {
            theApp.m_model->m_settings.m_PAS.SetValue("11011111");
            theApp.m_model->m_settings.m_SPC.SetValue("10000000");
        }
        CRunRequest request;
        CRunReport report;
        ASSERT_EQ(RunPeriodicModel(request, report), 1) << report.failure.str();
        ASSERT_GT(report.cases.size(), 1u) << "the naming is once a run, not once a case";
        const std::string log = ReadFile(Folder() / "ExecutionLog.lst");
        for (const char* name : unread)
            EXPECT_EQ(Occurrences(log, std::string("the table ") + name + " "), changed ? 1 : 0) << name << "\n" << log;
        EXPECT_EQ(Occurrences(log, "the table PBUY is not used by this engine: no table of that name is read in a "
                                   "periodic model"),
                  changed ? 1 : 0)
            << log;
        // The flags of layouts the Across listing does not have; SPC's PERIOD,
        // AVERAGE and TOTAL flags are read.
        for (const char* named : {"the setting PAS is not used by this engine in its MRATE flags:",
                                  "the setting SPC is not used by this engine in its MRATE, MPERIOD, EXPAND, PRICING "
                                  "flags:"})
            EXPECT_EQ(Occurrences(log, named), changed ? 1 : 0) << named << "\n" << log;
        EXPECT_EQ(Occurrences(log, "the setting UTL is not used"), 0) << "a setting at its default is not named";
    }
}

class UnreadPlantTablesRun : public ModelRunFixture
{
protected:
    UnreadPlantTablesRun() : ModelRunFixture("unreadplanttables") {}
};

// A global model's plants read their own tables as models of their own
// type: a table a plant lists that no reader of that type knows is named
// once a run, by the plant, and the global tables a plant keeps are not.
TEST_F(UnreadPlantTablesRun, EachPlantsUnreadTablesAreNamedOnceByThePlant)
{
    struct Case
    {
        const char* models; // a folder of tests/data, or nullptr for the examples
        const char* global;
        const char* plant;
        const char* other;
        BOOL (*run)(const CRunRequest&, CRunReport&);
        const char* type;
    };
    const Case cases[] = {
        {nullptr, "Global", "NorthPlant", "SouthPlant", RunGlobalModel, "a standard model"},
        {"global/models/global-periodic", "Global", "North", "South", RunGlobalPeriodicModel, "a periodic model"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.plant);
        for (const char* name : {c.global, c.plant, c.other})
        {
            const fs::path to = m_home.path() / name;
            fs::remove_all(to);
            if (c.models == nullptr)
                ASSERT_TRUE(testsupport::CopyExampleModel(name, to));
            else
                fs::copy(testsupport::TestDataFile(c.models) / name, to, fs::copy_options::recursive);
        }
        const fs::path plant = m_home.path() / c.plant;
        std::string source;
        for (const auto& entry : fs::directory_iterator(plant))
            if (entry.path().extension() == ".xlsx")
                source = entry.path().filename().string() + "[CAPS]";
        ASSERT_FALSE(source.empty());
        std::string added;
        for (const char* name : {"PBUY", "PCAPS", "BOUNDZ", "DEMAND", "TRANSFER", "USER", "XBOUNDS"})
            added += TableEntry(name, source);
        Replace(plant / "QuorModel.qorx", "  </Tables>", added + "  </Tables>");
        OpenFolder(m_home.path() / c.global);
        CRunRequest request;
        CRunReport report;
        ASSERT_TRUE(c.run(request, report)) << report.failure.str();
        const std::string log = ReadFile(m_home.path() / c.global / "ExecutionLog.lst");
        for (const char* name : {"PBUY", "PCAPS", "BOUNDZ"})
            EXPECT_EQ(Occurrences(log, std::string("the table ") + name + " of the plant " + c.plant +
                                           " is not used by this engine: no table of that name is read in " + c.type),
                      1)
                << name << "\n"
                << log;
        // Those no run reads and those of the nonlinear road alone.
        EXPECT_EQ(Occurrences(log, std::string("the table USER of the plant ") + c.plant + " (user rows"), 1) << log;
        EXPECT_EQ(Occurrences(log, std::string("the table XBOUNDS of the plant ") + c.plant +
                                       " (the nonlinear solve's column bounds and derived-property sets) is not used "
                                       "by this engine on the LP road"),
                  1)
            << log;
        for (const char* name : {"DEMAND", "TRANSFER"})
            EXPECT_EQ(Occurrences(log, std::string("the table ") + name + " "), 0) << name << "\n" << log;
        EXPECT_EQ(Occurrences(log, std::string("of the plant ") + c.other), 0) << log;
    }
}
