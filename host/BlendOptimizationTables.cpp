#include "host/BlendOptimizationTables.h"

#include "appcore/AppSession.h"
#include "appcore/ExtendedTagLookup.h"
#include "appcore/InputImage.h"
#include "appcore/ModelDatabase.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "cases/CaseState.h"
#include "host/CombinedTableWorkbook.h"
#include "host/ExpertPeriodFlags.h"
#include "host/TableRequestStrings.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/QuorPeriod.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/afx/Exception.h"
#include "tables/worksheet/WksFile.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"
#include "util/TimingTrace.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

namespace
{

struct ShortName
{
    const char* engine;
    const char* table;
};

const ShortName kShortNames[] = {
    {"ZBLComp", "ZBL_Components"}, {"ZBLBlnd", "ZBL_Blenders"},
    {"ZBLCfg", "ZBL_Config"},      {"ZBLProd", "ZBL_Products"},
    {"ZBLBMix", "ZBL_Blend_Mix"},  {"ZBLTarg", "ZBL_Blend_Targets"},
    {"ZBLQual", "ZBL_Qualities"},  {"ZBLSpec", "ZBL_Product_Specs"},
    {"ZBLTnks", "ZBL_Tanks"},      {"ZBLInit", "ZBL_Initial_Tank_Service"},
};

bool StartsWithNoCase(const CString& text, const char* prefix)
{
    const int n = static_cast<int>(std::strlen(prefix));
    return text.GetLength() >= n && text.Left(n).CompareNoCase(prefix) == 0;
}

CString TrimmedRight(CString text)
{
    text.TrimRight();
    return text;
}

// The names of a packed list of `count` entries of `width` characters.
void NameList(const char* names, int count, int width, CStringArray& out)
{
    out.RemoveAll();
    for (int i = 0; i < count; ++i)
        out.Add(engtext::FromField(names + static_cast<std::size_t>(i) * static_cast<std::size_t>(width), width));
}

// The model a request names and the sources of the table in it.
struct ModelChoice
{
    CQuorModelFile* model = nullptr;
    CString name;
    CStringArray paths;
    CStringArray sheets;
};

BOOL ChooseModel(const CString& modelName, const CString& table, ModelChoice& choice)
{
    IAppSession& session = AppSession();
    CQuorModelFile* openModel = session.Model();
    if (openModel && modelName.CompareNoCase(openModel->m_strModelName) == 0)
    {
        choice.model = openModel;
        choice.name = openModel->m_strModelName;
        choice.model->GetTableSources(table, choice.paths, choice.sheets);
        return TRUE;
    }
    if (!session.LocalModels())
        return FALSE;
    const CLocalModelLists& lists = *session.LocalModels();
    for (INT_PTR i = 0; i < lists.m_localModelNames.GetSize() && i < lists.m_localModelFiles.GetSize(); ++i)
    {
        if (modelName.CompareNoCase(lists.m_localModelNames[i]) != 0 || lists.m_localModelFiles[i] == nullptr)
            continue;
        choice.model = lists.m_localModelFiles[i];
        choice.name = lists.m_localModelNames[i];
        CStringArray paths, sheets;
        choice.model->GetTableSources(table, paths, sheets);
        choice.paths.Append(paths);
        choice.sheets.Append(sheets);
    }
    return choice.model != nullptr && choice.paths.GetSize() > 0;
}

// Finds the source of the table that keeps a database model's table in a
// workbook: receipts and crude-mix files do not count.
BOOL HasQualifyingFileSource(const CQuorModelFile& model, const CString& table)
{
    const CQuorModelFileTable* entry = model.FindTableLinear(table);
    if (entry == nullptr)
        return FALSE;
    for (int i = 0; i < entry->GetSourceCount(); ++i)
    {
        const CTableFile* source = entry->GetSource(i);
        if (source == nullptr)
            continue;
        const CString file = source->GetFilePart();
        if (StartsWithNoCase(file, "RECEIVE_BUY") || StartsWithNoCase(file, "RECEIVE_CRDMIX"))
            continue;
        if (entry->IsSourceEnabled(i))
            return TRUE;
    }
    return FALSE;
}

// The engine's buffers, with every cell address checked against the
// capacities the request gives.
struct Buffers
{
    int n = 0;       // number columns
    int a = 0;       // text columns
    int w = 0;       // text width
    int maxRows = 0; // c / a
    char* texts = nullptr;
    float* values = nullptr;

