#include "nonlinear/generation/GlobalNexf.h"

#include "appcore/NonlinearAppState.h"
#include "appcore/StatusDisplay.h"
#include "formats/FixedFields.h"
#include "formats/ModelType.h"
#include "formats/ModifyFile.h"
#include "formats/MpsFileIo.h"
#include "formats/NexfFile.h"
#include "formats/NexfLocalFiles.h"
#include "formats/RunFiles.h"
#include "formats/SolutionFile.h"
#include "formats/TransDatFile.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/QLAV_Vars.h"
#include "nonlinear/generation/NLPExport.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "util/PathUtils.h"
#include "util/ProfileLog.h"
#include "util/TimingTrace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace
{

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

std::string LastChar(const std::string& text)
{
    return text.empty() ? std::string() : text.substr(text.size() - 1);
}

std::string Line()
{
    return std::string(kNexfLineEnd);
}

// The records of every section of the local files, and the rows and
// columns the local files hold.
using Sections = formats::NexfSections;
using LocalNames = formats::LocalNexfNames;

// The local files, section by section.
bool ReadLocalSections(const std::vector<CString>& localNexfPaths, Sections& sections, CString& error)
{
    CTimingTrace timing("Append local NEXF files");
    SetStatusBarTextFromResource(61961);
    for (const CString& path : localNexfPaths)
    {
        std::string text;
        if (!formats::ReadWholeFile(path, text, error))
            return false;
        formats::SplitLocalNexfFile(text, sections);
    }
    return true;
}

// An ordered name list with a set beside it for the membership tests.
class CNameList
{
public:
    explicit CNameList(CStringList& list) : m_list(list)
    {
        for (POSITION pos = list.GetHeadPosition(); pos;)
            m_names.insert(list.GetNext(pos).str());
    }
    bool Has(const std::string& name) const { return m_names.count(name) != 0; }
    // Before `at`; at the head when `at` is null.
    void InsertBefore(POSITION at, const std::string& name)
    {
        m_list.InsertBefore(at, CString(name.c_str()));
        m_names.insert(name);
    }
    void InsertOnce(POSITION at, const std::string& name)
    {
        if (!Has(name))
            InsertBefore(at, name);
    }
    void AppendOnce(const std::string& name)
    {
        if (!Has(name))
        {
            m_list.AddTail(CString(name.c_str()));
            m_names.insert(name);
        }
    }

private:
    CStringList& m_list;
    std::unordered_set<std::string> m_names;
};

// Default bounds for the columns the global matrix leaves unbounded above.
void AddGlobalOptimizationBounds(CMpsFile& matrix, CStringList& columns, CStringList& bounded, double lower,
                                 double upper)
{
    std::unordered_map<std::string, std::set<int>> kinds;
    std::unordered_map<std::string, CMpsBound*> free;
    for (int i = 0; i < matrix.m_Bounds.GetSize(); ++i)
    {
        CMpsBound* b = matrix.m_Bounds[i];
        kinds[b->m_strColumn.str()].insert(b->m_nType);
        if (b->m_nType == MPSBOUND_FR)
            free.emplace(b->m_strColumn.str(), b);
    }
    std::vector<CMpsBound*> added, converted;
    for (POSITION pos = columns.GetHeadPosition(); pos;)
    {
        const CString& name = columns.GetNext(pos);
        const std::string c = name.str();
        if (StartsWith(c, "OBJFN"))
            continue;
        const auto k = kinds.find(c);
        auto has = [&](int type) { return k != kinds.end() && k->second.count(type) != 0; };
        if (has(MPSBOUND_FX) || has(MPSBOUND_BV) || has(MPSBOUND_LI) || has(MPSBOUND_UI) || has(MPSBOUND_SC))
            continue;
        const bool wasFree = has(MPSBOUND_FR);
        if (wasFree)
        {
            free[c]->m_dValue = 10 * lower;
            converted.push_back(free[c]);
        }
        if (has(MPSBOUND_UP))
            continue;
        const int index = matrix.m_Bounds.GetSize() + static_cast<int>(added.size());
        added.push_back(new CMpsBound(name, wasFree ? 10 * upper : upper, MPSBOUND_UP, index));
        bounded.AddTail(name);
    }
    for (CMpsBound* b : converted)
        b->m_nType = MPSBOUND_LO;
    for (CMpsBound* b : added)
        matrix.m_Bounds.Add(b);
    matrix.m_Bounds.Sort();
}

// The global matrix at `mpsPath` (its name's case as the folder has it),
// its bounds made ready for NEXF; false with `error` when it cannot be read
// or holds no rows or no columns.
bool ReadGlobalMatrix(const CString& mpsPath, bool discrete, CMpsFile& matrix, CString& error)
{
    CString actual;
    const CString path = ResolvePathNoCase(mpsPath, actual) ? actual : mpsPath;
    if (!ReadMpsFile(path, matrix, error) || matrix.m_Rows.GetSize() == 0 || matrix.m_Cols.GetSize() == 0)
    {
        if (error.IsEmpty())
            error = mpsPath + ": the matrix has no rows or no columns";
        return false;
    }
    PrepareNexfBounds(matrix, discrete, true);
    return true;
}

} // namespace

