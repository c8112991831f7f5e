// The task wizards over a fixture workbook of recursion, crude, assay,
// blending and stream tables: what each reads into its lists, what it
// refuses, and the writers of the tables whose columns are named after
// blends and properties.
#include "tests/ui/wizard/WizardTestModel.h"
#include "ui/wizard/RecursionWizard.h"
#include "ui/wizard/StreamWizard.h"
#include "ui/wizard/TableRecurseWizard.h"
#include "ui/wizard/TaskWizards.h"
#include "ui/wizard/ViewFlowsheetTableWizard.h"
#include "util/NullableValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace wizardtest;

using Sheets = std::vector<std::string>;

// Joins the values in list order as name=value, with a trailing f for a value that came from a
// formula, so an expectation also catches a formula that was read as a typed number. For example,
// SUL typed as 1.5 followed by API calculated as 3 gives "SUL=1.5,API=3f". An empty array gives an
// empty string.
std::string Values(const CValueArray& values)
{
    std::string s;
    for (int i = 0; i < values.GetSize(); ++i)
    {
        const CNamedValue& v = *values.GetAt(i);
        s += std::string(i ? "," : "") + v.m_name.GetText().GetString() + "=" + Number(v.m_value.GetValue()) +
             (v.m_value.IsFromFormula() ? "f" : "");
    }
    return s;
}

// Copies the names in their stored order, so comparing the result with a literal vector checks
// order, duplicates and count as well as spelling.
std::vector<std::string> Names(const CStringArray& names)
{
    std::vector<std::string> out;
    for (int i = 0; i < names.GetSize(); ++i)
        out.emplace_back(names.GetAt(i).GetString());
    return out;
}

// code|text|values for each row.
template <class List>
std::vector<std::string> Rows(const List& rows)
{
    // Works for any list whose records have m_code, m_text and m_values, which is why cuts, pools,
    // balance rows and blend properties share it. A record without values still gets its second
    // bar, as in "PGS|Premium gasoline|".
    std::vector<std::string> out;
    for (int i = 0; i < rows.GetSize(); ++i)
        out.push_back(std::string(rows.GetAt(i)->m_code.GetText().GetString()) + "|" +
                      rows.GetAt(i)->m_text.GetText().GetString() + "|" + Values(rows.GetAt(i)->m_values));
    return out;
}

// tag: table/type/text for every occurrence.
std::vector<std::string> Streams(const CStreamArray& list)
{
    // Flattens two levels, streams and their occurrences, into one list. A stream found in three
    // tables gives three lines with the same tag, and a stream without occurrences gives none.
    std::vector<std::string> out;
    for (int s = 0; s < list.GetSize(); ++s)
    {
        const CStream& stream = *list.GetAt(s);
        for (int o = 0; o < stream.m_occurrences.GetSize(); ++o)
        {
            const CStreamIntersection& x = *stream.m_occurrences.GetAt(o);
            std::string line = std::string(stream.m_tag.GetString()) + ":" + x.m_tableName.GetString() + "/" +
                               std::to_string(x.m_nRowType) + "/" + x.m_description.GetString();
            // The values part is left out when there are none, so "CD1:CAPS/0/CD1" ends with the
            // description while "FCC:SFCC/4/FCC capacity/A=1" has a further part.
            if (x.m_values.GetSize())
                line += "/" + Values(x.m_values);
            out.push_back(line);
        }
    }
    return out;
}

// Builds the shared fixture from Tables.xlsx with a chosen set of sheets as the model's tables.
// The workbook can hold more sheets than the model lists, so a test creates a missing table by
// leaving its name out, and AddTable can later bind a table name to a differently named sheet.
struct TablesModel : WizardModel
{
    // The base receives a pointer to the caller's vector. The tests pass a braced list, whose
    // temporary vector ends with the declaration of the model, so the pointer is good during
    // construction but not afterwards.
    explicit TablesModel(const Sheets& sheets) : WizardModel("Tables.xlsx", false, &sheets) {}
};

