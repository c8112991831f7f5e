/*
 * Builds the calculator's rows, columns, guesses and resolvers from the submodel workbooks and the
 * cached tables of a run folder, and saves them. The cached side tables are read first, since they
 * decide which rows start as used. Each submodel then merges its rows and columns into one shared
 * block, and the resolvers and one unset activity column per name follow. The submodel list, the
 * models and the case number must be set before loading, as they choose the workbooks, the form of
 * the column names and the cached values.
 */
#include "smc/export/QuorSMCExport.h"

#include "resources/StringIds.h"
#include "smc/SmcStrings.h"

#include "cases/AssembledCase.h"
#include "formats/RunFiles.h"
#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <filesystem>

namespace
{

// Gives the export a model of its own for the folder, so that the cache readers have one before
// SetModelFiles names another. The model name is the last part of the path: "models/abc/" loses
// its closing slash and gives "abc".
std::unique_ptr<CQuorModelFile> MakeModel(const CString& strDirectory)
{
    auto pModel = std::make_unique<CQuorModelFile>();
    CString strDir = strDirectory;
    strDir.TrimRight("\\/");
    // The later of the two kinds of separator counts. With neither present both searches give -1,
    // so Mid(0) below takes the whole text as the name.
    const int nSlash = std::max(strDir.ReverseFind('\\'), strDir.ReverseFind('/'));
    pModel->SetModelDirectory(strDir);
    pModel->m_strModelName = strDir.Mid(nSlash + 1);
    // PerCaseTables does not see this setting: it asks the application model, and answers false
    // until SetModelFiles gives one.
    pModel->m_settings.m_UseVenkMGOn.SetValue(1);
    return pModel;
}

bool IsFile(const CString& path)
{
    // With an error code the test does not throw, so a missing or unreadable path simply counts as
    // no file.
    std::error_code ec;
    return std::filesystem::is_regular_file(PathToUtf8(path), ec);
}

bool StartsWith(const CString& text, const char* prefix)
{
    return text.Left(static_cast<int>(std::strlen(prefix))) == prefix;
}

CString Format(const char* format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

// The cells of a cached table that hold a value, in table order (rows, then
// columns), ROWNAMES left out.
std::vector<std::unique_ptr<CRowColValue>> CachedCells(const CTableFilTable& table, bool checkMissing)
{
    std::vector<std::unique_ptr<CRowColValue>> cells;
    for (int r = 0; r < table.GetRowCount(); ++r)
        for (int c = 0; c < table.GetColumnCount(); ++c)
        {
            const CString& column = table.m_arrColumnNames[c];
            if (column == "ROWNAMES")
                continue;
            const float value = table.CellAt(r, c);
            // Cells are floats, so the mark for "no value" is narrowed to float too; compared as a
            // double it might not equal the stored cell.
            if (value == static_cast<float>(kSmcNoValue))
                continue;
            // PGUESS and QPOOL are read with this second test; BLNXXX, PCALC and PCALCB take each
            // cell that passes the first.
            if (checkMissing && table.IsCellMissing(table.m_arrRowNames[r], column))
                continue;
            auto cell = std::make_unique<CRowColValue>(table.m_arrRowNames[r], column);
            cell->m_dValue = value;
            cells.push_back(std::move(cell));
        }
    return cells;
}

} // namespace

// Both context pointers start on the export's own models, so a table can be read without
// SetModelFiles. The own models live as long as the export.
CQuorSMCExport::CQuorSMCExport(const CString& strDirectory, ProgressCallback pfnProgress)
    : m_pOwnMainModel(MakeModel(strDirectory)), m_pOwnCurrentModel(MakeModel(strDirectory))
{
    InstallSmcStrings();
    m_strBaseDirectory = strDirectory;
    ResetCaseState();
    m_nExportKind = EXPORT_SMC;
    m_pfnProgress = std::move(pfnProgress);
    m_pMainModel = m_pOwnMainModel.get();
    m_pCurrentModel = m_pOwnCurrentModel.get();
}

// Defined here because the header only declares CQuorModelFile, and the unique_ptr members need
// the complete type to delete it.
CQuorSMCExport::~CQuorSMCExport() = default;

BOOL CQuorSMCExport::ReadTable(const CString& strTable, CTableFilTable& table)
{
    return RunFolder().ReadFilTable(strTable, m_pMainModel, table, TRUE);
}

// The models are not owned and must outlive their use here. A null is stored as such in the two
// members, which the other methods test, while the context pointers then keep the model they had.
void CQuorSMCExport::SetModelFiles(CQuorModelFile* pModel, CQuorModelFile* pApplicationModel)
{
    m_pModelFile = pModel;
    m_pApplicationModel = pApplicationModel;
    if (pModel != nullptr)
        m_pMainModel = pModel;
    if (pApplicationModel != nullptr)
        m_pCurrentModel = pApplicationModel;
}

std::unique_ptr<CSmcFile> CQuorSMCExport::TakeSmcData()
{
    auto data = std::move(m_pSmcData);
    // The move leaves a null pointer, and SaveSmcFile uses it without a test, so a new object goes
    // in at once.
    m_pSmcData = std::make_unique<CSmcFile>();
    return data;
}

bool CQuorSMCExport::ExtendedTags() const
{
    return m_pApplicationModel != nullptr && m_pApplicationModel->m_settings.m_UseExtendedTagsOn.GetValue() != 0;
}

bool CQuorSMCExport::PerCaseTables() const
{
    return m_pApplicationModel != nullptr && m_pApplicationModel->m_settings.m_UseVenkMGOn.GetValue() != 0;
}

// Keeps the same column of two submodels apart. Submodel SABC with column XYZ gives S:SABC:XYZ
// with extended tags and SABCXYZ without.
CString CQuorSMCExport::QualifiedName(const CString& submodel, const CString& column) const
{
    return ExtendedTags() ? "S:" + submodel + ":" + column : submodel + column;
}

// The previous data object is destroyed here, so a pointer got earlier from GetSmcData is no
// longer valid; TakeSmcData keeps the data alive.
BOOL CQuorSMCExport::CreateSmcData()
{
    m_pSmcData = std::make_unique<CSmcFile>();
    return LoadSmcData(*m_pSmcData);
}

BOOL CQuorSMCExport::LoadSmcData(CSmcFile& data)
{
    data.m_columns.clear();
    if (!PerCaseTables())
    {
        CString fil, map;
        MakeRunFilePath(fil, runfiles::kTableFile, nullptr);
        MakeRunFilePath(map, runfiles::kTableMap, nullptr);
        if (!IsFile(fil) || !IsFile(map))
        {
            ShowWarning("Generate matrix before using Submodel Calculator");
            return FALSE;
        }
    }
    // The submodels must come first: they fill m_columnNames, from which the activity columns
    // below are made. A model without PCALC just gets no resolvers.
    ReadSubmodels(data);
    ReadPcalcResolvers(data);
    for (POSITION pos = data.m_columnNames.GetHeadPosition(); pos != nullptr;)
    {
        auto column = std::make_unique<CSubmodCalcCol>(data.m_columnNames.GetNext(pos));
        column->m_nState = SMC_STATE_UNSET;
        data.m_columns.push_back(std::move(column));
    }
    return TRUE;
}

BOOL CQuorSMCExport::ReadSubmodels(CSmcFile& data)
{
    // Without a list or a table map nothing in the rows and names is cleared yet.
    if (m_pSubmodels == nullptr || !RunFolder().ReadTableMap(m_pMainModel, FALSE, TRUE))
        return FALSE;
    data.m_rows.clear();
    data.m_blendValues.clear();
    data.m_guessValues.clear();
    data.m_columnNames.RemoveAll();

    // One table object serves the cached reads in turn, so what is needed of each is copied out
    // before the next.
    CTableFilTable table;
    // Only the presence of CRDDISTL matters; its cells are not used.
    const BOOL bCrude = RunFolder().ReadFilTable("CRDDISTL", m_pMainModel, table, FALSE);
    CStringArray gasPlants;
    BOOL bGasPlant = FALSE;
    if (RunFolder().ReadFilTable("GASPLANT", m_pMainModel, table, FALSE))
    {
        bGasPlant = TRUE;
        // The first three characters of a row name are kept, to be compared with characters two to
        // four of the submodels' E rows.
        for (int r = 0; r < table.GetRowCount(); ++r)
            gasPlants.Add(table.m_arrRowNames[r].Left(3));
    }
    if (RunFolder().ReadFilTable("BLNXXX", m_pMainModel, table, FALSE))
    {
        data.m_blendValues = CachedCells(table, false);
        SortOwned(data.m_blendValues, CompareRowColValue);
    }
    if (RunFolder().ReadFilTable("PGUESS", m_pMainModel, table, FALSE))
    {
        data.m_guessValues = CachedCells(table, true);
        SortOwned(data.m_guessValues, CompareRowColValue);
    }
    if (RunFolder().ReadFilTable("QPOOL", m_pMainModel, table, FALSE))
        data.m_poolQualityValues = CachedCells(table, true);

    // The submodels share one block: a row name met again extends the row that an earlier submodel
    // made.
    for (POSITION pos = m_pSubmodels->GetHeadPosition(); pos != nullptr;)
        ReadSubmodel(data, m_pSubmodels->GetNext(pos), bCrude, bGasPlant, gasPlants);
    // RHS stands after the columns of the submodels; an empty list gets no column at all.
    if (!m_pSubmodels->IsEmpty())
        data.m_columnNames.AddTail("RHS");
    return TRUE;
}

BOOL CQuorSMCExport::ReadSubmodel(CSmcFile& data, const CString& strName, BOOL bCrude, BOOL bGasPlant,
                                  const CStringArray& gasPlants)
{
    return ReadSubmodelTable(data, strName, bCrude, bGasPlant, gasPlants);
}

// Merges one submodel table into the block, with the numbers cached for the current case replacing
// the workbook's cell by cell. A conflicting coefficient ends the method at once, and what was
// merged before it stays in the data.
BOOL CQuorSMCExport::ReadSubmodelTable(CSmcFile& data, const CString& strName, BOOL bCrude, BOOL bGasPlant,
                                       const CStringArray& gasPlants)
{
    CQuorModelFile* pModel = m_pModelFile != nullptr ? m_pModelFile : m_pMainModel;
    const CString ext = m_pApplicationModel != nullptr ? m_pApplicationModel->GetWorkbookExtension() : "Xlsx";
    CString name = strName;
    const CString folder = pModel->GetModelDirectory();
    // The sheet is looked up under the name as it stands at the call, since the lambda holds it by
    // reference; later changes to the name do not affect a table already made.
    auto fromWorkbook = [&](const CString& file)
    {
        CStringArray paths, sheets;
        paths.Add(MakeFullPath(folder, file, nullptr));
        sheets.Add(name);
        return std::make_unique<CQuorIoTable>(name, paths, sheets, "ROWNAMES", "*", "*", nullptr);
    };
    std::unique_ptr<CQuorIoTable> table;
    // Under extended tags a four character name has a workbook named from its first two characters
    // and its last: AB:C gives !SABC with the extension, while the sheet is still AB:C. The colon
    // goes only after that, leaving ABC.
    if (name.GetLength() == 4 && ExtendedTags())
    {
        table = fromWorkbook("!S" + name.Left(2) + name.Right(1) + "." + ext);
        name.Remove(':');
    }
    else
    {
        CTableSourceListOf<CQuorModelFile> sources(*pModel);
        table = std::make_unique<CQuorIoTable>(name, &sources, nullptr);
    }
    // A table that the model's sources did not give is tried in a workbook of its own, with the
    // case in three digits: SABC gives !SABC007 for case 7 and plain !SABC for case 0.
    if (table->GetReadStatus() != 0 && !ExtendedTags())
    {
        CString file = "!" + name;
        if (m_nCase > 0)
        {
            CString number;
            number.Format("%03d", m_nCase);
            file += number;
        }
        table = fromWorkbook(file + "." + ext);
    }
    CString source;
    table->GetSourceText(source);
    switch (table->GetReadStatus())
    {
    case 1: return ShowWarningFormat1(IDS_SMC_TABLE_NOT_OPENED, name);
    case 2: return ShowWarningWithDetail(IDS_EXISTING_TABLE_UNREADABLE, name, source);
    case 4: return ShowWarningId(IDS_DATA_ASSISTANT_ERROR);
    case 21: return ShowWarningWithDetail(IDS_MIXED_ROWNAMES, name, source);
    default: break;
    }

    // The values the engine used for the current case, where it kept them.
    CTableFilTable caseTable;
    bool haveCaseTable = false;
    if (m_pAssembledCases != nullptr && PerCaseTables() && m_pApplicationModel != nullptr)
    {
        const CAssembledCase key(m_nCase, m_pApplicationModel->m_strModelName);
        bool found = false;
        for (int i = 0; i < m_pAssembledCases->GetSize() && !found; ++i)
        {
            const CAssembledCase* c = m_pAssembledCases->GetAt(i);
            // Two cases count as the same when neither sorts before the other.
            found = !(*c < key) && !(key < *c);
        }
        if (found)
        {
            const bool extended = ExtendedTags();
            // Without extended tags ABC becomes SABC here, and the longer name also goes into the
            // qualified names below, so column XYZ is SABCXYZ.
            if ((name.GetLength() == 3 && !extended) || (name.GetLength() == 4 && extended))
                name = "S" + name;
            haveCaseTable = RunFolder().ReadFilTable(name, m_pMainModel, caseTable, FALSE) != FALSE;
        }
    }

    const int textColumn = table->FindColumn("TEXT");
    // Names are taken from the header, not from the cells, so a column without a single
    // coefficient still gets an activity column.
    for (int c = 0; c < table->GetColumnCount(); ++c)
    {
        const CString column = table->GetColumnNameText(c);
        if (column == "ROWNAMES" || column == "TEXT")
            continue;
        const CString qualified = QualifiedName(name, column);
        if (data.m_columnNames.Find(qualified) == nullptr)
            data.m_columnNames.AddTail(qualified);
    }
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        CString rowName;
        table->GetRowName(rowName, r);
        CSubmodCalcRow* row = data.FindRow(rowName);
        // The default for Use is worked out only for a new row; one met again keeps what it has.
        if (row == nullptr)
        {
            auto added = std::make_unique<CSubmodCalcRow>(rowName);
            // E rows start as used, except ESGP and EUGP rows when CRDDISTL was read and rows of a
            // plant listed in GASPLANT. With ABC listed, EABCXYZ starts unused and EDEFXYZ used.
            // Of the other rows only those starting with RBAL are used.
            if (StartsWith(rowName, "E"))
            {
                const CString prefix = rowName.Left(4);
                if ((prefix == "ESGP" || prefix == "EUGP") && bCrude)
                    added->m_bUse = false;
                else if (bGasPlant)
                {
                    const CString plant = rowName.Mid(1, 3);
                    bool isGasPlant = false;
                    for (int g = 0; g < gasPlants.GetSize(); ++g)
                        isGasPlant = isGasPlant || gasPlants[g] == plant;
                    added->m_bUse = !isGasPlant;
                }
                else
                    added->m_bUse = true;
            }
            else
                added->m_bUse = rowName.Left(4) == "RBAL";
            data.m_rows.push_back(std::move(added));
            // Fetched back from the list, as the move left added empty.
            row = data.m_rows.back().get();
        }
        // -1 covers both a missing case table and a row it does not have.
        const int caseRow = haveCaseTable ? caseTable.FindRow(rowName) : -1;
        auto rhs = std::make_unique<CSubmodCalcCol>("RHS");
        rhs->m_dValue = 0.0;
        rhs->m_nState = SMC_STATE_TABLE;
        row->AppendEntry(std::move(rhs));

        for (int c = 0; c < table->GetColumnCount(); ++c)
        {
            // An empty cell makes no entry, unlike a cell holding 0, which makes one with the
            // value 0.
            if (table->IsNull(r, c))
                continue;
            const CString column = table->GetColumnNameText(c);
            if (column == "ROWNAMES")
                continue;
            // The text belongs to the row, not to a coefficient; a later submodel with a text for
            // the same row replaces it.
            if (c == textColumn)
            {
                table->GetText(row->m_strText, r, c);
                continue;
            }
            const CString qualified = QualifiedName(name, column);
            double value = table->GetDouble(r, c);
            if (caseRow >= 0)
            {
                // The cached number wins only if the case table has the row, the column and a real
                // value there; otherwise the workbook's number stands.
                const int caseColumn = caseTable.FindColumn(column);
                if (caseColumn >= 0)
                {
                    const float cached = caseTable.CellAt(caseRow, caseColumn);
                    if (cached != static_cast<float>(kSmcNoValue))
                        value = cached;
                }
            }
            CSubmodCalcCol* entry = row->FindEntry(qualified);
            if (entry == nullptr)
            {
                auto added = std::make_unique<CSubmodCalcCol>(qualified);
                added->m_dValue = value;
                added->m_dTableValue = value;
                // A placeholder is unset, still to be given, except in rows starting with P, where
                // it counts as an ordinary table value.
                added->m_nState =
                    value == kSmcPlaceholder && !StartsWith(rowName, "P") ? SMC_STATE_UNSET : SMC_STATE_TABLE;
                row->AddEntry(std::move(added));
            }
            else if (entry->m_dValue != value)
            {
                // Giving a coefficient twice is accepted while both values agree: 0.5 and 0.5
                // pass, 0.5 and 0.6 stop here with both numbers in the message.
                CString text;
                FormatResourceString5(text, IDS_SMC_DUPLICATE_VALUES, Format("%g", value),
                                      Format("%g", entry->m_dValue), name, rowName, qualified);
                return ShowWarning(text);
            }
        }
    }
    return TRUE;
}

