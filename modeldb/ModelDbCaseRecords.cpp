/*
 * Files records by case: finds the current case's assembled case, finds or adds a case table in
 * it, and spells the keys to suit the model's tag setting.
 */
#include "modeldb/ModelDbCaseRecords.h"

#include "appcore/AppSession.h"
#include "cases/AssembledCase.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseState.h"
#include "cases/CaseTable.h"
#include "model/QuorModelFile.h"
#include "modeldb/TableDelivery.h"

CAssembledCase* AssembledCaseForRecord(const CQuorModelFile& model, int nCase, bool skipBuilt)
{
    CCaseState& state = AppSession().Cases();
    CAssembledCase* current = state.m_pCurrentCase;
    if (current == nullptr || !IsInvolvedCase(state, model.m_strModelName, nCase))
        return nullptr;
    // nCase only decides whether the record applies; the lookup uses the current case's own
    // number, so a record of case 3 that is involved in current case 5 goes into case 5's
    // assembled case.
    CAssembledCase* assembled = FindAssembledCase(state.m_arrAssembledCases, current->m_nCase, model.m_strModelName);
    if (assembled != nullptr && skipBuilt && assembled->m_bFlagB != 0)
        return nullptr;
    return assembled;
}

CCaseTable* CaseTableIn(CAssembledCase& assembled, const CString& name)
{
    if (CCaseTable* table = FindCaseTable(assembled.m_arrTables, name))
        return table;
    auto* table = new CCaseTable(name, assembled.m_nCase);
    assembled.m_arrTables.Add(table);
    assembled.m_arrTables.Sort(assembled.m_arrTables.m_pfnCompare);
    return table;
}

CString CaseRecordKey(const CQuorModelFile& model, const CString& key)
{
    return model.m_settings.m_UseExtendedTagsOn.GetValue() != 0 ? key : RemoveColons(key);
}
