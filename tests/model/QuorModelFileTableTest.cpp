/*
 * Exercises table entries, their sources and the lookups a model builds on them, using GoogleTest.
 * TempDir and Touch supply real files whose ages a test chooses, so that date checks compare known
 * times; the path tests work on text alone. IndexTableFixture puts a map in place of the reader
 * that fetches rows of index tables: a test states rows, adds tables, then calls a sync or refresh
 * and looks at the tables that result. That reader is shared by all CQuorModelFile objects, so it
 * is set before and cleared after each such test.
 */
#include "model/OutputTable.h"
#include "model/QuorModelFile.h"
#include "model/QuorTiboTable.h"
#include "model/Server.h"
#include "model/nonlinear/SiInputValue.h"
#include "platform/os/Path.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Owns one fresh folder for the length of a test and removes it with its content in the
// destructor. Do not copy an object: the copy's destructor would remove the folder the other still
// uses.
class TempDir
{
public:
    TempDir()
    {
        // mkdtemp overwrites the six X characters in place, so the pattern must end in them and be
        // a writable string.
        std::string pattern = (fs::temp_directory_path() / "quor-tables-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempDir()
    {
        // With an error_code a failed removal is ignored; an exception leaving a destructor would
        // end the test program.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    CString Str() const { return CString(m_path.string()); }
    fs::path m_path;
};

// The age counts back from now, so a larger age means an older file. An existing file is replaced.
void Touch(const fs::path& p, std::chrono::seconds age)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
    // Set last, after the temporary stream has closed: a later write would move the time to now
    // again.
    fs::last_write_time(p, fs::file_time_type::clock::now() - age);
}

} // namespace

TEST(QuorModelFileTable, AddingSourcesKeepsOneEntryPerTextIgnoringCase)
{
    CQuorModelFileTable table("BUY", TABLEKIND_SUPPLY_DEMAND);
    // The model folder is cut off and the sheet goes in brackets, giving data\buy.xls[buy] in the
    // lower case used for comparing.
    EXPECT_EQ(table.AddSource("C:\\Models\\Demo\\Data\\Buy.xls", "BUY", "C:\\Models\\Demo", true, COleDateTime()), 0);
    // A source already present is not added twice: its index 0 comes back and its enabled flag
    // takes the new value.
    EXPECT_EQ(table.AddSource("C:\\Models\\Demo\\Data\\Buy.xls", "BUY", "C:\\Models\\Demo", false, COleDateTime()), 0);
    ASSERT_EQ(table.GetSourceCount(), 1);
    EXPECT_STREQ(table.GetSourceText(0), "data\\buy.xls[buy]");
    EXPECT_FALSE(table.IsSourceEnabled(0));
    // Unlike AddSource, this answers -1 for a text that is already there; a new text gets the next
    // index, 1.
    EXPECT_EQ(table.AddSourceText("DATA\\BUY.XLS[BUY]", true, COleDateTime()), -1);
    EXPECT_EQ(table.AddSourceText("data\\buy2.xls", true, COleDateTime()), 1);
    EXPECT_STREQ(table.GetSourceFilePart(1), "data\\buy2.xls");
    EXPECT_STREQ(table.GetSourceBracketPart(1), "");
    EXPECT_ANY_THROW(table.IsSourceEnabled(5)) << "a bad index is a programming error";

    // Relocate keeps file name and sheet and swaps the folder for the second argument's, seen from
    // the first: data\buy.xls[buy] becomes Archive\buy.xls[buy].
    CTableFile moved("data\\buy.xls[buy]", true, COleDateTime());
    moved.Relocate("C:\\Models\\Demo", "C:\\Models\\Demo\\Archive");
    EXPECT_STREQ(moved.m_strSource, "Archive\\buy.xls[buy]") << "the new text keeps its case";

    CQuorModelFileTable empty("X");
    EXPECT_FALSE(empty.IsSourceEnabled(3)) << "no sources: FALSE, not an error";
    EXPECT_STREQ(empty.GetSourceText(0), "");
}

TEST(QuorModelFileTable, LookupsOfTheModelFile)
{
    CQuorModelFile model;
    model.SetModelDirectory("C:\\Models\\Demo");
    auto* caps = new CQuorModelFileTable("CAPS", "one.xls", false, TABLEKIND_SUBMODELS, COleDateTime());
    caps->AddSourceText("two.xls", true, COleDateTime());
    model.m_tables.Add(caps);
    model.m_tables.Add(
        new CQuorModelFileTable("MICROCUT", "cut.xls", true, TABLEKIND_SHORTCUT_DISTILLATION, COleDateTime()));
    model.SortTables();

    CString path, part;
    ASSERT_TRUE(model.GetFirstTableSource("CAPS", path, part));
    EXPECT_STREQ(path, "C:\\Models\\Demo\\one.xls") << "the first source, although it is disabled";
    // A failed lookup also clears the path that the successful call before it filled in.
    EXPECT_FALSE(model.GetFirstTableSource("NONE", path, part));
    EXPECT_TRUE(path.IsEmpty());

    CTypedPtrArray<CPtrArray, CTableFile*> files;
    // The source is enabled, yet the table yields no files while the two settings changed next are
    // at their defaults.
    EXPECT_FALSE(model.GetEnabledTableFiles("MICROCUT", files));
    model.m_settings.m_UseQlavOn.SetValue(1);
    model.m_settings.m_VENK_ShortcutDistlOn.SetValue(1);
    EXPECT_TRUE(model.GetEnabledTableFiles("MICROCUT", files));
    ASSERT_TRUE(model.GetEnabledTableFiles("CAPS", files));
    // The array is refilled, not appended to: the MICROCUT file is gone, and the disabled one.xls
    // is left out.
    EXPECT_EQ(files.GetSize(), 1);

    EXPECT_TRUE(model.RemoveTableSource("caps", "TWO.XLS"));
    EXPECT_FALSE(model.RemoveTableSource("caps", "two.xls"));
    // one.xls is still listed, but it is disabled, so the table no longer counts as enabled.
    EXPECT_FALSE(model.HasEnabledTable("CAPS"));
}

TEST(QuorModelFileTable, ChangedSourcesAndTheMatrixDate)
{
    TempDir dir;
    CQuorModelFile model;
    model.SetModelDirectory(dir.Str());
    EXPECT_TRUE(model.IsMatrixOutOfDate()) << "no matrix file";

    // The ages give the order case.xls (10 s), matrix (100 s), Buy.xls (1000 s), so only case.xls
    // is newer than the matrix.
    Touch(dir.m_path / "MpsProb.Mps", std::chrono::seconds(100));
    Touch(dir.m_path / "case.xls", std::chrono::seconds(10));
    Touch(dir.m_path / "Data" / "Buy.xls", std::chrono::seconds(1000));
    model.m_tables.Add(new CQuorModelFileTable("CASE", "case.xls", true, TABLEKIND_MISCELLANEOUS,
                                               GetFileModificationTime(dir.Str() + "/case.xls")));
    // The source text is lower case; the file on disk is not.
    auto* buy = new CQuorModelFileTable("BUY", "Data\\Buy.xls", true, TABLEKIND_SUPPLY_DEMAND,
                                        GetFileModificationTime(dir.Str() + "/data/buy.xls"));
    // The lower case path must find Data/Buy.xls on a case-sensitive disk too. Without a valid
    // stamp, the checks on HasChanged below would test another rule.
    ASSERT_EQ(buy->GetSource(0)->m_timeStamp.GetStatus(), COleDateTime::valid);
    model.m_tables.Add(buy);
    EXPECT_FALSE(model.IsMatrixOutOfDate()) << "only CASE is newer than the matrix";
    EXPECT_FALSE(buy->GetSource(0)->HasChanged(dir.Str()));

    Touch(dir.m_path / "Data" / "Buy.xls", std::chrono::seconds(5));
    EXPECT_TRUE(model.IsMatrixOutOfDate());
    EXPECT_TRUE(buy->GetSource(0)->HasChanged(dir.Str()));

    fs::remove(dir.m_path / "Data" / "Buy.xls");
    EXPECT_TRUE(buy->GetSource(0)->HasChanged(dir.Str())) << "valid stamp, file gone";
    // A null stamp together with a missing file is no change, whereas the valid stamp above with a
    // missing file is one.
    COleDateTime nullStamp;
    nullStamp.SetStatus(COleDateTime::null);
    CTableFile missing("gone.xls", true, nullStamp);
    EXPECT_FALSE(missing.HasChanged(dir.Str()));

    model.m_bTablesChanged = true;
    EXPECT_TRUE(model.IsMatrixOutOfDate());
}

// A source's full path, which runs open and messages name, keeps the
// letters the planner gave it, not the lower case sources compare in.
TEST(QuorModelFileTable, FullPathsOfSourcesKeepThePlannersSpelling)
{
    TempDir dir;
    const COleDateTime stamp;
    const std::string folder = dir.m_path.string();
    // Either separator is accepted and the bracket part is dropped. The full path uses forward
    // slashes, while the given part keeps the separator as typed.
    const struct
    {
        const char* source;
        std::string path;
        const char* given;
    } cases[] = {
        {"Data\\Refinery.xlsx[BUY]", folder + "/Data/Refinery.xlsx", "Data\\Refinery.xlsx"},
        {"Data/REFINERY.XLSX", folder + "/Data/REFINERY.XLSX", "Data/REFINERY.XLSX"},
    };
    for (const auto& c : cases)
    {
        const CTableFile source(c.source, true, stamp);
        EXPECT_EQ(PathToUtf8(source.GetFullPath(dir.Str())), c.path) << c.source;
        EXPECT_EQ(std::string(source.GetGivenFilePart().str()), c.given) << c.source;
    }
    // A source text set since (a renamed workbook) is taken as it stands.
    CTableFile renamed("Blend.xls[BLNSPEC]", true, stamp);
    // Writing the member directly leaves the constructor's spelling, Blend.xls, behind; the path
    // must follow the new text and not that older one.
    renamed.m_strSource = "caps.xls[blnspec]";
    EXPECT_EQ(std::string(renamed.GetFullPath(dir.Str()).str()), folder + "/caps.xls");
}

TEST(ModelFileEntries, SmallOperations)
{
    struct ServerCase
    {
        const char* name;
        int type;
        const char* expected;
    };
    // Folder and extension are dropped. Type 1 adds the bracket part to the name, type 3 leaves it
    // out, and without brackets type 1 adds nothing.
    const ServerCase servers[] = {
        {"..\\Sim\\Reformer.xls[Case1]", 1, "Reformer_Case1_Out.txt"},
        {"..\\Sim\\Reformer.xls[Case1]", 3, "Reformer_Out.txt"},
        {"..\\Sim\\Reformer.xls", 1, "Reformer_Out.txt"},
    };
    for (const ServerCase& c : servers)
    {
        CServer server(c.name);
        server.m_nServerType = c.type;
        EXPECT_STREQ(server.GetOutputFileName(), c.expected) << c.name << " type " << c.type;
    }

    EXPECT_STREQ(BuildSchedulingTableFileName(CQuorTiboTable("Tanks", "Plan"), "xml"), "TIBO_Plan_Tanks.xml");

    // Only the first colon separates, and only when something stands before it: :A stays whole,
    // A:B:C gives B:C.
    CSiInputValue value;
    value.m_strName = ":A";
    EXPECT_STREQ(value.GetNamePart(), ":A");
    value.m_strName = "A:B:C";
    EXPECT_STREQ(value.GetNamePart(), "B:C");

    // This name is trimmed and put in upper case, while PrCase, though also recognised, keeps its
    // spelling.
    COutputTable prcase("  qrCase ");
    EXPECT_TRUE(prcase.IsLegacyQrTable());
    EXPECT_STREQ(prcase.m_strName, "QRCASE");
    COutputTable other("PrCase");
    EXPECT_TRUE(other.IsLegacyQrTable());
    EXPECT_STREQ(other.m_strName, "PrCase");
}

TEST(ModelFileEntries, LoadedFileBufferHoldsAFileOrSaysItIsEmpty)
{
    TempDir dir;
    LoadedFileBuffer buffer;
    EXPECT_THROW(buffer.GetContents(), std::runtime_error);
    EXPECT_FALSE(buffer.LoadFromFile(dir.Str() + "/missing.fil"));
    std::ofstream(dir.m_path / "tables.fil", std::ios::binary) << "abc";
    ASSERT_TRUE(buffer.LoadFromFile(dir.Str() + "/tables.fil"));
    // The text is compared by pointer and size, so no terminating zero is assumed, and before
    // FreeFileBuffer gives the buffer up.
    auto [data, size] = buffer.GetContents();
    EXPECT_EQ(std::string(data, size), "abc");
    buffer.FreeFileBuffer();
    EXPECT_FALSE(buffer.IsTableMapCacheLoaded());
}

TEST(ModelFileUserEquations, ListsAreBuiltAndPrunedByName)
{
    CQuorModelFile model;
    model.m_bUnattended = true;
    // PARENT does not exist yet, so this one call makes two groups.
    CUserEquationGroup* child = model.DefineUserEquationGroup("CHILD", "c", "PARENT", false);
    ASSERT_NE(child, nullptr);
    IUserEquationGroup* parent = model.m_userEquations.FindByName("PARENT");
    ASSERT_NE(parent, nullptr) << "the parent is made at the top level";
    EXPECT_EQ(child->GetParent(), parent);

    model.FindOrAddUserEquationVariable("A", "", "", true, false, 0, 1, 0, 0);
    model.FindOrAddUserEquationVariable("B", "", "", true, false, 0, 1, 0, 0);
    CUserDefinedEquation* e1 = model.FindOrAddUserEquation("E1", "", "A+B", "LE", "CHILD", false, true, false, 1);
    CUserDefinedEquation* e2 = model.FindOrAddUserEquation("E2", "", "A", "LE", "", false, true, false, 1);
    ASSERT_TRUE(e1 && e2);
    // The names are listed by hand, then LinkVariables looks them up in the model's variables,
    // which therefore have to exist first.
    e1->m_variableNames.Add("A");
    e1->m_variableNames.Add("B");
    e2->m_variableNames.Add("A");
    e1->LinkVariables(model.m_userEquationVariables);
    e2->LinkVariables(model.m_userEquationVariables);
    ASSERT_EQ(e1->m_variables.GetSize(), 2);

    // A shared variable stays; the one only E1 used goes with it.
    model.DeleteGroupMembers(child, true);
    EXPECT_EQ(model.m_userEquations.FindByName("E1"), nullptr);
    EXPECT_NE(model.m_userEquationVariables.FindByName("A"), nullptr);
    EXPECT_EQ(model.m_userEquationVariables.FindByName("B"), nullptr);
    // Deleting the members left the group itself, so CHILD is still taken as a name and no
    // equation is made.
    EXPECT_EQ(model.FindOrAddUserEquation("CHILD", "", "", "", "", false, true, false, 0), nullptr)
        << "a group's name is not an equation";
}

namespace
{

// Index tables read from a map of source path to row names.
class IndexTableFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_model.SetModelDirectory(m_dir.Str());
        CQuorModelFile::SetIndexTableReader(
            [this](const CString& path, const CString&, CStringArray& rows)
            {
                std::string file = path.GetString();
                // Rows are keyed by file name alone. Without a separator npos + 1 wraps to 0 and
                // the whole text is kept.
                file = file.substr(file.find_last_of("\\/") + 1);
                auto it = m_rows.find(file);
                // A file no test gave rows for counts as unreadable, which is how the missing.xls
                // case below works.
                if (it == m_rows.end())
                    return FALSE;
                for (const char* r : it->second)
                    rows.Add(CString(r));
                return TRUE;
            });
    }
    // The reader holds this fixture's address, so it must go before the fixture does.
    void TearDown() override { CQuorModelFile::SetIndexTableReader(nullptr); }

