/*
 * Moves pool quality guesses between the PGUESS table and the solver's variables, in both
 * directions. Before a solve, table values replace those of variables resting at a bound; after
 * it, the solution is written to one or more workbooks in the same table layout. Both directions
 * split a variable's name into pool, quality and period, with the pool choosing the column and the
 * quality, with or without the period, the row. The export first collects the entries and fixes
 * the pool columns, and only then writes, because the number of workbooks depends on the last
 * column.
 */
#include "results/builders/Pguess.h"

#include "formats/TableFilTable.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "platform/afx/OleDateTime.h"
#include "results/ResultsContext.h"
#include "tables/excel/SharedExcel.h"
#include "tables/excel/WksWriter.h"
#include "tables/worksheet/WksFile.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
// Stands for "no cell found": the look-ups start from this value and compare with it exactly, so
// it must stay a number that no table would hold.
constexpr double kNoGuess = -1234567;
constexpr double kKeepGuess = 999;

CString Trimmed(const CString& s)
{
    CString t = s;
    t.TrimRight();
    return t;
}

// The name of workbook i (from 1): the path itself, then the digit i - 1
// (2 to 10) or a letter (a for 11) before the extension's dot.
CString WorkbookPath(const CString& path, int i)
{
    if (i == 1)
        return path;
    const int dot = path.ReverseFind('.');
    // A dot before the last slash belongs to a folder name, so the mark then goes at the end:
    // "a.b/pg" becomes "a.b/pg1", while "pg.xlsx" becomes "pg1.xlsx".
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    const CString mark = i <= 10 ? CString(static_cast<char>('0' + i - 1)) : CString(static_cast<char>('a' + i - 11));
    if (dot < 0 || dot < slash)
        return path + mark;
    return path.Left(dot) + mark + path.Mid(dot);
}
} // namespace

// The first character is ignored. "PABCSPG1" gives ABC, SPG and 1; with long names "PABCDEFSPG1"
// gives ABCDEF, SPG and 1. A name of 9 characters or fewer is split the short way even with
// bLongNames, and a name that ends after the quality leaves the period empty.
void SplitPguessName(const CString& strName, bool bLongNames, CString& strPool, CString& strQuality, CString& strPeriod)
{
    if (bLongNames && strName.GetLength() > 9)
    {
        strPool = strName.Mid(1, 6);
        strQuality = strName.Mid(7, 3);
        strPeriod = strName.Mid(10, 1);
    }
    else
    {
        strPool = strName.Mid(1, 3);
        strQuality = strName.Mid(4, 3);
        strPeriod = strName.Mid(7, 1);
    }
}

BOOL ApplyPguessInitialValues(std::vector<CPguessVariable>& variables, const CTableFilTable& pguess,
                              const CQuorModelFile& model, const CStringList& pguessNames,
                              const std::vector<CPguessNameIndex>& nameIndex, const double* pLower,
                              const double* pUpper, BOOL bLongNames)
{
    const bool periodic = model.IsPeriodic();
    for (CPguessVariable& variable : variables)
    {
        // This trims the caller's variable itself, as the list of names and the index are searched
        // with the trimmed name.
        variable.m_strName.TrimRight();
        if (!pguessNames.Find(variable.m_strName))
            continue;
        CString pool, quality, period;
        SplitPguessName(variable.m_strName, bLongNames != FALSE, pool, quality, period);
        double m = kNoGuess;
        const int column = pguess.FindColumn(pool);
        pguess.FindCellAt(pguess.FindRow(quality), column, m);
        // The period row is read second, so its cell replaces the one from the plain quality row,
        // which serves as the fallback.
        if (periodic)
            pguess.FindCellAt(pguess.FindRow(quality + period), column, m);
        if (m == kNoGuess || m == kKeepGuess)
            continue;
        // The binary search needs nameIndex sorted by the same CString comparison; in an unsorted
        // index names would be missed without notice.
        const auto it = std::lower_bound(nameIndex.begin(), nameIndex.end(), variable.m_strName,
                                         [](const CPguessNameIndex& e, const CString& n) { return e.m_strName < n; });
        if (it == nameIndex.end() || it->m_strName != variable.m_strName || it->m_nIndex <= 0 || !pLower || !pUpper)
            continue;
        const double lo = pLower[it->m_nIndex];
        if (lo == 1e30)
            continue;
        const double hi = pUpper[it->m_nIndex];
        // A variable whose bounds practically coincide is fixed and has no room for a guess.
        if (std::fabs(hi - lo) < 1e-6)
            continue;
        const double loInside = lo + 1e-6, hiInside = hi - 1e-6;
        const double x = variable.m_dValue;
        // With bounds 0 and 10 and a guess of 4, a variable at 0 starts from 4, while one at 3
        // stays there. A guess of 10 is not used, as it lies on the bound itself.
        if ((x <= loInside || x >= hiInside) && loInside < m && m < hiInside)
            variable.m_dValue = m;
    }
    return TRUE;
}

