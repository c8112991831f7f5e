/*
 * Turns the matrix records of a CNLPFile into the linear rows and columns of a nonlinear model,
 * and reads the model tables that the export draws on. The rows and columns step goes through
 * m_Rows and m_Cols in file order, hands column entries over to rows, and adds the names to lists
 * kept by the session's open model, with a local model's suffix where one is set. Additive blend
 * rows go into m_Rows, so they reach the linear rows only if added before that step. The table
 * readers fill members that later lookups search, such as the period pools behind FindBlnXxxValue;
 * the PCALC reader needs m_pools to be filled and sorted already.
 */
#include "nonlinear/generation/NLPExport.h"
#include "nonlinear/generation/PoolTempMatrix.h"

#include "appcore/AppSession.h"
#include "formats/ModelType.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/QLAV_Vars.h"
#include "platform/os/Path.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "platform/os/NoFollowFile.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdarg>
#include <vector>

namespace
{

// Searching backwards from position 0 can match only at the start, so the rest of the name is
// never scanned. A name shorter than the prefix gives false.
bool StartsWith(const std::string& name, const char* prefix)
{
    return name.rfind(prefix, 0) == 0;
}

// The halving search relies on m_Bounds being in CMpsBound order. It yields the place where the
// bound would stand, hence the second comparison before deleting; a column without a bound of this
// type is left as it is.
void DeleteBound(CNLPFile& file, const CString& column, int type)
{
    const int i = file.m_Bounds.LowerBound(CMpsBound(column, 0, type, 0));
    if (i < file.m_Bounds.GetSize() && CMpsBound::Compare(*file.m_Bounds[i], CMpsBound(column, 0, type, 0)) == 0)
        file.m_Bounds.DeleteAt(i);
}

// Needs a list sorted by row name. One record at most goes per call, and a missing name changes
// nothing.
void DeleteRowValue(CRecordArray<CMpsRowVal>& list, const CString& row)
{
    const int i = list.LowerBound(CMpsRowVal(row));
    if (i < list.GetSize() && list[i]->m_strName == row)
        list.DeleteAt(i);
}

void RemoveFromList(CStringList& list, const CString& name)
{
    for (POSITION pos = list.GetHeadPosition(); pos;)
    {
        // GetNext moves pos on to the following node, so the node being tested has to be
        // remembered first for RemoveAt. Only the first match is removed.
        const POSITION at = pos;
        if (list.GetNext(pos) == name)
        {
            list.RemoveAt(at);
            return;
        }
    }
}

} // namespace

// ---- Object, log and helpers ----------------------------------------------

CNLPExport::CNLPExport(CQuorModelFile* model) : CRecursion(model)
{
    // These five arrays merely refer to records held elsewhere. With ownership left on, a record
    // would be deleted here as well as by its real holder.
    m_SiRows.m_bOwnsElements = false;
    m_CsExcludedCols.m_bOwnsElements = false;
    m_DeferredCols.m_bOwnsElements = false;
    m_DeferredRows.m_bOwnsElements = false;
    m_DeferredRhs.m_bOwnsElements = false;
}

CNLPExport::~CNLPExport() = default;

// With an empty path no file is opened, and the call operator returns at once when m_file is null.
// Callers can therefore log without first asking whether logging is on.
CNLPExport::Log::Log(const CString& path)
{
    if (!path.IsEmpty())
        m_file = OpenFileNoFollow(PathToUtf8(path).c_str(), true);
}

CNLPExport::Log::~Log()
{
    if (m_file != nullptr)
        std::fclose(m_file);
}

void CNLPExport::Log::operator()(const char* format, ...) const
{
    if (m_file == nullptr)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(m_file, format, args);
    va_end(args);
}

const CModelSettingValues& CNLPExport::Settings() const
{
    // Stands in when the export has no model; being static, it stays valid for as long as a caller
    // holds the reference.
    static const CModelSettingValues defaults;
    return m_model != nullptr ? m_model->m_settings : defaults;
}

CQLAV_Vars& CNLPExport::LocalLists() const
{
    // One instance shared by all exports without a model, so names added through one of them are
    // still there for the next.
    static CQLAV_Vars detached;
    return m_model != nullptr ? m_model->m_nonlinearVars : detached;
}