    char* TextCell(int row, int column) const
    {
        return texts +
               (static_cast<std::size_t>(row) * static_cast<std::size_t>(a) + static_cast<std::size_t>(column)) *
                   static_cast<std::size_t>(w);
    }
    float& Value(int row, int column) const
    {
        return values[static_cast<std::size_t>(row) * static_cast<std::size_t>(n) + static_cast<std::size_t>(column)];
    }
    CString Text(int row, int column) const { return engtext::FromField(TextCell(row, column), w); }
    void SetText(int row, int column, const CString& text) const
    {
        engtext::ToField(TextCell(row, column), w, text.str());
    }
};

// Records the delivered table in the model's input image when one is
// requested; TRUE when nothing had to be written or the table was written.
BOOL WriteInputImageTable(const CQuorModelFile& model, const CString& modelName, const CString& table,
                          const CStringArray& numberNames, const CStringArray& textNames, int rowCount,
                          const Buffers& buffers)
{
    IAppSession& session = AppSession();
    if (model.m_settings.m_SaveInputToSpreadsheetsOn.GetValue() == 0 && !session.InputImageExportRunning())
        return TRUE;
    if (session.Model() && session.Model()->IsGlobal() && !model.IsGlobal())
        return TRUE;
    if (rowCount == 0)
        return TRUE;
    CResultsTable image;
    image.m_strName = table;
    for (INT_PTR i = 0; i < textNames.GetSize(); ++i)
        image.m_columns.push_back({textNames[i], ColumnType::Text, buffers.w});
    for (INT_PTR j = 0; j < numberNames.GetSize(); ++j)
        image.m_columns.push_back({numberNames[j], ColumnType::Double, 0});
    for (int r = 0; r < rowCount; ++r)
    {
        std::vector<CResultsValue>& row = image.AddRow();
        for (int i = 0; i < buffers.a; ++i)
        {
            CString text = buffers.Text(r, i);
            if (!text.IsEmpty())
                row[static_cast<std::size_t>(i)] = text;
        }
        for (int j = 0; j < buffers.n; ++j)
        {
            const float v = buffers.Value(r, j);
            if (v != kQuorMissingValue)
                row[static_cast<std::size_t>(buffers.a + j)] = static_cast<double>(v);
        }
    }
    return Services::Get().inputImage().WriteTable(modelName, model.GetModelDirectory(), session.CurrentCaseNumber(),
                                                   image);
}

// The answer of a read whose table could not go to the input image, said.
int InputImageNotWritten(const CString& table)
{
    WriteRunMessage(table + ": the table could not be written to the input image", RUNMSG_ERROR);
    return 20;
}

BOOL IsCaseCurrent()
{
    const CCaseState* cases = AppSession().CasesIfMade();
    return cases && cases->m_pCurrentCase != nullptr;
}

// Repeats the expert rules that end in a period placeholder for every period
// of the model; FALSE when the rows to append did not fit.
BOOL ExpandExpertRulesPerPeriod(const Buffers& b, int& rowCount, BOOL globalPeriodic)
{
    const CQuorPeriodList* made = AppSession().PeriodsIfMade();
    if (!made || b.a < 7)
        return TRUE;
    const auto& periods = made->m_periods;
    const int original = rowCount;
    BOOL fitted = TRUE;
    for (int r = 0; r < original; ++r)
    {
        const ExpertPeriodFlags ifFlags = GetExpertEntryPeriodFlags(b.Text(r, 0).str(), b.Text(r, 1).str(),
                                                                    b.Text(r, 2).str(), globalPeriodic != FALSE);
        const ExpertPeriodFlags setFlags = GetExpertEntryPeriodFlags(b.Text(r, 4).str(), b.Text(r, 5).str(),
                                                                     b.Text(r, 6).str(), globalPeriodic != FALSE);
        const BOOL ifRow = ifFlags.row, ifColumn = ifFlags.column, setRow = setFlags.row, setColumn = setFlags.column;
        if (!ifRow && !ifColumn && !setRow && !setColumn)
            continue;
        const BOOL flags[7] = {FALSE, ifRow, ifColumn, FALSE, FALSE, setRow, setColumn};
        CString base[7];
        for (int i = 0; i < 7; ++i)
            base[i] = b.Text(r, i);
        for (INT_PTR p = 0; p < periods.GetSize(); ++p)
        {
            const CString& periodName = periods[p]->name;
            if (periodName.IsEmpty())
                continue;
            CString prepared[7];
            for (int i = 0; i < 7; ++i)
            {
                prepared[i] = base[i];
                if (flags[i] && !prepared[i].IsEmpty())
                    prepared[i].SetAt(prepared[i].GetLength() - 1, periodName[0]);
            }
            if (p == 0)
            {
                for (int i : {1, 2, 5, 6})
                    if (flags[i])
                        b.SetText(r, i, prepared[i]);
                continue;
            }
            bool differs = false;
            for (int i : {0, 1, 2, 4, 5, 6})
                if (prepared[i] != b.Text(r, i))
                    differs = true;
            if (!differs)
                continue;
            if (rowCount >= b.maxRows)
            {
                fitted = FALSE;
                continue;
            }
            for (int i = 0; i < 7; ++i)
                b.SetText(rowCount, i, i == 3 ? b.Text(r, 3) : prepared[i]);
            for (int j = 0; j < b.n && j < 3; ++j)
                b.Value(rowCount, j) = b.Value(r, j);
            ++rowCount;
        }
    }
    return fitted;
}

} // namespace

