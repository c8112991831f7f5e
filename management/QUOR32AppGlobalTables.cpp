// The application's Generate Global Model Tables: the open global model's
// local models and periods, its table reader and the workbooks in its folder.
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "cases/CaseState.h"
#include "host/ModelTableReader.h"
#include "formats/FixedFields.h"
#include "management/GlobalModelTables.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "resources/StringIds.h"
#include "tables/worksheet/WksFile.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <vector>

namespace
{

constexpr int kTextWidth = 24;
constexpr int kModelNameWidth = 256;

// The read buffers of the table reader, made once in the sizes of the
// model's table capacities and used by every table read.
class CGlobalReadBuffers
{
public:
    CGlobalReadBuffers(int rows, int columns, int values, int nameWidth)
        : m_rows(std::max(1, rows)), m_columns(std::max(1, columns)), m_values(std::max(1, values)), m_width(nameWidth),
          m_rowNames(static_cast<size_t>(m_rows * m_width), ' '),
          m_columnNames(static_cast<size_t>(m_columns * m_width), ' '),
          m_texts(static_cast<size_t>(m_rows * kTextWidth), ' '), m_valueBuffer(static_cast<size_t>(m_values))
    {
    }

    BOOL Read(const CString& table, const CString& model, CGlobalSourceTable& out)
    {
        char tableField[8];
        formats::PutBlankPadded(tableField, sizeof tableField, table.str());
        std::vector<char> modelField(kModelNameWidth);
        formats::PutBlankPadded(modelField.data(), modelField.size(), model.str());
        char errorKey[8], errorColumn[8];
        int rows = 0, columns = 0, textColumns = 0;
        const int result =
            ReadModelTable(tableField, modelField.data(), m_rows, m_columns, m_values, m_width, m_width, kTextWidth,
                           &rows, &columns, &textColumns, m_rowNames.data(), m_columnNames.data(), m_texts.data(),
                           m_valueBuffer.data(), errorKey, errorColumn, 1);
        // Whatever rows were delivered are kept, so that a caller that takes
        // a table regardless of the answer (PLANTGRP) sees them.
        rows = std::clamp(rows, 0, m_rows);
        columns = std::clamp(columns, 0, m_columns);
        if (static_cast<long long>(rows) * columns > m_values)
            rows = columns == 0 ? rows : m_values / columns;
        for (int r = 0; r < rows; ++r)
        {
            out.rowNames.push_back(formats::FixedFieldText(&m_rowNames[static_cast<size_t>(r * m_width)], m_width));
            out.rowTexts.push_back(formats::FixedFieldText(&m_texts[static_cast<size_t>(r * kTextWidth)], kTextWidth));
        }
        for (int c = 0; c < columns; ++c)
            out.columnNames.push_back(
                formats::FixedFieldText(&m_columnNames[static_cast<size_t>(c * m_width)], m_width));
        out.values.assign(m_valueBuffer.begin(), m_valueBuffer.begin() + static_cast<long>(rows) * columns);
        return result == 0 ? TRUE : FALSE;
    }

private:
    int m_rows, m_columns, m_values, m_width;
    std::vector<char> m_rowNames, m_columnNames, m_texts;
    std::vector<float> m_valueBuffer;
};

} // namespace

BOOL CQUOR32App::GenerateGlobalModelTables()
{
    if (!m_model)
        return FALSE;
    CQuorModelFile& model = *m_model;
    const CModelSettingValues& settings = model.m_settings;
    if (settings.m_UseExtendedTagsOn.GetValue() != 0)
        return FALSE;

    const int nameWidth = model.GetModelType() == MODELTYPE_GLOBAL_PERIODIC ? 9 : 8;
    CGlobalReadBuffers buffers(settings.m_TableRows.GetValue(), settings.m_TableColumns.GetValue(),
                               settings.m_TableRowColumns.GetValue(), nameWidth);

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

    input.read = [&buffers](const CString& table, const CString& modelName, CGlobalSourceTable& out)
    { return buffers.Read(table, modelName, out); };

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