CQLAV_Vars& CNLPExport::OpenLists() const
{
    // The session's model, not m_model, comes first: while a local model is being exported, its
    // names gather in the lists of the model that is open. Without an open model the export's own
    // lists serve.
    CQuorModelFile* openModel = AppSession().Model();
    return openModel ? openModel->m_nonlinearVars : LocalLists();
}

void CNLPExport::AddNamedValue(CQlavOwningArray<CSiInputValue>& list, const CString& name, double value)
{
    auto record = std::make_unique<CSiInputValue>();
    record->m_strName = name;
    record->m_dValue = value;
    list.Add(record.release());
}

void CNLPExport::SortNamedValues(CQlavOwningArray<CSiInputValue>& list)
{
    CSiInputValue** b = list.GetData();
    // Only the pointers move. Records of equal name keep the order in which they were added.
    std::stable_sort(b, b + list.GetSize(),
                     [](const CSiInputValue* x, const CSiInputValue* y)
                     { return CompareMatrixNames(x->m_strName, y->m_strName) < 0; });
}

// Forms the name under which a row or column is listed for the whole model. With local model "A",
// "UBALKWH" becomes "UBALKWHA", and in a periodic global model "Epentrg" becomes "Epentrg_A". The
// objective names OBJFN and MINOBJ are common to the local models and take no suffix, nor does an
// empty name.
CString CNLPExport::GetGlobalName(const CString& name) const
{
    CString result = name;
    if (m_nModelType == MODELTYPE_GLOBAL_PERIODIC && name == "Epentrg")
        result += "_";
    if (!result.IsEmpty() && result != "OBJFN" && result != "MINOBJ")
        result += m_strLocalModel;
    return result;
}

// Replaces a value within 0.1 percent of vtw, or of its negative, by exactly that number. With vtw
// 0.5, the value 0.5004 has ratio 1.0008 and returns 0.5, while 0.501 has ratio 1.002 and stays.
// The early return for a zero vtw avoids the division.
double CNLPExport::SnapToVtw(double value, double vtw)
{
    if (vtw == 0)
        return value;
    const double r = value / vtw;
    if (r > 0.999 && r < 1.001)
        return vtw;
    if (r > -1.001 && r < -0.999)
        return -vtw;
    return value;
}

BOOL CNLPExport::NearlyEqual(double a, double b)
{
    // The 1 in the divisor makes the test absolute near zero and relative for large numbers: 1000
    // and 1000.0005 give about 5e-7 and count as equal. It also keeps two zeros from dividing by
    // zero.
    return std::fabs(b - a) / (1 + std::max(std::fabs(a), std::fabs(b))) < 1e-6;
}

// Moves one end of a range outward by a share of its size, without letting it reach or cross zero.
// For a lower end of 10, tolerance 0.05 gives 9.5; tolerance 1 would give 0, so the 1 percent step
// is used instead and the result is 9.9. A zero end stays zero.
double CNLPExport::WidenRangeEnd(double value, double tolerance, bool lower)
{
    if (value == 0)
        return 0;
    const double step = tolerance * std::fabs(value);
    const double moved = lower ? value - step : value + step;
    if (moved == 0 || (moved < 0) != (value < 0))
        return lower ? value - 0.01 * std::fabs(value) : value + 0.01 * std::fabs(value);
    return moved;
}

CNLPCol* CNLPExport::FindNlpCol(const CNLPFile& file, const std::string& name)
{
    // Searches by halves, so m_NlpCols must be sorted by the time this is called.
    return file.m_NlpCols.BinarySearch(CNLPCol(CString(name.c_str())));
}

void CNLPExport::AddProductColumnPrefix(const CString& column)
{
    const std::string prefix = column.str().substr(0, 7);
    // The set decides whether the prefix is new and the list keeps the order of arrival, so the
    // two have to be changed together. A name under seven characters is used whole.
    if (m_productPrefixIndex.insert(prefix).second)
        m_ProductColumnPrefixes.AddTail(CString(prefix.c_str()));
}

// ---- Linear rows and columns -----------------------------------------------

