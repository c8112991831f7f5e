/*
 * Holds the message texts of the nonlinear dialogs under their numeric ids and adds them to the
 * shared string table on first use. Code that shows one of these ids calls the install function
 * first; repeated calls cost little and add nothing.
 */
#include "ui/tree/NonlinearDialogStrings.h"

#include "cases/CaseStrings.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"

#include <iterator>
#include <mutex>

namespace
{
// Text 194 is a file dialog filter: pairs of label and pattern parted by "|", with "||" at the
// end.
const StringTableEntry kNonlinearDialogStrings[] = {
    {93, "Unable to read sheet information from table %1.\n\nThis table might be in an unrecognizable format."},
    {188, "User Program"},
    {189, "OLE Server <Not yet available>"},
    {191, "Microsoft Excel Workbook"},
    {192, "Spyro Furnace Simulator"},
    {193, "TarvoTech Sovra"},
    {194, "Program Files (*.bat; *.pif; *.exe)|*.bat; *.pif; *.exe|All Files (*.*)|*.*||"},
    {195, "A spreadsheet must be specified."},
    {196, "A user program must be specified."},
    {197, "The OLE Server option is currently not available.\n\nPlease contact the Tarvo Quor group if you are "
          "interested in this capability."},
    {198, "A model file must be specified."},
    {199, "A machine must be specified."},
    {200, "A user must be specified."},
    {201, "A version must be specified."},
    {209, "Required sheet:\n\n%1\n\nwas not detected in table:\n\n%2\n\nSheet names are case sensitive."},
    {220, "A valid TIBO Table Name must be specified."},
    {932, "Select a Worksheet to Import"},
    {1863, "Equation %1 exceeds maximum character length."},
    {2681, "The export failed."},
    {2682, "The export succeeded."},
    {2683, "The import succeeded."},
    {2685, "The import failed."},
    {2686, "View the error log"},
    {2687, "The import completed with errors. "},
};
} // namespace

void InstallNonlinearDialogStrings()
{
    static std::once_flag once;
    // A second thread that arrives during the first call waits until the texts are in, so on
    // return they can be looked up.
    std::call_once(once,
                   []
                   {
                       InstallCaseStrings();
                       AddStringTableEntries(kNonlinearDialogStrings, std::size(kNonlinearDialogStrings));
                   });
}

CString FormulaErrorText(int nErrorPosition)
{
    InstallNonlinearDialogStrings();
    // The position comes in counted from zero: an error at the first character, 0, is shown as 1.
    return FormatResourceString(IDS_SCENARIO_POSITION, nErrorPosition + 1);
}
