// Quality variables of the recursed pools: made from the recursion rows
// (BuildColumns), bounded from POOLPROP and RECRANGE (BoundRecursedQualities)
// and joined by the PCALC-calculated qualities (AugmentRecursedQualities).
#include "nonlinear/generation/NLPExport.h"

#include "model/QuorModelFile.h"
#include "model/nonlinear/QLAV_Vars.h"
#include "model/nonlinear/UserDefinedEquation.h"
#include "model/nonlinear/UserEquationSection.h"
#include "nonlinear/scd/ScdBuilder.h"
#include "util/TimingTrace.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>

namespace
{

// The search may match at position 0 alone, so a prefix deeper inside the name does not count and
// the rest of the name is not scanned.
bool StartsWith(const std::string& name, const char* prefix)
{
    return name.rfind(prefix, 0) == 0;
}

// A range for the environmental and the cetane-like qualities that POOLPROP
// leaves without limits.
bool DefaultQualityRange(const std::string& q, double& lo, double& up)
{
    for (const char* name : {"VOC", "TOX", "NOX", "EXB", "EXT"})
        if (q == name)
        {
            lo = 0;
            up = 3000;
            return true;
        }
    // The comparison is case-sensitive, so the upper, lower and capitalised spellings are listed
    // one by one; "cNX" would match none of them.
    for (const char* name : {"CNX", "THC", "POT", "cnx", "thc", "pot", "Cnx", "Thc", "Pot"})
        if (q == name)
        {
            lo = -100;
            up = 100;
            return true;
        }
    // On false the two limits are left as they came in, so a caller that passed 1e30 for "missing"
    // still sees them as missing.
    return false;
}

// An equation whose name begins with "R" defines the quality variable "Q" +
// the rest of its name; at the top level of the tree one that works on an
// existing row, inside a group one that makes its own.
void CollectGroupQualityVariables(const IUserEquationGroup& node, bool topLevel,
                                  const std::vector<std::string>& periods, std::unordered_set<std::string>& names)
{
    // A suppressed group ends the walk here, so the equations below it define no variables either.
    if (node.IsSuppressed(false))
        return;
    if (node.IsGroup())
    {
        const CUserEquationChildArray& children = static_cast<const CUserEquationGroup&>(node).GetChildren();
        for (int i = 0; i < children.GetSize(); ++i)
            CollectGroupQualityVariables(*children[i], false, periods, names);
        return;
    }
    const auto& equation = static_cast<const CUserDefinedEquation&>(node);
    const std::string name = equation.GetName().str();
    // One comparison covers both levels: at the top an equation with m_bIsNew set is passed over,
    // inside a group one without it is passed over.
    if (name.empty() || name[0] != 'R' || equation.m_bIsNew == topLevel)
        return;
    // A periodic equation "RSPGABC" with periods 1 and 2 gives "QSPGABC1" and "QSPGABC2". A
    // non-periodic one inserts "QSPGABC" on each turn, and the set keeps it once.
    for (const std::string& period : periods)
        names.insert("Q" + name.substr(1) + (equation.m_bIsPeriodic ? period : std::string()));
}

} // namespace

// Walks the block of rows that begin with "R", finds for each known pool quality the outflow
// column in the row, and makes the quality variable from the two names. Specific gravities go on
// to CheckSpgBalance and AddSpecificVolume, additive qualities to AddReciprocalRow. Columns are
// appended unsorted while the walk runs and sorted once at the end.
void CNLPExport::BuildColumns(CNLPFile& file)
{
    CTableFilTable pguess;
    ReadTable("PGUESS", pguess, TRUE);
    Log log(m_strLogFile);
    CQLAV_Vars& open = OpenLists();
    const CModelSettingValues& settings = Settings();
    const bool tighter = settings.m_UseTighterBoundsOnQualitiesOn.GetValue() != 0;
    const bool recordGo = settings.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() != 0 &&
                          settings.m_VENK_GO_UseGlobalOptimizationBounding.GetValue() == 0;
    const double smallest = settings.m_VENK_GO_SmallestAdditiveSusceptibility.GetValue();
    const double largest = settings.m_VENK_GO_LargestAdditiveSusceptibility.GetValue();
    const bool derived = settings.m_QLAV_ExcludeDerivedProperties.GetValue() == 1;

    // Takes over the column and hands it to the file. The quality name and its partner are
    // appended together, so the two lists stay equally long and an index means the same pair in
    // both; a caller that passes false for qualityList leaves both untouched.
    auto addVariable = [&](std::unique_ptr<CNLPCol> column, bool qualityList, const CString& partner)
    {
        const CString global = GetGlobalName(column->m_strName);
        open.NlpNewVariableNames().AddTail(global);
        if (qualityList)
        {
            open.QualityVariableNames().AddTail(global);
            open.QualityPartnerNames().AddTail(GetGlobalName(partner));
        }
        file.m_NlpCols.Add(column.release());
    };

    // The count is taken before the loop because the loop itself appends rows, among them
    // specific-volume rows that also begin with "R". Reading the size on each turn could bring
    // those new rows into the walk. Rows are held by pointer, so the reference to the current row
    // survives the growth of the array.
    const int rowCount = file.m_NlpRows.GetSize();
    bool seenR = false;
    for (int i = 0; i < rowCount; ++i)
    {
        CNLPRow& row = *file.m_NlpRows[i];
        const std::string name = row.m_strName.str();
        if (name.empty() || name[0] != 'R')
        {
            // The rows beginning with "R" must lie next to each other: the first other row after
            // them ends the walk, and an "R" row behind it would get no variable.
            if (seenR)
                break;
            continue;
        }
        seenR = true;
        // These balance rows carry no quality in their names; without the test "RBALABC" would be
        // read as quality "BAL" of pool "ABC".
        if (StartsWith(name, "RBAL") || StartsWith(name, "RVBL") || StartsWith(name, "RWBL"))
            continue;
        // Positions count from one: "RSPGABC1" gives quality "SPG" and pool "ABC".
        const std::string quality = NamePart(name, 2, 3);
        std::string pool = NamePart(name, 5, 3);
        if (!FindPoolQuality(pool, quality))
            continue;
        // The pool is read from the row name again, so the code below does not depend on what the
        // lookup left in the variable.
        pool = NamePart(name, 5, 3);

        // A specific gravity is checked against the pool's balance row: each
        // term needs its RBAL partner, and on a weight basis the other RSPG
        // rows of the first column must give the same ratio.
        bool skip = false;
        const CNLPRow* rbal = nullptr;
        if (quality == "SPG" && m_bAutoVolumeWeight)
            skip = !CheckSpgBalance(file, row, rbal, log);

        // The pool's outflow column: the qualifying term nearest the end of the row.
        bool made = false;
        CString madeName, outflow, estimated;
        std::string estimatedColumn;
        double guess = 0;
        for (int k = row.m_Values.GetSize() - 1; k >= 0 && !made; --k)
        {
            const CNLPColVal& term = *row.m_Values[k];
            const std::string column = term.m_strColumn.str();
            if (NamePart(column, 5, 3) != pool)
                continue;
            const double v = term.m_dValue;
            // The variable takes the pool and whatever follows it from the column, not from the
            // row: quality "SPG" with column "SBALABC1" gives "QSPGABC1".
            const CString q(("Q" + quality + column.substr(4)).c_str());
            if (column[0] == 'S' || StartsWith(column, "QWBL") || StartsWith(column, "QVBL"))
            {
                auto variable = std::make_unique<CNLPCol>(q, term.m_strColumn);
                variable->m_dInitial = v;
                // The outflow column is paired with its quality in m_CsCols. The one case left out
                // is a QVBL column in a row that is already free ('N').
                if (column[0] == 'S' || StartsWith(column, "QWBL") || row.m_cType != 'N')
                {
                    auto pair = std::make_unique<CNLPCol>(term.m_strColumn, q);
                    m_CsCols.Add(pair.release());
                }
                addVariable(std::move(variable), true, term.m_strColumn);
                made = true;
                estimated = q;
                estimatedColumn = column;
                madeName = q;
                outflow = term.m_strColumn;
                guess = v;
            }
            else if (StartsWith(column, "BVBL"))
            {
                std::string last;
                // An interaction quality gets a plain variable without a reciprocal. As madeName
                // stays empty here, it does not reach AddSpecificVolume either.
                if (IsInteractionTag(quality))
                {
                    auto variable = std::make_unique<CNLPCol>(q);
                    variable->m_dInitial = v;
                    addVariable(std::move(variable), true, term.m_strColumn);
                    made = true;
                    estimated = q;
                    estimatedColumn = column;
                }
                else if (GetPoolLastQualityName(quality, last))
                {
                    // An additive quality: its susceptibility Q and the reciprocal Qi, Q x Qi = 1.
                    auto variable = std::make_unique<CNLPCol>(q);
                    variable->m_dInitial = v;
                    const CString qi = q + "i";
                    // A zero coefficient has no reciprocal, so the start value becomes 1e30
                    // instead of a division by zero; a coefficient of 4 gives 0.25.
                    auto reciprocal = std::make_unique<CNLPCol>(qi, v != 0 ? 1.0 / v : 1e30, true);
                    if (tighter)
                    {
                        variable->m_dLower = smallest;
                        variable->m_dUpper = largest;
                        // Taking reciprocals swaps the ends of the range: susceptibilities from
                        // 0.5 to 20 give reciprocals from 0.05 to 2.
                        reciprocal->m_dLower = 1.0 / largest;
                        reciprocal->m_dUpper = 1.0 / smallest;
                    }
                    else
                    {
                        variable->m_dLower = 0;
                        // The 1e20 is also a marker. The later range passes test a reciprocal's
                        // upper bound for exactly this value and then use 1e7 as its new upper
                        // bound instead of dividing by the quality's lower limit. The reciprocal's
                        // lower bound is not assigned here, whereas the variable's lower bound of
                        // 0 is one those passes keep.
                        reciprocal->m_dUpper = 1e20;
                        if (recordGo)
                        {
                            // For the proof of global optimality the limits go into the named
                            // lists only; the bounds on the columns stay as wide as set above.
                            AddNamedValue(LocalLists().GoLowerBounds(), GetGlobalName(q), smallest);
                            AddNamedValue(LocalLists().GoUpperBounds(), GetGlobalName(q), largest);
                            AddNamedValue(LocalLists().GoLowerBounds(), GetGlobalName(qi), 1.0 / largest);
                            AddNamedValue(LocalLists().GoUpperBounds(), GetGlobalName(qi), 1.0 / smallest);
                        }
                    }
                    if (derived)
                        reciprocal->m_bDerivedProperty = true;
                    // m_NewCols gets a column object of its own with just the name, since the
                    // reciprocal itself is handed to the file below.
                    m_NewCols.Add(new CNLPCol(qi));
                    addVariable(std::move(variable), false, CString());
                    addVariable(std::move(reciprocal), false, CString());
                    // For q = "QVISABC" the row is "QaddVISABC" and states QVISABC x QVISABCi = 1.
                    AddReciprocalRow(file, "Qadd", q, qi);
                    made = true;
                    estimated = q;
                    estimatedColumn = column;
                }
                else
                    log(" -> Warning: Variable %s is NOT interaction\n", q.GetString());
            }
        }
        if (!made)
            log(" -> Warning: Variable %s is NOT defined\n", ("Q" + quality + pool).c_str());
        else
        {
            // Remembers which row and column the start value came from. If two rows lead to the
            // same variable, the later one replaces the entry.
            m_estimateSources[estimated.str()] = {name, estimatedColumn};
            // madeName is filled only by the branch for "S", QWBL and QVBL columns, so a specific
            // gravity found through another column gets no specific volume.
            if (quality == "SPG" && !madeName.IsEmpty())
                AddSpecificVolume(file, row, rbal, skip, madeName, outflow, guess, pguess, log);
        }
    }
    file.m_NlpCols.Sort();
    // AugmentRecursedQualities looks up temporary columns by binary search in this list, which
    // needs it sorted.
    m_DeferredCols.Sort();
    log("\n Done initializing Q Variables ...\n\n");
}