    // Only the pointers are stored, so pass string literals or texts that outlive the test.
    void Rows(const char* file, std::vector<const char*> rows) { m_rows[file] = std::move(rows); }
    CQuorModelFileTable* AddTable(const char* name, int kind, const char* source, bool enabled = true)
    {
        // No file exists, so the stamps are null: the sources count as unchanged.
        COleDateTime stamp;
        stamp.SetStatus(COleDateTime::null);
        auto* table = new CQuorModelFileTable(name, source ? source : "", enabled, kind, stamp);
        m_model.m_tables.Add(table);
        m_model.SortTables();
        return table;
    }

    TempDir m_dir;
    CQuorModelFile m_model;
    std::map<std::string, std::vector<const char*>> m_rows;
};

} // namespace

TEST_F(IndexTableFixture, AssayTablesFollowAssayLib)
{
    // Shows the input: ASSAYLIB
    Rows("assays.xls", {"ARABLIGHT1", "BRENT"});
    AddTable("ASSAYLIB", TABLEKIND_DISTILLATION, "assays.xls");
    AddTable("ASSAYS", TABLEKIND_ASSAY, nullptr);
    AddTable("BRENT", TABLEKIND_ASSAY, "brent.xls");
    m_model.SyncAssayTables();
    EXPECT_EQ(m_model.FindTable("ASSAYS"), nullptr) << "the placeholder goes";
    // ARABLIGHT1 is cut to its first eight characters, and a table is made for it.
    ASSERT_NE(m_model.FindTable("ARABLIGH"), nullptr);
    EXPECT_EQ(m_model.FindTable("ARABLIGH")->m_nKind, TABLEKIND_ASSAY);
    ASSERT_EQ(m_model.m_assayTableNames.GetSize(), 1) << "one name per enabled source";
    EXPECT_STREQ(m_model.m_assayTableNames[0], "BRENT");
    EXPECT_EQ(m_model.m_nAssayNameSource, 1);

    // All sources disabled: exactly one entry "ASSAYS".
    m_model.DisableTableSources("ASSAYLIB");
    // The second sync removes ARABLIGH and BRENT and puts the placeholder back.
    m_model.SyncAssayTables();
    CStringArray names;
    for (int i = 0; i < m_model.m_tables.GetSize(); ++i)
        if (m_model.m_tables[i]->m_nKind == TABLEKIND_ASSAY)
            names.Add(m_model.m_tables[i]->m_strName);
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_STREQ(names[0], "ASSAYS");

    // A model from the model database numbers its assays.
    m_model.m_dbConnection.SetDbSourceKind(DBSOURCE_QUOREE);
    m_model.m_assayIds.Add(11);
    m_model.m_assayIds.Add(12);
    m_model.m_assayIds.Add(13);
    // The names count positions, not ids: the third id, 13, gives ASSAY3.
    m_model.SyncAssayTables();
    ASSERT_EQ(m_model.m_assayTableNames.GetSize(), 3);
    EXPECT_STREQ(m_model.m_assayTableNames[2], "ASSAY3");
    EXPECT_EQ(m_model.m_nAssayNameSource, 2);
}