// Reads the two tables, edits one tolerance, writes it, and then builds a second wizard on the
// same model so that the final values come from the saved workbook and not from the edited
// records.
TEST(TaskWizards, RecursionSettingsReadPguessColumnsAndScaleRows)
{
    TablesModel m({"PGUESS", "SCALE"});
    CTableRecurseWizard w(&m.model, nullptr, &m.options, FALSE);
    ASSERT_FALSE(w.m_bFailed) << m.LastMessage();
    ASSERT_EQ(w.m_pguessTables.GetSize(), 1);
    // The columns only, TEXT among them; no rows.
    EXPECT_EQ(Names(w.m_pguessTables.GetAt(0)->m_columns), (std::vector<std::string>{"TEXT", "SUL", "API"}));
    EXPECT_EQ(w.m_pguessTables.GetAt(0)->m_rows.GetSize(), 0);
    EXPECT_EQ(Names(w.m_pguessTableNames), (std::vector<std::string>{"PGUESS"}));
    ASSERT_EQ(w.m_scaleRows.GetSize(), 2);
    EXPECT_TRUE(w.m_scaleRows.GetAt(0)->m_text.IsNull()); // SCALE's TEXT is not read
    EXPECT_TRUE(w.m_scaleRows.GetAt(1)->Value(CScale::ColAtol).IsFromFormula());
    EXPECT_FALSE(w.HasScaleChanges());

    // The sheet edits a tolerance; only that cell is written, the formula stays.
    w.m_scaleRows.GetAt(0)->Value(CScale::ColRtol).SetValue(0.25);
    // This call comes before the look at m_rowsToUpdate on purpose: the list of rows to write is
    // already filled once changes have been asked for, before WriteScaleTable runs. One edited
    // record out of two must give one row.
    ASSERT_TRUE(w.HasScaleChanges());
    EXPECT_EQ(w.m_rowsToUpdate.GetSize(), 1);
    ASSERT_TRUE(w.WriteScaleTable()) << m.LastMessage();
    const auto cells = SheetCells(m.workbook, "SCALE", 3, 5);
    // SheetCells gives zero-based "row,column=" followed by the content, and a formula brings its
    // own equals sign. "2,3==D2*2" is therefore cell D3 holding =D2*2.
    EXPECT_NE(std::find(cells.begin(), cells.end(), "2,3==D2*2"), cells.end());
    CTableRecurseWizard again(&m.model, nullptr, &m.options, FALSE);
    EXPECT_EQ(again.m_scaleRows.GetAt(0)->Value(CScale::ColRtol).GetValue(), 0.25);
    EXPECT_EQ(again.m_scaleRows.GetAt(1)->Value(CScale::ColAtol).GetValue(), 0.02);
}

// Covers the two sources of crude units. Each block has its own model, because the choice depends
// on which tables the model lists when the wizard is constructed.
TEST(TaskWizards, FlowsheetReadsInventoryAndCrudeUnits)
{
    {
        TablesModel m({"PINV", "CRDCUTS", "CRDPOOLS"});
        CViewFlowsheetTableWizard w(&m.model, nullptr, &m.options, TRUE);
        ASSERT_FALSE(w.m_bFailed) << m.LastMessage();
        ASSERT_EQ(w.m_pinvRows.GetSize(), 1);
        EXPECT_EQ(w.m_pinvRows.GetAt(0)->m_open.GetValue(), 10.0);
        EXPECT_TRUE(w.m_pinvRows.GetAt(0)->m_open.IsFromFormula());
        // TYPE1 and TYPE are not crude units and their cells are not kept;
        // with crude units in CRDCUTS, CRDPOOLS is not read.
        EXPECT_EQ(Names(w.m_crudeUnitColumns), (std::vector<std::string>{"CD1", "CD2"}));
        // Zero and negative entries are kept as read: G1A holds 0 and -1 and still appears as a
        // row with both values.
        EXPECT_EQ(Rows(w.m_crdCutsRows),
                  (std::vector<std::string>{"N1A|Naphtha|CD1=1,CD2=2", "G1A|Gas oil|CD1=0,CD2=-1"}));
        EXPECT_FALSE(w.m_bCrdPoolsFound);
        // SCD1 is the letter S followed by CD1, one of the crude unit columns read above. FCC is
        // not among those columns, so SFCC is not listed.
        EXPECT_TRUE(w.IsCodeListed("SCD1"));
        EXPECT_FALSE(w.IsCodeListed("SFCC"));
    }
    {
        // Without CRDCUTS the crude units come from CRDPOOLS.
        TablesModel m({"PINV", "CRDPOOLS"});
        CViewFlowsheetTableWizard w(&m.model, nullptr, &m.options, TRUE);
        ASSERT_FALSE(w.m_bFailed) << m.LastMessage();
        EXPECT_EQ(Names(w.m_crudeUnitColumns), (std::vector<std::string>{"CD3"}));
        EXPECT_EQ(Rows(w.m_crdPoolsRows), (std::vector<std::string>{"K1A|Kerosene|CD3=2"}));
    }
}