// Makes one resolver for each PCALC cell that holds a value, keyed by the column and the first and
// last three characters of the row: ABCXYZ gives ABC and XYZ. PCALC holds the slopes, PCALCB the
// intercepts.
BOOL CQuorSMCExport::ReadPcalcResolvers(CSmcFile& data)
{
    data.m_resolvers.clear();
    CTableFilTable pcalc;
    if (!RunFolder().ReadFilTable("PCALC", m_pMainModel, pcalc, FALSE))
        return FALSE;
    for (const auto& cell : CachedCells(pcalc, false))
    {
        auto resolver =
            std::make_unique<CPCalcResolver>(cell->m_strColumn, cell->m_strRow.Left(3), cell->m_strRow.Right(3));
        resolver->m_dSlope = cell->m_dValue;
        data.m_resolvers.push_back(std::move(resolver));
    }
    // Must be done before the intercepts are read, as FindSorted searches with this same order.
    SortOwned(data.m_resolvers, ComparePCalcResolver);
    CTableFilTable intercepts;
    // PCALCB may be missing. An intercept without a matching slope is dropped, and a resolver
    // without an intercept keeps the one it was made with.
    if (RunFolder().ReadFilTable("PCALCB", m_pMainModel, intercepts, TRUE))
        for (const auto& cell : CachedCells(intercepts, false))
        {
            const CPCalcResolver key(cell->m_strColumn, cell->m_strRow.Left(3), cell->m_strRow.Right(3));
            if (CPCalcResolver* resolver = FindSorted(data.m_resolvers, key, ComparePCalcResolver))
                resolver->m_dIntercept = cell->m_dValue;
        }
    return TRUE;
}

BOOL CQuorSMCExport::SaveSmcFile(const CString& path, CString& error)
{
    // Refilled at each save, so that saving twice does not double the names; without a list the
    // names go out empty.
    m_pSmcData->m_submodelNames.RemoveAll();
    if (m_pSubmodels != nullptr)
        m_pSmcData->m_submodelNames.AddTail(m_pSubmodels);
    return m_pSmcData->Save(path, error);
}
