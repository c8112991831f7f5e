/*
 * Checks the supply and demand records held by a CGlobalSDWizard before they are saved, one pass
 * for the supply tables and one for the demand tables. Each pass first builds lookup indexes over
 * the wizard's lists, then walks the global and local rows and hands each finding to the reporter.
 * The reporter's answer steers control: TRUE lets the pass go on to its next check, FALSE ends it
 * at once with FALSE. Several indexes hold positions in or pointers to the wizard's lists, so
 * those lists must stay unchanged until the pass returns.
 */
#include "ui/assistants/GlobalSDChecks.h"

#include "resources/StringIds.h"
#include "ui/assistants/GlobalSDBinding.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <unordered_map>
#include <unordered_set>

namespace
{
// Gives the standard containers a hashable key. Lookups through it are exact and case-sensitive,
// so "ab" and "AB" are different codes.
std::string Key(const CString& text)
{
    return text.GetString();
}

std::unordered_set<std::string> Names(const CStringList& list)
{
    std::unordered_set<std::string> names;
    // GetNext moves pos on and leaves it null after the last entry, so the loop header needs no
    // step, and an empty list gives an empty set.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        names.insert(Key(list.GetNext(pos)));
    return names;
}

// The first entry of each code, and of each text.
class CCodeTextIndex
{
public:
    // Stores positions, not entries, so the index is good only while the list keeps its order and
    // size. emplace leaves an existing key alone, which is what makes the first of several equal
    // codes or texts win.
    explicit CCodeTextIndex(const CCodeTextArray& list)
    {
        for (int i = 0; i < list.GetSize(); ++i)
        {
            m_byCode.emplace(Key(list.GetAt(i)->m_code.GetText()), i);
            m_byText.emplace(Key(list.GetAt(i)->m_text.GetText()), i);
        }
    }
    // Returns the position in the indexed list, or -1 when the code is absent; callers must test
    // for that before using GetAt.
    int FindCode(const CString& strCode) const
    {
        const auto found = m_byCode.find(Key(strCode));
        return found == m_byCode.end() ? -1 : found->second;
    }
    int FindText(const CString& strText) const
    {
        const auto found = m_byText.find(Key(strText));
        return found == m_byText.end() ? -1 : found->second;
    }

private:
    std::unordered_map<std::string, int> m_byCode, m_byText;
};

// The codes of the rows, and the rows by the first three characters of
// their codes (in list order).
struct CTagIndex
{
    // Keeps pointers to the rows, which must outlive the index. A code shorter than three
    // characters is filed under the whole code, because Left(3) then returns all of it.
    explicit CTagIndex(const CSupplyDemandArray& rows)
    {
        for (int i = 0; i < rows.GetSize(); ++i)
        {
            const CString code = rows.GetAt(i)->m_code.GetText();
            codes.insert(Key(code));
            byTag[Key(code.Left(3))].push_back(rows.GetAt(i));
        }
    }
    std::unordered_set<std::string> codes;
    std::unordered_map<std::string, std::vector<const CSupplyDemandRow*>> byTag;
};

const CNullableDouble& Min(const CSupplyDemandRow& row)
{
    return row.Value(SD_MIN);
}
const CNullableDouble& Max(const CSupplyDemandRow& row)
{
    return row.Value(SD_MAX);
}
const CNullableDouble& Fix(const CSupplyDemandRow& row)
{
    return row.Value(SD_FIX);
}

// A partial sum that is absent until a first value is added.
struct COptionalSum
{
    // Tells "no row had a value" from a true sum of 0, which a bare double starting at 0.0 could
    // not do.
    BOOL bSet = FALSE;
    double dValue = 0.0;
    void Add(double d)
    {
        dValue = bSet ? dValue + d : d;
        bSet = TRUE;
    }
};

// The bound checks both demand tables share: FIX with MIN or MAX, MIN over MAX.
BOOL CheckDemandBounds(const CSupplyDemandRow& row, const char* pszTable, CGlobalCheckReporter& reporter)
{
    // Makes at most one report per row: the second test needs a null FIX, the first a set one. MIN
    // equal to MAX passes. TRUE means the row passed or the user chose to go on.
    const CString code = row.m_code.GetText();
    if (!Fix(row).IsNull() && (!Min(row).IsNull() || !Max(row).IsNull()))
        return reporter.Report(IDS_ASSIST_FIX_AND_BOUND, pszTable, code);
    if (Fix(row).IsNull() && !Min(row).IsNull() && !Max(row).IsNull() && Min(row).GetValue() > Max(row).GetValue())
        return reporter.Report(IDS_ASSIST_BOUNDS_CONFLICT, pszTable, code);
    return TRUE;
}

// Both marks are negative, so the ">= 0" tests on the totals treat either as having no figure,
// while a real total of 0 still counts. The marks are assigned rather than calculated, which is
// why they can be compared with ==.
constexpr double kTotalUnset = -99999.0;
constexpr double kTotalUnbounded = -9999.0;

void AddToTotal(double& total, double value)
{
    // Unbounded sticks: once one allocation has no maximum, adding 50 from another leaves the
    // total unbounded.
    if (total == kTotalUnbounded)
        return;
    // The first value replaces the unset mark instead of being added to it, so 5 and then 7 give
    // 12.
    total = (total == kTotalUnset ? 0.0 : total) + value;
}

// One plant's sums for a single DEMAND row. Default and specific allocations are kept apart so
// that the choice between them can be made plant by plant once everything has been added.
struct CPlantTotals
{
    double defaultMin = kTotalUnset, defaultMax = kTotalUnset, specificMin = kTotalUnset, specificMax = kTotalUnset;
};
} // namespace