// Each case builds a fresh model, so LastMessage can only come from the wizard just constructed.
// The first two cases refuse a table because of its columns, the other two because a needed table
// is not in the model.
TEST(TaskWizards, RefusedCrudeCutsAndMissingTables)
{
    struct Case
    {
        const char* sheet;
        const char* message;
    };
    const Case cases[] = {
        {"CRDCUTSATM", "An unsupported older style CRDCUTS table has been encountered."},
        // "Type" is not a TYPE column: the table lacks one.
        {"CRDCUTSMIXED", "Required column missing [TYPE]"},
    };
    for (const Case& c : cases)
    {
        TablesModel m({});
        // The model starts with no tables, and the sheet under test is then bound to the name
        // CRDCUTS. The wizard looks the table up by that name, so one workbook can carry several
        // variants of it.
        m.AddTable("CRDCUTS", c.sheet);
        CViewFlowsheetTableWizard w(&m.model, nullptr, &m.options, TRUE);
        EXPECT_TRUE(w.m_bFailed) << c.sheet;
        EXPECT_NE(m.LastMessage().find(c.message), std::string::npos) << m.LastMessage();
        // A refused table must leave no half-read rows behind in the list.
        EXPECT_EQ(w.m_crdCutsRows.GetSize(), 0);
    }
    {
        // Without ASSAYLIB the assay table is ASSAYS, which this model lacks.
        TablesModel m({"BUY"});
        CCrudeWizard w(&m.model, nullptr, &m.options, FALSE);
        EXPECT_TRUE(w.m_bFailed);
        EXPECT_EQ(m.LastMessage(), "Unable to retrieve data from existing table\n\nASSAYS");
    }
    {
        // BLNPROP is required by the recursion assistant.
        TablesModel m({"PGUESS"});
        CRecursionWizard w(&m.model, nullptr, &m.options, FALSE);
        EXPECT_TRUE(w.m_bFailed);
        EXPECT_EQ(m.LastMessage(), "Unable to open BLNPROP specified table\n\nBLNPROP");
    }
}

// The assay table is reached by way of ASSAYLIB, in contrast to the fallback to ASSAYS when that
// library table is absent.
TEST(TaskWizards, CrudeWizardReadsAssaysAndDistillation)
{
    TablesModel m({"CRDPOOLS", "CRDDISTL", "ASSAYLIB", "ASSAY1"});
    CCrudeWizard w(&m.model, nullptr, &m.options, FALSE);
    ASSERT_FALSE(w.m_bFailed) << m.LastMessage();
    ASSERT_EQ(w.m_assayTables.GetSize(), 1);
    EXPECT_EQ(std::string(w.m_assayTables.GetAt(0)->m_tableName.GetString()), "ASSAY1");
    EXPECT_EQ(w.m_assayTables.GetAt(0)->m_columns.GetCount(), 2);
    EXPECT_EQ(Rows(w.m_crdDistlRows).size(), 5u);
    EXPECT_EQ(w.m_poolLetters, "1234567890abcdefghij");
}