BOOL GetTransfers(const CString& folder, CTrxList& byReceivingPool, CTrxList& byRowPool, CString& error)
{
    byReceivingPool.clear();
    byRowPool.clear();
    CString name;
    if (!FindFileInFolder(folder, "TRANS.DAT", name))
        return TRUE;
    CTimingTrace timing("Get transfers");
    std::string bytes;
    const CString path = JoinPath(folder, name);
    std::vector<TransDatEntry> entries;
    if (!formats::ReadWholeFile(path, bytes, error) || !ParseTransDat(bytes, path, entries, error))
        return FALSE;
    for (const TransDatEntry& e : entries)
    {
        const TransferCodes codes = DeriveTransferCodes(e);
        const CTrxSource source{LastChar(e.first.str()), NamePart(e.first.str(), 5, 3), TransferFactor(e)};
        const std::string plant = codes.plant.str(), quality = codes.quality.str();
        byRowPool[plant][codes.pool2.str()][quality] = source;
        byReceivingPool[plant][codes.pool1.str()][quality] = source;
    }
    return TRUE;
}

std::string FormatTransferEntries(const CTrxList& byReceivingPool, const std::vector<std::string>& periodTexts,
                                  const std::unordered_set<std::string>& skippedRows)
{
    std::string out;
    for (const auto& [plant, pools] : byReceivingPool)
        for (const auto& [pool, qualities] : pools)
            for (const auto& [quality, source] : qualities)
                for (const std::string& period : periodTexts)
                {
                    const std::string row = "Q" + quality + pool + period + plant;
                    const std::string column = "Q" + quality + source.pool + period + source.plant;
                    if (skippedRows.count(row) != 0)
                        continue;
                    out += NexfTermLine('E', row, FormatNexfValueLong(-1), row, " ", " ");
                    out += NexfTermLine('E', row, FormatNexfValueLong(source.value), column, " ", " ");
                }
    return out;
}

const CTrxSource* CGlobalNexfWriter::RowPoolTransfer(const std::string& row) const
{
    if (m_rowPoolTransfers == nullptr || row.size() < 8 || row[0] != 'R' || StartsWith(row, "RBAL"))
        return nullptr;
    const auto plant = m_rowPoolTransfers->find(LastChar(row));
    if (plant == m_rowPoolTransfers->end())
        return nullptr;
    const auto pool = plant->second.find(row.substr(4, 3));
    if (pool == plant->second.end())
        return nullptr;
    const auto quality = pool->second.find(row.substr(1, 3));
    return quality == pool->second.end() ? nullptr : &quality->second;
}

// What the stages of Write share: the local files' sections and names, the
// global matrix, the rows and columns found global, and the text written.
struct CGlobalNexfWriter::WriteState
{
    WriteState(Sections& s, LocalNames& l, CMpsFile& m, CQLAV_Vars& v)
        : sections(s), localRows(l.rows), localColumns(l.columns), matrix(m), lists(v), matrixRows(MatrixRowTypes(m)),
          rowNames(v.NexfRowNames()), columnNames(v.NexfColumnNames())
    {
    }

    static std::unordered_map<std::string, char> MatrixRowTypes(const CMpsFile& matrix)
    {
        std::unordered_map<std::string, char> types;
        for (int i = 0; i < matrix.m_Rows.GetSize(); ++i)
            types.emplace(matrix.m_Rows[i]->m_strName.str(), matrix.m_Rows[i]->m_cType);
        return types;
    }

    // A column no local file holds (as a column or a row).
    bool IsGlobalColumn(const std::string& c) const
    {
        return !localColumns.empty() && localColumns.count(c) == 0 && localRows.count(c) == 0;
    }

