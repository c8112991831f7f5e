/*
 * Builds the pick lists for a new recursion pool and turns the user's choice into table rows and
 * first estimates. The list functions only read the wizard. SaveNewPool checks the request, asks
 * for the confirmations, then either adds the pool to a listed submodel or makes a new one. Both
 * roads cut the entries into codes with CollectParts and go through BuildAndGuess.
 * SaveRecursionTables comes last, so a refusal or failure on the way returns without reaching it.
 */
#include "ui/assistants/RecursionPoolForm.h"

#include "resources/StringIds.h"
#include "ui/assistants/RecursionBinding.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <algorithm>

namespace
{
// Least width of the code part of an entry. PoolStreamEntries pads to it and EntryText cuts by it,
// so the two have to share this value.
constexpr int kStreamEntryWidth = 5;

void AddValueNames(const CRowCol& row, std::vector<CString>& names)
{
    for (int v = 0; v < row.m_values.GetSize(); ++v)
        names.push_back(row.m_values.GetAt(v)->m_name.GetText());
}

void AddRowsOf(const CBlnXXXXArray& tables, const CString& strStream, std::vector<CString>& names)
{
    for (int t = 0; t < tables.GetSize(); ++t)
    {
        const CWizRowColArray& rows = tables.GetAt(t)->m_rows;
        for (int r = 0; r < rows.GetSize(); ++r)
            if (rows.GetAt(r)->m_code.GetText() == strStream)
                AddValueNames(*rows.GetAt(r), names);
    }
}

bool Contains(const std::vector<CString>& list, const CString& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The stream code and description of a pool stream entry.
CString EntryCode(const CRecursionWizard& wizard, const CString& entry)
{
    // Extended codes vary in length and end at the first blank; in other models the first three
    // characters are the code, whatever they hold.
    return wizard.IsExtendedTagModel() ? StreamCodeOfEntry(entry) : entry.Left(3);
}

CString EntryText(const CRecursionWizard& wizard, const CString& entry)
{
    // The text begins after the padding, or after the one blank that follows a long code: for ABC
    // at 5, for ABCDEFG at 8.
    const int start = std::max(kStreamEntryWidth, EntryCode(wizard, entry).GetLength() + 1);
    return entry.Mid(start);
}

// The codes, descriptions and properties both creation roads hand on.
struct PoolParts
{
    // feeds and feedTexts run in parallel: the same index in both means the same stream.
    CStringArray feeds, feedTexts, properties;
};

void CollectParts(const CRecursionWizard& wizard, const CNewPoolRequest& request, PoolParts& parts)
{
    for (const CString& entry : request.streams)
    {
        parts.feeds.Add(EntryCode(wizard, entry));
        parts.feedTexts.Add(EntryText(wizard, entry));
    }
    for (const CString& property : request.properties)
        parts.properties.Add(wizard.IsExtendedTagModel() ? property : property.Left(3));
}

BOOL BuildAndGuess(CRecursionWizard& wizard, const CNewPoolRequest& request, PoolParts& parts, char cSuffix)
{
    // The rows come first, and PGUESS gets the pool only when they could be built.
    if (!wizard.BuildPoolRows(parts.feeds, parts.feedTexts, parts.properties, request.strSubmodel, request.strPoolCode,
                              request.strPoolName, request.bPropertyRows, cSuffix))
        return FALSE;
    return wizard.AddPoolToPguess(request.strPoolCode, parts.properties);
}

BOOL AddPoolToSubmodel(CRecursionWizard& wizard, const CNewPoolRequest& request)
{
    // The loops below walk the wizard's named table, so the submodel's table has to be read before
    // them.
    if (!wizard.ReadNamedTable(request.strSubmodel, FALSE))
        return FALSE;
    PoolParts parts;
    CollectParts(wizard, request, parts);
    // A pool code that is already a column of the submodel is refused before any row is built.
    for (int c = 0; c < wizard.m_namedTableColumns.GetSize(); ++c)
        if (wizard.m_namedTableColumns.GetAt(c) == request.strPoolCode)
            return ShowWarningFormat2(IDS_POOL_COLUMN_EXISTS, request.strPoolCode, request.strSubmodel), FALSE;
    // Set again for each pool, because a yes to the question below leaves the flag FALSE on the
    // wizard.
    wizard.m_bCreateBalanceRows = TRUE;
    std::vector<CString> propertyRows;
    for (int r = 0; r < wizard.m_namedTableRows.GetSize(); ++r)
    {
        const CRowCol& row = *wizard.m_namedTableRows.GetAt(r);
        const CString name = row.m_code.GetText();
        // AverageRowSuffix looks at characters 5 to 7, so a name of six or fewer cannot occupy a
        // suffix.
        if (name.GetLength() <= 6)
            continue;
        if (name.Left(4) == "WBAL" || name.Left(4) == "VBAL")
        {
            const CString stream = name.Mid(4);
            BOOL bPool = FALSE;
            for (int f = 0; f < parts.feeds.GetSize(); ++f)
                bPool = bPool || parts.feeds.GetAt(f) == stream;
            // A balance row matters only if its stream is one of the chosen feeds and the row has
            // a value in that stream's own column, as WBALABC with a value under ABC. A yes clears
            // the flag, which also keeps the question from being asked twice; another answer ends
            // the save before anything is built.
            if (bPool && row.m_values.FindName(stream) >= 0 && wizard.m_bCreateBalanceRows)
            {
                CString question;
                AfxFormatString2(question, IDS_POOL_BALANCE_ROW_USED, stream, request.strSubmodel);
                if (AskYesNo(question) != IDYES)
                    return FALSE;
                wizard.m_bCreateBalanceRows = FALSE;
            }
        }
        else if (name[0] == 'P')
            propertyRows.push_back(name);
    }
    // The suffix is picked from the P rows gathered above, so that the new average rows do not
    // share one with rows already in the table.
    return BuildAndGuess(wizard, request, parts, AverageRowSuffix(propertyRows));
}

BOOL CreatePoolInNewSubmodel(CRecursionWizard& wizard, const CNewPoolRequest& request)
{
    PoolParts parts;
    CollectParts(wizard, request, parts);
    wizard.m_bCreateBalanceRows = TRUE;
    if (!BuildAndGuess(wizard, request, parts, 'G'))
        return FALSE;
    // The submodel is listed only after its rows and estimates succeeded, so a failure above adds
    // no entry to m_subMods.
    auto* subMod = new CSubMod;
    subMod->m_code.SetText(request.strSubmodel);
    // The cut to 20 characters includes the pool code: a code of three leaves 16 for the resource
    // text.
    subMod->m_text.SetText((request.strPoolCode + " " + LoadResourceString(IDS_POOL_SUBMODEL_TEXT)).Left(20));
    wizard.m_subMods.Add(subMod);
    return TRUE;
}
} // namespace

std::vector<CString> PoolStreamEntries(const CRecursionWizard& wizard)
{
    std::vector<CString> entries;
    for (int i = 0; i < wizard.m_wbalVbals.GetSize(); ++i)
    {
        const CBal& bal = *wizard.m_wbalVbals.GetAt(i);
        CString code = bal.m_code.GetText();
        // At least one blank is added, so a long code stays separable from its text: ABC gets two
        // blanks, ABCDEF one.
        code += CString(std::string(std::max(1, kStreamEntryWidth - code.GetLength()), ' ').c_str());
        entries.push_back(code + bal.m_text.GetText());
    }
    return entries;
}

std::vector<CString> StreamProperties(const CRecursionWizard& wizard, const CString& strStream)
{
    // Names are appended as found and repeats are kept, so a property held by two tables appears
    // twice.
    std::vector<CString> names;
    AddRowsOf(wizard.m_pguessTables, strStream, names);
    AddRowsOf(wizard.m_blnPropTables, strStream, names);
    for (int r = 0; r < wizard.m_pcalcRows.GetSize(); ++r)
        if (StreamCodeOfEntry(wizard.m_pcalcRows.GetAt(r)->m_code.GetText()) == strStream)
        {
            AddValueNames(*wizard.m_pcalcRows.GetAt(r), names);
            break;
        }
    return names;
}

void RefreshPoolProperties(const CRecursionWizard& wizard, const std::vector<CString>& poolStreams,
                           std::vector<CString>& poolProperties, std::vector<CString>& availableProperties)
{
    availableProperties.clear();
    std::vector<CString> common;
    for (size_t i = 0; i < poolStreams.size(); ++i)
    {
        // The first stream's list is the start, and each further stream can only take names away.
        // If the first has X, Y, Z and the second Y, Z, then Y and Z remain.
        const std::vector<CString> own = StreamProperties(wizard, StreamCodeOfEntry(poolStreams[i]));
        if (i == 0)
            common = own;
        else
            common.erase(
                std::remove_if(common.begin(), common.end(), [&own](const CString& p) { return !Contains(own, p); }),
                common.end());
    }
    poolProperties.erase(std::remove_if(poolProperties.begin(), poolProperties.end(),
                                        [&common](const CString& p) { return !Contains(common, p); }),
                         poolProperties.end());
    for (const CString& property : common)
    {
        BOOL bChosen = FALSE;
        // A chosen property hides a common one when it begins with it, regardless of case, so a
        // chosen SULF hides SUL as well as SULF.
        for (const CString& chosen : poolProperties)
            bChosen = bChosen || chosen.Left(property.GetLength()).CompareNoCase(property) == 0;
        if (!bChosen)
            availableProperties.push_back(property);
    }
    std::sort(availableProperties.begin(), availableProperties.end());
}

std::vector<CString> PoolSubmodelEntries(const CRecursionWizard& wizard)
{
    std::vector<CString> entries;
    for (int i = 0; i < wizard.m_subMods.GetSize(); ++i)
    {
        const CSubMod& subMod = *wizard.m_subMods.GetAt(i);
        const CString code = subMod.m_code.GetText();
        if (wizard.IsCodeListed(code))
            continue;
        entries.push_back(
            subMod.m_text.IsNull() || subMod.m_text.GetText().IsEmpty() ? code : code + "  " + subMod.m_text.GetText());
    }
    return entries;
}

char AverageRowSuffix(const std::vector<CString>& propertyRows)
{
    // With rows PABCAV0 and PABCAV1 in use the result is '2'. After '9' the search runs on through
    // the following characters. The stop at 0x7f keeps c from overflowing and returns that
    // character even if it is used.
    for (char c = '0';; ++c)
    {
        const CString probe = CString("AV") + CString(std::string(1, c).c_str());
        BOOL bUsed = FALSE;
        for (const CString& row : propertyRows)
            bUsed = bUsed || row.Mid(4, 3) == probe;
        if (!bUsed || c == '\x7f')
            return c;
    }
}

BOOL SaveNewPool(CRecursionWizard& wizard, CNewPoolRequest& request)
{
    request.strSubmodel.MakeUpper();
    const int nSubmodel = request.strSubmodel.GetLength();
    const int nPool = request.strPoolCode.GetLength();
    if (wizard.IsExtendedTagModel())
    {
        if (nSubmodel < 1 || nSubmodel > 20)
            return ShowWarningId(IDS_POOL_SUBMODEL_INVALID), FALSE;
        if (nPool < 1 || nPool > 20)
            return ShowWarningId(IDS_POOL_CODE_INVALID), FALSE;
    }
    else
    {
        if (nSubmodel != 4)
            return ShowWarningId(IDS_POOL_SUBMODEL_INVALID), FALSE;
        if (nPool != 3)
            return ShowWarningId(IDS_POOL_CODE_INVALID), FALSE;
    }
    if (wizard.FindRBal(request.strPoolCode) >= 0)
        return ShowWarningId(IDS_POOL_RBAL_EXISTS), FALSE;
    if (wizard.FindWBalVBal(request.strPoolCode) >= 0)
        return ShowWarningId(IDS_POOL_BALANCE_EXISTS), FALSE;
    if (request.streams.empty())
        return ShowWarningId(IDS_POOL_NO_STREAM), FALSE;
    if (request.properties.empty())
        return ShowWarningId(IDS_POOL_NO_PROPERTY), FALSE;
    // Asked only after the checks above, so the user does not confirm a request that they would
    // refuse.
    if (!wizard.ConfirmTableUpdate())
        return FALSE;
    BOOL bExisting = FALSE;
    // The request was put in upper case, but a listed code may not be, hence the comparison
    // without case.
    for (int i = 0; i < wizard.m_subMods.GetSize(); ++i)
        bExisting = bExisting || wizard.m_subMods.GetAt(i)->m_code.GetText().CompareNoCase(request.strSubmodel) == 0;
    if (bExisting && AskYesNoId(IDS_POOL_EXISTING_SUBMODEL) != IDYES)
        return FALSE;
    if (!(bExisting ? AddPoolToSubmodel(wizard, request) : CreatePoolInNewSubmodel(wizard, request)))
        return FALSE;
    return wizard.SaveRecursionTables();
}
