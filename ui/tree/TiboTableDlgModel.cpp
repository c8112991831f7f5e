/*
 * Accepts the dialog's entries once the table name holds more than blanks.
 */
#include "ui/tree/TiboTableDlgModel.h"

#include "ui/tree/NonlinearDialogStrings.h"
#include "util/MessageBoxes.h"

bool CTiboTableDlgModel::OnOK()
{
    InstallNonlinearDialogStrings();
    // Trims a copy; m_strName keeps its spaces.
    CString name = m_strName;
    name.Trim();
    if (name.IsEmpty())
        return ShowWarningId(220);
    return true;
}