void CNLPExport::BuildLinearRowsAndColumns(CNLPFile& file)
{
    const bool local = !m_strLocalModel.IsEmpty();
    CQLAV_Vars& lists = OpenLists();
    const CQuorModelFile* openModel = AppSession().Model();
    // 1e30 marks an objective limit that is not set; it also applies when no model is open.
    const double minObj = openModel ? openModel->m_settings.m_MINOBJ.GetValue() : 1e30;
    std::unordered_set<std::string> utilityColumns; // PURC/SELL columns of utility balances

    // Rows in the order of the file.
    std::vector<const CMpsRow*> rows;
    for (int i = 0; i < file.m_Rows.GetSize(); ++i)
        rows.push_back(file.m_Rows[i]);
    // Position in the array need not be file order, so m_nIndex restores it. The vector points at
    // the file's own records, which must not be added or removed while it is in use.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CMpsRow* a, const CMpsRow* b) { return a->m_nIndex < b->m_nIndex; });
    // MINOBJ and OBJFN keep the same name in each local model, so they would be listed once per
    // model. Starting from the names already in the list lets them in just once.
    std::unordered_set<std::string> listedObjectiveRows;
    for (POSITION pos = lists.NexfRowNames().GetHeadPosition(); pos;)
        listedObjectiveRows.insert(lists.NexfRowNames().GetNext(pos).str());
    for (const CMpsRow* row : rows)
    {
        const std::string name = row->m_strName.str();
        char type = row->m_cType;
        if (local)
        {
            // Such a row stays in a local model but loses its right-hand side and range.
            if (StartsWith(name, "CCAP") || StartsWith(name, "XPSPAN"))
            {
                DeleteRowValue(file.m_Rhs, row->m_strName);
                DeleteRowValue(file.m_Ranges, row->m_strName);
            }
            else if (StartsWith(name, "ABUY") || StartsWith(name, "ASEL"))
                continue;
            else if (StartsWith(name, "UBAL"))
            {
                // Notes the purchase and sale columns belonging to this balance: "UBALKWH" yields
                // "PURCKWH" and "SELLKWH". The column loop below keeps these, which is why the
                // rows have to be gone through first.
                utilityColumns.insert("PURC" + name.substr(4));
                utilityColumns.insert("SELL" + name.substr(4));
            }
            // With an objective limit set, the row becomes a greater-or-equal constraint in the
            // local model.
            if (StartsWith(name, "MINOBJ") && minObj != 1e30)
                type = 'G';
        }
        file.m_NlpRows.Add(new CNLPRow(row->m_strName, type));
        const CString global = GetGlobalName(row->m_strName);
        if (local && (StartsWith(name, "MINOBJ") || StartsWith(name, "OBJFN")))
        {
            if (listedObjectiveRows.insert(name).second)
                lists.NexfRowNames().AddTail(global);
        }
        else
            lists.NexfRowNames().AddTail(global);
    }
    // Must come before the column loop, which finds its rows here by binary search.
    file.m_NlpRows.Sort();

    const double penalty = Settings().m_RPENALTY.GetValue();
    std::vector<const CMpsCol*> cols;
    for (int i = 0; i < file.m_Cols.GetSize(); ++i)
        cols.push_back(file.m_Cols[i]);
    std::stable_sort(cols.begin(), cols.end(),
                     [](const CMpsCol* a, const CMpsCol* b) { return a->m_nIndex < b->m_nIndex; });
    for (const CMpsCol* col : cols)
    {
        const std::string name = col->m_strName.str();
        if (local)
        {
            // In a local model a column's bounds are removed from m_Bounds whether or not the
            // column itself is kept.
            for (int type : {MPSBOUND_LO, MPSBOUND_UP, MPSBOUND_FR, MPSBOUND_FX})
                DeleteBound(file, col->m_strName, type);
            if (StartsWith(name, "ABUY") || StartsWith(name, "ASEL"))
                continue;
            // A purchase or sale column survives only if it is tied to a utility balance, either
            // by its name or by an entry in a UBAL row. Otherwise its name is noted in
            // m_DroppedColumns and it gets no linear entries.
            if ((StartsWith(name, "PURC") || StartsWith(name, "SELL")) && utilityColumns.count(name) == 0)
            {
                bool inUtility = false;
                for (int k = 0; k < col->m_Values.GetSize() && !inUtility; ++k)
                    inUtility = StartsWith(col->m_Values[k]->m_strName.str(), "UBAL");
                if (!inUtility)
                {
                    m_DroppedColumns.AddTail(col->m_strName);
                    continue;
                }
            }
        }
        // The part of the name at 5 is looked up as a pool and the part at 2 as one of its
        // qualities; the column is left out only if that pair is known.
        std::string pool = NamePart(name, 5, 3);
        if (!name.empty() && name[0] == 'R' && FindPoolQuality(pool, NamePart(name, 2, 3)))
        {
            // The quality variable stands for the recursion's error column.
            for (int type : {MPSBOUND_LO, MPSBOUND_UP, MPSBOUND_FR})
                DeleteBound(file, col->m_strName, type);
            continue;
        }
        bool copied = false;
        for (int k = 0; k < col->m_Values.GetSize(); ++k)
        {
            const CMpsRowVal* value = col->m_Values[k];
            const std::string row = value->m_strName.str();
            // With a penalty in force, the entries of U and V columns in Epenrow rows, or in the R
            // row with the same quality and pool part, are not copied. The skip covers the single
            // entry; the column's other entries still go through.
            if (penalty != 0 && (name[0] == 'U' || name[0] == 'V') &&
                (StartsWith(row, "Epenrow") || (row[0] == 'R' && NamePart(row, 2, 6) == NamePart(name, 2, 6))))
            {
                for (int type : {MPSBOUND_LO, MPSBOUND_UP, MPSBOUND_FR})
                    DeleteBound(file, col->m_strName, type);
                continue;
            }
            CNLPRow* target = file.m_NlpRows.BinarySearch(CNLPRow(value->m_strName));
            if (target == nullptr)
                continue;
            // The matrix arrives by column and is wanted by row, so each entry is stored under its
            // row with the column's name.
            target->m_Values.Add(new CNLPColVal(col->m_strName, value->m_dValue));
            copied = true;
        }
        // Under a penalty, a column that ended with no copied entry is not listed at all. Without
        // one, even a column with no entries is kept.
        if (penalty == 0 || copied)
        {
            file.m_AuxCols.Add(new CNLPCol(col->m_strName, 1e30, true));
            lists.NexfColumnNames().AddTail(GetGlobalName(col->m_strName));
        }
    }
    if (local)
    {
        // Only now is it known which CCAP rows received entries. The empty ones lose their name in
        // the list but remain in m_NlpRows.
        for (int i = 0; i < file.m_Rows.GetSize(); ++i)
        {
            const CString& name = file.m_Rows[i]->m_strName;
            if (!StartsWith(name.str(), "CCAP"))
                continue;
            const CNLPRow* row = file.m_NlpRows.BinarySearch(CNLPRow(name));
            if (row == nullptr || row->m_Values.GetSize() == 0)
                RemoveFromList(lists.NexfRowNames(), GetGlobalName(name));
        }
    }
    file.m_AuxCols.Sort();
}