    Sections& sections;
    const std::unordered_set<std::string>& localRows;
    const std::unordered_set<std::string>& localColumns;
    CMpsFile& matrix;
    CQLAV_Vars& lists;
    std::unordered_map<std::string, char> globalRows;
    const std::unordered_map<std::string, char> matrixRows;
    CNameList rowNames;
    CNameList columnNames;
    // The first row of the first local block.
    std::string firstLocalRow;
    // The matrix's columns in its order; where the global columns go in
    // the column list.
    std::vector<const CMpsCol*> fileColumns;
    POSITION columnInsert = nullptr;
    // Rows a global purchase or sale column keeps (KEEPLOCL).
    std::set<std::string> referenced;
    // The columns written before the first local block.
    std::unordered_set<std::string> handled;
    // The pools' quality rows a blended transfer replaces.
    std::unordered_set<std::string> blendedTransfers;
    std::string out;
};

// Rows the global model's ROWS table names.
void CGlobalNexfWriter::AddRowsTableRows(WriteState& w)
{
    CTableCacheAccess access(&m_model);
    if (m_readTable)
        access.SetTableReader(m_readTable);
    CTableFilTable rowsTable;
    if (access.ReadTable("ROWS", rowsTable, FALSE))
        for (int r = 0; r < rowsTable.GetRowCount(); ++r)
        {
            const std::string h = rowsTable.m_arrRowNames[r].str();
            if (StartsWith(h, "MINOBJ") || StartsWith(h, "OBJFN"))
                continue;
            if (h.size() == 9 && h[7] == '.')
                continue; // a row per period: none in a generation of one period
            const auto row = w.matrixRows.find(h);
            if (row == w.matrixRows.end())
                continue;
            w.globalRows.emplace(h, row->second);
            w.rowNames.AppendOnce(h);
        }
}

// Rows of no local model: those before the first local block and those
// after a block whose code they do not end in. Sets the purchase marker
// and the first local row.
void CGlobalNexfWriter::AddRowsOfNoLocalModel(WriteState& w)
{
    CQLAV_Vars& lists = w.lists;
    const CMpsFile& matrix = w.matrix;
    POSITION rowInsert = lists.NexfRowNames().GetHeadPosition();
    while (rowInsert != nullptr)
    {
        const std::string n = lists.NexfRowNames().GetAt(rowInsert).str();
        if (!StartsWith(n, "MINOBJ") && !StartsWith(n, "OBJFN"))
            break;
        lists.NexfRowNames().GetNext(rowInsert);
    }
    std::vector<const CMpsRow*> fileRows;
    for (int i = 0; i < matrix.m_Rows.GetSize(); ++i)
        fileRows.push_back(matrix.m_Rows[i]);
    std::stable_sort(fileRows.begin(), fileRows.end(),
                     [](const CMpsRow* a, const CMpsRow* b) { return a->m_nIndex < b->m_nIndex; });
    // A row no local file holds and no local column reaches is the global
    // model's wherever the matrix has it (rows a local generation dropped are
    // reached by its columns).
    std::unordered_set<std::string> reachedByLocal;
    for (int i = 0; i < matrix.m_Cols.GetSize(); ++i)
        if (!w.IsGlobalColumn(matrix.m_Cols[i]->m_strName.str()))
            for (int k = 0; k < matrix.m_Cols[i]->m_Values.GetSize(); ++k)
                reachedByLocal.insert(matrix.m_Cols[i]->m_Values[k]->m_strName.str());
    bool global = true, seenBlock = false;
    std::string blockCode;
    m_strPurchaseMarker.Empty();
    for (const CMpsRow* row : fileRows)
    {
        const std::string s = row->m_strName.str();
        if (global && s.size() >= 8 && (StartsWith(s, "UBAL") || StartsWith(s, "CCAP") || StartsWith(s, "R")))
        {
            global = false;
            blockCode = LastChar(s);
            if (!seenBlock)
            {
                if (StartsWith(s, "UBAL"))
                    m_strPurchaseMarker = CString(("PURC" + s.substr(4)).c_str());
                w.firstLocalRow = s;
                seenBlock = true;
            }
        }
        else if (!global && LastChar(s) != blockCode)
            global = true;
        const bool ofNoLocalModel = !w.localRows.empty() && w.localRows.count(s) == 0 && reachedByLocal.count(s) == 0 &&
                                    !StartsWith(s, "OBJFN") && !StartsWith(s, "MINOBJ");
        if (global || ofNoLocalModel)
        {
            w.globalRows.emplace(s, row->m_cType);
            if (rowInsert == nullptr)
                w.rowNames.InsertOnce(lists.NexfRowNames().GetHeadPosition(), s);
            else
                w.rowNames.InsertOnce(rowInsert, s);
        }
    }
}

