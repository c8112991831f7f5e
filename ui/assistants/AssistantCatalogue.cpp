/*
 * Holds the fixed table of data assistants and answers questions about it. CanOpenDataAssistant
 * finds a command's entry, checks the application state and then asks IsAssistantForModelType to
 * match the entry's rule with the model type. The title functions work from the same entry, so a
 * new assistant needs one complete row here before its command or document can work.
 */
#include "ui/assistants/AssistantCatalogue.h"

#include "formats/ModelType.h"
#include "util/MessageBoxes.h"

#include <algorithm>

const std::vector<CDataAssistantInfo>& DataAssistants()
{
    // Built on the first call and kept for the whole run, so pointers to its entries, such as the
    // one a document stores, stay valid.
    static const std::vector<CDataAssistantInfo> kAssistants = {
        {ID_DATA_ASSISTANT_BLENDING, "CBlendDoc", "CBlendView", 15117, 15118, "Blending1", ASSIST_NOT_GLOBAL},
        {ID_DATA_ASSISTANT_CAPACITIES, "CStreamsDoc", "CStreamsFormView", 15341, 0,
         "CapacitiesStreamsandUtilitiesDataAssistant", ASSIST_NOT_GLOBAL},
        {ID_DATA_ASSISTANT_CRUDES, "CCrudeDoc", "CCrudeView", 15474, 15473, "CrudesDataAssistant", ASSIST_NOT_GLOBAL},
        {ID_DATA_ASSISTANT_INFEASIBILITIES, "CInfeasibilitiesDoc", "CInfeasibilitiesFormView", 15276, 0,
         "Infeasibilities", ASSIST_ANY_MODEL},
        {ID_DATA_ASSISTANT_PERIODS, "CPeriodsDoc", "CPeriodsView", 15080, 15116, "PeriodsDataAssistant",
         ASSIST_PERIODIC},
        {ID_DATA_ASSISTANT_RECURSION, "CRecursionDoc", "CRecursionView", 15256, 15257, "Recursion1", ASSIST_NOT_GLOBAL},
        {ID_DATA_ASSISTANT_SOLUTION_STATUS, "CSolutionStatusDoc", "CSolutionStatusFormView", 15325, 0,
         "SolutionStatusDataAssistant", ASSIST_ANY_MODEL},
        {ID_DATA_ASSISTANT_SUPPLY_DEMAND, "CSDDoc", "CSDUtilBuyUtilSelView", 15233, 15254,
         "SupplyandDemandDataAssistant", ASSIST_NOT_GLOBAL},
        {ID_DATA_ASSISTANT_GLOBAL_DEMAND, "CGlobalSDDoc", "CGlobalDemandView", 15290, 15288, "GlobalDemand",
         ASSIST_GLOBAL},
        {ID_DATA_ASSISTANT_GLOBAL_SUPPLY, "CGlobalSDDoc", "CGlobalSupplyView", 15290, 15288, "GlobalSupply",
         ASSIST_GLOBAL},
        {ID_DATA_ASSISTANT_TABLE_SUBMODS, "CSubModsDoc", "CSubModsView", 15331, 15330, "TableSUBMODS",
         ASSIST_NOT_GLOBAL},
    };
    return kAssistants;
}

const CDataAssistantInfo* FindDataAssistant(UINT nCommand)
{
    for (const CDataAssistantInfo& info : DataAssistants())
    {
        if (info.nCommand == nCommand)
            return &info;
    }
    return nullptr;
}

BOOL IsAssistantForModelType(const CDataAssistantInfo& info, int nModelType)
{
    const bool bGlobal = IsGlobalModelType(nModelType);
    switch (info.rule)
    {
    case ASSIST_ANY_MODEL: return TRUE;
    case ASSIST_NOT_GLOBAL: return !bGlobal;
    case ASSIST_GLOBAL: return bGlobal;
    case ASSIST_PERIODIC: return IsPeriodicModelType(nModelType);
    }
    // Reached for a rule value outside the enum, which then fits no model.
    return FALSE;
}

BOOL CanOpenDataAssistant(UINT nCommand, const CDataAssistantState& state)
{
    const CDataAssistantInfo* pInfo = FindDataAssistant(nCommand);
    // The null test comes first because the entry is dereferenced below.
    if (!pInfo || !state.bModelOpen || !state.bIdle || state.bAssistantOpen)
        return FALSE;
    return IsAssistantForModelType(*pInfo, state.nModelType);
}

CString AssistantModelName(const CString& strModelDirectory)
{
    // Trailing separators go first, or the last part would be empty: "D:\Models\North\" is cut to
    // "D:\Models\North" and gives "North". The length test keeps a lone "\", which ends as an
    // empty name and so a title without a suffix.
    CString path = strModelDirectory;
    while (path.GetLength() > 1 && (path.Right(1) == "\\" || path.Right(1) == "/"))
        path = path.Left(path.GetLength() - 1);
    const int nSlash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return nSlash < 0 ? path : path.Mid(nSlash + 1);
}

CString MakeAssistantTitle(const CDataAssistantInfo& info, BOOL bReadOnly, const CString& strModelName)
{
    // An entry with read-only id 0 falls back to its normal title: the infeasibilities assistant
    // shows 15276 in both modes.
    CString title = LoadResourceString(bReadOnly && info.nReadOnlyTitleId ? info.nReadOnlyTitleId : info.nTitleId);
    if (!strModelName.IsEmpty())
        title += " - " + strModelName;
    return title;
}
