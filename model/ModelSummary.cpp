#include "model/ModelSummary.h"

#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/TableFile.h"
#include "model/settings/SettingItem.h"

#include <memory>

namespace
{
// The last component of a folder path (either separator).
CString LastComponent(CString strPath)
{
    while (!strPath.IsEmpty() && (strPath.Right(1) == "/" || strPath.Right(1) == "\\"))
        strPath = strPath.Left(strPath.GetLength() - 1);
    int nSlash = strPath.ReverseFind('/');
    int nBack = strPath.ReverseFind('\\');
    int nCut = nSlash > nBack ? nSlash : nBack;
    return strPath.Mid(nCut + 1);
}
} // namespace

CString ModelFolderOfArgument(const CString& strArgument)
{
    CString strName = LastComponent(strArgument);
    if (strName.CompareNoCase(CQuorModelFile::kModelFileName) != 0)
        return strArgument;
    CString strFolder = strArgument.Left(strArgument.GetLength() - strName.GetLength());
    while (strFolder.GetLength() > 1 && (strFolder.Right(1) == "/" || strFolder.Right(1) == "\\"))
        strFolder = strFolder.Left(strFolder.GetLength() - 1);
    return strFolder.IsEmpty() ? CString(".") : strFolder;
}

BOOL WriteModelSummary(const CString& strModelDir, CString& strText, CString& strError)
{
    strText.Empty();
    auto model = std::make_unique<CQuorModelFile>();
    model->m_bUnattended = true;
    model->m_bSaveAllowed = false;
    if (!model->LoadFromDirectory(LastComponent(strModelDir), strModelDir)) {
        strError = model->GetLastError();
        if (strError.IsEmpty())
            strError.Format("The model file in %s could not be read.", strModelDir.GetString());
        return FALSE;
    }
    strText = FormatModelSummary(*model);
    return TRUE;
}

CString FormatModelSummary(const CQuorModelFile& model)
{
    CString out;
    CString line;
    line.Format("Model:      %s\nFolder:     %s\nModel file: %s (version %s)\n", model.m_strModelName.GetString(),
                model.m_strModelDir.GetString(), model.m_strModelFilePath.GetString(),
                model.m_strVersion.IsEmpty() ? "not given" : model.m_strVersion.GetString());
    out += line;

    // The standard tables every model knows are listed only when they have a source.
    const int nTables = model.m_tables.GetSize();
    CString tables;
    int nWithSources = 0;
    for (int i = 0; i < nTables; ++i) {
        const CQuorModelFileTable* table = model.m_tables.GetAt(i);
        const int nSources = table->GetSourceCount();
        if (nSources == 0)
            continue;
        ++nWithSources;
        line.Format("  %s\n", table->m_strName.GetString());
        tables += line;
        for (int k = 0; k < nSources; ++k) {
            const CTableFile* source = table->GetSource(k);
            line.Format("    %s %s\n", source->m_bEnabled ? "[on] " : "[off]", source->m_strSource.GetString());
            tables += line;
        }
    }
    line.Format("\nTables with sources (%d; %d further tables have none):\n", nWithSources, nTables - nWithSources);
    out += line;
    out += tables;

    CString settings;
    int nDiffering = 0;
    const CSettingItemList& defaults = GetDefaultModelSettings().m_list;
    for (POSITION pos = model.m_settings.m_list.GetHeadPosition(); pos;) {
        const CSettingItem* item = model.m_settings.m_list.GetNext(pos);
        const CSettingItem* def = defaults.FindByName(item->GetName());
        const CString value = item->GetValueText();
        const CString defaultText = def ? def->GetValueText() : CString();
        if (def && value == defaultText)
            continue;
        ++nDiffering;
        line.Format("  %-32s %s  (default: %s)\n", item->GetName().GetString(), value.GetString(),
                    def ? defaultText.GetString() : "none");
        settings += line;
    }
    line.Format("\nNon-default settings (%d):\n", nDiffering);
    out += line;
    out += settings;

    const int nWarnings = static_cast<int>(model.GetLoadWarnings().GetSize());
    if (nWarnings > 0) {
        line.Format("\nWarnings while reading (%d):\n", nWarnings);
        out += line;
        for (int i = 0; i < nWarnings; ++i) {
            out += "  ";
            out += model.GetLoadWarnings().GetAt(i);
            out += "\n";
        }
    }
    return out;
}