BOOL ExportPguessWorkbook(const CString& strPath, int nCapacity, const CString& strModelName,
                          const std::vector<CPguessVariable>& solution, CQuorModelFile& model,
                          const CStringList& pguessNames, CResultsContext& exportObject)
{
    const bool longNames = model.m_settings.m_UseVenkMGOn.GetValue() != 0;
    const bool periodic = model.IsPeriodic();
    // The period list must be refreshed before it is read, as its length sets the stride through
    // the solution.
    exportObject.RefreshPeriodsFromTableCache();
    const CQuorPeriodList& periods = exportObject.PeriodList();
    const int periodCount = periodic ? periods.m_periods.GetSize() : 0;
    CTableFilTable cached;
    exportObject.RunFolder().ReadFilTable("PGUESS", &model, cached, FALSE);
    // In a periodic model the solution must hold a variable's periods side by side: with 3 periods
    // the walk looks at entries 0, 3, 6, and only the first name of each group is examined.
    const std::size_t step = periodCount > 0 ? static_cast<std::size_t>(periodCount) : 1;

    // Qualities numbered in order of first appearance; pools at the cached
    // table's column of their name, unknown pools after every cached column.
    // One walk over the solution keeps each PGUESS variable with its quality
    // and pool for the workbooks.
    struct CGuessEntry
    {
        std::size_t index;
        int quality;
        CString pool;
        double firstValue;
    };
    std::vector<CGuessEntry> entries;
    std::map<CString, int> qualities, pools;
    std::vector<CString> qualityNames, unknownPools;
    int v = -1;
    for (std::size_t i = 0; i < solution.size(); i += step)
    {
        const CString name = Trimmed(solution[i].m_strName);
        if (!pguessNames.Find(name))
            continue;
        CString pool, quality, period;
        SplitPguessName(name, longNames, pool, quality, period);
        auto qi = qualities.find(quality);
        if (qi == qualities.end())
        {
            qi = qualities.emplace(quality, static_cast<int>(qualityNames.size())).first;
            qualityNames.push_back(quality);
        }
        if (!pools.count(pool) && std::find(unknownPools.begin(), unknownPools.end(), pool) == unknownPools.end())
        {
            const int column = cached.FindColumn(pool);
            if (column >= 0)
            {
                pools[pool] = column;
                v = std::max(v, column);
            }
            else
                unknownPools.push_back(pool);
        }
        // A capacity of zero or less means no limit. The check comes before any workbook is
        // created, so this failure leaves no files behind. Known and unknown pools are kept apart
        // until later, so the two sizes can be added.
        if (nCapacity > 0 && (static_cast<int>(qualityNames.size()) > nCapacity ||
                              static_cast<int>(pools.size() + unknownPools.size()) > nCapacity))
        {
            ShowWarning("The PGUESS table holds more qualities or pools than the export can collect.");
            return FALSE;
        }
        // The plain quality row keeps the guess already in the cached table of a periodic model;
        // without a usable one it takes the first period's solved value. The solved values of all
        // periods go to the rows below it.
        double first = solution[i].m_dValue;
        if (periodCount > 0)
        {
            double c = 0;
            if (cached.FindCellAt(cached.FindRow(quality), cached.FindColumn(pool), c) && c != kNoGuess &&
                c != kKeepGuess)
                first = c;
        }
        entries.push_back({i, qi->second, pool, first});
    }
    // Unknown pools start after the last cached column, whether or not the solution uses that
    // column. With 4 cached columns, two unknown pools get 4 and 5.
    v = std::max(v, cached.GetColumnCount() - 1);
    for (const CString& pool : unknownPools)
        pools[pool] = ++v;

    const bool xlsx = model.GetWorkbookExtension().CompareNoCase("Xlsx") == 0;
    // One less than the 16384 or 256 columns of a worksheet, as the first column holds the row
    // names.
    const int perBook = xlsx ? 16383 : 255;
    // In Excel a leading apostrophe marks an entry as text, so a name made of digits is not turned
    // into a number.
    const CString prefix = xlsx ? "'" : "";
    ReleaseWksFileCache();
    // True only if Excel was started here; an instance that was already shared is left open at the
    // end. Failures below leave the loop instead of returning, so that this clean-up is still
    // reached.
    const bool startedExcel = xlsx && GetSharedExcel() == nullptr && StartSharedExcelEx(FALSE, GetSkipAddinReload());
    // Enough workbooks for every pool column up to v.
    const int books = std::max(1, v / perBook + 1);
    const int n = static_cast<int>(qualityNames.size());
    BOOL ok = TRUE;
    for (int book = 1; book <= books && ok; ++book)
    {
        // Pool columns f .. l go to worksheet columns 1 .. l - f + 1.
        const int f = (book - 1) * perBook;
        const int l = std::min(v, book * perBook - 1);
        const CString path = WorkbookPath(strPath, book);
        WksWriter writer(xlsx ? WksWriter::WorkbookMode : WksWriter::FileMode);
        if (writer.WksWriterCreate(path) != 0)
        {
            ShowWarning("Unable to create table " + path +
                        "\n\nPlease make sure that this table is not open and that the destination directory is not "
                        "read only.");
            ok = FALSE;
            break;
        }
        // The extra column is for the row names: pools 255 to 300 need 46 + 1 = 47.
        const int columnCount = l - f + 2;
        std::vector<int> columns(static_cast<std::size_t>(columnCount)), widths(columns.size(), 12);
        for (int c = 0; c < columnCount; ++c)
            columns[static_cast<std::size_t>(c)] = c;
        writer.WksWriterWriteHeader(columns.data(), widths.data(), columnCount);
        CString title;
        title.Format("* TABLE PGUESS FOR MODEL %s  %s %s", strModelName.GetString(), "Solved pool qualities,",
                     "starting guesses for the next run");
        writer.WksWriterWriteText(0, 0, prefix + title, TRUE);
        const COleDateTime now = COleDateTime::GetCurrentTime();
        const CString when = now.GetStatus() == COleDateTime::valid ? now.Format("%c") : CString("Invalid DateTime");
        writer.WksWriterWriteText(1, 0, prefix + "* EXPORTED FROM VENK SOLUTION AT " + when, TRUE);
        writer.WksWriterWriteText(2, 0, prefix + "* ", TRUE);
        writer.WksWriterWriteText(3, 0, prefix + "* ", TRUE);
        writer.WksWriterWriteText(4, 0, prefix + "ROWNAMES", TRUE);
        for (const auto& [pool, c] : pools)
            if (c >= f && c <= l)
                writer.WksWriterWriteText(4, c - f + 1, prefix + pool, TRUE);
        // Cached pools missing from the solution keep their heading and place, but get no values.
        for (int k = 0; k < cached.GetColumnCount(); ++k)
            if (k >= f && k <= l && !pools.count(cached.m_arrColumnNames[k]))
                writer.WksWriterWriteText(4, k - f + 1, prefix + cached.m_arrColumnNames[k], TRUE);
        // Rows come in blocks of n qualities: one plain block, then one for each period. With 3
        // qualities, quality 1 is in row 6, its first period in row 9 and its second in row 12,
        // counted from 0. The numbers written below must use the same formula.
        for (int q = 0; q < n; ++q)
        {
            writer.WksWriterWriteText(q + 5, 0, prefix + qualityNames[static_cast<std::size_t>(q)], TRUE);
            for (int p = 0; p < periodCount; ++p)
                writer.WksWriterWriteText(
                    q + 5 + n * (p + 1), 0,
                    prefix + qualityNames[static_cast<std::size_t>(q)] + periods.m_periods[p]->name, TRUE);
        }
        // Zero and tiny values of either sign are written as 0.001, so -0.0004 also comes out
        // positive.
        auto clean = [](double x) { return std::fabs(x) < 0.001 ? 0.001 : x; };
        for (const CGuessEntry& e : entries)
        {
            const int c = pools.at(e.pool);
            if (c < f || c > l)
                continue;
            const int column = c - f + 1;
            writer.WksWriterWriteNumber(e.quality + 5, column, clean(e.firstValue), 4);
            // The second condition stops at the end of the solution when the last group has fewer
            // entries than there are periods.
            for (int p = 0; p < periodCount && e.index + static_cast<std::size_t>(p) < solution.size(); ++p)
                writer.WksWriterWriteNumber(e.quality + 5 + n * (p + 1), column,
                                            clean(solution[e.index + static_cast<std::size_t>(p)].m_dValue), 4);
        }
        // A failed close counts as a failed export and ends the loop; workbooks finished earlier
        // stay where they are.
        if (writer.WksWriterClose() != 0)
        {
            ShowWarning("Unable to create table " + path +
                        "\n\nPlease make sure that this table is not open and that the destination directory is not "
                        "read only.");
            ok = FALSE;
        }
    }
    if (startedExcel)
        CloseSharedExcel();
    return ok;
}