// The file's head: the matrix's name, the time, NAME, XTNDFMT and XLINEAR.
void CGlobalNexfWriter::WriteHead(WriteState& w, const CString& mpsPath)
{
    std::string& out = w.out;
    out += "$ MPS File Name:  " + mpsPath.str() + Line();
    out += "$   " + CProfileLog::FormatNow().str() + Line();
    char nameLine[40];
    std::snprintf(nameLine, sizeof nameLine, "NAME      %8s", "NLPINPUT");
    out += nameLine + Line() + "XTNDFMT" + Line() + "XLINEAR" + Line();
}

// Columns of no local model, up to the first local block's.
void CGlobalNexfWriter::WriteLeadingGlobalColumns(WriteState& w)
{
    const CModelSettingValues& settings = m_model.m_settings;
    std::string& out = w.out;
    const CMpsFile& matrix = w.matrix;
    w.columnInsert = w.lists.NexfColumnNames().GetHeadPosition();
    for (int i = 0; i < matrix.m_Cols.GetSize(); ++i)
        w.fileColumns.push_back(matrix.m_Cols[i]);
    std::stable_sort(w.fileColumns.begin(), w.fileColumns.end(),
                     [](const CMpsCol* a, const CMpsCol* b) { return a->m_nIndex < b->m_nIndex; });
    const bool keepLocal = settings.m_KEEPLOCL.GetValue() != 0;
    for (const CMpsCol* col : w.fileColumns)
    {
        const std::string c = col->m_strName.str();
        if (!m_strPurchaseMarker.IsEmpty() && c == m_strPurchaseMarker.str())
            break;
        w.columnNames.InsertBefore(w.columnInsert, c);
        bool local = false;
        for (int k = 0; k < col->m_Values.GetSize() && !local; ++k)
            local = !w.firstLocalRow.empty() && col->m_Values[k]->m_strName.str() == w.firstLocalRow;
        if (local)
            break;
        w.handled.insert(c);
        for (int k = 0; k < col->m_Values.GetSize(); ++k)
        {
            const std::string r = col->m_Values[k]->m_strName.str();
            const auto inMatrix = w.matrixRows.find(r);
            char type = 0;
            if (const auto g = w.globalRows.find(r); g != w.globalRows.end())
                type = g->second;
            else if ((StartsWith(c, "PURC") && StartsWith(r, "R")) ||
                     ((StartsWith(c, "SEL") || StartsWith(c, "T")) && StartsWith(r, "EBAL")))
                type = 'E';
            else if (keepLocal && (StartsWith(c, "PURC") || StartsWith(c, "SEL")) && inMatrix != w.matrixRows.end())
            {
                type = inMatrix->second;
                w.referenced.insert(r);
                w.rowNames.AppendOnce(r);
            }
            else if ((StartsWith(r, "eVBL") || StartsWith(r, "eWBL") ||
                      (StartsWith(c, "e") && (StartsWith(r, "e") || StartsWith(r, "N") || StartsWith(r, "X")))) &&
                     inMatrix != w.matrixRows.end())
            {
                type = inMatrix->second;
                w.rowNames.AppendOnce(r);
            }
            if (type != 0)
                out += NexfTermLine(type, r, FormatNexfValueLong(col->m_Values[k]->m_dValue), c, " ", " ");
        }
    }
}

