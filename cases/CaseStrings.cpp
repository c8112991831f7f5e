#include "cases/CaseStrings.h"

#include "resources/StringTable.h"
#include "util/MessageBoxes.h"

#include <iterator>
#include <mutex>

namespace
{
const StringTableEntry kCaseStrings[] = {
    {15607, "Empty Case"},
    {15604, "GENERATE keyword in case %1"},
    {15605, "EXPERT keyword in case %1"},
    {15606, "SETTINGS specified in case %1"},
    {15609, "Table %1 modified in case %2"},
    {15610, "Modifications to column %1 in table %2 causes generate in case %3"},
    {15612, "Settings modified in case %1"},
    {15613, "REPLACE keyword in case %1"},
    {15614, "REPLACEALL keyword in case %1"},
    {15602, "\n\nPrevious Value: %1\nCurrent Value: %2"},
    {15603, "Table ROWS entry conflicts with row %1 column %2 of table %3 in case %4 of table CASE"},
    {681, "Extended Tag models require case regeneration."},
    {831, "Case %1 requires a matrix regeneration because the global model is using the \"Convert Property Specs "
          "to Index Specs\" feature in conjunction  with modifications to table %2"},
    {619, "New row %1 in table %2 causes generate in case %3"},
    {582, "Modifications to column %1 by row %2 in table %3 by case column %4 causes generate in case %5"},
    {519, "Modifications to column %1 row %2 in table %3 causes generate in case %4"},
    {406, "Reading and combining CASE Table(s) ..."},
    {364, "The database format CASE table %1[%2] is missing the %3 column."},
    {374, "Invalid CASE cell %1 in table CASE %2[%3]."},
    {375, "Invalid MODIFIES cell %1 in table CASE %2[%3]."},
    {376, "The MODIFIES cell %1 in table %2[%3] is greater than the case number %4"},
    {377, "The  TABLE name is empty in case %1 in table CASE %2[%3]"},
    {378, "Duplicate column name row detected in case %1 in row %2 of CASE table %3[%4]"},
    {379, "TABLE row missing at row %1 in case %2 of table CASE %3[%4]"},
    {384, "Value different than previous value at row %1 in case %2 of table CASE %3[%4]"},
    {387, "Duplicate column %1 detected at row %2 in case %3 of table CASE %4[%5]"},
    {388, "The MODIFIES cell %1 at row %2 is different than the previous modify %3 in case %4 of table CASE %5[%6]"},
    {397, "The PERIOD cell %1 at row %2 is invalid in case %3 of table CASE %4[%5]"},
    {398, "The PERIOD cell %1 at row %2 is different than the previous period %3 in case %4 of table CASE %5[%6]"},
    {738, "The model name %1 after the MODEL keyword at row %2 is invalid in case %3 of table CASE %4[%5]"},
    {764, "Invalid TABLE name %1 in case %2 in table CASE %3[%4]"},
    {917, "The specified solution value %1 at row %2 is invalid in case %3 of table CASE %4[%5]"},
    {1810, "Invalid case keyword REPLACE or REPLACEALL for TABLE %1 in case %2 in table CASE %3[%4]"},
    {1817, "Row %1 of submodel table %2 in case %3 of table CASE %4 is skipped: a row name of 8 or more "
           "characters that does not begin with P needs extended tags."},
    {1904, "W920*** Warning.  Error in %s table. Value %s contains illegal characters, ignoring: found in case %s, "
           "table %s, column %s."},
    {15289, "Mixed numeric/text data cells in ROWNAMES column"},
    {15026, "An internal Data Assistant error has occurred."},
    {521, "An entry in required in the CASE of the database format CASE table %1[%2]"},
    {522, "An  invalid case number %1 was detected in the CASE column of the database format CASE table %2[%3]"},
    {523, "A value for column %1 is required in row %2 of case %3 in the database format CASE table %4[%5]"},
    {937, "The model name %1 at row %2 is not valid in table CASE %3"},
    {61909, "\n\nOffending Column: "},
    {61452, "W901*** Warning. TABLE %s does not exist in the model. The updates are applied as the table's only "
            "rows for CASE %d"},
    {62155, "Unrecognized command: "},
    {62156, "Can't create file:"},
    {928, "The requested number of cases exceeds 999.\n\nCase numbers above 999 will not be generated."},
    {62157, "\n\nPlease make sure that this file is not in use."},
    {389, "Raw Case Information"},
    {390, "Assembled Case Information"},
    {1457, "Case:"},
    {1469, "Title:"},
    {1456, "Model:"},
    {807, "Local Model Cases:"},
    {135, "Table"},
    {28, "Model Settings"},
    {447, "Case Stack Bounds Update Option"},
    {550, "Use table EXPERT"},
    {446, "Matrix will be regenerated."},
    {392, "Executing Case Documentor..."},
    {450, "Error at position %d."},
    {2572, "The formula is valid."},
    {2573, "Error: Invalid identifier %1"},
    {2574, "Error: Identifier ends with a colon:"},
    {2575, "Error: Base or Parent is not allowed here"},
    {2576, "Error: Infeasible, MaterialOutOfBalance, Penalties or Nonconverged is not allowed here"},
    {2577, "Error: PURC, SELL or CCAP is not allowed here"},
    {2578, "Error: Invalid attribute for this variable kind"},
    {2579, "Error: OBJFN is not allowed here"},
    {2580, "Error: A keyword is expected"},
    {2581, "Error: An attribute is expected"},
    {2583, "Error: Unexpected identifier part"},
    {2584, "Error: Incomplete identifier"},
    {2586, "Error: Unexpected identifier part"},
    {2587, "Error: The formula is empty"},
    {2588, "Error: More than one comparison in one part of the formula"},
    {2589, "Error: The formula cannot begin with a colon"},
};
} // namespace

void InstallCaseStrings()
{
    static std::once_flag once;
    std::call_once(once, [] { AddStringTableEntries(kCaseStrings, std::size(kCaseStrings)); });
}

CString FormatCaseString(UINT nID, LPCTSTR s1, LPCTSTR s2, LPCTSTR s3, LPCTSTR s4, LPCTSTR s5, LPCTSTR s6)
{
    const char* pszText = FindStringResource(nID);
    CString strResult = pszText ? pszText : "";
    LPCTSTR args[6] = {s1, s2, s3, s4, s5, s6};
    bool used[6] = {};
    // One pass over the template, so a text put in never has its own "%n" replaced.
    CString strOut;
    for (int i = 0; i < strResult.GetLength(); ++i)
    {
        char ch = strResult[i];
        if (ch == '%' && i + 1 < strResult.GetLength() && strResult[i + 1] >= '1' && strResult[i + 1] <= '6')
        {
            int k = strResult[i + 1] - '1';
            if (args[k] && !used[k])
            {
                used[k] = true;
                strOut += args[k];
                ++i;
                continue;
            }
        }
        strOut += ch;
    }
    strResult = strOut;
    return strResult;
}

CString IntText(int n)
{
    CString s;
    s.Format("%d", n);
    return s;
}

CString DoubleText(double d)
{
    CString s;
    s.Format("%g", d);
    return s;
}
