/*
 * Renames result tables in a model's results database, with the version saved in the model
 * deciding which ones. The version is tested first, so a later or unreadable one returns before
 * the database service is touched. The table list is then read once and handed to each rename,
 * which skips names the list lacks. No failure is reported to the caller.
 */
#include "model/AnalysisResultTables.h"

#include "appcore/ResultsDatabase.h"
#include "appcore/Services.h"
#include "model/QuorModelFile.h"
#include "util/ModelFolderFiles.h"

#include <charconv>
#include <string>
#include <vector>

BOOL IsVersionAtMost(const CString& version, int major, int minor, int patch)
{
    const std::string text = version.str();
    int parts[3] = {0, 0, 0};
    const char* p = text.data();
    const char* end = p + text.size();
    for (int i = 0; i < 3 && p < end; ++i)
    {
        const auto [next, ec] = std::from_chars(p, end, parts[i]);
        if (ec != std::errc())
            return FALSE;
        p = next;
        if (p < end && *p == '.')
            ++p;
        else
            break;
    }
    // Catches the empty text, for which the loop never runs, and a leading minus sign, which
    // from_chars accepts.
    if (text.empty() || !(text[0] >= '0' && text[0] <= '9'))
        return FALSE;
    const int wanted[3] = {major, minor, patch};
    for (int i = 0; i < 3; ++i)
        if (parts[i] != wanted[i])
            return parts[i] < wanted[i] ? TRUE : FALSE;
    return TRUE;
}

namespace
{

bool Listed(const std::vector<CString>& tables, const CString& name)
{
    for (const CString& t : tables)
        if (t.CompareNoCase(name) == 0)
            return true;
    return false;
}

// Moves one table aside. A table that is not there leaves its earlier
// "Old" copy alone, and a failed rename keeps the table rather than
// dropping it.
void SetTableAside(IResultsDatabase& db, const CString& database, const std::vector<CString>& tables,
                   const CString& name)
{
    if (!Listed(tables, name))
        return;
    const CString oldName = name + "Old";
    // The earlier copy has to go before the rename can take its name; if the drop fails, the
    // current table stays under its own name.
    if (Listed(tables, oldName) && !db.DropTables(database, {oldName}))
        return;
    db.RenameTable(database, name, oldName);
}

} // namespace

void UpgradeAnalysisResultTables(const CQuorModelFile& model)
{
    const bool upTo1712 = IsVersionAtMost(model.m_strVersion, 17, 1, 2);
    const bool upTo1716 = IsVersionAtMost(model.m_strVersion, 17, 1, 6);
    if (!upTo1716)
        return;
    IResultsDatabase& db = Services::Get().resultsDb();
    if (!db.IsAvailable())
        return;
    const CModelSettingValues& settings = model.m_settings;
    const CString database = JoinDirectoryAndFile(
        model.GetModelDirectory(), settings.MakeResultsFileName(settings.m_DatabaseOutputFile.GetValue()));
    std::vector<CString> tables;
    if (!db.ListTables(database, tables))
        return;
    // Version 17.1.4 fails this test but passed the one for 17.1.6, so only PrDisplayResult moves.
    if (upTo1712)
    {
        for (const char* name : {"PrParaObj", "PrParaResult", "PrDisplayResult", "PrParametricAnalysis"})
            SetTableAside(db, database, tables, CString(name));
    }
    else
        SetTableAside(db, database, tables, CString("PrDisplayResult"));
}