// Columns of no local file elsewhere in the matrix (a matrix that puts
// the global columns after the local blocks): every term on a global row
// or on a row of a local file. A pool's quality row takes a transfer from
// another plant's pool as the transfer times that pool's quality
// variable; the pool's quality then needs no transfer row.
void CGlobalNexfWriter::WriteLaterGlobalColumns(WriteState& w)
{
    std::string& out = w.out;
    for (const CMpsCol* col : w.fileColumns)
    {
        const std::string c = col->m_strName.str();
        if (w.handled.count(c) != 0 || !w.IsGlobalColumn(c))
            continue;
        w.columnNames.InsertOnce(w.columnInsert, c);
        for (int k = 0; k < col->m_Values.GetSize(); ++k)
        {
            const std::string r = col->m_Values[k]->m_strName.str();
            const double value = col->m_Values[k]->m_dValue;
            char type = 0;
            if (const auto g = w.globalRows.find(r); g != w.globalRows.end())
                type = g->second;
            else if (const auto m = w.matrixRows.find(r); m != w.matrixRows.end() && w.localRows.count(r) != 0)
                type = m->second;
            if (type == 0)
                continue;
            if (const CTrxSource* source = RowPoolTransfer(r); source != nullptr)
            {
                // r = "R" + quality + pool + period + plant; the transfer's
                // volume is its coefficient on the pool's balance row.
                const std::string quality = r.substr(1, 3), pool = r.substr(4, 3);
                const std::string period = r.substr(7, r.size() - 8), plant = LastChar(r);
                double volume = 0;
                bool found = false;
                for (int j = 0; j < col->m_Values.GetSize() && !found; ++j)
                    if (col->m_Values[j]->m_strName.str() == "RBAL" + r.substr(4))
                    {
                        volume = col->m_Values[j]->m_dValue;
                        found = true;
                    }
                if (found)
                {
                    const std::string q = "Q" + quality + source->pool + period + source->plant;
                    out += NexfTermLine(type, r, FormatNexfValueLong(volume * source->value), c, q, " ");
                    w.blendedTransfers.insert("Q" + quality + pool + period + plant);
                    continue;
                }
            }
            out += NexfTermLine(type, r, FormatNexfValueLong(value), c, " ", " ");
        }
    }
}

// The global model's own rows over the plants' columns (a specification
// spanning plants or periods): no local file holds these rows, so their
// entries come from the global matrix, unless the columns before the
// first local block gave them already. A plant's pool recursing the
// row's quality reaches it through its error column R + quality + pool
// + suffix: a blend column of that pool (B + pool + blend + suffix) then
// takes the pool's quality variable Q + quality + pool + suffix, its
// coefficient divided by the estimate (the pool column's coefficient in
// the pool's row), and the error column leaves the row.
void CGlobalNexfWriter::WriteGlobalRowsOverPlants(WriteState& w)
{
    std::string& out = w.out;
    const auto isGlobalRow = [&](const std::string& r)
    {
        return w.globalRows.count(r) != 0 && w.localRows.count(r) == 0 && !StartsWith(r, "OBJFN") &&
               !StartsWith(r, "MINOBJ");
    };
    struct PooledTerm
    {
        std::string pool, suffix, variable;
    };
    std::unordered_map<std::string, std::vector<PooledTerm>> pooledOfRow; // global row -> its pools' error columns
    std::unordered_map<std::string, double> estimateOf;                   // error column -> the pool's estimate
    for (const CMpsCol* col : w.fileColumns)
    {
        const std::string c = col->m_strName.str();
        if (c.size() >= 8 && c[0] == 'R' && w.matrixRows.count(c) != 0 && !StartsWith(c, "RBAL"))
            for (int k = 0; k < col->m_Values.GetSize(); ++k)
                if (const std::string r = col->m_Values[k]->m_strName.str(); r != c && isGlobalRow(r))
                    pooledOfRow[r].push_back({c.substr(4, 3), c.substr(7), "Q" + c.substr(1)});
        for (int k = 0; k < col->m_Values.GetSize(); ++k)
        {
            const std::string r = col->m_Values[k]->m_strName.str();
            if (r.size() >= 8 && r[0] == 'R' && c != r && c[0] == 'S' && c.size() >= 7 &&
                c.substr(4, 3) == r.substr(4, 3) && col->m_Values[k]->m_dValue > 0)
                estimateOf[r] = col->m_Values[k]->m_dValue;
        }
    }
    for (const CMpsCol* col : w.fileColumns)
    {
        const std::string c = col->m_strName.str();
        if (w.localColumns.count(c) == 0 || w.handled.count(c) != 0)
            continue;
        for (int k = 0; k < col->m_Values.GetSize(); ++k)
        {
            const std::string r = col->m_Values[k]->m_strName.str();
            if (!isGlobalRow(r))
                continue;
            const double value = col->m_Values[k]->m_dValue;
            const auto pooled = pooledOfRow.find(r);
            const PooledTerm* term = nullptr;
            for (std::size_t p = 0; pooled != pooledOfRow.end() && p < pooled->second.size() && term == nullptr; ++p)
            {
                const PooledTerm& t = pooled->second[p];
                if (c[0] == 'B' && c.size() > 4 + t.suffix.size() && c.substr(1, 3) == t.pool &&
                    c.compare(c.size() - t.suffix.size(), std::string::npos, t.suffix) == 0)
                    term = &t;
            }
            const auto estimate = term != nullptr ? estimateOf.find("R" + term->variable.substr(1)) : estimateOf.end();
            if (term != nullptr && estimate != estimateOf.end() && estimate->second != 0)
                out += NexfTermLine(w.globalRows.at(r), r, FormatNexfValueLong(value / estimate->second), c,
                                    term->variable, " ");
            else
                out += NexfTermLine(w.globalRows.at(r), r, FormatNexfValueLong(value), c, " ", " ");
        }
    }
}