CString MapBlendOptimizationTableName(const CString& engineName)
{
    for (const ShortName& s : kShortNames)
        if (engineName == s.engine)
            return s.table;
    return engineName;
}

namespace
{

// A step that lets the read go on; any other value is the result.
constexpr int kGoOn = -1;

// One blend-table read: the request, the source it reads and what the
// steps found so far.
struct BlendRead
{
    // The request.
    int n = 0;
    int a = 0;
    int nameWidth = 0;
    int w = 0;
    const char* numberNames = nullptr;
    const char* textNames = nullptr;
    int* rows = nullptr;
    const int* numberOptional = nullptr;
    const int* textOptional = nullptr;
    Buffers b;
    int capacity = 0; // cells of each number column
    CString table;
    CString modelName;
    CStringArray numberList, textList;

    // The source.
    ModelChoice choice;
    CString path;
    CString sheet;
    CString shownSheet;
    std::unique_ptr<WksFile> owned;
    WksFile* file = nullptr;
    int sheetRows = 0;
    int sheetColumns = 0;

    // The layout found in the sheet.
    int headingRow = -1;
    int lastNamed = -1;
    bool hasLastNamed = false;
    std::vector<int> numberSource; // sheet column of each number column, -1 when absent
    std::vector<int> textSource;   // sheet column of each text column, -1 when absent

    int rowCount = 0;
    bool beyondRange = false;

    CString CellText(int row, int column, int& flags) const
    {
        CString text;
        flags = file->WksGetCellString(row, column, text);
        return TrimmedRight(text);
    }
};

// The buffers cleared (missing values, blank texts) once the table has a
// source: a request for a table the model lacks leaves them as they are (a
// model asks for each of the blend optimizer's tables, most often absent).
void ClearBlendBuffers(const BlendRead& rd)
{
    const Buffers& b = rd.b;
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(b.n) * rd.capacity; ++i)
        b.values[i] = kQuorMissingValue;
    if (b.maxRows > 0)
        std::memset(b.texts, ' ',
                    static_cast<std::size_t>(b.maxRows) * static_cast<std::size_t>(b.a) *
                        static_cast<std::size_t>(b.w));
}