// Puts the two strings into the %1 and %2 places of the message resource. The result follows Tell:
// TRUE to carry on, FALSE to stop.
BOOL CGlobalCheckReporter::Report(UINT nID, const CString& strFirst, const CString& strSecond)
{
    CString text;
    AfxFormatString2(text, nID, strFirst, strSecond);
    return Tell(text);
}

BOOL CGlobalCheckReporter::Tell(const CString& strText)
{
    // In report mode the text is shown as a warning and the result is FALSE whatever the user
    // does, so a pass ends at its first finding. Otherwise the user is asked, and only Yes lets
    // the pass continue, possibly to further questions about the same row.
    if (m_bReportMode)
    {
        ShowWarning(strText);
        return FALSE;
    }
    return AskYesNo(strText + LoadResourceString(IDS_ASSIST_SAVE_ANYWAY), LoadResourceString(IDS_ERROR)) == IDYES;
}

// Takes the GSUPPLY rows first, each against the SUPPLY rows under its code, then each SUPPLY row
// against the plants' BUY rows. TRUE means nothing was found or every finding was accepted by the
// user.
BOOL VerifyGlobalSupply(const CGlobalSDWizard& wizard, CGlobalCheckReporter& reporter)
{
    const CTagIndex supply(wizard.m_supplyRows);
    const std::unordered_set<std::string> groups = Names(wizard.m_groups);
    const std::unordered_set<std::string> localGroups = Names(wizard.m_localGroups);
    for (int i = 0; i < wizard.m_gsupplyRows.GetSize(); ++i)
    {
        const CSupplyDemandRow& row = *wizard.m_gsupplyRows.GetAt(i);
        const CString code = row.m_code.GetText();
        COptionalSum localMin, localMax;
        const auto found = supply.byTag.find(Key(code.Left(3)));
        BOOL bHasSupply = FALSE;
        if (found != supply.byTag.end())
            for (const CSupplyDemandRow* local : found->second)
            {
                // Rows whose codes begin with the whole global code.
                if (local->m_code.GetText().Left(3) != code)
                    continue;
                // Null bounds are left out of the sums; only rows that set one contribute.
                if (!Min(*local).IsNull())
                    localMin.Add(Min(*local).GetValue());
                if (!Max(*local).IsNull())
                    localMax.Add(Max(*local).GetValue());
                // Compares only whether VOL is set on both rows, not its value. The test runs for
                // each local row, so one global code can raise the question several times.
                if (local->Value(SD_VOL).IsNull() != row.Value(SD_VOL).IsNull() &&
                    !reporter.Report(IDS_ASSIST_VOL_STATUS, code))
                    return FALSE;
                bHasSupply = TRUE;
            }
        // A code without SUPPLY rows is still accepted when it names a group.
        if (!bHasSupply && !groups.count(Key(code)) && !reporter.Report(IDS_ASSIST_GSUPPLY_NOT_IN_SUPPLY, code))
            return FALSE;
        if (!Min(row).IsNull() && !Max(row).IsNull() && Min(row).GetValue() > Max(row).GetValue() &&
            !reporter.Report(IDS_ASSIST_MIN_OVER_MAX, code))
            return FALSE;
        // The local minimums together must fit under the global maximum: 60 and 50 sum to 110,
        // which is reported against a maximum of 100.
        if (localMin.bSet && !Max(row).IsNull() && localMin.dValue > Max(row).GetValue() &&
            !reporter.Report(IDS_ASSIST_LOCAL_MIN_OVER_MAX, code))
            return FALSE;
        if (localMax.bSet && !Min(row).IsNull() && Min(row).GetValue() > localMax.dValue &&
            !reporter.Report(IDS_ASSIST_MIN_OVER_LOCAL_MAX, code))
            return FALSE;
    }

    const CCodeTextIndex locTags(wizard.m_locTags);
    const CCodeTextIndex models(wizard.m_models);
    const CSupplyDemandIndex buy(wizard.m_localBuyRows);
    for (int i = 0; i < wizard.m_supplyRows.GetSize(); ++i)
    {
        const CSupplyDemandRow& row = *wizard.m_supplyRows.GetAt(i);
        const CString code = row.m_code.GetText();
        if (!Min(row).IsNull() && !Max(row).IsNull() && Min(row).GetValue() > Max(row).GetValue() &&
            !reporter.Report(IDS_ASSIST_MIN_OVER_MAX, code))
            return FALSE;
        CString local = code;
        // Turns the global tag into the plants' own tag by way of the LOCTAGS text. With an entry
        // of code "CRDA" and text "XYZ", the SUPPLY code "XYZB" becomes "CRDB": three characters
        // from the entry, the plant from the row. Without an entry the code is looked up as it
        // stands.
        const int tag = locTags.FindText(code.Left(3));
        if (tag >= 0)
            local = wizard.m_locTags.GetAt(tag)->m_code.GetText().Left(3) + code.Mid(3, 1);
        // A match in BUY settles the row, so the plant code is examined only for rows that have
        // none.
        if (buy.Contains(local))
            continue;
        CString name;
        const int model = models.FindCode(local.Mid(3));
        if (model >= 0)
            name = wizard.m_models.GetAt(model)->m_text.GetText();
        else
        {
            if (!reporter.Report(IDS_ASSIST_BAD_PLANT_CODE, local))
                return FALSE;
            // Stands in for the plant's name in the next message when the user chose to go on
            // despite the unknown plant code.
            name = "????????";
        }
        if (!localGroups.count(Key(local)) && !reporter.Report(IDS_ASSIST_NOT_IN_LOCAL_BUY, local.Left(3), name))
            return FALSE;
    }
    return TRUE;
}

