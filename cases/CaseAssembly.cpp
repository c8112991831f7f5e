/*
 * Turns raw cases into assembled cases and answers the run's questions about them. AssembleCases
 * settles which pairs of case number and model exist and where each comes from, but merges no
 * tables. BuildCaseModifications later fills one entry by merging its chain of raw cases, and the
 * regeneration test relies on that merge having run. The raw arrays are more than input: assembly
 * sorts them and may add or relink raw cases, which the merge then follows. The involved cases are
 * a separate list in the state, rebuilt for one case at a time and then searched.
 */
#include "cases/CaseAssembly.h"

#include "appcore/RunLog.h"
#include "cases/CaseStrings.h"
#include "model/QuorModelFile.h"

#include <algorithm>
#include <set>

namespace
{
CRawCase* LookupRaw(const CRawCaseArray& list, int nCase, const CString& strModel)
{
    return FindRawCase(list, nCase, strModel);
}

bool HasKey(const CAssembledCaseArray& list, int nCase, const CString& strModel)
{
    // Scans the whole list, so it also finds entries appended since the last sort.
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i]->m_nCase == nCase && list[i]->m_strModel == strModel)
            return true;
    return false;
}

// An entry for (case, model) whose source equals the candidate's or that was made from a link.
bool IsPresent(const CAssembledCaseArray& list, int nCase, const CString& strModel, int nSource)
{
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const CAssembledCase* p = list[i];
        // An entry made from a link blocks a plain one whatever its source: if (7, M) came from
        // local case 2, asking for (7, M) with source 7 still answers true.
        if (p->m_nCase == nCase && p->m_strModel == strModel && (p->m_nSourceCase == nSource || p->m_bFlagC))
            return true;
    }
    return false;
}

// Gives the global case an entry for each linked local case. The entry carries the global number
// and keeps the local one as its source: a link from case 7 to local case 2 of model M becomes
// number 7, source 2, model M, and BuildCaseModifications starts its local pass at 2.
void AddLinkedLocalCases(const CRawCase& owner, int nGlobalCase, const CRawCaseArray& localRawCases,
                         CAssembledCaseArray& out)
{
    for (int i = 0; i < owner.m_arrLocalModifies.GetSize(); ++i)
    {
        const CLocalModelCaseModify* L = owner.m_arrLocalModifies[i];
        const CRawCase* S = LookupRaw(localRawCases, L->m_nLocalCase, L->m_strModel);
        // The first link for a model wins. The caller passes the case itself before its ancestors,
        // nearest first, so an own link hides an inherited one. A link to a local case not in the
        // list is dropped.
        if (!S || HasKey(out, nGlobalCase, S->m_strModel))
            continue;
        auto* p = new CAssembledCase(nGlobalCase, L->m_nLocalCase, S->m_strModel, S->m_strName);
        p->m_bFlagC = 1;
        out.Add(p);
    }
}

void CopyFromRaw(CAssembledCase& a, const CRawCase& r)
{
    // Only numbers and flags are copied here; settings, tables and reasons arrive through
    // MergeRawCase.
    a.m_nModifies = r.m_nModifies;
    a.m_nLoadSol = r.m_nLoadSol;
    a.m_nLoadXlp = r.m_nLoadXlp;
    a.m_nSaveSol = r.m_nSaveSol;
    a.m_nSaveXlp = r.m_nSaveXlp;
    a.m_bIgnore = r.m_bIgnore;
    a.m_bExpert = r.m_bExpert;
    a.m_bGenerate = r.m_bGenerate;
    a.m_bFbr = r.m_bFbr;
}

int CompareRawCaseByNumber(const void* p1, const void* p2)
{
    return ElementCompare<CRawCase>(p1, p2);
}