// ---- Property calculations ------------------------------------------------

BOOL CNLPExport::ReadPcalcTables()
{
    // Collects the calculated pools with their source, factor and offset per quality. FALSE means
    // that PCALC gave no usable entry, including when it could not be read; PCALCB is optional and
    // does not affect the result.
    Log log(m_strLogFile);
    m_pcalcPools.clear();
    m_pcalcPresent = FALSE;
    CTableFilTable pcalc;
    if (!ReadTable("PCALC", pcalc, TRUE))
    {
        log(" Error reading PCALC table\n\n");
        return FALSE;
    }
    if (pcalc.GetRowCount() == 0 || pcalc.GetColumnCount() == 0)
    {
        log(" No PCALC table\n\n");
        return FALSE;
    }
    for (int r = 0; r < pcalc.GetRowCount(); ++r)
    {
        const std::string row = pcalc.m_arrRowNames[r].str();
        // A row name joins two three-character pool names: "ABCXYZ" says that ABC is calculated
        // from XYZ.
        if (row.size() != 6)
        {
            log(" -> Expecting 6 characters, skipped %s\n", row.c_str());
            continue;
        }
        const std::string calculated = row.substr(0, 3);
        const std::string source = row.substr(3);
        const CPool* sourcePool = FindSorted(m_pools, source);
        if (sourcePool == nullptr)
            continue;
        for (int c = 0; c < pcalc.GetColumnCount(); ++c)
        {
            float v = 0;
            const std::string quality = pcalc.m_arrColumnNames[c].str();
            if (!TableCell(pcalc, r, c, v) || sourcePool->Find(quality) == nullptr)
                continue;
            // The list is sorted only after the loop, so it is searched from end to end here. The
            // iterator is taken anew after push_back, which may move the elements.
            auto it = std::find_if(m_pcalcPools.begin(), m_pcalcPools.end(),
                                   [&](const CPool& p) { return p.name == calculated; });
            if (it == m_pcalcPools.end())
            {
                m_pcalcPools.push_back({calculated, {}});
                it = m_pcalcPools.end() - 1;
            }
            it->qualities.push_back({quality, source, v, 0});
            // SPv is entered as the reciprocal of the SPG factor: 0.8 for SPG gives 1.25 for SPv.
            // This happens only off the volume basis, with automatic volume weighting on and a
            // source pool that carries SPv.
            if (!m_volumeBasis && m_bAutoVolumeWeight && quality == "SPG" && sourcePool->Find("SPv") != nullptr)
                it->qualities.push_back({"SPv", source, static_cast<double>(1.0f / v), 0});
        }
    }
    if (m_pcalcPools.empty())
    {
        log(" No PCALC table\n");
        return FALSE;
    }
    for (CPool& p : m_pcalcPools)
        p.SortQualities();
    SortPools(m_pcalcPools);
    m_pcalcPresent = TRUE;

    CTableFilTable pcalcb;
    if (!ReadTable("PCALCB", pcalcb, TRUE))
        log(" Error reading PCALCB table\n");
    else if (pcalcb.GetRowCount() == 0 || pcalcb.GetColumnCount() == 0)
        log(" No PCALCB table\n");
    else
    {
        for (int r = 0; r < pcalcb.GetRowCount(); ++r)
        {
            const std::string row = pcalcb.m_arrRowNames[r].str();
            if (row.size() != 6)
            {
                log(" -> Expecting 6 characters, skipped %s\n", row.c_str());
                continue;
            }
            auto it = std::find_if(m_pcalcPools.begin(), m_pcalcPools.end(),
                                   [&](const CPool& p) { return p.name == row.substr(0, 3); });
            if (it == m_pcalcPools.end())
                continue;
            for (int c = 0; c < pcalcb.GetColumnCount(); ++c)
            {
                float v = 0;
                if (!TableCell(pcalcb, r, c, v))
                    continue;
                // An offset needs a factor entry to attach to: quality and source pool must both
                // match, q.text being the source stored above. Entries without a PCALC cell keep
                // offset 0.
                for (CPoolQuality& q : it->qualities)
                    if (q.name == pcalcb.m_arrColumnNames[c].str() && q.text == row.substr(3))
                        q.offset = v;
            }
        }
    }
    log(" Done getting PCALCed Streams ...\n\n");
    return TRUE;
}