// Checks the DEMALLOC rows on their own first, then each DEMAND row against the SELL rows and the
// allocations that serve it. The result has the same meaning as in VerifyGlobalSupply.
BOOL VerifyGlobalDemand(const CGlobalSDWizard& wizard, CGlobalCheckReporter& reporter)
{
    const CCodeTextIndex markets(wizard.m_markets);
    const CCodeTextIndex models(wizard.m_models);
    const CSupplyDemandIndex sell(wizard.m_localSellRows);
    const std::unordered_set<std::string> localGroups = Names(wizard.m_localGroups);
    // The first LOCTAGS entry per (global tag, plant) with a code longer
    // than three characters.
    std::unordered_map<std::string, int> locTagOfPlant;
    for (int i = 0; i < wizard.m_locTags.GetSize(); ++i)
    {
        const CCodeText& tag = *wizard.m_locTags.GetAt(i);
        // Shorter codes carry no plant character. An entry of code "CRDA" and text "XYZ" is stored
        // under "XYZ|A", so the same global tag can lead to a different local code at each plant.
        if (tag.m_code.GetText().GetLength() > 3)
            locTagOfPlant.emplace(Key(tag.m_text.GetText() + "|" + tag.m_code.GetText().Mid(3, 1)), i);
    }
    // The tags the plants sell (the first three characters of every SELL code).
    std::unordered_set<std::string> soldTags;
    for (int i = 0; i < wizard.m_localSellRows.GetSize(); ++i)
        soldTags.insert(Key(wizard.m_localSellRows.GetAt(i)->m_code.GetText().Left(3)));

    for (int i = 0; i < wizard.m_demAllocRows.GetSize(); ++i)
    {
        const CSupplyDemandRow& row = *wizard.m_demAllocRows.GetAt(i);
        const CString code = row.m_code.GetText();
        // A DEMALLOC code is a three-character tag, one market character, then one character per
        // plant: "XYZMAB" allocates XYZ in market M to plants A and B.
        const CString market = code.Mid(3, 1);
        if (!CheckDemandBounds(row, "DEMALLOC", reporter))
            return FALSE;
        if (markets.FindCode(market) < 0 && !reporter.Report(IDS_ASSIST_BAD_MARKET, market, code))
            return FALSE;
        const CString plants = code.Mid(4);
        if (plants.IsEmpty() && !reporter.Report(IDS_ASSIST_NO_PLANTS, code))
            return FALSE;
        if (plants.GetLength() > 4 && !reporter.Report(IDS_ASSIST_TOO_MANY_PLANTS, code))
            return FALSE;
        const CString tag = code.Left(3);
        // A default allocation names no tag, so there is nothing to look up in SELL. Its bounds,
        // market and plant count have been checked by this point.
        if (tag == "...")
            continue;
        for (int p = 0; p < plants.GetLength(); ++p)
        {
            const CString plant(plants[p]);
            CString local = tag + plant;
            const auto found = locTagOfPlant.find(Key(tag + "|" + plant));
            if (found != locTagOfPlant.end())
                local = wizard.m_locTags.GetAt(found->second)->m_code.GetText();
            // Either a SELL row or a local group of that code is enough. Each plant is tested on
            // its own, so one row can lead to several reports.
            if (!sell.Contains(local) && !localGroups.count(Key(local)) &&
                !reporter.Report(IDS_ASSIST_NOT_IN_LOCAL_SELL, tag, plant))
                return FALSE;
        }
    }

    // The DEMALLOC rows by their first four characters; the default ones
    // ("..." and a market) by the market.
    std::unordered_map<std::string, std::vector<const CSupplyDemandRow*>> specific, byMarket;
    for (int i = 0; i < wizard.m_demAllocRows.GetSize(); ++i)
    {
        const CSupplyDemandRow* row = wizard.m_demAllocRows.GetAt(i);
        const CString head = row->m_code.GetText().Left(4);
        // A head shorter than four characters has no market and could not match any DEMAND row
        // below.
        if (head.GetLength() != 4)
            continue;
        if (head.Left(3) == "...")
            byMarket[Key(head.Mid(3, 1))].push_back(row);
        else
            specific[Key(head)].push_back(row);
    }
    const int nModels = wizard.m_models.GetSize();
    for (int i = 0; i < wizard.m_demandRows.GetSize(); ++i)
    {
        const CSupplyDemandRow& row = *wizard.m_demandRows.GetAt(i);
        const CString code = row.m_code.GetText();
        const CString market = code.Mid(3);
        if (!CheckDemandBounds(row, "DEMAND", reporter))
            return FALSE;
        if (markets.FindCode(market) < 0 && !reporter.Report(IDS_ASSIST_BAD_MARKET, market, code))
            return FALSE;
        // Applies when the market is itself a plant code. The tag, translated to the local one if
        // LOCTAGS has an entry for that plant, must then be sold by at least one plant, or the
        // whole code must be a local group.
        if (models.FindCode(market) >= 0)
        {
            CString tag = code.Left(3);
            if (market.GetLength() == 1)
            {
                const auto found = locTagOfPlant.find(Key(tag + "|" + market));
                if (found != locTagOfPlant.end())
                    tag = wizard.m_locTags.GetAt(found->second)->m_code.GetText().Left(3);
            }
            if (!soldTags.count(Key(tag)) && !localGroups.count(Key(code)) &&
                !reporter.Report(IDS_ASSIST_NOT_IN_ANY_SELL, tag, code))
                return FALSE;
        }
        // Fresh totals for each DEMAND row, one element per model in the order of m_models, so
        // index m means the same plant in both.
        std::vector<CPlantTotals> totals(static_cast<size_t>(nModels));
        BOOL bAllocated = FALSE;
        // Adds an allocation row's bounds to the totals of its plants.
        auto allocate = [&](const CSupplyDemandRow& allocation, bool bDefault)
        {
            bAllocated = TRUE;
            const CString plants = allocation.m_code.GetText().Mid(4);
            for (int p = 0; p < plants.GetLength(); ++p)
                for (int m = 0; m < nModels; ++m)
                {
                    // Plants are matched one character at a time, so only one-character model
                    // codes can receive totals. A plant character that matches no model adds
                    // nothing, though the row still counts as allocated.
                    if (wizard.m_models.GetAt(m)->m_code.GetText() != CString(plants[p]))
                        continue;
                    double& min = bDefault ? totals[m].defaultMin : totals[m].specificMin;
                    double& max = bDefault ? totals[m].defaultMax : totals[m].specificMax;
                    if (!Min(allocation).IsNull())
                        AddToTotal(min, Min(allocation).GetValue());
                    // Assigned outright rather than added, so a missing maximum overrides any sum
                    // already gathered, whichever row comes first.
                    if (Max(allocation).IsNull())
                        max = kTotalUnbounded;
                    else
                        AddToTotal(max, Max(allocation).GetValue());
                }
        };
        // Both maps are keyed on exactly one market character, so a DEMAND code of another length
        // finds no allocation and is reported below as not allocated.
        if (code.GetLength() == 4)
        {
            // The totals are sums: the order of the allocations does not matter.
            std::vector<std::pair<const CSupplyDemandRow*, bool>> matches;
            if (const auto d = byMarket.find(Key(code.Mid(3, 1))); d != byMarket.end())
                for (const CSupplyDemandRow* r : d->second)
                    matches.emplace_back(r, true);
            if (const auto s = specific.find(Key(code)); s != specific.end())
                for (const CSupplyDemandRow* r : s->second)
                    matches.emplace_back(r, false);
            for (const auto& [allocation, bDefault] : matches)
                allocate(*allocation, bDefault);
        }
        if (!bAllocated && !reporter.Report(IDS_ASSIST_NOT_ALLOCATED, code))
            return FALSE;
        if (!Min(row).IsNull() && nModels > 0)
        {
            double allocatedMax = kTotalUnset;
            for (const CPlantTotals& t : totals)
            {
                // A plant's specific maximum replaces its default one. If A has 40 specific and
                // 100 default, and B only 30 default, the sum is 70, and a DEMAND minimum of 80 is
                // reported.
                if (t.specificMax >= 0)
                    allocatedMax = (allocatedMax < 0 ? 0.0 : allocatedMax) + t.specificMax;
                else if (t.specificMax != kTotalUnbounded && t.defaultMax >= 0)
                    allocatedMax = (allocatedMax < 0 ? 0.0 : allocatedMax) + t.defaultMax;
            }
            if (allocatedMax >= 0 && allocatedMax < Min(row).GetValue() &&
                !reporter.Report(IDS_ASSIST_MIN_OVER_ALLOCATED, code))
                return FALSE;
        }
        if (!Max(row).IsNull() && nModels > 0)
        {
            double allocatedMin = kTotalUnset;
            for (const CPlantTotals& t : totals)
            {
                // The specific minimum again takes precedence for each plant. If A has 10 specific
                // and 5 default, and B only 5 default, the sum is 15, and a DEMAND maximum of 12
                // is reported.
                if (t.specificMin >= 0)
                    allocatedMin = (allocatedMin < 0 ? 0.0 : allocatedMin) + t.specificMin;
                else if (t.defaultMin >= 0)
                    allocatedMin = (allocatedMin < 0 ? 0.0 : allocatedMin) + t.defaultMin;
            }
            // The sum stays negative when no plant has a minimum, and the comparison is then
            // skipped.
            if (allocatedMin >= 0 && allocatedMin > Max(row).GetValue() &&
                !reporter.Report(IDS_ASSIST_MAX_UNDER_ALLOCATED, code))
                return FALSE;
        }
    }
    return TRUE;
}