// Every capacity is checked before anything is written.
int CheckBlendRequest(BlendRead& rd, const char* tableName8, const char* modelName256, int c, char* texts,
                      float* values)
{
    const int n = rd.n, a = rd.a, w = rd.w;
    const int maxRows = (a > 0 && c >= 0) ? c / a : 0;
    const bool impossible =
        rd.rows == nullptr || tableName8 == nullptr || modelName256 == nullptr || n < 0 || a < 1 || rd.nameWidth < 1 ||
        w < 1 || c < 0 || (n > 0 && (rd.numberNames == nullptr || (c > 0 && values == nullptr))) ||
        rd.textNames == nullptr || (maxRows > 0 && texts == nullptr) || static_cast<std::int64_t>(n) * c > INT32_MAX ||
        static_cast<std::int64_t>(maxRows) * a * w > INT32_MAX;
    if (rd.rows != nullptr)
        *rd.rows = 0;
    if (impossible)
    {
        WriteRunMessage(CString("Blend-optimisation table request refused: impossible counts, widths or buffers."),
                        RUNMSG_ERROR);
        return kBlendTableBadRequest;
    }
    rd.b.n = n;
    rd.b.a = a;
    rd.b.w = w;
    rd.b.maxRows = maxRows;
    rd.b.texts = texts;
    rd.b.values = values;
    rd.capacity = c;
    rd.table = MapBlendOptimizationTableName(engtext::FromField(tableName8, 8));
    rd.modelName = engtext::FromField(modelName256, kModelNameWidth);
    return kGoOn;
}

// The workbook and sheet the table is read from: the model's one source, or
// a workbook combining its several sources. A model kept in the model
// database without a workbook source of the table reads it from there.
int ChooseBlendSource(BlendRead& rd)
{
    IAppSession& session = AppSession();
    if (session.CompareModel(1) != nullptr && session.CompareModel(2) != nullptr)
        return 10;
    if (!ChooseModel(rd.modelName, rd.table, rd.choice))
        return 10;
    CQuorModelFile& model = *rd.choice.model;
    if (model.m_dbConnection.IsModelDatabase() && !HasQualifyingFileSource(model, rd.table))
    {
        // The rules read from the model database go to the input image as a
        // workbook's would.
        ClearBlendBuffers(rd);
        const int code = Services::Get().modelDb().ReadExpertRules(
            rd.choice.name, rd.table, rd.n, rd.a, rd.nameWidth, rd.w, rd.b.maxRows, rd.numberNames, rd.textNames,
            rd.rows, rd.b.texts, rd.b.values, rd.numberOptional, rd.textOptional);
        if (code == 0 &&
            !WriteInputImageTable(model, rd.choice.name, rd.table, rd.numberList, rd.textList, *rd.rows, rd.b))
            return InputImageNotWritten(rd.table);
        return code;
    }
    if (rd.choice.paths.GetSize() == 0)
        return 10;
    ClearBlendBuffers(rd);
    rd.path = rd.choice.paths[0];
    rd.sheet = rd.choice.sheets[0];
    rd.shownSheet = rd.sheet;
    if (rd.choice.paths.GetSize() > 1)
    {
        CombinedTableWorkbookResult combined =
            WriteCombinedTableWorkbook(model, rd.choice.name, rd.table, rd.textList, rd.numberList);
        if (!combined.written)
            return combined.code;
        rd.path = combined.path;
        rd.sheet.Empty();
        rd.shownSheet = combined.shownSheet;
        rd.table += "_NEW";
    }
    if (!FileExists(rd.path))
    {
        CString message;
        FormatResourceString4(message, IDS_UNABLE_TO_OPEN_FILE, rd.path, rd.table, rd.shownSheet, "");
        WriteRunMessage(message, RUNMSG_ERROR);
        return 20;
    }
    if (session.Options() && session.Options()->PrintFileNamesToLog)
    {
        CString line = rd.table;
        while (line.GetLength() < 8)
            line += ' ';
        line += ": " + rd.path;
        if (!rd.shownSheet.IsEmpty())
            line += "[" + rd.shownSheet + "]";
        WriteRunMessage(line, RUNMSG_INFO);
    }
    return kGoOn;
}