// Checks how rows spread over several submodel tables are merged into one record per code, and
// that blend properties and guesses are read along with them.
TEST(TaskWizards, RecursionWizardGathersBalanceRows)
{
    TablesModel m({"CRDCUTS", "BLNPROP", "PGUESS"});
    for (const char* sheet : {"SCD1", "SFCC", "SREF"})
        m.AddTable(sheet, sheet, TABLEKIND_SUBMODEL_TABLE);
    // The name BUY is bound to the sheet SELL, so the codes PGS and RGS arrive as purchases and
    // appear after NAP in the list checked below.
    m.AddTable("BUY", "SELL"); // purchases named like the blends
    CRecursionWizard w(&m.model, nullptr, &m.options, FALSE);
    ASSERT_FALSE(w.m_bFailed) << m.LastMessage();
    // SCD1 is the crude unit CD1's; RBALAB is too short; ABC gathers both tables.
    EXPECT_EQ(Names(w.m_submodelTables), (std::vector<std::string>{"SCD1", "SFCC", "SREF"}));
    EXPECT_EQ(Rows(w.m_rbals), (std::vector<std::string>{"ABC|first ABC|A=1,C=2"}));
    ASSERT_EQ(w.m_rbals.GetSize(), 1);
    // The two tables share one record. A=1 is the value SFCC holds for ABC, C=2 comes from the
    // other table, and the text "first ABC" is the one that was kept.
    EXPECT_EQ(w.m_rbals.GetAt(0)->m_tables.GetCount(), 2);
    EXPECT_TRUE(w.m_rbals.GetAt(0)->m_code.IsFromFormula()); // shown locked
    // NAP keeps the text of the row that made it; the purchases follow.
    EXPECT_EQ(Rows(w.m_wbalVbals),
              (std::vector<std::string>{"NAP|naphtha|", "PGS|Premium gasoline|", "RGS|Regular gasoline|"}));
    // This record is identified by a pair, its code and a second key, so both are compared.
    // Checking the code alone would miss a wrong partner.
    ASSERT_EQ(w.m_balProps.GetSize(), 1);
    EXPECT_EQ(std::string(w.m_balProps.GetAt(0)->m_code.GetText().GetString()) + "/" +
                  w.m_balProps.GetAt(0)->m_secondKey.GetString(),
              "ABC/XYZ");
    // PGUESS with rows: TEXT is a property, the record's text stays empty
    // (the row without ROWNAMES the table layer leaves out).
    ASSERT_EQ(w.m_pguessTables.GetSize(), 1);
    const CWizRowColArray& guesses = w.m_pguessTables.GetAt(0)->m_rows;
    ASSERT_EQ(guesses.GetSize(), 1);
    // The TEXT column is kept in the values as an entry with the number 0, in its place as first
    // column. Dropping it would shift the other entries against the table's columns.
    EXPECT_EQ(Values(guesses.GetAt(0)->m_values), "TEXT=0,SUL=1.5,API=3f");
    EXPECT_TRUE(guesses.GetAt(0)->m_text.IsNull());
}