// Adds the equality row q x partner = 1 together with its right-hand side. Both returned pointers
// refer to objects the file now holds; the caller uses them to mark row and right-hand side as
// temporary, not to free them.
std::pair<CNLPRow*, CMpsRowVal*> CNLPExport::AddReciprocalRow(CNLPFile& file, const char* prefix, const CString& q,
                                                              const CString& partner)
{
    auto tie = std::make_unique<CNLPRow>(CString((prefix + q.str().substr(1)).c_str()), 'E');
    auto product = std::make_unique<CNLPColVal>(q, 1.0);
    // Naming the partner in m_strVar1 turns the linear term 1.0 x q into the product of the two
    // variables.
    product->m_strVar1 = partner;
    tie->m_Values.Add(product.release());
    auto* rhs = new CMpsRowVal(tie->m_strName, 1.0, file.m_Rhs.GetSize());
    file.m_Rhs.Add(rhs);
    // The right-hand sides are sorted at once because AddSpecificVolume searches them by binary
    // search. The rows are left unsorted: BuildColumns is walking them by index, and a sort would
    // move rows under it.
    file.m_Rhs.Sort();
    CNLPRow* added = tie.release();
    file.m_NlpRows.Add(added);
    return {added, rhs};
}

// Decides whether a specific-gravity row can be turned into a specific-volume row. The balance row
// is handed back through rbal even when the answer is FALSE, and is null if the pool has none, so
// a caller has to look at both results.
BOOL CNLPExport::CheckSpgBalance(CNLPFile& file, const CNLPRow& row, const CNLPRow*& rbal, const Log& log)
{
    const std::string name = row.m_strName.str();
    // Everything behind the first four characters is kept, so "RSPGABC1" is matched with
    // "RBALABC1".
    const CString balance(("RBAL" + name.substr(4)).c_str());
    rbal = nullptr;
    for (int i = 0; i < file.m_NlpRows.GetSize() && rbal == nullptr; ++i)
        if (file.m_NlpRows[i]->m_strName == balance)
            rbal = file.m_NlpRows[i];
    bool skip = rbal == nullptr;
    double ratio = 1.0;
    if (rbal != nullptr)
        for (int k = 0; k < row.m_Values.GetSize() && !skip; ++k)
        {
            const CNLPColVal& term = *row.m_Values[k];
            // Terms with a zero coefficient contribute nothing and need no partner in the balance
            // row.
            if (term.m_dValue == 0)
                continue;
            const CNLPColVal* partner = nullptr;
            for (int j = 0; j < rbal->m_Values.GetSize() && partner == nullptr; ++j)
                if (rbal->m_Values[j]->m_strColumn == term.m_strColumn)
                    partner = rbal->m_Values[j];
            // One nonzero term without a nonzero partner is enough to reject the row, as no ratio
            // of the two coefficients can be formed for it.
            if (partner == nullptr || partner->m_dValue == 0)
                skip = true;
            else
                ratio = term.m_dValue / partner->m_dValue;
        }
    // On a volume basis, or when the first column does not begin with "S", the partner test alone
    // decides and a mismatch is not logged. The test for an empty row comes before the access to
    // its first term.
    if (m_volumeBasis || row.m_Values.GetSize() == 0 || !StartsWith(row.m_Values[0]->m_strColumn.str(), "S"))
        return skip ? FALSE : TRUE;
    if (skip)
    {
        log(" -> WARNING: Skip Row %s since RBAL entries do not match RSPG\n", name.c_str());
        return FALSE;
    }
    // The first column's other specific-gravity rows must agree with this one.
    const CMpsCol* column = file.m_Cols.Find(CMpsCol(row.m_Values[0]->m_strColumn));
    // With no such column in the linear model there is nothing to compare against, so the row is
    // accepted.
    if (column == nullptr)
        return TRUE;
    const std::string own = rbal->m_strName.str().substr(4, 3);
    for (int k = 0; k < column->m_Values.GetSize(); ++k)
    {
        const CMpsRowVal& value = *column->m_Values[k];
        const std::string other = value.m_strName.str();
        // Only rows of other pools are compared; the length test comes before the substring so
        // that a short name cannot be cut past its end.
        if (!StartsWith(other, "RSPG") || other.size() < 7 || other.substr(4, 3) == own)
            continue;
        const CMpsRowVal* partner = column->FindValue(CString(("RBAL" + other.substr(4, 3)).c_str()));
        const double b = partner != nullptr ? partner->m_dValue : 0;
        // A missing or zero balance coefficient gives no ratio and is passed over. With a ratio of
        // 0.85, another row at 0.85005 still agrees, while 0.8502 differs by 0.0002, more than the
        // 0.0001 allowed, and the row is rejected.
        if (b != 0 && std::fabs(ratio - value.m_dValue / b) > 1e-4)
        {
            log(" -> WARNING: Skip Row %s since there are multiple conflicting RSPG entries\n", name.c_str());
            return FALSE;
        }
    }
    return TRUE;
}

