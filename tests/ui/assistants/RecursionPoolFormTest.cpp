// The New Recursion Pool window without widgets, on a copy of the pooling
// example: the streams and common properties it offers, the Save's checks,
// and a second pool added to the existing submodel read back from the sheet.
#include "model/QuorModelFile.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "ui/assistants/RecursionPoolForm.h"
#include "ui/wizard/WizardOptions.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include "tests/ui/assistants/AnsweringPresenter.h"

#include <gtest/gtest.h>

namespace
{

// Opens a temporary copy of the example, so saving a pool leaves the original alone. Member order
// matters: the wizard gets pointers to the model and the options and is declared last, so it is
// destroyed before both.
struct PoolingModel
{
    PoolingModel()
    {
        presenter.SetLogSink({});
        presenter.SetHasActiveWindow(TRUE);
        SetMessagePresenter(&presenter);
        EnableMessageBoxes(TRUE);
        EXPECT_TRUE(testsupport::CopyExampleModel("Pooling", folder.path() / "Pooling"));
        EXPECT_TRUE(model.LoadFromDirectory("Pooling", (folder.path() / "Pooling").string().c_str()));
        InitWizardOptions(options);
        wizard = std::make_unique<CRecursionWizard>(&model, nullptr, &options, FALSE);
        EXPECT_FALSE(wizard->m_bFailed) << presenter.Last();
    }
    // The destructor body runs before the members are destroyed, so the global presenter pointer
    // is cleared while the presenter still exists.
    ~PoolingModel() { SetMessagePresenter(nullptr); }