// Opens the workbook: the cached one when it is the same sheet's workbook;
// one opened here is cached for the requests that follow.
int OpenBlendWorkbook(BlendRead& rd)
{
    if (!rd.sheet.IsEmpty())
    {
        rd.file = WksFindCachedFile(rd.path, rd.sheet);
        if (rd.file != nullptr)
            rd.file->WksSelectSheet(rd.sheet);
    }
    if (rd.file == nullptr)
    {
        const CQuorWinGlobalOptions* options = AppSession().Options();
        const int mode = options ? options->WorkbookIoMode : WksOpenAutomatic;
        rd.owned = OpenWksFile(rd.path, rd.sheet, mode);
        rd.file = rd.owned.get();
    }
    if (rd.file->error)
    {
        CString reason = rd.file->GetErrorText();
        if (rd.file == WksGetCachedFile())
            ReleaseWksFileCache(TRUE);
        // Every answer 20 comes with its reason: the engine says no more.
        WriteRunMessage(rd.table + ": " +
                            (reason.IsEmpty() ? CString("the workbook " + rd.path + " could not be read") : reason),
                        RUNMSG_ERROR);
        return 20;
    }
    rd.sheetRows = rd.file->WksGetRowCount();
    rd.sheetColumns = rd.file->WksGetColumnCount();
    if (rd.sheetRows <= 0 && rd.sheetColumns <= 0)
        return 100;
    if (rd.owned && !rd.sheet.IsEmpty())
    {
        if (WksFile* cached = WksCacheFile(rd.owned, rd.path, rd.sheet))
            rd.file = cached;
        else
            rd.file = rd.owned.get();
    }
    return kGoOn;
}

// The heading row is the first row that is not a comment.
int FindBlendHeadingRow(BlendRead& rd)
{
    CTimingTrace trace("Loop> i(Find First Row)");
    for (int r = 0; r < rd.sheetRows && rd.headingRow < 0; ++r)
    {
        int flags = 0;
        if (rd.CellText(r, 0, flags).Left(1) != "*")
            rd.headingRow = r;
    }
    if (rd.headingRow < 0)
        return 2;
    int flags = 0;
    if (rd.CellText(rd.headingRow, 0, flags).IsEmpty())
        return 1;
    return kGoOn;
}

// Matches the headings, up to the first empty or commented one, with the
// columns requested (the first heading of each name counts).
int MatchBlendColumns(BlendRead& rd)
{
    CTimingTrace trace("Loop> i(Get Column Names)");
    rd.numberSource.assign(static_cast<std::size_t>(rd.n), -1);
    rd.textSource.assign(static_cast<std::size_t>(rd.a), -1);
    for (int col = 0; col < rd.sheetColumns; ++col)
    {
        int flags = 0;
        CString heading = rd.CellText(rd.headingRow, col, flags);
        if (flags & WksFlags::Number)
            return 3;
        if (heading.IsEmpty() || heading[0] == '*')
        {
            rd.lastNamed = col - 1;
            rd.hasLastNamed = true;
            break;
        }
        for (int i = 0; i < rd.a; ++i)
            if (rd.textSource[static_cast<std::size_t>(i)] < 0 && heading.Compare(rd.textList[i]) == 0)
            {
                rd.textSource[static_cast<std::size_t>(i)] = col;
                break;
            }
        for (int j = 0; j < rd.n; ++j)
            if (rd.numberSource[static_cast<std::size_t>(j)] < 0 && heading.Compare(rd.numberList[j]) == 0)
            {
                rd.numberSource[static_cast<std::size_t>(j)] = col;
                break;
            }
    }
    return kGoOn;
}

