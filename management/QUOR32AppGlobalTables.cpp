// The application's Generate Global Model Tables: the open global model's
// local models and periods, its table reader and the workbooks in its folder.
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "cases/CaseState.h"
#include "host/ModelTableBuffers.h"
#include "management/GlobalModelTables.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "resources/StringIds.h"
#include "tables/worksheet/WksFile.h"
#include "util/MessageBoxes.h"

#include <cstddef>
#include <vector>

BOOL CQUOR32App::GenerateGlobalModelTables()
{
    if (!m_model)
        return FALSE;
    CQuorModelFile& model = *m_model;
    const CModelSettingValues& settings = model.m_settings;
    if (settings.m_UseExtendedTagsOn.GetValue() != 0)
        return FALSE;

    const int nameWidth = model.GetModelType() == MODELTYPE_GLOBAL_PERIODIC ? 9 : 8;
    CModelTableBuffers buffers(settings, nameWidth);

    CGlobalTableInput input;
    input.globalModel = model.m_strModelName;
    const CLocalModelLists& locals = GetLocalModelLists(*this);
    for (int i = 0; i < locals.m_localModelList.GetSize(); ++i)
    {
        const CLocalModel* local = locals.m_localModelList.GetAt(i);
        input.localModels.push_back({local->CodeString, local->TextString});
    }
    const CQuorPeriodList& periods = GetPeriodList(*this);
    for (int i = 0; i < periods.m_periods.GetSize(); ++i)
        input.periodTags.push_back(periods.m_periods.GetAt(i)->name);

    // Whatever rows a read delivered are kept, so that a caller that takes a
    // table regardless of the answer (PLANTGRP) sees them.
    input.read = [&buffers](const CString& table, const CString& modelName, CGlobalSourceTable& out)
    {
        const int result = buffers.Read(table, modelName, true);
        const int rows = buffers.Rows(), columns = buffers.Columns();
        for (int r = 0; r < rows; ++r)
        {
            out.rowNames.push_back(buffers.RowKey(r));
            out.rowTexts.push_back(buffers.RowText(r));
        }
        for (int c = 0; c < columns; ++c)
            out.columnNames.push_back(buffers.ColumnKey(c));
        out.values.assign(buffers.Values(), buffers.Values() + static_cast<std::ptrdiff_t>(rows) * columns);
        return result == 0 ? TRUE : FALSE;
    };

    const CString extension = model.GetWorkbookExtension();
    const bool xlsx = extension == "Xlsx";
    const CAssembledCase* current = GetCaseState(*this).m_pCurrentCase;
    const int caseNumber = current ? current->m_nCase : -1;
    const CString folder = model.GetModelDirectory();
    input.write = [&](const CGlobalOutputTable& table)
    {
        CString name = table.name;
        if (caseNumber >= 0)
            name.Format("%s_%03d", table.name.GetString(), caseNumber);
        const CString path = JoinPath(folder, name + "." + extension);
        CString error;
        if (WriteGlobalTableWorkbook(table, path, xlsx, error))
            return TRUE;
        WriteRunMessage("Generate Global Model Tables: " + path + ": " + error, RUNMSG_ERROR);
        ShowWarningFormat1(IDS_UNABLE_TO_CREATE_TABLE, path);
        return FALSE;
    };
    const BOOL done = GenerateGlobalTables(input);
    // The sources were read through the worksheet cache; the next reader sees
    // the files as they are now.
    ReleaseWksFileCache(TRUE);
    return done;
}