// Right-hand sides and ranges the global file keeps, the global
// optimization bounds when asked for, and in a fast case the capacity
// right-hand sides and ranges of the case's modify file.
void CGlobalNexfWriter::KeepGlobalRhsAndRanges(WriteState& w, bool fastCase)
{
    const CModelSettingValues& settings = m_model.m_settings;
    CQLAV_Vars& lists = w.lists;
    CMpsFile& matrix = w.matrix;
    SetStatusBarTextFromResource(61964);
    std::unordered_set<std::string> kept;
    for (POSITION pos = lists.KeptRowNames().GetHeadPosition(); pos;)
        kept.insert(lists.KeptRowNames().GetNext(pos).str());
    // Without a kept-row list every capacity and objective row keeps its
    // right-hand side and range: the local files leave them to this file.
    const bool keepAll = kept.empty();
    for (int i = matrix.m_Rhs.GetSize() - 1; i >= 0; --i)
    {
        const std::string r = matrix.m_Rhs[i]->m_strName.str();
        const bool keep = StartsWith(r, "CCAP") || StartsWith(r, "MINOBJ")
                              ? keepAll || kept.count(r) != 0
                              : w.globalRows.count(r) != 0 || w.referenced.count(r) != 0;
        if (!keep)
            matrix.m_Rhs.DeleteAt(i);
    }
    matrix.m_Rhs.Sort();
    SetStatusBarTextFromResource(61965);
    for (int i = matrix.m_Ranges.GetSize() - 1; i >= 0; --i)
    {
        const std::string r = matrix.m_Ranges[i]->m_strName.str();
        if (!StartsWith(r, "CCAP") || (!keepAll && kept.count(r) == 0))
            matrix.m_Ranges.DeleteAt(i);
    }
    matrix.m_Ranges.Sort();
    SetStatusBarTextFromResource(61966);
    if (settings.m_VENK_GO_UseGlobalOptimizationBounding.GetValue() != 0)
        AddGlobalOptimizationBounds(matrix, lists.NexfColumnNames(), lists.GoBoundedColumns(),
                                    settings.m_VENK_GO_LowerBound.GetValue(), settings.m_VENK_GO_UpperBound.GetValue());
    if (fastCase)
    {
        // Capacity right-hand sides and ranges of the case; a damaged file changes nothing.
        CString name;
        std::vector<ModifyRecord> records;
        CString ignored;
        if (FindFileInFolder(m_model.GetModelDirectory(), runfiles::kModify, name) &&
            ReadModifyFile(JoinPath(m_model.GetModelDirectory(), name), records, ignored))
            for (const ModifyRecord& r : records)
            {
                if (!StartsWith(r.rowName.str(), "CCAP"))
                    continue;
                CRecordArray<CMpsRowVal>* list = r.columnName == "RHS"   ? &matrix.m_Rhs
                                                 : r.columnName == "RNG" ? &matrix.m_Ranges
                                                                         : nullptr;
                if (list == nullptr)
                    continue;
                for (int i = 0; i < list->GetSize(); ++i)
                    if ((*list)[i]->m_strName == r.rowName)
                        (*list)[i]->m_dValue = r.value;
            }
    }
}

