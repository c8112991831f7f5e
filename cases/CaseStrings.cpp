/*
 * Supplies the message texts of the case code and fills in their arguments. The texts are added to
 * the program's string table once by InstallCaseStrings; after that FormatCaseString looks a text
 * up by its identifier and replaces the numbered placeholders. It does not install the texts
 * itself, so the installation has to come first. IntText and DoubleText turn numbers into strings,
 * since the placeholders accept text only.
 */
#include "cases/CaseStrings.h"

#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"

#include <iterator>
#include <mutex>

namespace
{
// Two placeholder styles live side by side. Texts with %1 to %6 are meant for FormatCaseString,
// and a number there names the argument's position in the call, so renumbering a text means
// changing its callers. Texts with %s or %d, such as IDS_CASE_ILLEGAL_CHARACTERS, pass through
// FormatCaseString unchanged and need a printf-style format whose arguments agree in type and
// order. Leading line breaks and trailing blanks belong to texts that are joined to others. The
// labels also appear in the case listings, so a new wording changes that output.
const StringTableEntry kCaseStrings[] = {
    {IDS_CASE_EMPTY_CASE, "Empty Case"},
    {IDS_CASE_REASON_GENERATE, "GENERATE keyword in case %1"},
    {IDS_CASE_REASON_EXPERT, "EXPERT keyword in case %1"},
    {IDS_CASE_REASON_SETTINGS, "SETTINGS specified in case %1"},
    {IDS_CASE_REASON_TABLE, "Table %1 modified in case %2"},
    {IDS_CASE_REASON_COLUMN, "Modifications to column %1 in table %2 causes generate in case %3"},
    {IDS_CASE_REASON_SETTINGS_MODIFIED, "Settings modified in case %1"},
    {IDS_CASE_REASON_REPLACE, "REPLACE keyword in case %1"},
    {IDS_CASE_REASON_REPLACEALL, "REPLACEALL keyword in case %1"},
    {IDS_CASE_PREVIOUS_CURRENT, "\n\nPrevious Value: %1\nCurrent Value: %2"},
    {IDS_CASE_ROWS_CONFLICT, "Table ROWS entry conflicts with row %1 column %2 of table %3 in case %4 of table CASE"},
    {IDS_CASE_EXTENDED_TAGS, "Extended Tag models require case regeneration."},
    {IDS_CASE_PROPSPECS,
     "Case %1 requires a matrix regeneration because the global model is using the \"Convert Property Specs "
     "to Index Specs\" feature in conjunction  with modifications to table %2"},
    {IDS_CASE_NEW_ROW, "New row %1 in table %2 causes generate in case %3"},
    {IDS_CASE_BASE_COLUMN,
     "Modifications to column %1 by row %2 in table %3 by case column %4 causes generate in case %5"},
    {IDS_CASE_COLUMN_ROW, "Modifications to column %1 row %2 in table %3 causes generate in case %4"},
    {IDS_CASE_READING, "Reading and combining CASE Table(s) ..."},
    {IDS_CASE_DB_MISSING_COLUMN, "The database format CASE table %1[%2] is missing the %3 column."},
    {IDS_CASE_INVALID_CASE, "Invalid CASE cell %1 in table CASE %2[%3]."},
    {IDS_CASE_INVALID_MODIFIES, "Invalid MODIFIES cell %1 in table CASE %2[%3]."},
    {IDS_CASE_MODIFIES_GREATER, "The MODIFIES cell %1 in table %2[%3] is greater than the case number %4"},
    {IDS_CASE_TABLE_EMPTY, "The  TABLE name is empty in case %1 in table CASE %2[%3]"},
    {IDS_CASE_DUPLICATE_HEADER, "Duplicate column name row detected in case %1 in row %2 of CASE table %3[%4]"},
    {IDS_CASE_TABLE_MISSING, "TABLE row missing at row %1 in case %2 of table CASE %3[%4]"},
    {IDS_CASE_VALUE_DIFFERENT, "Value different than previous value at row %1 in case %2 of table CASE %3[%4]"},
    {IDS_CASE_DUPLICATE_COLUMN, "Duplicate column %1 detected at row %2 in case %3 of table CASE %4[%5]"},
    {IDS_CASE_MODIFIES_DIFFERENT,
     "The MODIFIES cell %1 at row %2 is different than the previous modify %3 in case %4 of table CASE %5[%6]"},
    {IDS_CASE_PERIOD_INVALID, "The PERIOD cell %1 at row %2 is invalid in case %3 of table CASE %4[%5]"},
    {IDS_CASE_PERIOD_DIFFERENT,
     "The PERIOD cell %1 at row %2 is different than the previous period %3 in case %4 of table CASE %5[%6]"},
    {IDS_CASE_MODEL_INVALID,
     "The model name %1 after the MODEL keyword at row %2 is invalid in case %3 of table CASE %4[%5]"},
    {IDS_CASE_TABLE_INVALID, "Invalid TABLE name %1 in case %2 in table CASE %3[%4]"},
    {IDS_CASE_SOLUTION_INVALID, "The specified solution value %1 at row %2 is invalid in case %3 of table CASE %4[%5]"},
    {IDS_CASE_REPLACE_INVALID,
     "Invalid case keyword REPLACE or REPLACEALL for TABLE %1 in case %2 in table CASE %3[%4]"},
    {IDS_CASE_SUBMODEL_ROW_SKIPPED,
     "Row %1 of submodel table %2 in case %3 of table CASE %4 is skipped: a row name of 8 or more "
     "characters that does not begin with P needs extended tags."},
    {IDS_CASE_ILLEGAL_CHARACTERS,
     "W920*** Warning.  Error in %s table. Value %s contains illegal characters, ignoring: found in case %s, "
     "table %s, column %s."},
    {IDS_MIXED_ROWNAMES, "Mixed numeric/text data cells in ROWNAMES column"},
    {IDS_DATA_ASSISTANT_ERROR, "An internal Data Assistant error has occurred."},
    {IDS_CASE_DB_CASE_REQUIRED, "An entry in required in the CASE of the database format CASE table %1[%2]"},
    {IDS_CASE_DB_CASE_INVALID,
     "An  invalid case number %1 was detected in the CASE column of the database format CASE table %2[%3]"},
    {IDS_CASE_DB_VALUE_REQUIRED,
     "A value for column %1 is required in row %2 of case %3 in the database format CASE table %4[%5]"},
    {IDS_CASE_DB_MODEL_INVALID, "The model name %1 at row %2 is not valid in table CASE %3"},
    {IDS_CASE_OFFENDING_COLUMN, "\n\nOffending Column: "},
    {IDS_CASE_TABLE_NOT_IN_MODEL,
     "W901*** Warning. TABLE %s does not exist in the model. The updates are applied as the table's only "
     "rows for CASE %d"},
    {IDS_CASE_UNRECOGNIZED_COMMAND, "Unrecognized command: "},
    {IDS_CASE_CANT_CREATE_FILE, "Can't create file:"},
    {IDS_CASE_TOO_MANY_CASES,
     "The requested number of cases exceeds 999.\n\nCase numbers above 999 will not be generated."},
    {IDS_CASE_FILE_IN_USE, "\n\nPlease make sure that this file is not in use."},
    {IDS_CASE_RAW_INFO, "Raw Case Information"},
    {IDS_CASE_ASSEMBLED_INFO, "Assembled Case Information"},
    {IDS_CASE_LABEL_CASE, "Case:"},
    {IDS_CASE_LABEL_TITLE, "Title:"},
    {IDS_CASE_LABEL_MODEL, "Model:"},
    {IDS_CASE_LOCAL_MODEL_CASES, "Local Model Cases:"},
    {IDS_HEADING_TABLE, "Table"},
    {IDS_CASE_MODEL_SETTINGS, "Model Settings"},
    {IDS_CASE_STACK_BOUNDS, "Case Stack Bounds Update Option"},
    {IDS_CASE_USE_EXPERT, "Use table EXPERT"},
    {IDS_CASE_REGENERATED, "Matrix will be regenerated."},
    {IDS_CASE_DOCUMENTOR, "Executing Case Documentor..."},
    {IDS_SCENARIO_POSITION, "Error at position %d."},
    {IDS_SCENARIO_OK, "The formula is valid."},
    {IDS_SCENARIO_BAD_NAME, "Error: Invalid identifier %1"},
    {IDS_SCENARIO_ENDS_COLON, "Error: Identifier ends with a colon:"},
    {IDS_SCENARIO_PREFIX_PLACE, "Error: Base or Parent is not allowed here"},
    {IDS_SCENARIO_RESULT_PLACE,
     "Error: Infeasible, MaterialOutOfBalance, Penalties or Nonconverged is not allowed here"},
    {IDS_SCENARIO_KIND_PLACE, "Error: PURC, SELL or CCAP is not allowed here"},
    {IDS_SCENARIO_ATTRIBUTE, "Error: Invalid attribute for this variable kind"},
    {IDS_SCENARIO_OBJFN_PLACE, "Error: OBJFN is not allowed here"},
    {IDS_SCENARIO_KEYWORD_NEEDED, "Error: A keyword is expected"},
    {IDS_SCENARIO_ATTRIBUTE_NEEDED, "Error: An attribute is expected"},
    {IDS_SCENARIO_NO_PLACE, "Error: Unexpected identifier part"},
    {IDS_SCENARIO_INCOMPLETE, "Error: Incomplete identifier"},
    {IDS_SCENARIO_NO_PLACE_REF, "Error: Unexpected identifier part"},
    {IDS_SCENARIO_EMPTY, "Error: The formula is empty"},
    {IDS_SCENARIO_TWO_OPERATORS, "Error: More than one comparison in one part of the formula"},
    {IDS_SCENARIO_LEADING_COLON, "Error: The formula cannot begin with a colon"},
};
} // namespace