// Adds the reciprocal of a specific gravity in one of two forms. On a volume basis it is the
// column q + "i", possibly temporary; on a weight basis it is the QSPv column, and the pool's
// specific-gravity row may be replaced by a row on volumes. Called by BuildColumns while it walks
// the rows, so new rows are appended and not sorted in.
void CNLPExport::AddSpecificVolume(CNLPFile& file, CNLPRow& row, const CNLPRow* rbal, bool skip, const CString& q,
                                   const CString& outflow, double v, const CTableFilTable& pguess, const Log& log)
{
    CQLAV_Vars& open = OpenLists();
    const bool derived = Settings().m_QLAV_ExcludeDerivedProperties.GetValue() == 1;
    const std::string pool = q.str().substr(4, 3);
    if (m_volumeBasis)
    {
        // A recursed pool that is also a specification blend gets the reciprocal
        // of its specific gravity; temporary unless its inventories are recursed.
        if (!(m_bHasBlends || m_bAutoVolumeWeight) || FindSpecBlend(pool) == nullptr)
            return;
        const bool keep = Settings().m_xdr.m_XDR_InventorySpecBlendsInRecursedPools.GetValue() != 0;
        auto* qi = new CNLPCol(q + "i", v != 0 ? 1.0 / v : 1e30, true);
        file.m_NlpCols.Add(qi);
        // A kept reciprocal is announced as a new variable. A temporary one is noted in
        // m_DeferredCols by the same pointer the file holds, and stays out of the name lists of
        // the solve.
        if (keep)
        {
            m_NewCols.Add(new CNLPCol(qi->m_strName));
            qi->m_bDerivedProperty = derived;
            open.NlpNewVariableNames().AddTail(GetGlobalName(qi->m_strName));
        }
        else
            m_DeferredCols.Add(qi);
        const auto [tie, rhs] = AddReciprocalRow(file, "Qinv", q, qi->m_strName);
        // The row and right-hand side must leave together with the temporary column, or they would
        // refer to a variable that no longer exists.
        if (!keep)
        {
            m_DeferredRows.Add(tie);
            m_DeferredRhs.Add(rhs);
        }
        return;
    }
    if (!m_bAutoVolumeWeight)
        return;
    // Weight basis: the specific volume Sv = 1 / SPG, and the pool's
    // specific-gravity row becomes a specific-volume row on the stream volumes.
    const CString sv(("QSPv" + q.str().substr(4)).c_str());
    auto* column = new CNLPCol(sv, v != 0 ? 1.0 / v : 1e30, true);
    column->m_strText = outflow;
    column->m_bDerivedProperty = derived;
    file.m_NlpCols.Add(column);
    m_CsCols.Add(new CNLPCol(outflow, sv));
    m_NewCols.Add(new CNLPCol(sv));
    open.NlpNewVariableNames().AddTail(GetGlobalName(sv));
    AddReciprocalRow(file, "Qinv", q, sv);
    // The column and its reciprocal row exist by now in any case. Only the volume row depends on
    // the balance check, because its coefficients come from the balance row.
    if (skip || rbal == nullptr || row.m_Values.GetSize() == 0 || !StartsWith(row.m_Values[0]->m_strColumn.str(), "S"))
        return;

    const std::string name = row.m_strName.str();
    // The new row copies the type of the specific-gravity row. This has to happen before that row
    // is set to 'N' at the end, otherwise the volume row would be free as well.
    auto volumeRow = std::make_unique<CNLPRow>(CString(("R" + sv.str().substr(1)).c_str()), row.m_cType);
    std::string cut;
    double ratio = 1.0;
    bool cutSeen = false, complete = true;
    for (int k = 0; k < row.m_Values.GetSize(); ++k)
    {
        const CNLPColVal& t = *row.m_Values[k];
        // The coefficient comes from the balance row, with 1.0 for a term that has no entry there.
        double a = 1.0;
        for (int j = 0; j < rbal->m_Values.GetSize(); ++j)
            if (rbal->m_Values[j]->m_strColumn == t.m_strColumn)
            {
                a = rbal->m_Values[j]->m_dValue;
                break;
            }
        auto term = std::make_unique<CNLPColVal>(t.m_strColumn, a);
        // The pool's own outflow is multiplied by the variable specific volume; the other terms go
        // through AddSpgConversionFactor.
        if (t.m_strColumn == outflow)
            term->m_strVar1 = sv;
        else
        {
            const std::string c = t.m_strColumn.str();
            // Specific-gravity coefficient over balance coefficient gives the stream's specific
            // gravity: 1.7 over 2 is 0.85. A zero balance coefficient falls back to 1.0 instead of
            // dividing.
            ratio = a != 0 ? t.m_dValue / a : 1.0;
            std::string period = name.size() >= 8 ? name.substr(7, 1) : std::string();
            if ((StartsWith(c, "IDEF") || StartsWith(c, "IEXC")) && c.size() >= 8)
            {
                // In the names of IDEF and IEXC columns the eighth character replaces the period
                // taken from the row name. It is also kept in cut for the right-hand side after
                // the loop; with several such columns the last one counts.
                cut = period = c.substr(7, 1);
                cutSeen = true;
            }
            int counter = 0;
            AddSpgConversionFactor(file, *term, volumeRow->m_strName.str(), NamePart(c, 5, 3), "SPv", period, log,
                                   counter, complete, ratio);
        }
        volumeRow->m_Values.Add(term.release());
    }
    if (const CMpsRowVal* b = file.m_Rhs.BinarySearch(CMpsRowVal(row.m_strName)))
    {
        // With such a column the constant moves to the left as a term on the specific volume of
        // that cut, hence the minus sign: a right-hand side of 17 and a ratio of 0.85 give the
        // coefficient -20. The ratio is the one left by the last turn of the loop.
        if (cutSeen)
        {
            const std::string qs = q.str();
            // The character in eighth position of q gives way to cut and the rest is kept: with q
            // = "QSPGABC1" and cut "0" the term is on "QSPvABC0".
            const CString cutVolume(("QSPv" + qs.substr(4, 3) + cut + (qs.size() > 8 ? qs.substr(8) : "")).c_str());
            volumeRow->m_Values.Add(new CNLPColVal(cutVolume, ratio != 0 ? -b->m_dValue / ratio : 0));
        }
        else
        {
            double g = 0;
            const int r = pguess.FindRow(CString(pool.c_str())), c = pguess.FindColumn("SPG");
            // The right-hand side is divided twice by the pool's guessed specific gravity: 81 with
            // a guess of 0.9 becomes 100. Without a guess, or with a guess of zero, the new row
            // gets no entry, and a warning follows if the old value was not zero.
            if (r >= 0 && c >= 0 && pguess.FindCellAt(r, c, g) && g != 0)
            {
                file.m_Rhs.Add(new CMpsRowVal(volumeRow->m_strName, b->m_dValue / g / g, file.m_Rhs.GetSize()));
                file.m_Rhs.Sort();
            }
            else if (b->m_dValue != 0)
                log(" -> Warning: no PGUESS SPG for pool %s: row %s keeps no right-hand side\n", pool.c_str(),
                    volumeRow->m_strName.GetString());
        }
    }
    file.m_NlpRows.Add(volumeRow.release());
    // The specific-gravity row stays, free: it no longer constrains the model.
    row.m_cType = 'N';
}

