// The test engine, loaded with dlopen, asks for the fixture model's tables
// through slot 48 and checks the buffers it gets back.
#include "ModelTableFixture.h"

#include "host/EngineLibraries.h"
#include "host/HostCallbackTable.h"
#include "host/HostRunControl.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{

class TableRequestEngineTest : public tablefixture::ModelTableFixture
{
protected:
    void SetUp() override
    {
        tablefixture::ModelTableFixture::SetUp();
        EnableMessageBoxes(FALSE);
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_TEST_ENGINE_PATH, 1);
        ASSERT_TRUE(GetEngineLibraries().LoadEdition(EngineEdition::Standard)) << GetEngineLibraries().GetLastError();
    }
    void TearDown() override
    {
        GetEngineLibraries().ReleaseEdition(EngineEdition::Standard);
        tablefixture::ModelTableFixture::TearDown();
    }
    EngineCallResult Generate(const char* exercise)
    {
        const EngineEntries& e = GetEngineLibraries().Entries(EngineEdition::Standard);
        std::string model(kModelNameWidth, ' ');
        std::memcpy(model.data(), exercise, std::strlen(exercise));
        QuorEngineHostArea& area = GetHostArea();
        return CallEngineEntry(
            [&]
            {
                return e.generate(kProblemSizeWord, kProblemSizeWidth, model.data(), kModelNameWidth, &area.callbacks,
                                  &area.parameters);
            });
    }
};

} // namespace

TEST_F(TableRequestEngineTest, EngineReadsATableThroughTheHostCallback)
{
    AddTable("BUY", {{"tables.xlsx", "BUY"}},
             {{"BUY",
               {{"* Purchases"},
                {"ROWNAMES", "TEXT", "COST", "MIN", "!note", "MAX"},
                {"ANS", "Alaska North Slope", "20", "0", "x", "100"},
                {"* OLD", "commented out", "1"},
                {"NSF", "North Sea Forties", "22.5", "", "", "80"},
                {"#QUOREND"},
                {"AFTER", "", "1"}}}});
    const EngineCallResult r = Generate("TABLES");
    EXPECT_FALSE(r.aborted);
    EXPECT_EQ(r.result, 0) << "number of the first failed check in the engine";
}