// Applies one raw case on top of what c already holds, so the order of calls decides the result: a
// later case overwrites values, texts and settings with the same key, while flags are only ever
// switched on. Any text added to m_arrStrings2 makes CaseNeedsMatrixRegeneration answer TRUE.
void MergeRawCase(CAssembledCase& c, const CRawCase& P)
{
    const CString strCase = P.GetCaseNumberText();
    if (P.m_bGenerate)
    {
        c.m_bGenerate = 1;
        c.m_arrStrings2.Add(FormatCaseString(IDS_CASE_REASON_GENERATE, strCase));
    }
    else if (P.m_bFlag4)
    {
        // These reasons were recorded by the bound checks together with m_bFlag4. They are taken
        // over only when the case does not ask for generation itself.
        c.m_bGenerate = 1;
        c.m_arrStrings2.Append(P.m_arrStrings);
    }
    if (P.m_bExpert)
    {
        c.m_bExpert = 1;
        c.m_arrStrings2.Add(FormatCaseString(IDS_CASE_REASON_EXPERT, strCase));
    }
    if (P.HasPeriod())
        c.m_chPeriod = P.m_chPeriod;
    if (P.m_bFbr)
        c.m_bFbr = 1;

    for (int i = 0; i < P.m_arrSettings.GetSize(); ++i)
    {
        const CCaseSetting* s = P.m_arrSettings[i];
        // Keeps one setting per name. New ones are added as copies, because the same raw case can
        // be merged into several assembled cases.
        if (CCaseSetting* old = FindCaseSetting(c.m_arrSettings, s->m_strName))
            old->CopyFrom(*s);
        else
            c.m_arrSettings.Add(new CCaseSetting(*s));
    }

    for (int t = 0; t < P.m_arrTables.GetSize(); ++t)
    {
        const CCaseTable* I = P.m_arrTables[t];
        CCaseTable* T = FindOrAddCaseTable(c.m_arrTables, I->m_strName, I->m_nOrder);
        if (!T->m_bReplace)
            T->m_bReplace = I->m_bReplace;
        if (!T->m_bReplaceAll)
            T->m_bReplaceAll = I->m_bReplaceAll;
        if (I->m_bReplace)
            c.m_arrStrings2.Add(FormatCaseString(IDS_CASE_REASON_REPLACE, strCase));
        if (I->m_bReplaceAll)
        {
            c.m_arrStrings2.Add(FormatCaseString(IDS_CASE_REASON_REPLACEALL, strCase));
            // Drops what earlier cases gave for this table before this case's own rows go in. If
            // case 1 gives rows A and B and case 3 replaces all with row C, only C remains.
            T->m_arrValues.DeleteAll();
            T->m_arrTexts.DeleteAll();
        }
        for (int i = 0; i < I->m_arrValues.GetSize(); ++i)
        {
            const CCaseValue* V = I->m_arrValues[i];
            CCaseValue* old = nullptr;
            for (int k = 0; k < T->m_arrValues.GetSize() && !old; ++k)
            {
                CCaseValue* w = T->m_arrValues[k];
                if (w->m_strRow == V->m_strRow && w->m_strColumn == V->m_strColumn && w->m_chPeriod == V->m_chPeriod)
                    old = w;
            }
            // Row, column and period form the key. Only the number is overwritten, so the value
            // keeps its old m_nOrder and with it its place in StableSortByOrder.
            if (old)
                old->m_dValue = V->m_dValue;
            else
                T->m_arrValues.Add(new CCaseValue(*V));
        }
        for (int i = 0; i < I->m_arrTexts.GetSize(); ++i)
        {
            const CCaseText* X = I->m_arrTexts[i];
            if (CCaseText* old = T->FindText(X->m_strRow))
                old->m_strText = X->m_strText;
            else
                T->m_arrTexts.Add(new CCaseText(*X));
        }
        T->m_arrTexts.Sort(T->m_arrTexts.m_pfnCompare);
        T->m_arrValues.Sort(T->m_arrValues.m_pfnCompare);
    }
    c.m_arrTables.Sort(c.m_arrTables.m_pfnCompare);
}

// Values with equal m_nOrder keep the sequence they had before: A, B, C with orders 2, 1, 1 become
// B, C, A.
void StableSortByOrder(CCaseValueArray& values)
{
    std::vector<CCaseValue*> v;
    for (int i = 0; i < values.GetSize(); ++i)
        v.push_back(values[i]);
    std::stable_sort(v.begin(), v.end(),
                     [](const CCaseValue* a, const CCaseValue* b) { return a->m_nOrder < b->m_nOrder; });
    for (int i = 0; i < values.GetSize(); ++i)
        values.SetAt(i, v[static_cast<size_t>(i)]);
}
} // namespace