// A column the request does not mark optional must be in the sheet.
int CheckRequiredBlendColumns(const BlendRead& rd)
{
    CTimingTrace trace("Loop> i(Checking Req Columns)");
    auto missing = [&](const CString& column)
    {
        CString message;
        FormatResourceString4(message, 371, rd.table, rd.path, rd.shownSheet, column);
        WriteRunMessage(message, RUNMSG_ERROR);
        return 33;
    };
    for (int i = 0; i < rd.a; ++i)
        if (rd.textSource[static_cast<std::size_t>(i)] < 0 && (rd.textOptional == nullptr || rd.textOptional[i] == 0))
            return missing(rd.textList[i]);
    for (int j = 0; j < rd.n; ++j)
        if (rd.numberSource[static_cast<std::size_t>(j)] < 0 &&
            (rd.numberOptional == nullptr || rd.numberOptional[j] == 0))
            return missing(rd.numberList[j]);
    return kGoOn;
}

// One data row into the buffers: texts (tags expanded when the model uses
// extended tags), then numbers; a number column holding text ends the read.
int ReadBlendRow(BlendRead& rd, int r, BOOL extendedTags, int modelType, BOOL preserveTags, BOOL inDatabase)
{
    CString tableText;
    for (int i = 0; i < rd.a; ++i)
    {
        const int col = rd.textSource[static_cast<std::size_t>(i)];
        CString text;
        if (col >= 0)
        {
            int cellFlags = 0;
            text = rd.CellText(r, col, cellFlags).Left(rd.w);
            const CString& name = rd.textList[i];
            if (extendedTags && name.Find("Column") >= 0)
                text = Services::Get()
                           .tags()
                           .ExpandBoundsTableEntry(text, tableText, FALSE, modelType, preserveTags, inDatabase)
                           .Left(rd.w);
            else if (extendedTags && name.Find("Row") >= 0)
                text = Services::Get()
                           .tags()
                           .ExpandTableEntry(text, tableText, FALSE, modelType, preserveTags, inDatabase, FALSE)
                           .Left(rd.w);
            if (name.Find("Table") >= 0)
                tableText = text;
        }
        rd.b.SetText(rd.rowCount, i, text);
    }
    for (int j = 0; j < rd.n; ++j)
    {
        const int col = rd.numberSource[static_cast<std::size_t>(j)];
        if (col < 0)
            continue;
        double number = 0;
        const int cellFlags = rd.file->WksGetCellNumber(r, col, number);
        if (cellFlags & WksFlags::Number)
        {
            if (number > 1e30 || number < -1e30)
                rd.beyondRange = true;
            rd.b.Value(rd.rowCount, j) = formats::ToNearestFloat(number);
            continue;
        }
        int textFlags = 0;
        if (const CString cell = rd.CellText(r, col, textFlags); !cell.IsEmpty())
        {
            // The cell is named here, where its row and column are known:
            // the caller learns only that the read ended.
            CString message;
            message.Format("Table %s, sheet row %d, column %s: \"%s\" is not a number", rd.table.GetString(), r + 1,
                           rd.numberList[j].GetString(), cell.Left(40).GetString());
            WriteRunMessage(message, RUNMSG_ERROR);
            *rd.rows = rd.rowCount;
            return 5;
        }
    }
    return kGoOn;
}

// The rows below the heading row: comments skipped, a row without a first
// cell allowed only when its named columns are empty too.
int ReadBlendRows(BlendRead& rd)
{
    const CQuorModelFile& model = *rd.choice.model;
    const CQuorModelFile* openModel = AppSession().Model();
    const BOOL extendedTags = openModel && openModel->m_settings.m_UseExtendedTagsOn.GetValue() != 0;
    const int modelType = model.m_settings.m_ModelType.GetValue();
    const BOOL preserveTags = model.m_settings.m_PreserveOrigTagsOn.GetValue() != 0;
    const BOOL inDatabase = model.m_dbConnection.IsModelDatabase();
    CTimingTrace trace("Loop> i(Read Data)");
    for (int r = rd.headingRow + 1; r < rd.sheetRows; ++r)
    {
        int flags = 0;
        const CString first = rd.CellText(r, 0, flags);
        if (first.IsEmpty())
        {
            if (!rd.hasLastNamed)
                continue;
            for (int col = 1; col <= rd.lastNamed; ++col)
            {
                int cellFlags = 0;
                if (!rd.CellText(r, col, cellFlags).IsEmpty() || (cellFlags & WksFlags::Number))
                {
                    *rd.rows = rd.rowCount;
                    return 7;
                }
            }
            continue;
        }
        if (first[0] == '*')
            continue;
        if (rd.rowCount >= rd.b.maxRows)
        {
            *rd.rows = rd.rowCount;
            return 12;
        }
        if (int code = ReadBlendRow(rd, r, extendedTags, modelType, preserveTags, inDatabase); code != kGoOn)
            return code;
        ++rd.rowCount;
        *rd.rows = rd.rowCount;
    }
    return kGoOn;
}

