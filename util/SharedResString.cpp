/*
 * Looks up a message text by its number in a constant table and returns it as a CString. The table
 * holds message patterns, not finished messages: the caller fills in the placeholders.
 */
#include "util/SharedResString.h"

namespace
{
struct SharedText
{
    UINT nID;
    const char* pszText;
};

// Order is free because the look-up is a linear scan, but an id must stay unique. Texts with %1 go
// through AfxFormatStrings in the environment expansion, those with %s and %g take printf
// arguments, so the number, order and type of placeholders are part of the contract with the
// caller.
const SharedText kSharedTexts[] = {
    {1926, "Error: The expression is empty."},
    {1927, "Error: Syntax error in the expression."},
    {1928, "Error: Invalid character in the expression."},
    {1929, "Error: Invalid number or name in the expression."},
    {1931, "Error: Unknown logical operator."},
    {1932, "Error: Unknown comparison operator."},
    {1933, "Error: Missing or misplaced operand."},
    {1934, "Error: A function name must be followed by '('."},
    {1935, "Error: The expression ends with an operator, '(' or a function name."},
    {1936, "Error: Negative base with a fractional exponent."},
    {1937, "Error: Division by zero."},
    {1938, "Error: Unknown logical operator in the evaluation."},
    {1939, "Error: Unknown comparison in the evaluation."},
    {1940, "Error: The expression holds an element that cannot be evaluated."},
    {1942, "Error: The expression leaves more than one value."},
    {1943, "Error: The result is not a number."},
    {1960, "The environment variable %1 is not defined."},
    {1961, "The value of %1 does not fit into the text."},
    // Out-of-balance reports of the results export (printf arguments: name,
    // slack magnitude[, period][, plant or depot]).
    {187, "Utility %s is out of balance by %g at %s"},
    {2512, "Material and utility balances that do not close"},
    {2513, "Stream %s is out of balance by %g in period %s"},
    {2514, "Stream %s is out of balance by %g in period %s at %s"},
    {2515, "Stream %s is out of balance by %g"},
    {2516, "Stream %s is out of balance by %g at %s"},
    {2518, "Utility %s is out of balance by %g in period %s"},
    {2519, "Utility %s is out of balance by %g in period %s at %s"},
    {2520, "Utility %s is out of balance by %g"},
};
} // namespace

CString LoadSharedResString(UINT nID)
{
    // The first match wins, so a second row with the same id would never be returned.
    for (const SharedText& t : kSharedTexts)
        if (t.nID == nID)
            return CString(t.pszText);
    return CString();
}