void CollectModifiesChain(const CRawCaseArray& rawCases, const CRawCase& start, std::vector<CRawCase*>& ancestors)
{
    ancestors.clear();
    // The start counts as seen, so the chain 5, 3, 1, 5 yields 3 and 1 and never lists 5 as its
    // own ancestor.
    std::set<int> seen{start.m_nCase};
    int n = start.m_nModifies;
    while (n > 0 && seen.insert(n).second)
    {
        CRawCase* p = FindRawCase(rawCases, n, start.m_strModel);
        if (!p)
            break;
        ancestors.push_back(p);
        n = p->m_nModifies;
    }
}

// The order of the passes matters: own cases and links, then local rows inherited from ancestors,
// then the case's own local rows, and last the gaps. Each pass leaves alone the pairs that an
// earlier one has covered.
BOOL AssembleCases(CCaseState& state, const CQuorModelFile& model, CRawCaseArray& rawCases,
                   CRawCaseArray& localRawCases, CAssembledCaseArray& out)
{
    if (!state.m_bReadCaseTables)
        return TRUE;
    if (state.m_pCurrentCase)
    {
        for (int i = 0; i < out.GetSize(); ++i)
            if (out[i] == state.m_pCurrentCase)
                state.m_pCurrentCase = nullptr; // it is about to be deleted
    }
    out.DeleteAll();
    rawCases.Sort(&CompareRawCaseByNumber);
    localRawCases.Sort(&CompareRawCaseByNumber);
    const CString strModel = model.m_strModelName;
    const BOOL bGlobal = model.IsGlobal();

    // Own cases and MODEL_CASE links.
    for (int r = 0; r < rawCases.GetSize(); ++r)
    {
        CRawCase* R = rawCases[r];
        R->m_arrLocalModifies.Sort(R->m_arrLocalModifies.m_pfnCompare);
        if (R->m_strModel != strModel)
            continue;
        auto* A = new CAssembledCase(R->m_nCase, R->m_nCase, strModel, R->m_strName);
        CopyFromRaw(*A, *R);
        out.Add(A);
        if (!bGlobal)
            continue;
        AddLinkedLocalCases(*R, A->m_nCase, localRawCases, out);
        std::vector<CRawCase*> chain;
        CollectModifiesChain(rawCases, *R, chain);
        for (CRawCase* pAncestor : chain)
        {
            // An ancestor that comes later in rawCases has not had its links sorted yet, and their
            // order decides which link wins for a model.
            pAncestor->m_arrLocalModifies.Sort(pAncestor->m_arrLocalModifies.m_pfnCompare);
            AddLinkedLocalCases(*pAncestor, A->m_nCase, localRawCases, out);
        }
    }

    if (bGlobal)
    {
        // Local rows inherited along the MODIFIES chain.
        for (int x = 0; x < out.GetSize(); ++x)
        {
            const int nCase = out[x]->m_nCase;
            // The loop's end grows as entries are added below, but those belong to other models
            // and are skipped here.
            if (out[x]->m_strModel != strModel)
                continue;
            CRawCase* Rx = FindRawCase(rawCases, nCase, strModel);
            if (!Rx || Rx->m_nModifies <= 0)
                continue;
            std::vector<CRawCase*> chain;
            CollectModifiesChain(rawCases, *Rx, chain);
            std::vector<int> numbers;
            for (CRawCase* p : chain)
                numbers.push_back(p->m_nCase);
            const CString strName = out[x]->m_strName;
            // The nearest ancestor with a raw case in the local model wins. If 5 modifies 3, 3
            // modifies 1, and model L has only case 1, the entry (5, L) modifies 1. If L also has
            // case 3, the entry modifies 3 and IsPresent then rejects 1.
            for (int a : numbers)
            {
                // The names are collected first because the loop below adds to rawCases and sorts
                // it, which would move elements under a running index.
                std::vector<CString> models;
                for (int v = 0; v < rawCases.GetSize(); ++v)
                    if (rawCases[v]->m_nCase == a && rawCases[v]->m_strModel != strModel)
                        models.push_back(rawCases[v]->m_strModel);
                for (const CString& strLocal : models)
                {
                    if (IsPresent(out, nCase, strLocal, nCase))
                        continue;
                    auto* p = new CAssembledCase(nCase, nCase, strLocal, strName);
                    p->m_nModifies = a;
                    out.Add(p);
                    // The merge walks raw cases, not assembled ones, so the link has to exist
                    // there too. Without a raw case for this number and model, the chain could not
                    // be followed.
                    if (CRawCase* pDummy = FindRawCase(rawCases, nCase, strLocal))
                        pDummy->m_nModifies = a;
                    else
                    {
                        auto* pNew = new CRawCase(nCase, strLocal, "Dummy Raw Case");
                        pNew->m_nModifies = a;
                        rawCases.Add(pNew);
                        rawCases.Sort(&CompareRawCaseByNumber);
                    }
                }
            }
        }
        // Local rows of the case itself.
        const int nOwn = out.GetSize();
        for (int x = 0; x < nOwn; ++x)
        {
            if (out[x]->m_strModel != strModel)
                continue;
            const int nCase = out[x]->m_nCase;
            for (int v = 0; v < rawCases.GetSize(); ++v)
            {
                const CRawCase* V = rawCases[v];
                if (V->m_nCase != nCase || V->m_strModel == strModel ||
                    IsPresent(out, V->m_nCase, V->m_strModel, V->m_nCase))
                    continue;
                out.Add(new CAssembledCase(V->m_nCase, V->m_nCase, V->m_strModel, V->m_strName));
            }
        }
    }
    out.Sort(out.m_pfnCompare);

    // Placeholders for the gaps.
    int nMax = -1;
    // Without own cases nMax stays -1 and no placeholder is made. With cases 1 and 4 the loop
    // below adds 2 and 3.
    for (int i = 0; i < out.GetSize(); ++i)
        if (out[i]->m_strModel == strModel)
            nMax = std::max(nMax, out[i]->m_nCase);
    const CString strEmpty = FormatCaseString(IDS_CASE_EMPTY_CASE);
    for (int n = 1; n <= nMax; ++n)
        if (!FindAssembledCase(out, n, strModel) && !HasKey(out, n, strModel))
            out.Add(new CAssembledCase(n, n, strModel, strEmpty));
    out.Sort(out.m_pfnCompare);
    return TRUE;
}