int ReadBlendTable(const char* tableName8, const char* modelName256, int n, int a, int nameWidth, int w, int c,
                   const char* numberNames, const char* textNames, int* rows, char* texts, float* values,
                   const int* numberOptional, const int* textOptional)
{
    BlendRead rd;
    rd.n = n;
    rd.a = a;
    rd.nameWidth = nameWidth;
    rd.w = w;
    rd.numberNames = numberNames;
    rd.textNames = textNames;
    rd.rows = rows;
    rd.numberOptional = numberOptional;
    rd.textOptional = textOptional;
    if (int code = CheckBlendRequest(rd, tableName8, modelName256, c, texts, values); code != kGoOn)
        return code;
    ReleaseWksFileCache(TRUE);
    // Column names are read here already: the combined workbook needs them.
    {
        CTimingTrace trace("Loop> i(Extract Column Names)");
        NameList(numberNames, n, nameWidth, rd.numberList);
        NameList(textNames, a, nameWidth, rd.textList);
    }
    for (int (*step)(BlendRead&) : {ChooseBlendSource, OpenBlendWorkbook, FindBlendHeadingRow, MatchBlendColumns})
        if (int code = step(rd); code != kGoOn)
            return code;
    if (int code = CheckRequiredBlendColumns(rd); code != kGoOn)
        return code;
    if (int code = ReadBlendRows(rd); code != kGoOn)
        return code;
    if (rd.file != WksGetCachedFile())
        rd.owned.reset();

    const CQuorModelFile& model = *rd.choice.model;
    BOOL fitted = TRUE;
    {
        CTimingTrace trace("Loop> i(Expert Table)");
        if (rd.table == "EXPERT" && IsCaseCurrent())
            fitted = ExpandExpertRulesPerPeriod(rd.b, rd.rowCount,
                                                model.m_settings.m_ModelType.GetValue() == MODELTYPE_GLOBAL_PERIODIC);
        *rows = rd.rowCount;
    }
    {
        CTimingTrace trace("Loop> i(Read Data)");
        if (!WriteInputImageTable(model, rd.choice.name, rd.table, rd.numberList, rd.textList, rd.rowCount, rd.b))
            return InputImageNotWritten(rd.table);
    }
    if (!fitted)
        return 12;
    return rd.beyondRange ? 121 : 0;
}

} // namespace

extern "C" int HostReadBlendOptimizationTables(const char* tableName8, const char* modelName256, int n, int a,
                                               int nameWidth, int w, int c, const char* numberNames,
                                               const char* textNames, int* rows, char* texts, float* values,
                                               const int* numberOptional, const int* textOptional)
{
    // A failure inside the table library ends this read with a result code
    // (the rows stored so far stay counted) instead of unwinding the engine.
    CString reason;
    try
    {
        return ReadBlendTable(tableName8, modelName256, n, a, nameWidth, w, c, numberNames, textNames, rows, texts,
                              values, numberOptional, textOptional);
    }
    catch (CException* e)
    {
        auto owned = AfxDeleteOnExit(e);
        reason = e->GetErrorText();
    }
    catch (const std::exception& e)
    {
        reason = e.what();
    }
    ReleaseWksFileCache(TRUE);
    WriteRunMessage("Table " + engtext::FromField(tableName8, 8) + " could not be read: " + reason, RUNMSG_ERROR);
    return 20;
}