// Takes the temporary columns, rows and right-hand sides out of the file again. Items are matched
// by pointer, not by name, so another entry of the same name stays. With a null file only the
// three lists are emptied.
void CNLPExport::RemoveDeferredItems(CNLPFile* file)
{
    if (file != nullptr)
    {
        // The inner loops run from the end, so that deleting an entry does not shift those still
        // to be visited.
        for (int i = m_DeferredCols.GetSize() - 1; i >= 0; --i)
            for (int k = file->m_NlpCols.GetSize() - 1; k >= 0; --k)
                if (file->m_NlpCols[k] == m_DeferredCols[i])
                    file->m_NlpCols.DeleteAt(k);
        for (int i = m_DeferredRows.GetSize() - 1; i >= 0; --i)
        {
            // A temporary row may also have been noted in m_SiRows. That reference is dropped
            // first, before the row is deleted from the file, so no pointer to it is left behind.
            for (int k = m_SiRows.GetSize() - 1; k >= 0; --k)
                if (m_SiRows[k] == m_DeferredRows[i])
                    m_SiRows.RemoveAt(k);
            for (int k = file->m_NlpRows.GetSize() - 1; k >= 0; --k)
                if (file->m_NlpRows[k] == m_DeferredRows[i])
                    file->m_NlpRows.DeleteAt(k);
        }
        for (int i = m_DeferredRhs.GetSize() - 1; i >= 0; --i)
            for (int k = file->m_Rhs.GetSize() - 1; k >= 0; --k)
                if (file->m_Rhs[k] == m_DeferredRhs[i])
                    file->m_Rhs.DeleteAt(k);
    }
    // The lists held the same pointers as the file, so they must not outlive the deletions above.
    m_DeferredCols.RemoveAll();
    m_DeferredRows.RemoveAll();
    m_DeferredRhs.RemoveAll();
}

// Gathers the names of the quality variables that user equations define; UseTighterQualityBounds
// gives these the wide limits. Without a model the set is empty.
std::unordered_set<std::string> CNLPExport::CollectDefinedQualityVariables() const
{
    std::unordered_set<std::string> names;
    if (m_model == nullptr)
        return names;
    // Without periods a single empty period stands in, so the loops below still run once and the
    // names get no suffix.
    const std::vector<std::string> periods =
        m_periodNames.empty() ? std::vector<std::string>{std::string()} : m_periodNames;
    const CUserEquationNodeArray& nodes = m_model->m_userEquations;
    for (int i = 0; i < nodes.GetSize(); ++i)
        if (nodes[i]->GetParent() == nullptr)
            CollectGroupQualityVariables(*nodes[i], true, periods, names);
    return names;
}