// A finished entry is marked with m_bFlagB, since merging it again would repeat its reasons and
// ancestor numbers. FALSE means the entry's model was not found; nothing is merged then and the
// mark stays unset.
BOOL BuildCaseModifications(CCaseState& state, CRawCaseArray& rawCases, CRawCaseArray& localRawCases, CAssembledCase& c)
{
    if (!state.m_bReadCaseTables || c.m_bFlagB)
        return TRUE;
    CQuorModelFile* pModel = state.FindModelByName(c.m_strModel);
    if (!pModel)
        return FALSE;

    auto runPass = [&](const CRawCaseArray& list, int nStart)
    {
        CRawCase* pStart = FindRawCase(list, nStart, c.m_strModel);
        if (!pStart)
            return;
        std::vector<CRawCase*> chain;
        CollectModifiesChain(list, *pStart, chain);
        // Only ancestors are recorded, for the ancestor test in CaseNeedsMatrixRegeneration; the
        // case itself joins the chain afterwards.
        for (CRawCase* p : chain)
            c.m_arrInts1.Add(p->m_nCase);
        chain.push_back(pStart);
        // The merge follows CRawCase's own ordering, not the distance along the chain. The case
        // that sorts last has the final word on a shared value.
        std::stable_sort(chain.begin(), chain.end(), [](const CRawCase* a, const CRawCase* b) { return *a < *b; });
        for (CRawCase* p : chain)
            MergeRawCase(c, *p);
        c.m_bFlagB = 1;
    };
    // For an entry made from a link the local chain goes first, so raw cases under the global
    // number override it.
    if (c.m_bFlagC)
        runPass(localRawCases, c.m_nSourceCase);
    runPass(rawCases, c.m_nCase);

    CQuorModelFile* pCurrent = state.m_pModel;
    const bool bShortcut =
        pCurrent && pCurrent->m_settings.m_UseQlavOn.GetValue() && pCurrent->m_settings.m_UseVenkMGOn.GetValue();
    for (int t = 0; t < c.m_arrTables.GetSize(); ++t)
    {
        CCaseTable* T = c.m_arrTables[t];
        StableSortByOrder(T->m_arrValues);
        if (bShortcut || state.IsModelInDatabase())
            continue;
        const CQuorModelFileTable* pListed = pModel->FindTableLinear(T->m_strName);
        if (pListed && !pListed->HasEnabledSource())
        {
            CString strText;
            // The case's rows still reach the matrix: they are the table's
            // only rows, applied as the case gives them.
            strText.Format("  *** Warning. TABLE %s does not exist in the model. The updates are applied as the "
                           "table's only rows for CASE %d",
                           (LPCTSTR)T->m_strName, c.m_nCase);
            WriteRunMessage(strText, 1);
        }
    }
    // Also marks entries for which neither pass found a raw case, such as placeholders.
    c.m_bFlagB = 1;

    CStringArray submodels;
    pModel->GetSubmodelTableNames(submodels);
    CString strMessage;
    c.ApplySubmodelTables(submodels, strMessage);
    if (!strMessage.IsEmpty())
        WriteRunMessage(strMessage, 2);
    return TRUE;
}

