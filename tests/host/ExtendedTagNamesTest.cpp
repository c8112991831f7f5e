// Short names of the model tables turned into extended-tag texts, by table.
#include "host/ExtendedTagNames.h"

#include "appcore/ExtendedTagLookup.h"
#include "appcore/Services.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Prefixes each answer with the lookup that gave it. In the tables below a result starting with
// "row ", "column " or "split " therefore went through the tag service, and one without a prefix,
// such as "ABC:D", was cut by the table's own rules.
class CExpandingTags : public CIdentityTagLookup
{
public:
    CString ExpandRowTag(int, const CString& name) override { return "row " + name; }
    CString ExpandColumnTag(int, const CString& name, BOOL split) override
    {
        return (split ? "split " : "column ") + name;
    }
};

// One conversion: the table, its kind, the short name and the text expected for it. The rows are
// filled by position, so the order of the fields matters.
struct Case
{
    const char* table;
    // 2 for the assay tables and -1 for the rest; it is passed straight on to the converter.
    int kind;
    const char* name;
    const char* result;
};

} // namespace

// The same short name is cut differently from table to table: ABCD becomes ABC:D in BUY but A:BCD
// in CAPS. Table names match by case, so "buy" leaves it whole. ROWS names go to the row lookup,
// BOUNDS names to the column lookup.
TEST(ExtendedTagNamesTest, RowNamesByTable)
{
    // Shows the input: RWGRPSTR
    testsupport::AppStateGuard state;
    Services::Get().SetTags(std::make_unique<CExpandingTags>());
    // Only SUBMODS results show the effect of this list: SCD1 loses its S and, as CD1 is listed,
    // becomes CD:1, while the unlisted SCD2 becomes plain CD2.
    CStringArray crudeUnits;
    crudeUnits.Add("CD1");
    const Case cases[] = {
        // Assay tables (kind 2).
        {"ASSAY1", 2, "VBALABC", "VBAL:ABC"},
        {"ASSAY1", 2, "NABCDEF", "N:ABC:DEF"},
        {"ASSAY1", 2, "CCAPABC", "CCAP:ABC"},
        {"ASSAY1", 2, "CCAPABC1", "CCAP:ABC:1"},
        {"ASSAY1", 2, "XABCDEF", "XABCDEF"},
        {"ASSAY1", 2, "ABCDEF", "ABCDEF"},
        {"ASSAYLIB", 2, "VBALABC", "VBALABC"},
        // One name, several tables.
        {"BUY", -1, "ABCD", "ABC:D"},
        {"BLNSPEC", -1, "ABCD", "A:BCD"},
        {"PROCLIM", -1, "ABCD", "A:BCD"},
        {"VPOOL", -1, "ABCD", "A:BCD"},
        {"CAPS", -1, "ABCD", "A:BCD"},
        {"CRDDISTL", -1, "ABCD", "ABCD"},
        {"buy", -1, "ABCD", "ABCD"},
        {"CAPS", -1, "CABC1", "C:ABC:1"},
        {"CAPS", -1, "CABCDE", "C:ABC"},
        {"CAPS", -1, "ABC", ""},
        {"UPOOL", -1, "ABC", "ABC"},
        {"DEMALLOC", -1, "ABCDEF", "ABC:D:E:F"},
        {"DEMALLOC", -1, "ABC", "ABC:"},
        {"SUBMODS", -1, "SCD1", "CD:1"},
        {"SUBMODS", -1, "SCD2", "CD2"},
        {"PBONUS", -1, "ABCD", "ABC:BCD"},
        {"RWGRPSTR", -1, "AB", "AB::AB"},
        {"BLNSPEC", -1, "SEASON1", "SEASON:1"},
        {"BLNSPEC", -1, "AREA", "AREA"},
        {"PSPAN", -1, "ABCDEFG", "ABC:DEF:G"},
        {"TRANSFER", -1, "ABCDEF", "ABC:D:E:F"},
        {"PROCLIM", -1, "ZLIMABC", "ZLIM:ABC"},
        {"ROWS", -1, "VBALGAS", "row VBALGAS"},
        {"BOUNDS", -1, "SCDUCRD", "column SCDUCRD"},
        // Submodel tables.
        {"SCDU", -1, "PABCDEF", "P:ABC:DEF"},
        {"SCDU", -1, "PABC", "PABC"},
        {"SCDU", -1, "FIX", "FIX"},
        {"SCDU", -1, "VBALNAP", "row VBALNAP"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertRowNameToExtendedTag(c.table, c.kind, c.name, crudeUnits, FALSE), c.result)
            << c.table << " " << c.name;
    // The engine's slots pass no crude-unit codes.
    EXPECT_EQ(ConvertRowNameToExtendedTag("SUBMODS", -1, "SCD1", CStringArray(), FALSE), "CD1");
}

// BUY cuts PRICE3 after three characters, giving PRI:CE3, where SELL cuts it before the period
// digit, giving PRICE:3. Names such as COST, RHS and DALL come back whole.
TEST(ExtendedTagNamesTest, ColumnNamesByTable)
{
    testsupport::AppStateGuard state;
    Services::Get().SetTags(std::make_unique<CExpandingTags>());
    const CStringArray none;
    const Case cases[] = {
        {"BUY", -1, "MIN1", "MIN:1"},
        {"BUY", -1, "IPRICE1", "IPRICE1"},
        {"BUY", -1, "PRICE3", "PRI:CE3"},
        {"SELL", -1, "PRICE3", "PRICE:3"},
        {"MIP", -1, "LBD1", "LBD:1"},
        {"MIP", -1, "LI1", "LI:1"},
        {"RECEIVE", -1, "%ABC", "%:ABC"},
        {"ROWS", -1, "RHS", "RHS"},
        {"ROWS", -1, "SCDUCRD", "column SCDUCRD"},
        {"CRDCUTS", -1, "ABC", "AB:C"},
        {"CRDCUTS", -1, "ABCDEFG", "ABCD:EF:G"},
        {"BLNTARG", -1, "DALL", "DALL"},
        {"BLNTARG", -1, "ABCD", "A:BCD"},
        {"SELL", -1, "COST", "COST"},
        {"buy", -1, "MIN1", "MIN1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertColumnNameToExtendedTag(c.table, c.kind, c.name, none, FALSE), c.result)
            << c.table << " " << c.name;
    // The loop above passes FALSE throughout; this call shows that TRUE reaches the column lookup
    // as its split argument.
    EXPECT_EQ(ConvertColumnNameToExtendedTag("NONLIN", -1, "X1", none, TRUE), "split X1");
}