// Derives a range for each quality variable from POOLPROP. With mode 1 the range is put on the
// columns and equal limits fix the variable; with another mode the columns stay as they are and
// the range is only recorded in the lists for global optimality, mostly without logging. Without
// POOLPROP nothing is done, not even for the cut qualities.
void CNLPExport::UseTighterQualityBounds(CNLPFile& file, const std::unordered_set<std::string>& defined, const Log& log,
                                         int mode)
{
    CTableFilTable poolprop;
    if (!ReadTable("POOLPROP", poolprop, TRUE))
        return;
    const bool apply = mode == 1;
    if (apply)
        log(" Using tighter bounds on Qualities...\n\n");
    const double tolerance = Settings().m_QLAV_TighterBoundsTolerance.GetValue();
    // The transfers are nested by plant, pool and quality; a missing level at any depth means the
    // quality is not transferred to this plant.
    auto transferred = [this](const std::string& pool, const std::string& quality)
    {
        if (m_pTransfers == nullptr)
            return false;
        const auto plant = m_pTransfers->find(m_strLocalModel.str());
        if (plant == m_pTransfers->end())
            return false;
        const auto p = plant->second.find(pool);
        return p != plant->second.end() && p->second.count(quality) != 0;
    };
    std::unordered_map<std::string, CNLPRow*> rowsByName;
    for (int i = 0; i < file.m_NlpRows.GetSize(); ++i)
        rowsByName.emplace(file.m_NlpRows[i]->m_strName.str(), file.m_NlpRows[i]);
    // 1e30 stands for "no value", both for an empty cell and for a table with fewer columns. The
    // column count is tested first, so the cell is not read beyond it.
    auto cell = [&](int r, int c)
    {
        float v = 0;
        return c < poolprop.GetColumnCount() && TableCell(poolprop, r, c, v) ? static_cast<double>(v) : 1e30;
    };
    // Widened and clipped; `what` names the variable or the quality in the log.
    auto finish = [&](const std::string& q, const std::string& pool, double tol, double& lo, double& up,
                      const char* kind, const std::string& what)
    {
        // The ends are widened first and clipped afterwards, so that the widening cannot carry
        // them back out of the permitted range. For SPG the floor is 0.01, which also keeps its
        // reciprocal finite.
        lo = WidenRangeEnd(lo, tol, true);
        up = WidenRangeEnd(up, tol, false);
        if (q == "SPG" && lo < 0.01)
        {
            if (apply && !pool.empty())
                log("  !! ---> Adjust the lower limit %f for SPG in %s to %f...\n", lo, pool.c_str(), 0.01);
            else if (apply)
                log("  !! ---> Adjust the lower limit %f for SPG to %f...\n", lo, 0.01);
            lo = 0.01;
        }
        if (lo < -1e20)
        {
            if (apply)
                log("  ! The lower limit %f for %s %s is too small...\n", lo, kind, what.c_str());
            lo = -1e20;
        }
        if (up > 1e20)
        {
            if (apply)
                log(" -! The upper limit %f for %s %s is too big...\n", up, kind, what.c_str());
            up = 1e20;
        }
        // If the ends still cross, the lower limit stands and the upper one is opened to 1e20.
        if (lo > up)
        {
            if (apply)
                log(" -! The upper limit %f for %s %s exceeds its lower limit\n", up, kind, what.c_str());
            up = 1e20;
        }
    };
    // The range on a column: applied, or recorded for global optimality.
    auto bound = [&](CNLPCol& x, const std::string& h, double lo, double up)
    {
        const std::string name = x.m_strName.str();
        std::string last;
        double l = lo, u = up;
        // A name ending in "i" can mark a reciprocal, which takes the inverted range: limits 2 and
        // 50 become 0.02 and 0.5. A zero limit cannot be inverted and gives 1e7, as does the 1e20
        // that BuildColumns leaves as the upper bound of a reciprocal.
        if (!name.empty() && name.back() == 'i' && (GetPoolLastQualityName(h, last) || m_bHasBlends))
        {
            l = (up == 0) ? 1e7 : 1 / up;
            u = (lo == 0 || x.m_dUpper == 1e20) ? 1e7 : 1 / lo;
        }
        if (apply)
        {
            // A lower bound is filled in only where none was set (1e30), so bounds given when the
            // column was made survive. The upper bound is replaced in any case.
            if (x.m_dLower == 1e30)
                x.m_dLower = l;
            x.m_dUpper = u;
            return;
        }
        // The same rule holds for recording: a column that already has a lower bound gets just its
        // upper limit entered in the lists.
        if (x.m_dLower == 1e30)
            AddNamedValue(LocalLists().GoLowerBounds(), GetGlobalName(x.m_strName), l);
        AddNamedValue(LocalLists().GoUpperBounds(), GetGlobalName(x.m_strName), u);
    };
    for (int r = 0; r < poolprop.GetRowCount(); ++r)
    {
        const std::string t = poolprop.m_arrRowNames[r].str();
        // Row names need one leading character, three for the quality and three for the pool; the
        // substrings below rely on that length.
        if (t.size() != 7)
        {
            log(" -> Expecting 7 characters, skipped %s\n", t.c_str());
            continue;
        }
        const std::string q = t.substr(1, 3), pool = t.substr(4, 3);
        const bool transfer = transferred(pool, q);
        for (const std::string& period : m_periodNames)
        {
            const std::string v = "Q" + t.substr(1) + period;
            CNLPCol* x = FindNlpCol(file, v);
            if (x == nullptr)
            {
                if (apply)
                    log(" -> Missing new variable %s\n", v.c_str());
                continue;
            }
            double lo = 1e30, up = 1e30;
            // Transferred qualities and those defined by user equations take the wide limits from
            // columns 3 and 4. All others prefer columns 1 and 2, and each end falls back on its
            // own: with only column 1 filled, the range runs from column 1 to column 4.
            if (transfer || defined.count(v) != 0)
            {
                lo = cell(r, 3);
                up = cell(r, 4);
            }
            else
            {
                lo = cell(r, 1) != 1e30 ? cell(r, 1) : cell(r, 3);
                up = cell(r, 2) != 1e30 ? cell(r, 2) : cell(r, 4);
            }
            // The default range applies only if both ends are missing. With a single end missing
            // the variable is reported and skipped, as a half range is not used.
            if (lo == 1e30 && up == 1e30)
                DefaultQualityRange(q, lo, up);
            if (lo == 1e30 || up == 1e30)
            {
                if (apply)
                    log(" -> Warning: Variable %s has no bounds [%f, %f]\n", v.c_str(), lo, up);
                continue;
            }
            if (NearlyEqual(lo, up))
            {
                // A fixed value is not recorded for global optimality; only the applying mode
                // fixes variables.
                if (!apply)
                    continue;
                const auto row = rowsByName.find(t + period);
                // The variable can be set to its value once the recursion row that would compute
                // it is freed; otherwise the two could contradict each other. If the row is
                // missing or already free, the column keeps the bounds it has.
                if (row != rowsByName.end() && row->second->m_cType != 'N')
                {
                    row->second->m_cType = 'N';
                    m_SiRows.Add(row->second);
                    log("  !! ---> Free row %s since upper bound equals lower bound (%f)\n",
                        row->second->m_strName.GetString(), lo);
                    x->m_dLower = x->m_dUpper = lo;
                    // Fixed columns are collected here, and BoundRecursedQualities sorts the list
                    // after this call.
                    m_CsExcludedCols.Add(x);
                }
                continue;
            }
            finish(q, pool, tolerance, lo, up, "Variable", v);
            bound(*x, q, lo, up);
        }
    }
    // The cut qualities of the shortcut distillation take the wide limits
    // of their quality's first POOLPROP row.
    std::string group;
    bool found = false;
    double lo = 1e30, up = 1e30;
    for (CNLPCol* x : m_CutQualityCols)
    {
        const std::string h = NamePart(x->m_strName.str(), 2, 3);
        // BuildShortcutDistillation sorts these columns, so those of one quality follow each other
        // and POOLPROP is searched once per quality. The range is kept in lo and up from one
        // column to the next.
        if (group.empty() || h != group)
        {
            group = h;
            found = false;
            lo = up = 1e30;
            for (int r = 0; r < poolprop.GetRowCount(); ++r)
                if (NamePart(poolprop.m_arrRowNames[r].str(), 2, 3) == h)
                {
                    lo = cell(r, 3);
                    up = cell(r, 4);
                    found = lo != 1e30 && up != 1e30;
                    // The search ends at the first row of the quality even when its limits are
                    // empty; a later row of the same quality is not tried.
                    break;
                }
            if (found)
            {
                // The tolerance is a fixed 0.01 here, not the setting used for the pool rows, and
                // the empty pool name selects the log text without a pool.
                finish(h, "", 0.01, lo, up, "Quality", h);
                if (apply)
                    log(" -> Quality %s is bounded between %f and %f\n", h.c_str(), lo, up);
            }
            else if (apply)
                log(" -> Warning: Quality %s has no bounds [%g, %g]\n", h.c_str(), lo, up);
        }
        if (found)
            bound(*x, h, lo, up);
    }
}