// ---- Derived-property selection ----------------------------------------------

BOOL CNLPExport::ReadXBounds()
{
    // The default flag starts afresh, while names are appended to the include and exclude lists.
    // TRUE means that at least one row carried a mark; what counts is that the cell is not null,
    // whatever it holds.
    m_bXboundsExcludeAll = false;
    if (m_model == nullptr)
        return FALSE;
    CTableSourceListOf<CQuorModelFile> sources(*m_model);
    CQuorIoTable table("XBOUNDS", &sources, nullptr);
    if (table.GetReadStatus() != 0 || table.GetRowCount() == 0)
        return FALSE;
    const int include = table.FindColumn("INCLUDE");
    const int exclude = table.FindColumn("EXCLUDE");
    if (include < 0 && exclude < 0)
        return FALSE;
    BOOL result = FALSE;
    for (int r = 0; r < table.GetRowCount(); ++r)
    {
        CString key;
        table.GetKeyText(key, r, 0);
        key.TrimRight();
        const bool excluded = exclude >= 0 && !table.IsNull(r, exclude);
        const bool included = include >= 0 && !table.IsNull(r, include);
        if (key == "DEFAULT")
        {
            if (excluded)
                m_bXboundsExcludeAll = true;
            if (included)
                m_bXboundsExcludeAll = false; // INCLUDE wins
        }
        else
        {
            // Unlike the DEFAULT row, a key marked in both columns goes into both lists.
            if (excluded)
                m_XboundsExclude.AddTail(key);
            if (included)
                m_XboundsInclude.AddTail(key);
        }
        result = result || excluded || included;
    }
    return result;
}