BOOL HasLocalModelCases(const CCaseState& state)
{
    const CString strModel = state.GetModelName();
    for (int i = 0; i < state.m_arrAssembledCases.GetSize(); ++i)
        if (state.m_arrAssembledCases[i]->m_strModel != strModel)
            return TRUE;
    return FALSE;
}

// Expects c to have been through BuildCaseModifications, because it reads the merged reasons,
// tables and ancestor numbers. It stops at the first cause, so reasons is no complete list and can
// stay empty on TRUE, as when another model has cases.
BOOL CaseNeedsMatrixRegeneration(CCaseState& state, const CAssembledCase& c, CStringArray& reasons)
{
    const CQuorModelFile* m = state.m_pModel;
    auto on = [&](const CSettingInt& s) { return m && s.GetValue() != 0; };
    if (m && on(m->m_settings.m_UseExtendedTagsOn))
    {
        reasons.Add(FormatCaseString(IDS_CASE_EXTENDED_TAGS));
        return TRUE;
    }
    if (HasLocalModelCases(state))
        return TRUE;
    if (c.m_arrStrings2.GetSize() > 0)
        return TRUE;
    const BOOL bGlobal = state.IsGlobalModel();
    if (c.NeedsGeneration(bGlobal, FALSE, reasons))
        return TRUE;
    for (int i = 0; i < c.m_arrInts1.GetSize(); ++i)
    {
        const CAssembledCase* p = FindAssembledCase(state.m_arrAssembledCases, c.m_arrInts1[i], c.m_strModel);
        if (p && p->NeedsGeneration(bGlobal, FALSE, reasons))
            return TRUE;
    }
    // The tests below evaluate m->m_settings before on is called, so its own null test would come
    // too late for them.
    if (!m)
        return FALSE;
    if (bGlobal && on(m->m_settings.m_ConvertPropSpecsToIndexOn))
    {
        for (const char* t : {"BLNSPEC", "GBLNSPEC", "PBLNSPEC"})
        {
            if (FindCaseTable(c.m_arrTables, t))
            {
                reasons.Add(FormatCaseString(IDS_CASE_PROPSPECS, c.GetCaseNumberText(), t));
                return TRUE;
            }
        }
    }
    if (on(m->m_settings.m_UseQlavOn) && on(m->m_settings.m_VENK_GO_ProveGlobalOptimalityOn) &&
        on(m->m_settings.m_VENK_MS_On))
        return TRUE;
    // The nonlinear solve builds its model from the matrix file, which the
    // case's changes to the solved matrix never reach: a case that changes
    // tables has its matrix written again.
    if (on(m->m_settings.m_UseQlavOn) && on(m->m_settings.m_SolveOn) && !on(m->m_settings.m_UseVenkMGOn) &&
        c.m_arrTables.GetSize() > 0)
    {
        reasons.Add("the nonlinear model is built from the case's matrix");
        return TRUE;
    }
    return on(m->m_settings.m_SaveInputToSpreadsheetsOn) ? TRUE : FALSE;
}