// Chooses between two sources of bounds. With the tighter-bounds setting POOLPROP decides alone
// and RECRANGE is not read. Otherwise the ranges come from RECRANGE, overridden by POOLPROP for a
// quality whose narrow limits go beyond its wide ones. Expects the sorted columns that
// BuildColumns leaves.
void CNLPExport::BoundRecursedQualities(CNLPFile& file)
{
    m_CsExcludedCols.RemoveAll();
    Log log(m_strLogFile);
    const std::unordered_set<std::string> defined = CollectDefinedQualityVariables();
    const CModelSettingValues& settings = Settings();
    if (settings.m_UseTighterBoundsOnQualitiesOn.GetValue() != 0)
    {
        UseTighterQualityBounds(file, defined, log, 1);
        m_CsExcludedCols.Sort();
        log(" Done bounding Recursed Qualities ...\n\n");
        return;
    }
    // This pass only records limits for the proof of global optimality; the bounds on the columns
    // are still set by the code below.
    if (settings.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() != 0 &&
        settings.m_VENK_GO_UseGlobalOptimizationBounding.GetValue() == 0)
        UseTighterQualityBounds(file, defined, log, 0);
    CTableFilTable recrange;
    if (!ReadTable("RECRANGE", recrange, FALSE))
    {
        log(" Done bounding Recursed Qualities ...\n\n");
        return;
    }
    struct Range
    {
        double lower;
        double upper;
        // Name of the POOLPROP row that supplied the range, used in the log.
        std::string text;
    };
    std::map<std::string, Range> widened; // by quality
    std::map<std::string, double> fixed;  // by quality + pool
    CTableFilTable poolprop;
    if (ReadTable("POOLPROP", poolprop, TRUE))
    {
        std::vector<std::pair<std::string, Range>> rows;
        for (int r = 0; r < poolprop.GetRowCount(); ++r)
        {
            const std::string t = poolprop.m_arrRowNames[r].str();
            if (t.size() != 7)
            {
                log(" -> Expecting 7 characters, skipped %s\n", t.c_str());
                continue;
            }
            auto cell = [&](int c, double missing)
            {
                float v = 0;
                return c < poolprop.GetColumnCount() && TableCell(poolprop, r, c, v) ? static_cast<double>(v) : missing;
            };
            const double lo = cell(1, -1e30), up = cell(2, 1e30);
            double wlo = cell(3, 1e30), wup = cell(4, 1e30);
            bool marked = false;
            if (!(lo == 0 && up == 0))
            {
                // A narrow limit outside the wide one pushes the wide one out: with narrow limits
                // 10 to 90 and wide limits 20 to 80 the range becomes 10 to 90 and the row is
                // marked. The condition above keeps a 0/0 pair from widening anything, although
                // the equality test below still enters it as fixed at 0.
                if (lo != -1e30 && wlo > lo)
                {
                    wlo = lo;
                    marked = true;
                }
                if (up != 1e30 && up > wup)
                {
                    wup = up;
                    marked = true;
                }
            }
            // The key is quality plus pool, "SPGABC" for a row "QSPGABC". Two missing limits are
            // -1e30 and 1e30 here, so they do not pass for equal.
            if (NearlyEqual(lo, up))
                fixed.emplace(t.substr(1, 6), lo);
            const std::string q = t.substr(1, 3);
            if (marked)
            {
                rows.push_back({q, {wlo, wup, t}});
                // On a weight basis the specific volume needs the inverted range: 0.5 to 0.8 for
                // SPG becomes 1.25 to 2 for SPv. Zero limits are excluded before the division.
                if (!m_volumeBasis && m_bAutoVolumeWeight && q == "SPG" && wlo != 0 && wup != 0)
                    rows.push_back({"SPv", {1 / wup, 1 / wlo, ""}});
            }
        }
        // Entries of one quality merge into the widest range; the earliest
        // entry keeps its place and takes the text of the one that widened it.
        for (const auto& [q, range] : rows)
        {
            auto [it, inserted] = widened.emplace(q, range);
            if (inserted)
                continue;
            // Each end is compared separately. After [10, 80], an entry [5, 70] gives [5, 80] with
            // the second entry's text; an equal limit changes nothing.
            if (range.lower < it->second.lower)
            {
                it->second.lower = range.lower;
                it->second.text = range.text;
            }
            if (range.upper > it->second.upper)
            {
                it->second.upper = range.upper;
                it->second.text = range.text;
            }
        }
    }
    if (recrange.GetColumnCount() > 0)
    {
        std::unordered_map<std::string, CNLPRow*> rowsByName;
        for (int i = 0; i < file.m_NlpRows.GetSize(); ++i)
            rowsByName.emplace(file.m_NlpRows[i]->m_strName.str(), file.m_NlpRows[i]);
        std::string group;
        bool found = false;
        double lo = 1e30, up = 1e30;
        for (int i = 0; i < file.m_NlpCols.GetSize(); ++i)
        {
            CNLPCol& x = *file.m_NlpCols[i];
            const std::string name = x.m_strName.str();
            const std::string h = NamePart(name, 2, 3);
            // The columns are sorted, so those of one quality mostly follow each other and share
            // one lookup. If a quality turns up again later, the lookup and its log lines are
            // repeated with the same outcome.
            if (i == 0 || h != group)
            {
                group = h;
                found = false;
                lo = up = 1e30;
                // A range widened by POOLPROP takes precedence, and RECRANGE is then not searched
                // for this quality.
                if (auto w = widened.find(h); w != widened.end())
                {
                    found = true;
                    lo = w->second.lower;
                    up = w->second.upper;
                    log("  !! WARNING ---> Bounds for %s are overwritten as [%f, %f] from %s\n", h.c_str(), lo, up,
                        w->second.text.c_str());
                }
                else
                {
                    for (int c = 0; c < recrange.GetColumnCount(); ++c)
                    {
                        const std::string column = recrange.m_arrColumnNames[c].str();
                        // On a weight basis the specific volume can use the SPG column of
                        // RECRANGE, inverted below.
                        const bool reciprocal = h == "SPv" && column == "SPG" && !m_volumeBasis && m_bAutoVolumeWeight;
                        if (column != h && !reciprocal)
                            continue;
                        float a = 0, b = 0;
                        // The first row of RECRANGE holds the lower limits and the second the
                        // upper ones; the quality counts as bounded only if both cells are filled.
                        const bool hasLo = TableCell(recrange, 0, c, a), hasUp = TableCell(recrange, 1, c, b);
                        lo = hasLo ? a : 1e30;
                        up = hasUp ? b : 1e30;
                        found = hasLo && hasUp;
                        if (found && reciprocal && lo != 0 && up != 0)
                        {
                            // The lower limit is saved first, since the next line overwrites it
                            // and the new upper limit is its reciprocal.
                            const double l = lo;
                            lo = 1 / up;
                            up = 1 / l;
                        }
                        break;
                    }
                    if (found)
                    {
                        // Only limits from RECRANGE are widened by 0.01; those taken over from
                        // POOLPROP are used as they are.
                        lo = WidenRangeEnd(lo, 0.01, true);
                        up = WidenRangeEnd(up, 0.01, false);
                    }
                }
                if (found)
                {
                    // Scaling comes before the clipping, so the 0.01 floor for SPG and the 1e20
                    // limits apply to scaled values.
                    const double s = GetScaleFactor(h);
                    lo *= s;
                    up *= s;
                    if (h == "SPG" && lo < 0.01)
                    {
                        log("  !! ---> Adjust the lower limit %f for SPG to %f...\n", lo, 0.01);
                        lo = 0.01;
                    }
                    if (lo < -1e20)
                    {
                        log("  ! The lower limit %g for Quality %s is too small...\n", lo, h.c_str());
                        lo = -1e20;
                    }
                    if (up > 1e20)
                    {
                        log(" -! The upper limit %g for Quality %s is too big...\n", up, h.c_str());
                        up = 1e20;
                    }
                    if (lo > up)
                    {
                        log(" -! The upper limit %g for Quality %s exceeds its lower limit\n", up, h.c_str());
                        up = 1e20;
                    }
                    log(" -> Quality %s is bounded between %f and %f\n", h.c_str(), lo, up);
                }
                else
                    log(" -> Warning: Quality %s has no bounds [%g, %g]\n", h.c_str(), lo, up);
            }
            if (found)
            {
                std::string last;
                double l = lo, u = up;
                // A reciprocal takes the inverted range, as in UseTighterQualityBounds: 2 to 50
                // becomes 0.02 to 0.5, with 1e7 where an end is zero or the upper bound still has
                // its 1e20 marker.
                if (!name.empty() && name.back() == 'i' && (GetPoolLastQualityName(h, last) || m_bHasBlends))
                {
                    l = (up == 0) ? 1e7 : 1 / up;
                    u = (lo == 0 || x.m_dUpper == 1e20) ? 1e7 : 1 / lo;
                }
                // As there, a lower bound set earlier is kept and the upper one is replaced.
                if (x.m_dLower == 1e30)
                    x.m_dLower = l;
                x.m_dUpper = u;
            }
            // 1e30 in both fields means that no range is held; it is reset for each column before
            // the test for a fixed value.
            x.m_dHeldLower = x.m_dHeldUpper = 1e30;
            if (auto f = fixed.find(NamePart(name, 2, 6)); f != fixed.end())
            {
                // The fixed value is found by quality and pool alone, but the row by the full
                // name. A reciprocal "QVISABCi" would need a row "RVISABCi", so without one it
                // keeps its range while "QVISABC" is fixed.
                const auto r = rowsByName.find("R" + name.substr(1));
                CNLPRow* row = r != rowsByName.end() ? r->second : nullptr;
                if (row != nullptr && row->m_cType != 'N')
                {
                    row->m_cType = 'N';
                    m_SiRows.Add(row);
                    log("  !! ---> Free row %s since upper bound equals lower bound (%f)\n", row->m_strName.GetString(),
                        f->second);
                    // The range just computed is copied before the next line overwrites both
                    // bounds with the fixed value.
                    x.m_dHeldLower = x.m_dLower;
                    x.m_dHeldUpper = x.m_dUpper;
                    x.m_dLower = x.m_dUpper = f->second;
                    m_CsExcludedCols.Add(&x);
                }
            }
        }
    }
    m_CsExcludedCols.Sort();
    log(" Done bounding Recursed Qualities ...\n\n");
}