TEST_F(IndexTableFixture, SubmodelTablesFollowSubmodsAndAreRefreshedOnChange)
{
    Rows("submods.xls", {"CRU", "", "FCC", "FCC"});
    AddTable("SUBMODS", TABLEKIND_SUBMODELS, "submods.xls");
    AddTable("OLDUNIT", TABLEKIND_SUBMODEL_TABLE, "old.xls");
    m_model.SyncSubmodelTables();
    CStringArray names;
    m_model.GetSubmodelTableNames(names);
    ASSERT_EQ(names.GetSize(), 2) << "no entry for an empty key, one for a name listed twice";
    EXPECT_STREQ(names[0], "CRU");
    EXPECT_STREQ(names[1], "FCC");

    // An unreadable source changes nothing.
    COleDateTime nullStamp;
    nullStamp.SetStatus(COleDateTime::null);
    // One unreadable source stops the whole sync, so CRU and FCC stay although submods.xls can
    // still be read.
    m_model.FindTable("SUBMODS")->AddSourceText("missing.xls", true, nullStamp);
    m_model.SyncSubmodelTables();
    m_model.GetSubmodelTableNames(names);
    EXPECT_EQ(names.GetSize(), 2);

    // A second MODELS workbook is a change once; the count is kept.
    AddTable("MODELS", TABLEKIND_GLOBAL, nullptr);
    // SUBMODS has two sources by now; storing that count keeps them from being seen as a change.
    m_model.m_nSubmodsSourceCount = 2;
    EXPECT_FALSE(m_model.RefreshIndexTables());
    m_model.FindTable("MODELS")->AddSourceText("models2.xls", true, nullStamp);
    EXPECT_TRUE(m_model.RefreshIndexTables());
    EXPECT_FALSE(m_model.RefreshIndexTables());
}
