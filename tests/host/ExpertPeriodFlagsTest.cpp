// The period markers of EXPERT entries by target table and names.
#include "host/ExpertPeriodFlags.h"

#include <gtest/gtest.h>

namespace
{

TEST(ExpertPeriodFlagsTest, TablesKeysAndPlaceholdersDecideTheMarkers)
{
    struct Row
    {
        const char *table, *row, *column;
        bool globalPeriodic, rowFlag, columnFlag;
    } rows[] = {
        {"BUY", "ANS.", "COST.", false, false, true},
        {"BUY", "ANS.", "TEXT.", false, false, false},
        {"UTILSEL", "KWH.", "PRICE.", false, false, true},
        {"SELL", "GSL.", "COST.", false, false, false}, // COST is a purchase's column
        {"CAPS", "CDU.", "MAX1", false, false, false},  // a placeholder other than "." clears it
        {"PINV", "GSL.", "HCOST.", false, false, true},
        {"BLNSPEC", "TYPE.", "GSL.", false, false, false}, // an attribute row
        {"BLNSPEC", "NSUL.", "GSL.", false, true, false},
        {"BLNSPEC", "NSULA", "GSL.", false, false, false},
        {"PGUESS", "POL.", "SUL.", false, true, false},
        {"PGUESS", "POLX.", "SUL.", false, false, false},
        {"ROWS", "ESULGSL.", "SCDUANS.", false, true, true},
        {"ROWS", "ESULGS.", "SCDUANS.", false, false, true},  // six characters before the placeholder
        {"ROWS", "ESULGSL.", "SCDUANS.", true, false, false}, // global periodic: never
        {"RATIO", "R1.", "C1.", false, false, false},
        // A submodel table with a stream column keeps its flags whatever the placeholders.
        {"SCDU", "VBALNAP1", "ANSX", false, true, true},
        {"SCDU", "VBALNAP.", "CDUANSX", false, true, false},
        {"SCDU", "VBALNAPX", "CDUANSX", false, false, false},
        {"STABLE", "VBALNAP.", "ANS.", false, false, false}, // not four characters: no submodel
        {"MISC", "A.", "B.", false, false, false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(std::string(r.table) + " " + r.row + " " + r.column);
        const ExpertPeriodFlags f = GetExpertEntryPeriodFlags(r.table, r.row, r.column, r.globalPeriodic);
        EXPECT_EQ(f.row, r.rowFlag);
        EXPECT_EQ(f.column, r.columnFlag);
    }
}

} // namespace