// The local XLINEAR terms and the transfers, then NONLINEAR, SETS, RHS,
// RANGES and BOUNDS: the global matrix's entries before the local files'.
void CGlobalNexfWriter::WriteLinearSections(WriteState& w, const CTrxList& byReceivingPool)
{
    std::string& out = w.out;
    Sections& sections = w.sections;
    const CMpsFile& matrix = w.matrix;
    out += sections["XLINEAR"];
    out += FormatTransferEntries(byReceivingPool, m_periodTexts, w.blendedTransfers);
    if (!sections["NONLINEAR"].empty())
        out += "NONLINEAR" + Line() + sections["NONLINEAR"];
    out += "SETS" + Line() + sections["SETS"];
    out += "RHS" + Line();
    for (int i = 0; i < matrix.m_Rhs.GetSize(); ++i)
        out += NexfEntryLine(" ", "RHS1", matrix.m_Rhs[i]->m_strName.str(),
                             FormatNexfValueLong(matrix.m_Rhs[i]->m_dValue));
    out += sections["RHS"];
    out += "RANGES" + Line();
    for (int i = 0; i < matrix.m_Ranges.GetSize(); ++i)
        out += NexfEntryLine(" ", "BND1", matrix.m_Ranges[i]->m_strName.str(),
                             FormatNexfValueLong(std::fabs(matrix.m_Ranges[i]->m_dValue)));
    out += sections["RANGES"];
    out += "BOUNDS" + Line();
    for (int i = 0; i < matrix.m_Bounds.GetSize(); ++i)
    {
        const CMpsBound& b = *matrix.m_Bounds[i];
        const char* type = b.m_nType <= MPSBOUND_SC ? MpsBoundTypeText(b.m_nType) : nullptr;
        if (type != nullptr && !StartsWith(b.m_strColumn.str(), "R"))
            out += NexfEntryLine(type, "BND1", b.m_strColumn.str(), FormatNexfValueLong(b.m_dValue));
    }
    out += sections["BOUNDS"];
}

// INITIAL: each column's start once: the columns the global solution gives
// first, then the plants' own start lines for the others, those the
// global solution holds taking its value (the converged recursion's).
void CGlobalNexfWriter::WriteStartValues(WriteState& w, const CString& mpsPath, const CString& firstLocalCode)
{
    w.out += "INITIAL" + Line();
    std::unordered_set<std::string> started;
    std::unordered_map<std::string, double> solved;
    WriteGlobalSolutionStarts(w, mpsPath, firstLocalCode, started, solved);
    WritePlantStarts(w, started, solved);
}

// The starts the global solution gives: the solution of the start case
// (its basis copied into place) when there is one, else the LP solution
// of the matrix, the columns from the first plant's purchase marker on
// kept in `solved` for the plants' start lines.
void CGlobalNexfWriter::WriteGlobalSolutionStarts(WriteState& w, const CString& mpsPath, const CString& firstLocalCode,
                                                  std::unordered_set<std::string>& started,
                                                  std::unordered_map<std::string, double>& solved)
{
    const CModelSettingValues& settings = m_model.m_settings;
    std::string& out = w.out;
    const CString folder = m_model.GetModelDirectory();
    if (const int n = NonlinearApp().StartSolutionCase(); n != 0)
    {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%03d", n);
        const char* basis = settings.m_UseCplex.GetValue() != 0 ? "cplex.bas" : "xpress.bss";
        CString from;
        if (FindFileInFolder(folder, CString(basis) + suffix, from))
        {
            std::string ignoredCopy;
            CopyFileAtomically(PathToUtf8(JoinPath(folder, from)), PathToUtf8(JoinPath(folder, basis)), ignoredCopy);
        }
        CString solution;
        std::string text;
        CString ignored;
        if (FindFileInFolder(folder, CString("VENK_Solution") + suffix, solution) &&
            formats::ReadWholeFile(JoinPath(folder, solution), text, ignored))
        {
            std::istringstream in(text);
            std::string line;
            for (int skipped = 0; skipped < 2 && std::getline(in, line); ++skipped)
            {
            }
            while (std::getline(in, line))
            {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                const std::size_t blank = line.find(' ');
                if (line.empty() || line[0] == '*' || line[0] == '$' || blank == std::string::npos)
                    continue;
                const std::string name = line.substr(0, blank);
                char* end = nullptr;
                const double value = std::strtod(line.c_str() + blank, &end);
                if (end != line.c_str() + blank && w.columnNames.Has(name) && started.insert(name).second)
                    out += NexfEntryLine(" ", " ", name, FormatNexfValueLong(value));
            }
        }
    }
    else
    {
        CString solutionPath;
        SolutionFileData data;
        CString ignored;
        if (CNLPExport::GetLpSolutionFileName(mpsPath, folder, solutionPath) && IsFilePath(solutionPath) &&
            ReadSolutionFileWithDoubles(solutionPath, data, ignored))
        {
            const bool periodic = m_model.m_settings.m_ModelType.GetValue() == MODELTYPE_GLOBAL_PERIODIC;
            const std::string code = firstLocalCode.str(), marker = m_strPurchaseMarker.str();
            bool plants = false;
            for (std::size_t i = static_cast<std::size_t>(data.RowCount()); i < data.records.size(); ++i)
            {
                std::string name = data.records[i].name.str();
                name.erase(name.find_last_not_of(' ') + 1);
                const bool longEnough = periodic ? name.size() > 8 : name.size() >= 8;
                if (longEnough && !code.empty() && LastChar(name) == code.substr(0, 1) && marker.size() >= 7 &&
                    name.compare(0, 7, marker, 0, 7) == 0)
                    plants = true;
                if (plants)
                    solved.emplace(name, data.records[i].values[0]);
                else if (started.insert(name).second)
                    out += NexfEntryLine(" ", " ", name, FormatNexfValueLong(data.records[i].values[0]));
            }
        }
    }
}