BOOL IsExpertCase(const CCaseState& state, const CAssembledCase& c)
{
    if (c.m_bExpert)
        return TRUE;
    if (!state.IsGlobalModel())
        return FALSE;
    // In a global model one local entry with the same number and the EXPERT flag is enough.
    for (const CQuorModelFile* p : state.m_arrLocalModelFiles)
    {
        const CAssembledCase* a =
            p ? FindAssembledCase(state.m_arrAssembledCases, c.m_nCase, p->m_strModelName) : nullptr;
        if (a && a->m_bExpert)
            return TRUE;
    }
    return FALSE;
}

// While this holds, CaseUsesFbr answers from m_matrixGeneratorCases and ignores the assembled
// cases.
BOOL HasExternalCaseList(const CCaseState& state)
{
    const CQuorModelFile* m = state.m_pModel;
    return state.m_bReadCaseTables && m && m->m_settings.m_UseVenkMGOn.GetValue() &&
           m->m_settings.m_UseQlavOn.GetValue() && CString(m->m_settings.m_CaseRemoteXml.GetValueText()).IsEmpty() &&
           state.m_nAnalysisMode == 0;
}

BOOL CaseUsesFbr(const CCaseState& state, int nCase)
{
    auto uses = [&](int n) -> BOOL
    {
        if (HasExternalCaseList(state))
        {
            for (const auto& p : state.m_matrixGeneratorCases)
                if (p && p->m_nCase == n)
                    return p->m_bFbr ? TRUE : FALSE;
            return FALSE;
        }
        const CAssembledCase* a = FindAssembledCase(state.m_arrAssembledCases, n, state.GetModelName());
        return a && a->m_bFbr;
    };
    // The number -1 asks about the selection as a whole, where one case with the flag is enough.
    if (nCase != -1)
        return uses(nCase);
    for (int i = 0; i < state.m_arrSelectedCases.GetSize(); ++i)
        if (uses(state.m_arrSelectedCases[i]))
            return TRUE;
    return FALSE;
}

// Leaves the list empty when n is not selected. Otherwise, with 5 modifying 3 and 3 modifying 1, a
// call for 5 lists 5, 3 and 1.
void BuildInvolvedCases(CCaseState& state, int n)
{
    state.m_arrInvolvedCases.DeleteAll();
    const CString strModel = state.GetModelName();
    for (int i = 0; i < state.m_arrSelectedCases.GetSize(); ++i)
    {
        if (state.m_arrSelectedCases[i] != n)
            continue;
        state.m_arrInvolvedCases.Add(new CInvolvedCase(n, strModel));
        const CRawCase* p = FindRawCase(state.m_arrRawCases, n, strModel);
        while (p && p->m_nModifies > 0)
        {
            const int b = p->m_nModifies;
            const CRawCase* q = FindRawCase(state.m_arrRawCases, b, strModel);
            CInvolvedCase key(b, strModel);
            // A missing ancestor ends the walk unlisted; one already listed ends it too, which
            // stops a cycle.
            if (!q || state.m_arrInvolvedCases.Find(&key))
                break;
            state.m_arrInvolvedCases.Add(new CInvolvedCase(b, strModel));
            p = q;
        }
    }
    // IsInvolvedCase uses a binary search and needs this order.
    state.m_arrInvolvedCases.Sort(state.m_arrInvolvedCases.m_pfnCompare);
}

BOOL IsInvolvedCase(const CCaseState& state, const CString& strModel, int n)
{
    CInvolvedCase key(n, strModel);
    return state.m_arrInvolvedCases.BinarySearch(&key) != nullptr;
}