// Registers the quality variables as guesses of the solve, then adds for each calculated pool
// quality a variable and a row that tie it linearly to its source pool. It runs on columns whose
// bounds are already set, because the calculated bounds and start values are derived from the
// source's. Rows, columns, right-hand sides and pools are appended unsorted and sorted at the end.
void CNLPExport::AugmentRecursedQualities(CNLPFile& file)
{
    CQLAV_Vars& open = OpenLists();
    CQLAV_Vars& local = LocalLists();
    SortNamedValues(local.GoLowerBounds());
    SortNamedValues(local.GoUpperBounds());
    const int periods = static_cast<int>(std::max<std::size_t>(1, m_periodNames.size()));
    // Temporary columns are no quality guesses of the solve.
    for (int i = 0; i < file.m_NlpCols.GetSize(); ++i)
        if (m_DeferredCols.BinarySearch(*file.m_NlpCols[i]) != file.m_NlpCols[i])
            open.GuessVariableNames().AddTail(GetGlobalName(file.m_NlpCols[i]->m_strName));
    // Both counters start at the number of guesses; nCalc then grows by one for each calculated
    // variable.
    open.nGuess = open.nCalc = open.GuessVariableNames().GetCount();
    Log log(m_strLogFile);
    const bool derived = Settings().m_QLAV_ExcludeDerivedProperties.GetValue() == 1;
    if (m_bHasPcalc)
    {
        // (source, quality, calculated, factor, offset), by source and quality,
        // the calculated pools of one quality in the order they were read.
        struct Entry
        {
            std::string source, quality, calculated;
            double factor, offset;
        };
        std::vector<Entry> entries;
        for (const CPool& calculated : m_pcalcPools)
            for (const CPoolQuality& q : calculated.qualities)
            {
                // The text of a calculated quality names its source pool. Entries whose source is
                // unknown or lacks the quality are dropped. The entries hold copies of the names,
                // as m_pools grows further down and pointers into it would become invalid.
                const CPool* source = FindSorted(m_pools, q.text);
                if (source != nullptr && source->Find(q.name) != nullptr)
                    entries.push_back({q.text, q.name, calculated.name, q.value, q.offset});
            }
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b)
                         { return a.source != b.source ? a.source < b.source : a.quality < b.quality; });
        // Filled before any calculated column is added, so a calculated variable is not found here
        // as the source of another one.
        std::unordered_map<std::string, const CNLPCol*> sources;
        for (int i = 0; i < file.m_NlpCols.GetSize(); ++i)
            sources.emplace(file.m_NlpCols[i]->m_strName.str(), file.m_NlpCols[i]);
        for (const Entry& e : entries)
        {
            // A linear search is needed because pools appended in this loop leave m_pools unsorted
            // until it ends.
            auto pool =
                std::find_if(m_pools.begin(), m_pools.end(), [&](const CPool& p) { return p.name == e.calculated; });
            if (pool == m_pools.end())
            {
                m_pools.push_back({e.calculated, {}});
                pool = m_pools.end() - 1;
            }
            pool->qualities.push_back({e.quality, "", 0, 0});
            const CString rowName(("Q" + e.calculated + e.source + e.quality).c_str());
            const CString t(("Q" + e.quality + e.calculated).c_str());
            const CString s(("Q" + e.quality + e.source).c_str());
            auto row = std::make_unique<CNLPRow>(rowName, 'E');
            // The row reads -t + factor x s = -offset, that is t = factor x s + offset. With
            // factor 2, offset 5 and s = 10 it is -t + 20 = -5, so t = 25. A zero offset needs no
            // right-hand side.
            row->m_Values.Add(new CNLPColVal(t, -1.0));
            row->m_Values.Add(new CNLPColVal(s, e.factor));
            if (e.offset != 0)
                file.m_Rhs.Add(new CMpsRowVal(rowName, -e.offset, file.m_Rhs.GetSize()));
            // The pointer is kept because the row goes to the file now, while its type may still
            // change further down.
            CNLPRow* d = row.get();
            file.m_NlpRows.Add(row.release());
            const auto found = sources.find(s.str());
            const CNLPCol* source = found != sources.end() ? found->second : nullptr;
            if (source == nullptr)
            {
                log(" -> Missing PCALCing variable %s\n", s.GetString());
                continue;
            }
            auto calc = std::make_unique<CNLPCol>(t, e.factor * source->m_dInitial + e.offset, true);
            calc->m_bAux1 = true;
            // An unset bound (1e30) stays unset instead of being scaled into a number that looks
            // like a real limit.
            const auto map = [&](double v) { return v == 1e30 ? 1e30 : e.factor * v + e.offset; };
            if (e.factor >= 0)
            {
                calc->m_dLower = map(source->m_dLower);
                calc->m_dUpper = map(source->m_dUpper);
            }
            else
            {
                // A negative factor turns the range round: factor -2 and offset 100 map 10 to 30
                // onto 40 to 80, the lower end coming from the source's upper one.
                calc->m_dLower = map(source->m_dUpper);
                calc->m_dUpper = map(source->m_dLower);
            }
            if (e.quality == "SPG" && calc->m_dLower < 0.01)
                calc->m_dLower = 0.01;
            calc->m_dAux2 = e.factor;
            calc->m_dAux3 = e.offset;
            calc->m_strText = s;
            calc->m_bDerivedProperty = derived;
            m_NewCols.Add(new CNLPCol(t));
            ++open.nCalc;
            open.CalcVariableNames().AddTail(GetGlobalName(t));
            open.NlpNewVariableNames().AddTail(GetGlobalName(t));
            open.PcalcSourceNames().AddTail(GetGlobalName(s));
            // Equal bounds already fix the variable, so its defining row is freed. The test on the
            // source's lower bound keeps two unset bounds, which are equal as well, from passing
            // for a fixed value.
            if (calc->m_dLower == calc->m_dUpper && source->m_dLower != 1e30)
                d->m_cType = 'N';
            file.m_NlpCols.Add(calc.release());
        }
        // Restores the order that FindSorted relies on, after pools and qualities were appended
        // above.
        SortPools(m_pools);
        for (CPool& p : m_pools)
            p.SortQualities();
    }
    file.m_NlpRows.Sort();
    file.m_NlpCols.Sort();
    file.m_Rhs.Sort();
    // The later counters start from nCalc, so this has to follow the loop that raises it.
    open.nGen = open.nDist = open.nView = open.nAdd = open.nCalc;
    open.Periods = periods;
    log("\n nGuess = %d, nCalc = %d, nGen = %d, nDist = %d, nView = %d, nAdd = %d, nPer = %d\n\n", open.nGuess,
        open.nCalc, open.nGen, open.nDist, open.nView, open.nAdd, open.Periods);
    log(" Done augmenting Recursed Qualities ...\n\n");
}

// Gives each pool with a specific gravity a specific volume too, and sorts that pool's qualities
// again because the new one is appended at the end.
void CNLPExport::AddSpvQualities()
{
    for (CPool& pool : m_pools)
        if (pool.Find("SPG") != nullptr)
        {
            pool.qualities.push_back({"SPv", "", 0, 0});
            pool.SortQualities();
        }
}

