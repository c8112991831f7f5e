// The balance definitions of the hydrogen reports: the HBALDEF workbook of
// the model folder lists the streams (TAG) and qualities (QUALITY) the
// reports follow.
#include "model/OpenModelSupport.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "results/objects/DbObjects.h"
#include "results/ResultsContext.h"
#include "tables/IoTable.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"

namespace
{
int MissingColumn(const char* column, const CString& path)
{
    return ShowWarning("Required column " + CString(column) + " is missing in " + path);
}
} // namespace

BOOL CDbNode::ReadBalanceDefinitions(CQuorModelFile* pModel, CDbModel& model)
{
    if (!pModel)
        return TRUE;
    const CString path = JoinPath(pModel->GetModelDirectory(), "HBALDEF.Xls");
    if (!FileExists(path))
        return TRUE;
    CIoTable table(path, CString(), "TAG", "*", "*", SourceWks);
    CString source;
    table.GetSourceText(source);
    switch (table.GetReadStatus())
    {
    case 1: return TRUE;
    case 2:
        ShowWarningWithDetail(IDS_EXISTING_TABLE_UNREADABLE, "The balance definitions could not be read.", source);
        return FALSE;
    case 4: ShowWarning("An internal Data Assistant error has occurred."); return FALSE;
    case 21:
        ShowWarningWithDetail(IDS_MIXED_ROWNAMES, "Mixed numeric/text data cells in ROWNAMES column", source);
        return FALSE;
    default: break;
    }
    if (table.GetKeyColumnCount() < 1)
    {
        MissingColumn("TAG", path);
        return FALSE;
    }
    const int quality = table.FindColumn("QUALITY");
    if (quality < 0)
    {
        MissingColumn("QUALITY", path);
        return FALSE;
    }
    model.m_hydrogenStreams.m_bOwnsElements = false;
    model.m_hydrogenQualities.m_bOwnsElements = false;
    for (int r = 0; r < table.GetRowCount(); ++r)
    {
        CString tag;
        table.GetKeyText(tag, r, 0);
        tag.TrimRight();
        if (tag.IsEmpty())
        {
            ShowWarning("A row of " + path + " has no TAG.");
            return FALSE;
        }
        if (CDbStream* stream = model.FindStream(tag))
            model.m_hydrogenStreams.Add(stream);
        if (table.IsNull(r, quality))
            continue;
        CString name;
        table.GetText(name, r, quality);
        name.TrimRight();
        if (CDbQuality* q = model.FindQuality(name))
            model.m_hydrogenQualities.Add(q);
    }
    return TRUE;
}