    AnsweringPresenter presenter;
    testsupport::AppStateGuard state;
    testsupport::TempFolder folder{"pool-form"};
    CQuorModelFile model;
    CWizardOptions options;
    std::unique_ptr<CRecursionWizard> wizard;
};

std::vector<std::string> Texts(const std::vector<CString>& list)
{
    std::vector<std::string> out;
    for (const CString& s : list)
        out.emplace_back(s.GetString());
    return out;
}

TEST(RecursionPoolForm, StreamsAndTheirCommonProperties)
{
    PoolingModel m;
    const std::vector<CString> streams = PoolStreamEntries(*m.wizard);
    ASSERT_FALSE(streams.empty());
    EXPECT_EQ(streams.front().Left(5), "HSA  ");
    EXPECT_EQ(Texts(StreamProperties(*m.wizard, "HSA")), (std::vector<std::string>{"SUL", "VIS"}));
    // The pool itself has its estimates in PGUESS (whose TEXT column counts as a property).
    EXPECT_EQ(Texts(StreamProperties(*m.wizard, "POL")), (std::vector<std::string>{"TEXT", "SUL", "VIS"}));

    // Both lists are rewritten by the call. HSA and LSB have SUL and VIS in common; VIS is already
    // in the pool and stays there, which leaves SUL as available.
    std::vector<CString> pool = {"VIS"}, available;
    RefreshPoolProperties(*m.wizard, {"HSA  High-sulphur crude", "LSB  Low-sulphur crude"}, pool, available);
    EXPECT_EQ(Texts(pool), (std::vector<std::string>{"VIS"}));
    EXPECT_EQ(Texts(available), (std::vector<std::string>{"SUL"}));
    // A stream without properties leaves none in common; no stream empties the pool's.
    RefreshPoolProperties(*m.wizard, {"HSA  High-sulphur crude", "XYZ  None"}, pool, available);
    EXPECT_TRUE(pool.empty());
    EXPECT_TRUE(available.empty());
    pool = {"SUL"};
    RefreshPoolProperties(*m.wizard, {}, pool, available);
    EXPECT_TRUE(pool.empty());

    EXPECT_EQ(Texts(PoolSubmodelEntries(*m.wizard)), (std::vector<std::string>{"SPOL  Pool"}));
    // The suffixes 0 and 1 are taken and PSUL has no AV part, so the next one is 2. With no rows
    // the numbering starts at 0.
    EXPECT_EQ(AverageRowSuffix({"PSULAV0", "PVISAV1", "PSUL"}), '2');
    EXPECT_EQ(AverageRowSuffix({}), '0');
}

TEST(RecursionPoolForm, SaveRefusesBeforeTouchingATable)
{
    PoolingModel m;
    // The two flags decide whether the request gets a stream and a property. The message is
    // compared as a prefix, so the text shown may go on after it.
    struct Case
    {
        const char *submodel, *pool;
        bool streams, properties;
        const char* message;
    };
    // Each row has one fault and is otherwise acceptable, so the message identifies the check that
    // refused it. SP and PL are too short, POL is the pool that exists already and HSA has a
    // balance row.
    const Case cases[] = {
        {"SP", "PL2", true, true, "Invalid Submodel code."},
        {"SPL2", "PL", true, true, "Invalid new Pool code."},
        {"SPL2", "POL", true, true, "A RBAL row with the specified code already exists."},
        {"SPL2", "HSA", true, true, "A WBAL or VBAL row with the specified code already exists."},
        {"SPL2", "PL2", false, true, "A new pool must have at least ONE stream."},
        {"SPL2", "PL2", true, false, "A new pool must have at least ONE property."},
    };
    // The cases share one wizard. That works because a refusal comes before the named table is
    // read, which the empty m_namedTableRows confirms after each round.
    for (const Case& c : cases)
    {
        CNewPoolRequest request;
        request.strSubmodel = c.submodel;
        request.strPoolCode = c.pool;
        if (c.streams)
            request.streams = {"HSA  High-sulphur crude"};
        if (c.properties)
            request.properties = {"SUL"};
        EXPECT_FALSE(SaveNewPool(*m.wizard, request)) << c.message;
        EXPECT_EQ(m.presenter.Last().substr(0, std::string(c.message).size()), c.message);
        EXPECT_TRUE(m.wizard->m_namedTableRows.GetSize() == 0) << c.message;
    }
}

TEST(RecursionPoolForm, ASecondPoolInTheExistingSubmodel)
{
    PoolingModel m;
    CNewPoolRequest request;
    request.strSubmodel = "spol";
    request.strPoolCode = "PL2";
    request.strPoolName = "Second pool";
    request.streams = {"HSA  High-sulphur crude", "MSC  Straight-run component"};
    request.properties = {"SUL"};
    request.bPropertyRows = TRUE;
    // Yes to the update, to the existing submodel and to going on without balance rows (VBALHSA has an HSA entry).
    ASSERT_TRUE(SaveNewPool(*m.wizard, request)) << m.presenter.Last();
    // The request is changed by the save: spol was typed in lower case and comes back as the
    // existing submodel's SPOL.
    EXPECT_EQ(request.strSubmodel, "SPOL");
    std::vector<std::string> asked;
    for (const MessageBoxRequest& r : m.presenter.GetMessages())
        asked.emplace_back(r.text.GetString());
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[1], "Add new pool to existing Submodel?");
    EXPECT_NE(asked[2].find("[HSA]"), std::string::npos);

    CRecursionWizard again(&m.model, nullptr, &m.options, FALSE);
    ASSERT_TRUE(again.ReadNamedTable("SPOL", FALSE));
    std::vector<std::string> rows;
    for (int i = 0; i < again.m_namedTableRows.GetSize(); ++i)
        rows.emplace_back(again.m_namedTableRows.GetAt(i)->m_code.GetText().GetString());
    // VBALHSA and RBALPOL belong to the pool that was there before and must survive. RBALPL2 and
    // RSULPL2 come from the new pool, and PSULAV0 is its average row with the first free suffix.
    for (const char* row : {"VBALHSA", "RBALPOL", "RBALPL2", "RSULPL2", "PSULAV0"})
        EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row;
    EXPECT_EQ(std::find(rows.begin(), rows.end(), "VBALPL2"), rows.end());
    double estimate = 0;
    const CBlnXXXX& guesses = *again.m_pguessTables.GetAt(0);
    int pl2 = -1;
    for (int r = 0; r < guesses.m_rows.GetSize(); ++r)
        if (guesses.m_rows.GetAt(r)->m_code.GetText() == "PL2")
            pl2 = r;
    // Stops the test when the row is missing, since GetAt below must not be called with -1. The
    // request carries no estimate, so the value read there was supplied by the save itself.
    ASSERT_GE(pl2, 0);
    EXPECT_TRUE(guesses.m_rows.GetAt(pl2)->m_values.GetValue("SUL", estimate));
    EXPECT_EQ(estimate, 999.0);
}

} // namespace
