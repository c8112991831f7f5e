/*
 * Builds the entries a user picks from, turns the picks into row codes and checks them before a
 * row is made. Codes have fixed positions: three characters of material, one of market, then one
 * per plant. An entry is the code, two spaces and the text, so the builders read the code back
 * from its first characters. The checks return a message id, or 0 when there is nothing to say.
 */
#include "ui/assistants/GlobalDemandCodes.h"

#include "resources/StringIds.h"
#include "ui/wizard/TaskWizards.h"

#include <unordered_map>
#include <unordered_set>

namespace
{
BOOL HasCode(const CSupplyDemandArray& rows, const CString& strCode)
{
    for (int i = 0; i < rows.GetSize(); ++i)
        if (rows.GetAt(i)->m_code.GetText() == strCode)
            return TRUE;
    return FALSE;
}

std::vector<CString> CodeTextEntries(const CCodeTextArray& list)
{
    std::vector<CString> entries;
    for (int i = 0; i < list.GetSize(); ++i)
        entries.push_back(list.GetAt(i)->m_code.GetText() + "  " + list.GetAt(i)->m_text.GetText());
    return entries;
}
} // namespace

std::vector<CString> DemandMaterialEntries(const CGlobalSDWizard& wizard)
{
    std::unordered_map<std::string, CString> globalTag;
    // The first tag wins when LOCTAGS lists a code twice, since emplace does not overwrite.
    for (int i = 0; i < wizard.m_locTags.GetSize(); ++i)
        globalTag.emplace(wizard.m_locTags.GetAt(i)->m_code.GetText().GetString(),
                          wizard.m_locTags.GetAt(i)->m_text.GetText());
    std::unordered_set<std::string> listed;
    std::vector<CString> entries;
    for (int i = 0; i < wizard.m_localSellRows.GetSize(); ++i)
    {
        const CSupplyDemandRow& row = *wizard.m_localSellRows.GetAt(i);
        CString material = row.m_code.GetText();
        if (const auto found = globalTag.find(material.GetString()); found != globalTag.end())
            material = found->second;
        // Local ABCX tagged XYZ is offered as XYZ; without a tag it is offered as ABC. When
        // several rows end in the same material, the first one supplies the text.
        material = material.Left(3);
        if (!listed.insert(material.GetString()).second)
            continue;
        entries.push_back(material + "  " + row.m_text.GetText());
    }
    return entries;
}

std::vector<CString> DemandMarketEntries(const CGlobalSDWizard& wizard)
{
    return CodeTextEntries(wizard.m_markets);
}

std::vector<CString> DemandPlantEntries(const CGlobalSDWizard& wizard)
{
    return CodeTextEntries(wizard.m_models);
}

CString NewDemandCode(const CString& strMaterialEntry, const CString& strMarketEntry)
{
    CString code = strMaterialEntry.IsEmpty() ? CString("???") : strMaterialEntry.Left(3);
    code += strMarketEntry.IsEmpty() ? CString("?") : strMarketEntry.Left(1);
    return code;
}

CString MaterialEntryText(const CString& strMaterialEntry)
{
    // Skips three characters of material and two spaces: "ABC  Diesel" gives "Diesel".
    return strMaterialEntry.Mid(5);
}

CString NewDemAllocCode(const CString& strMaterialEntry, const CString& strMarketEntry,
                        const std::vector<CString>& plantEntries)
{
    CString code = NewDemandCode(strMaterialEntry, strMarketEntry);
    for (const CString& plant : plantEntries)
        code += plant.Left(1);
    // Material ABC and market 1 give "ABC1?" without a plant and "ABC1XY" with plants X and Y.
    if (code.GetLength() < 5)
        code += "?";
    return code;
}

UINT CheckNewDemand(const CGlobalSDWizard& wizard, const CString& strMaterialEntry, const CString& strMarketEntry,
                    const CString& strCode)
{
    // With both choices empty the market is asked for first here, while CheckNewDemAlloc asks for
    // the material first.
    if (strMarketEntry.IsEmpty())
        return IDS_ASSIST_MARKET_REQUIRED;
    if (strMaterialEntry.IsEmpty())
        return IDS_ASSIST_MATERIAL_REQUIRED;
    if (HasCode(wizard.m_demandRows, strCode))
        return IDS_ASSIST_DEMAND_EXISTS;
    return 0;
}

UINT CheckNewDemAlloc(const CGlobalSDWizard& wizard, const CString& strMaterialEntry, const CString& strMarketEntry,
                      int nPlants, const CString& strCode)
{
    if (strMaterialEntry.IsEmpty())
        return IDS_ASSIST_MATERIAL_REQUIRED;
    if (strMarketEntry.IsEmpty())
        return IDS_ASSIST_MARKET_REQUIRED;
    // Checked before the search for duplicates, because a code without a plant is still the "?"
    // form.
    if (nPlants == 0)
        return IDS_ASSIST_ONE_PLANT;
    if (HasCode(wizard.m_demAllocRows, strCode))
        return IDS_ASSIST_DEMALLOC_EXISTS;
    return 0;
}

BOOL PlantsFit(int nSelected, int nMoving)
{
    // Three selected and one moving make four and fit; three and two make five and do not.
    return nSelected + nMoving < 5;
}