// The plants' own start lines of the columns not started yet, a column
// the global solution holds taking its value.
void CGlobalNexfWriter::WritePlantStarts(WriteState& w, std::unordered_set<std::string>& started,
                                         const std::unordered_map<std::string, double>& solved)
{
    std::string& out = w.out;
    std::istringstream plantStarts(w.sections["INITIAL"]);
    for (std::string line; std::getline(plantStarts, line);)
    {
        // A start line: [type] [set] name value; the name is the field
        // before the value.
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        if (words.size() < 2)
            continue;
        const std::string& name = words[words.size() - 2];
        if (!started.insert(name).second)
            continue;
        if (const auto value = solved.find(name); value != solved.end())
        {
            // The line's own type and set, at their places.
            auto at = [&line](std::size_t from, std::size_t width)
            {
                std::string f = line.size() > from ? line.substr(from, width) : std::string();
                f.erase(f.find_last_not_of(' ') + 1);
                return f.empty() ? std::string(" ") : f.substr(f.find_first_not_of(' '));
            };
            out += NexfEntryLine(at(1, 2), at(4, 16), name, FormatNexfValueLong(value->second));
        }
        else
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            out += line + Line();
        }
    }
}

// TEMPBOUNDS, the solver options the settings ask for, and ENDATA.
void CGlobalNexfWriter::WriteClosingSections(WriteState& w)
{
    const CModelSettingValues& settings = m_model.m_settings;
    std::string& out = w.out;
    if (!w.sections["TEMPBOUNDS"].empty())
        out += "TEMPBOUNDS" + Line() + w.sections["TEMPBOUNDS"];
    if (settings.m_QLAV_IncludeInfeasibilityBreakers.GetValue() == 2)
        out += "XOPTION" + Line() + NexfEntryLine(" ", "MININFTR", "NONE", " ");
    else if (settings.m_VENK_Solver.GetValue() == 1 && settings.m_AddSlackVariablesOn.GetValue() == 0)
        out += "XOPTION" + Line() + NexfEntryLine(" ", "INEQMODE", "NONE", " ");
    out += "ENDATA" + Line();
}

BOOL CGlobalNexfWriter::Write(const CString& mpsPath, const std::vector<CString>& localNexfPaths,
                              const CTrxList& byReceivingPool, const CString& nexfPath, const CString& firstLocalCode,
                              bool fastCase, CString& error)
{
    Sections sections;
    if (!ReadLocalSections(localNexfPaths, sections, error))
        return FALSE;
    LocalNames local = formats::CollectLocalNexfNames(sections["XLINEAR"]);

    CTimingTrace converting("Convert global MPS");
    SetStatusBarTextFromResource(61962);
    CMpsFile matrix;
    if (!ReadGlobalMatrix(mpsPath, m_bDiscrete, matrix, error))
        return FALSE;
    WriteState w(sections, local, matrix, m_model.m_nonlinearVars);
    AddRowsTableRows(w);
    AddRowsOfNoLocalModel(w);
    WriteHead(w, mpsPath);
    SetStatusBarTextFromResource(61963);
    WriteLeadingGlobalColumns(w);
    WriteLaterGlobalColumns(w);
    WriteGlobalRowsOverPlants(w);
    KeepGlobalRhsAndRanges(w, fastCase);

    CTimingTrace writing("Write global NEXF");
    SetStatusBarTextFromResource(61960);
    WriteLinearSections(w, byReceivingPool);
    WriteStartValues(w, mpsPath, firstLocalCode);
    WriteClosingSections(w);
    return formats::WriteWholeFile(nexfPath, w.out, error) ? TRUE : FALSE;
}