// First checks what is collected from the tables and how occurrences are grouped by tag, then
// changes descriptions and checks which cells of the workbook are affected by the save.
TEST(TaskWizards, StreamWizardCollectsOccurrencesAndSavesTexts)
{
    TablesModel m({"CRDCUTS", "CRDDISTL", "ASSAYLIB", "ASSAY1", "CAPS", "ROWS", "PINV", "BLNMIX", "BLNPROP", "PGUESS",
                   "BLENDS", "SELL"});
    m.AddTable("SFCC", "SFCC", TABLEKIND_SUBMODEL_TABLE);
    // With the setting emptied, the wizard has to supply the default and store it in the model
    // itself, which the check on m_POOLCHAR below reads back. PoolLetters returns a longer set of
    // 37 characters.
    m.model.m_settings.m_POOLCHAR.SetValue("");
    CStreamWizard w(&m.model, nullptr, &m.options, FALSE);
    ASSERT_FALSE(w.m_bFailed) << m.LastMessage();
    EXPECT_EQ(std::string(m.model.m_settings.m_POOLCHAR.GetValue().GetString()), "1234567890abcdefghij");
    EXPECT_EQ(w.PoolLetters().GetLength(), 37);
    EXPECT_EQ(Streams(w.m_units), (std::vector<std::string>{
                                      "CD1:CAPS/0/CD1",
                                      "CD1:ASSAY/4/Crude unit 1",
                                      "CD1:ROWS/0/crude unit row",
                                      "FCC:SFCC/4/FCC capacity/A=1",
                                  }));
    EXPECT_EQ(Streams(w.m_utilities), (std::vector<std::string>{"STM:SFCC/5/steam/A=3,B=4"}));
    const std::vector<std::string> streams = Streams(w.m_streams);
    // Tests for presence and not for equality with the whole list, so entries not named here do
    // not fail the test. The loop after it covers tags that must not appear.
    for (const char* expected :
         {"N1A:CRDCUTS/0/Naphtha", "N12:CRDCUTS/0/Naphtha", "NAP:CRDDISTL/6/naphtha one", "NAP:CRDDISTL/6/naphtha two",
          "NAP:PINV/0/Naphtha tank", "NAP:ROWS/0/naphtha row", "PGS:BLNSPEC/0/Column", "PGS:BLENDS/0/Premium",
          "PGS:BLNMIX/0/Column", "REF:BLNPROP/0/Reformate/RON=100", "ABC:SFCC/3/first ABC/A=1"})
        EXPECT_NE(std::find(streams.begin(), streams.end(), expected), streams.end()) << expected;
    // Shows how the crude cuts become tags. Row N1A has CD1=1 and CD2=2 and gives N1A and N12,
    // while row G1A has 0 and -1, so neither G1A nor G12 may exist. FindStream returns -1 for a
    // tag it does not find.
    for (const char* absent : {"G1A", "G12", "EST", "ABCDE", "X", "BAL", "PCD1"})
        EXPECT_EQ(CStreamWizard::FindStream(w.m_streams, absent), -1) << absent;
    // Sorted by tag.
    for (int i = 1; i < w.m_streams.GetSize(); ++i)
        EXPECT_LT(CompareStreamNames(w.m_streams.GetAt(i - 1), w.m_streams.GetAt(i)), 1);

    // Nothing changed: nothing is written.
    const auto before = SheetCells(m.workbook, "PINV", 3, 5);
    // The snapshot of PINV was taken before this call, so the comparison at the end of the test
    // also catches a cell written by this save, which has nothing to do.
    ASSERT_TRUE(w.SaveStreamTexts());
    // A changed text of the inventory row goes to PINV's TEXT only.
    CStream* nap = w.m_streams.GetAt(CStreamWizard::FindStream(w.m_streams, "NAP"));
    for (int o = 0; o < nap->m_occurrences.GetSize(); ++o)
    {
        CStreamIntersection* x = nap->m_occurrences.GetAt(o);
        if (x->m_tableName == "PINV")
            x->m_description = "Naphtha storage", x->m_bChanged = TRUE;
    }
    // Rows named otherwise than prefix and code are written under the name
    // they were read from (ROWS' RBALNAP, CRDCUTS' N1A for the cut N12); an
    // assay's capacity row has no table to write.
    const auto rowsBefore = SheetCells(m.workbook, "ROWS", 6, 3);
    // Edits the occurrences of one stream that come from the given table. The tag must be in the
    // list, because the result of FindStream is used directly as an index and is -1 for an unknown
    // tag.
    auto change = [&](CStreamArray& list, const char* tag, const char* table, const char* text)
    {
        CStream* stream = list.GetAt(CStreamWizard::FindStream(list, tag));
        for (int o = 0; o < stream->m_occurrences.GetSize(); ++o)
        {
            CStreamIntersection* x = stream->m_occurrences.GetAt(o);
            // The comma joins both assignments into a single statement, so the condition governs
            // the text and the changed flag together. Splitting them with a semicolon would need
            // braces, or occurrences from other tables would be flagged too.
            if (x->m_tableName == table)
                x->m_description = text, x->m_bChanged = TRUE;
        }
    };
    change(w.m_streams, "NAP", "ROWS", "naphtha balance");
    change(w.m_streams, "N12", "CRDCUTS", "Naphtha cuts");
    change(w.m_units, "CD1", "ASSAY", "Crude unit one");
    ASSERT_TRUE(w.SaveStreamTexts()) << m.LastMessage();
    auto after = SheetCells(m.workbook, "PINV", 3, 5);
    const auto rowsAfter = SheetCells(m.workbook, "ROWS", 6, 3);
    // Equal sizes are asserted first because the next check indexes both snapshots at the same
    // position, which means the same cell only while no cell was added or removed.
    ASSERT_EQ(rowsAfter.size(), rowsBefore.size()) << ::testing::PrintToString(rowsAfter);
    EXPECT_NE(rowsAfter[4], rowsBefore[4]); // RBALNAP's TEXT
    // The cut N12 has no row of its own and is saved through row N1A. A row appended for it within
    // these six rows would raise the count above 18.
    EXPECT_EQ(SheetCells(m.workbook, "CRDCUTS", 6, 6).size(), 18u);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
    {
        // "1,1=" is cell B2, the TEXT of the inventory row. Any other cell must match its earlier
        // content exactly, formula included.
        if (after[i].rfind("1,1=", 0) == 0)
            EXPECT_NE(after[i].find("Naphtha storage"), std::string::npos) << after[i];
        else
            EXPECT_EQ(after[i], before[i]);
    }
}