int CNLPExport::ModelTable::FindColumn(const std::string& name) const
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == name)
            return static_cast<int>(i);
    return -1;
}

BOOL CNLPExport::ReadModelTable(const CString& name, ModelTable& table) const
{
    table = ModelTable();
    // A reader that has been set replaces the model's tables entirely, and its result is passed on
    // unchanged. The table is emptied first, so nothing from an earlier read remains.
    if (m_readModelTable)
        return m_readModelTable(name, table);
    if (m_model == nullptr)
        return FALSE;
    CTableSourceListOf<CQuorModelFile> sources(*m_model);
    CQuorIoTable io(name, &sources, nullptr);
    if (io.GetReadStatus() != 0)
        return FALSE;
    auto trimmed = [](CString text)
    {
        text.TrimLeft();
        text.TrimRight();
        return text.str();
    };
    // The text column is kept out of the data columns and comes back through texts, so an index
    // into columns is not the column's number in the source table.
    std::vector<int> data;
    for (int c = 0; c < io.GetColumnCount(); ++c)
        if (c != io.GetTextColumn())
        {
            data.push_back(c);
            table.columns.push_back(trimmed(io.GetColumnNameText(c)));
        }
    for (int r = 0; r < io.GetRowCount(); ++r)
    {
        CString key;
        io.GetKeyText(key, r, 0);
        key.TrimRight();
        table.rows.push_back(key.str());
        table.texts.push_back(io.GetRowText(r).str());
        for (int c : data)
        {
            const int type = io.GetCellSqlType(r, c);
            const bool number = type != IOSQL_CHAR && type != IOSQL_VARCHAR && type != IOSQL_LONGVARCHAR &&
                                type != IOSQL_DATE && type != IOSQL_TIME && type != IOSQL_TIMESTAMP;
            // Values lie row after row: with 3 data columns, row 2 and column 1 (from 0) is at 2 *
            // 3 + 1 = 7. Null, text and date cells are stored as 1e30 so that the positions still
            // hold.
            table.values.push_back(!io.IsNull(r, c) && number ? io.GetDouble(r, c) : 1e30);
        }
    }
    return TRUE;
}