// Reads the cut slate from MICROCUT, adds a column for each quality of the cuts listed in
// NCUTPOOL, and collects the balance row names from NCRDCUTS. It returns FALSE before changing
// anything when the option is off or MICROCUT is missing or empty. The columns gathered here are
// bounded later by UseTighterQualityBounds.
BOOL CNLPExport::BuildShortcutDistillation(CNLPFile& file)
{
    CTableFilTable microcut;
    if (Settings().m_VENK_ShortcutDistlOn.GetValue() == 0 || !ReadTable("MICROCUT", microcut, TRUE) ||
        microcut.GetRowCount() == 0 || microcut.GetColumnCount() == 0)
        return FALSE;
    Log log(m_strLogFile);
    log(" Using Shortcut Distillation model...\n\n");
    for (int c = 0; c < microcut.GetColumnCount(); ++c)
        m_MicrocutColumns.AddTail(microcut.m_arrColumnNames[c]);
    // The slate as the crude model's builder reads it.
    const CMicroCutSlate slate = ReadMicroCutSlate(microcut);
    // Names and values go into two lists in step, so the same position belongs to the same cut.
    for (std::size_t k = 0; k < slate.names.size(); ++k)
    {
        m_FvtCuts.AddTail(CString(slate.names[k].c_str()));
        m_FvtValues.push_back(slate.fvts[k]);
    }
    std::vector<std::string> qualities = slate.qualities;
    // ECP does not come from the slate's list; it is appended to a copy, and the slate stays as
    // read.
    qualities.push_back("ECP");
    for (const std::string& q : qualities)
        m_CutQualities.AddTail(CString(q.c_str()));

    CTableFilTable cutpool;
    if (ReadTable("NCUTPOOL", cutpool, TRUE))
    {
        // The generation writes one period, without a code.
        const std::string code;
        for (int r = 0; r < cutpool.GetRowCount(); ++r)
        {
            const std::string row = cutpool.m_arrRowNames[r].str();
            // The last three characters name the cut, and a shorter row name is used whole. The
            // source pool comes from the first filled cell of the row: the first three characters
            // of that column's name.
            const std::string cut = row.size() >= 3 ? row.substr(row.size() - 3) : row;
            std::string source;
            for (int c = 0; c < cutpool.GetColumnCount() && source.empty(); ++c)
                if (cutpool.HasCellAt(r, c))
                    source = NamePart(cutpool.m_arrColumnNames[c].str(), 1, 3);
            if (source.empty())
                continue;
            for (const std::string& v : qualities)
            {
                // A cut takes on only qualities its source pool has; ECP is exempt from this test.
                if (v != "ECP" && !FindPoolQuality(source, v))
                    continue;
                const std::string w = "Q" + v + cut + code;
                CNLPCol* column = FindNlpCol(file, w);
                if (column == nullptr)
                {
                    column = new CNLPCol(CString(w.c_str()), 1e30, true);
                    file.m_NlpCols.Add(column);
                    // Sorted after each insertion, so the order of the array holds while the loop
                    // goes on looking up columns.
                    file.m_NlpCols.Sort();
                    OpenLists().NlpNewVariableNames().AddTail(GetGlobalName(column->m_strName));
                    if (v == "ECP")
                    {
                        // A new ECP column may go negative and gets a free row of its own with
                        // coefficient 1, which mentions the variable without restricting it.
                        column->m_dLower = -1e20;
                        auto* row = new CNLPRow(column->m_strName, 'N');
                        row->m_Values.Add(new CNLPColVal(column->m_strName, 1.0));
                        file.m_NlpRows.Add(row);
                    }
                }
                column->m_bHasInitial = true;
                // Several rows can lead to the same cut and quality; the column is entered once.
                if (std::find(m_CutQualityCols.begin(), m_CutQualityCols.end(), column) == m_CutQualityCols.end())
                    m_CutQualityCols.push_back(column);
                AddRecursedQuality(cut, v);
            }
        }
        // UseTighterQualityBounds relies on this order to look up each quality once.
        std::sort(m_CutQualityCols.begin(), m_CutQualityCols.end(),
                  [](const CNLPCol* a, const CNLPCol* b) { return CNLPCol::Compare(*a, *b) < 0; });
    }
    CTableFilTable crdcuts;
    bool read = false;
    {
        // The inner block limits the timing to the reading of the table.
        CTimingTrace timing("Read Tables7-> NCRDCUTS");
        read = ReadTable("NCRDCUTS", crdcuts, TRUE) != FALSE;
    }
    if (read)
    {
        m_MicrocutRows.RemoveAll();
        std::string previous;
        for (int r = 0; r < crdcuts.GetRowCount(); ++r)
        {
            const std::string row = crdcuts.m_arrRowNames[r].str();
            const std::string group = row.substr(0, 3);
            // Each run of rows with the same first three characters is preceded by its balance
            // row: "ABCX1" and "ABCX2" give "EABCBAL", "EABCX1", "EABCX2". Rows of one group must
            // be adjacent, or the balance name is added again.
            if (r == 0 || group != previous)
                m_MicrocutRows.AddTail(CString(("E" + group + "BAL").c_str()));
            previous = group;
            m_MicrocutRows.AddTail(CString(("E" + row).c_str()));
        }
    }
    log(" Done adding Recursed Qualities for the Shortcut Distillation model...\n\n");
    return TRUE;
}

// Makes sure that each quality transferred into a pool of this plant is known to the pool and has
// a variable. A plant without transfers leaves everything unchanged.
void CNLPExport::AddTransferredPoolQualities(CNLPFile& file, const CTrxList& byReceivingPool)
{
    const auto plant = byReceivingPool.find(m_strLocalModel.str());
    if (plant == byReceivingPool.end())
        return;
    if (!m_bAutoVolumeWeight)
        m_bHasBlnxxx = ReadBlnXxxTables();
    const bool derived = Settings().m_QLAV_ExcludeDerivedProperties.GetValue() == 1;
    for (const auto& [poolName, qualities] : plant->second)
        for (const auto& [quality, source] : qualities)
        {
            // Comes before the test for an existing column, so the pool learns the quality even
            // when the variable is already there.
            AddRecursedQuality(poolName, quality);
            // The generation writes one period, without a period code.
            const std::string name = "Q" + quality + poolName;
            if (FindNlpCol(file, name) != nullptr)
                continue;
            auto* column = new CNLPCol(CString(name.c_str()), 1e30, true);
            // As this differs from the 1e30 that means "unset", a range pass that runs afterwards
            // leaves the lower bound open and replaces only the upper one.
            column->m_dLower = -1e20;
            column->m_bDerivedProperty = derived;
            m_NewCols.Add(new CNLPCol(column->m_strName));
            file.m_NlpCols.Add(column);
            file.m_NlpCols.Sort();
            OpenLists().NlpNewVariableNames().AddTail(GetGlobalName(column->m_strName));
            float value = 0;
            // Only a nonzero table value replaces the start value of 1e30; a missing or zero entry
            // leaves it.
            if (m_bHasBlnxxx && FindBlnXxxValue(poolName, quality, "", value) && value != 0)
                column->m_dInitial = value;
        }
}

// Adds the pool and the quality only where they are missing, so repeated calls with the same names
// change nothing. Both lists are left sorted.
void CNLPExport::AddRecursedQuality(const std::string& poolName, const std::string& quality)
{
    auto named = [&](const CPool& p) { return p.name == poolName; };
    auto pool = std::find_if(m_pools.begin(), m_pools.end(), named);
    if (pool == m_pools.end())
    {
        m_pools.push_back({poolName, {}});
        SortPools(m_pools);
        // Appending may move the pools in memory and sorting reorders them, so the earlier
        // iterator is no longer usable and the pool is looked up again.
        pool = std::find_if(m_pools.begin(), m_pools.end(), named);
    }
    if (pool->Find(quality) == nullptr)
    {
        pool->qualities.push_back({quality, "", 0, 0});
        pool->SortQualities();
    }
}