// Answers the blending questions in turn.
class ScriptedPresenter : public CHeadlessMessagePresenter
{
public:
    // Used from the front, one for each yes/no question. Once the list is empty, the answer of the
    // base class applies again.
    std::vector<int> answers;
    int ShowMessageBox(const MessageBoxRequest& request) override
    {
        // The base class is called even when its answer will be replaced, because it records the
        // request that GetMessages returns later.
        const int result = CHeadlessMessagePresenter::ShowMessageBox(request);
        // MB_YESNO is the value 4 and a plain OK box is 0, so a notice returns the base result and
        // does not use up a scripted answer.
        if ((request.style & MB_YESNO) == 0 || answers.empty())
            return result;
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
};

// The model lists neither BLNMIX nor BLNSPEC, so opening the wizard depends on the replies. Three
// wizards are built on it in turn: one declined halfway, one accepted, and one with message boxes
// off.
TEST(TaskWizards, BlendingWizardAsksForMissingTables)
{
    TablesModel m({"BLENDS", "SELL", "BLNPROP"});
    ScriptedPresenter presenter;
    presenter.SetLogSink({});
    SetMessagePresenter(&presenter);
    // Yes for BLNMIX, No for BLNSPEC: the assistant stays closed.
    presenter.answers = {IDYES, IDNO};
    CBlendingWizard declined(&m.model, nullptr, &m.options, FALSE);
    EXPECT_TRUE(declined.m_bFailed);
    ASSERT_EQ(presenter.GetMessages().size(), 2u);
    EXPECT_EQ(std::string(presenter.GetMessages()[1].text.GetString()),
              "Unable to locate QUOR table BLNSPEC\n\nCreate new table?");
    presenter.answers = {IDYES, IDYES};
    CBlendingWizard accepted(&m.model, nullptr, &m.options, FALSE);
    EXPECT_FALSE(accepted.m_bFailed);
    // The scripted presenter is a local object declared after m and is destroyed before it.
    // Handing the role back here keeps the registered pointer from outliving the object it points
    // to.
    SetMessagePresenter(&m.presenter);
    // With message boxes off every question answers No.
    EnableMessageBoxes(FALSE);
    CBlendingWizard automated(&m.model, nullptr, &m.options, FALSE);
    EXPECT_TRUE(automated.m_bFailed);
    // The switch belongs to no wizard or model and stays off until it is set again, which would
    // make later questions answer No without being shown.
    EnableMessageBoxes(TRUE);
}

// One target row is split over three lists by the prefix of its column. PGS goes to the values,
// and UPGS and DPGS go to the up and down penalties, where both are stored under the blend's own
// name PGS.
TEST(TaskWizards, BlendTargetsAndProperties)
{
    TablesModel m({"BLNTARG", "BLNPROP"});
    CQuorWizard& w = *m.wizard;
    ASSERT_TRUE(w.ReadBlnTargTable(FALSE)) << m.LastMessage();
    EXPECT_EQ(Names(w.m_blnTargColumns), (std::vector<std::string>{"PGS", "UPGS", "DPGS", "XPGS", "LONGNAME"}));
    ASSERT_EQ(w.m_blnTargRows.GetSize(), 1);
    const CBlnTarg& target = *w.m_blnTargRows.GetAt(0);
    EXPECT_EQ(Values(target.m_values), "PGS=92");
    EXPECT_EQ(Values(target.m_upPenalties), "PGS=1");
    EXPECT_EQ(Values(target.m_downPenalties), "PGS=2f");
    // UALL and DALL have fields of their own and are not among the column names listed above. An
    // empty DALL stays null, so it can be told apart from a typed zero.
    EXPECT_EQ(target.m_uall.GetValue(), 5.0);
    EXPECT_TRUE(target.m_dall.IsNull());
    ASSERT_TRUE(w.ReadBlnPropTable(FALSE));
    ASSERT_EQ(w.m_blnPropTables.GetSize(), 1);
    // REF has no SUL entry, so a property without a value for a component is left out of the
    // record and does not appear as zero.
    EXPECT_EQ(Rows(w.m_blnPropTables.GetAt(0)->m_rows),
              (std::vector<std::string>{"NAP|Naphtha|RON=70,SUL=0.01", "REF|Reformate|RON=100f"}));
}

// A local model in the home folder whose tables are sheets of the workbook.
void MakeLocalModel(const WizardModel& m, const char* pszName, int nVolumeBasis,
                    const std::vector<std::pair<const char*, const char*>>& tables)
{
    // Each local model gets its own folder and its own copy of the workbook. The copy throws if
    // the target file already exists, so a name can be used once per fixture.
    const std::filesystem::path folder = m.folder / pszName;
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(m.workbook, folder / "SD.xlsx");
    CQuorModelFile local;
    // A failed ASSERT leaves this helper but not the test that called it, so the caller carries on
    // and the failure is still reported. These macros also require the helper to return void.
    ASSERT_TRUE(local.Load(pszName, m.folder.str().c_str(), "Xlsx", TRUE, TRUE));
    local.m_settings.m_VOLBASIS.SetValue(nVolumeBasis);
    // Each pair binds a table name to a sheet of the copied workbook, for example BUY to LBUY, so
    // the local tables can differ from the sheets used by the global model.
    for (const auto& [table, sheet] : tables)
        local.m_tables.Add(new CQuorModelFileTable(table, (folder / "SD.xlsx").c_str(), sheet, folder.c_str(), true, 8,
                                                   COleDateTime::GetCurrentTime()));
    local.SortTables();
    // The wizard under test reads the local models from disk, so the settings and the table list
    // take effect through this save and not through the object, which ends with the function.
    ASSERT_TRUE(local.Save(local.m_strVersion, CQuorModelFile::kDefaultHeader, FALSE)) << local.GetLastError();
}

TEST(TaskWizards, GlobalSupplyAndDemandReadTheLocalModels)
{
    TablesModel m({"MARKETS", "MODELS", "GROUPS"});
    // Has to be set before the wizard is constructed, since the constructor does the reading and
    // the local models were created under this folder.
    m.options.Home.HomeDirectory = m.folder.str().c_str();
    // B has no GROUPS: it adds none, and C's are still read.
    MakeLocalModel(m, "LOCALA", 1, {{"GROUPS", "LGROUPS"}, {"BUY", "LBUY"}, {"SELL", "LSELL"}});
    MakeLocalModel(m, "LOCALB", 0, {{"BUY", "LBUY"}, {"SELL", "LSELL"}});
    MakeLocalModel(m, "LOCALC", 0, {{"GROUPS", "LGROUPS"}, {"BUY", "LBUY"}, {"SELL", "LSELL"}});
    CGlobalSDWizard w(&m.model, nullptr, &m.options, FALSE);
    ASSERT_FALSE(w.m_bFailed) << ::testing::PrintToString(m.Messages());
    std::vector<std::string> groups;
    // GetNext returns the current element and moves pos on, leaving it null after the last one. An
    // empty list starts with null, so the body never runs.
    for (POSITION pos = w.m_localGroups.GetHeadPosition(); pos;)
        groups.emplace_back(w.m_localGroups.GetNext(pos).GetString());
    EXPECT_EQ(groups, (std::vector<std::string>{"G1A", "G1C"}));
    // Each local row's code carries its model's code; VOL defaults by each
    // model's VOLBASIS, one VOLBASIS value per local model.
    EXPECT_EQ(Dump(w.m_localBuyRows), (std::vector<std::string>{
                                          "ANSA|Alaska north slope|MIN=1|COST=10|VOL=1",
                                          "ANSB|Alaska north slope|MIN=1|COST=10|VOL=0",
                                          "ANSC|Alaska north slope|MIN=1|COST=10|VOL=0",
                                      }));
    // Here the sheet has a VOL of its own, from a formula, and it stays 2 although LOCALA was
    // saved with a volume basis of 1. The basis fills in only where VOL is absent.
    EXPECT_EQ(Dump(w.m_localSellRows).front(), "PGSA|Premium gasoline|PRICE=100|VOL=2f");
    EXPECT_EQ(Values(w.m_volumeBasis), "VOLBASIS=1,VOLBASIS=0,VOLBASIS=0");

    // MARKETS and MODELS are required.
    for (const char* missing : {"MARKETS", "MODELS"})
    {
        // Gives the model the other of the two tables, so exactly one is missing. The conversion
        // to std::string makes this a comparison of text, where two const char pointers would be
        // compared by address.
        TablesModel bare({std::string(missing) == "MARKETS" ? "MODELS" : "MARKETS"});
        CGlobalSDWizard refused(&bare.model, nullptr, &bare.options, FALSE);
        EXPECT_TRUE(refused.m_bFailed) << missing;
        EXPECT_EQ(bare.LastMessage(), std::string("QUOR Table required by Data Assistant not found:\n\n") + missing);
    }
}
} // namespace
