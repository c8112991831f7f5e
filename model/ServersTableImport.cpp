/*
 * Reads the SERVERS table row by row, adds one CServer to model.m_servers for each usable row,
 * then detaches the table's sources and tells the user which they were. The checks on the table as
 * a whole come before the first row is read, so a FALSE return leaves the server list as it was.
 */
#include "model/ServersTableImport.h"

#include "model/OpenModelSupport.h"
#include "model/QuorModelFile.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"

#include <memory>

BOOL ImportServersTable(CQuorModelFile& model)
{
    CTableSourceListOf<CQuorModelFile> sources(model);
    CQuorIoTable table("SERVERS", "*", "*", &sources, nullptr, "Server", FALSE);
    CString source;
    table.GetSourceText(source);
    switch (table.GetReadStatus())
    {
    case 0: break;
    case 2: ShowWarningWithDetail(IDS_EXISTING_TABLE_UNREADABLE, "SERVERS", source); return FALSE;
    case 4: ShowWarningId(IDS_DATA_ASSISTANT_ERROR); return FALSE;
    case 21: ShowWarningWithDetail(IDS_MIXED_ROWNAMES, "SERVERS", source); return FALSE;
    default: return TRUE; // not present
    }
    // With at least two columns, index 1, which the row loop tests for null, is sure to exist.
    if (table.GetColumnCount() <= 1)
    {
        ShowWarningWithDetail(IDS_NO_COLUMNS_DETECTED, "SERVERS", source);
        return FALSE;
    }
    const int programColumn = table.FindColumn("ServerProgram");
    const int typeColumn = table.FindColumn("Type");
    const int modelFileColumn = table.FindColumn("ModelFile");
    for (const auto& [column, name] : {std::pair{programColumn, "ServerProgram"}, std::pair{typeColumn, "Type"},
                                       std::pair{modelFileColumn, "ModelFile"}})
    {
        if (column >= 0)
            continue;
        CString text = LoadResourceString(IDS_REQUIRED_COLUMN_MISSING) + " [" + name + "]\n\nSERVERS[" + source + "]";
        ShowWarning(text);
        return FALSE;
    }

    for (int r = 0; r < table.GetRowCount(); ++r)
    {
        if (table.IsNull(r, 1))
            continue;
        auto server = std::make_unique<CServer>();
        server->m_nServerType = table.IsNull(r, typeColumn) ? 0 : static_cast<int>(table.GetDouble(r, typeColumn));
        CString key;
        table.GetKeyText(key, r, 0);
        // Type 1 takes the model's workbook extension; other types, and a null type read as 0,
        // take Xls, so key PLAN with type 0 gives PLAN.Xls.
        server->m_strSpreadSheetFile = key + "." + (server->m_nServerType == 1 ? model.m_strWorkbookExt : "Xls");
        if (!table.IsNull(r, programColumn))
        {
            CString program;
            table.GetText(program, r, programColumn);
            // For type 1 a bare name such as calc.exe becomes ..\calc.exe, while a program given
            // with a directory stays as it is.
            if (server->m_nServerType == 1 && GetPathDirectory(program).IsEmpty())
                program = "..\\" + program;
            server->m_strProgram = program;
        }
        if (!table.IsNull(r, modelFileColumn))
            table.GetText(server->m_strModelFile, r, modelFileColumn);
        model.m_servers.Add(server.release());
    }

    CString joined;
    // The source texts are gathered before the sources are removed, because the closing message
    // still has to list them.
    if (CQuorModelFileTable* entry = model.FindTable("SERVERS"))
    {
        for (int i = 0; i < entry->GetSourceCount(); ++i)
        {
            if (i > 0)
                joined += "\n";
            joined += entry->GetSourceText(i);
        }
        model.RemoveAllTableSources("SERVERS");
    }
    CString text;
    AfxFormatString1(text, IDS_SERVERS_IMPORTED, joined);
    ShowInformation(text);
    return TRUE;
}