void InstallCaseStrings()
{
    // The flag is shared by all callers: later calls do nothing, and a thread that arrives during
    // the first call waits until the texts are in place.
    static std::once_flag once;
    // The count comes from the array itself, so a new entry needs no other change here.
    std::call_once(once, [] { AddStringTableEntries(kCaseStrings, std::size(kCaseStrings)); });
}

// Replaces %1 to %6 by s1 to s6. "Table %1 modified in case %2" with "ABC" and "7" gives "Table
// ABC modified in case 7"; with s2 null the result ends in "case %2", because an argument that is
// not given leaves its placeholder standing.
CString FormatCaseString(UINT nID, LPCTSTR s1, LPCTSTR s2, LPCTSTR s3, LPCTSTR s4, LPCTSTR s5, LPCTSTR s6)
{
    const char* pszText = FindStringResource(nID);
    // An identifier that is not found gives an empty result, not an error.
    CString strResult = pszText ? pszText : "";
    LPCTSTR args[6] = {s1, s2, s3, s4, s5, s6};
    // Marks the arguments already put in. Each goes in once: "%1 and %1" with "A" gives "A and
    // %1".
    bool used[6] = {};
    // One pass over the template, so a text put in never has its own "%n" replaced.
    CString strOut;
    for (int i = 0; i < strResult.GetLength(); ++i)
    {
        char ch = strResult[i];
        // The length is checked before the next character is read, so a % at the very end is
        // copied as it is. Just one digit is looked at: "%10" means argument 1 followed by a 0.
        if (ch == '%' && i + 1 < strResult.GetLength() && strResult[i + 1] >= '1' && strResult[i + 1] <= '6')
        {
            // Turns the digit into an index: '1' gives 0 and '6' gives 5, the last element of
            // args.
            int k = strResult[i + 1] - '1';
            if (args[k] && !used[k])
            {
                used[k] = true;
                strOut += args[k];
                // Steps onto the digit; the loop's own increment then moves past it, so neither
                // character of the placeholder reaches the output.
                ++i;
                continue;
            }
        }
        // Ordinary characters land here, and so does a % that was not replaced. There is no escape
        // form: "%%" stays two characters.
        strOut += ch;
    }
    strResult = strOut;
    return strResult;
}

// Returns the string by value. Passed straight into FormatCaseString, the temporary lives until
// that call is over, which is long enough because the text is copied into the result.
CString IntText(int n)
{
    CString s;
    s.Format("%d", n);
    return s;
}

// %g keeps six significant digits and drops trailing zeros: 2.50 gives "2.5", 1234567 gives
// "1.23457e+06". The text is for display and may not read back as the same number. The marker 1e30
// would come out as "1e+30", which is why the listings test for it before calling.
CString DoubleText(double d)
{
    CString s;
    s.Format("%g", d);
    return s;
}