BOOL CNLPExport::ReadBlnXxxTables()
{
    if (!m_volumeBasis)
    {
        // Kept in name order: the list is searched by halves.
        if (m_weightSpecQualities.empty())
            LoadWeightSpecQualities();
        const CPoolQuality spv{"SPv", "", 0, 0};
        m_weightSpecQualities.insert(std::upper_bound(m_weightSpecQualities.begin(), m_weightSpecQualities.end(), spv,
                                                      [](const CPoolQuality& a, const CPoolQuality& b)
                                                      { return a.name < b.name; }),
                                     spv);
    }
    // A table per period, "BLNXXX" + the period name. The engine's cache of a
    // periodic model holds one BLNXXX whose rows are the stream and the
    // period name: it serves a period without a table of its own.
    for (const std::string& name : m_periodNames)
    {
        CTableFilTable table;
        bool combined = false;
        if (!ReadTable(("BLNXXX" + name).c_str(), table, name.empty() ? TRUE : FALSE))
        {
            // A failed read is final for the unnamed period, since BLNXXX was already the table
            // tried. A named period fails only when the shared table cannot be read either.
            if (name.empty() || !ReadTable("BLNXXX", table, TRUE))
                return FALSE;
            combined = true;
        }
        // An empty table is no error, but the period gets no record, and lookups for it return
        // FALSE.
        if (table.GetRowCount() == 0 || table.GetColumnCount() == 0)
            continue;
        BlnXxxPeriod period;
        period.period = name;
        for (int r = 0; r < table.GetRowCount(); ++r)
        {
            std::string pool = table.m_arrRowNames[r].str();
            if (combined)
            {
                // For period "1" the shared table's row "ABC1" is cut to pool "ABC", while "ABC2"
                // belongs to another period and is passed over.
                if (pool.size() != 3 + name.size() || pool.compare(3, std::string::npos, name) != 0)
                    continue;
                pool.resize(3);
            }
            if (pool.size() != 3)
                continue;
            auto& qualities = period.pools[pool];
            for (int c = 0; c < table.GetColumnCount(); ++c)
            {
                const std::string quality = table.m_arrColumnNames[c].str();
                // emplace keeps the value already there, so if a pool or quality is repeated, the
                // first cell counts.
                if (quality.size() == 3 && table.HasCellAt(r, c))
                    qualities.emplace(quality, table.CellAt(r, c));
            }
        }
        m_BlnXxx.push_back(std::move(period));
    }
    return TRUE;
}

BOOL CNLPExport::FindBlnXxxValue(const std::string& pool, const std::string& quality, const std::string& period,
                                 float& value) const
{
    // Set before the search, so a caller that ignores a FALSE result works with a factor of 1.
    value = 1.0f;
    for (const BlnXxxPeriod& p : m_BlnXxx)
    {
        if (p.period != period)
            continue;
        const auto found = p.pools.find(pool);
        if (found == p.pools.end())
            return FALSE;
        const auto q = found->second.find(quality);
        if (q == found->second.end())
            return FALSE;
        value = q->second;
        return TRUE;
    }
    return FALSE;
}

BOOL CNLPExport::AddAdditiveBlendRows(CNLPFile& file)
{
    // Adds one equality row "RVBL" + product for products that have a BLNSPEC cell under an empty
    // additive pool. A model without additives is left alone and counts as success; FALSE means
    // that BLNSPEC or BLENDS could not be read.
    if (!m_additive)
        return TRUE;
    CTableFilTable blnspec, blends;
    if (!ReadTable("BLNSPEC", blnspec, TRUE) || !ReadTable("BLENDS", blends, TRUE))
        return FALSE;
    // Holds existing and newly added names, so a product reached through several additive pools
    // still gets a single row.
    std::unordered_set<std::string> rows;
    for (int i = 0; i < file.m_Rows.GetSize(); ++i)
        rows.insert(file.m_Rows[i]->m_strName.str());
    std::unordered_set<std::string> products;
    for (int r = 0; r < blends.GetRowCount(); ++r)
        products.insert(blends.m_arrRowNames[r].str());
    for (int r = 0; r < blnspec.GetRowCount(); ++r)
    {
        const std::string name = blnspec.m_arrRowNames[r].str();
        // The row name is "X" followed by the pool: "XABC" counts only if "ABC" is among
        // m_emptyAdditivePools.
        if (name.size() != 4 || name[0] != 'X' ||
            std::find(m_emptyAdditivePools.begin(), m_emptyAdditivePools.end(), name.substr(1)) ==
                m_emptyAdditivePools.end())
            continue;
        for (int c = 0; c < blnspec.GetColumnCount(); ++c)
        {
            const std::string product = blnspec.m_arrColumnNames[c].str();
            if (!blnspec.HasCellAt(r, c) || products.count(product) == 0)
                continue;
            const std::string row = "RVBL" + product;
            // The current row count serves as the file index: with 40 rows present, the new one
            // gets 40 and the next 41.
            if (rows.insert(row).second)
                file.m_Rows.Add(new CMpsRow(CString(row.c_str()), 'E', file.m_Rows.GetSize()));
        }
    }
    // The new rows were appended at the end, so the order that searches by name rely on has to be
    // restored.
    file.m_Rows.Sort();
    return TRUE;
}
