/*
 * Loads a model's cases from its model database into raw cases. Case rows are read first and the
 * links between cases second, because a link is stored in a raw case that must already exist. Rows
 * of other models are filtered out by the model ID, and cells go through a tolerant conversion, so
 * an unreadable number skips a row or leaves a flag off and does not fail the load.
 */
#include "cases/CaseDatabase.h"

#include "appcore/ModelDatabase.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "cases/CaseTableReader.h"
#include "model/QuorModelFile.h"
#include "util/MessageBoxes.h"

#include <cmath>
#include <variant>

namespace
{
// The cell as a 32-bit integer; false for NULL, empty text or a value that is
// not an integer (such a record is treated like a NULL one).
bool CellInt(const CResultsValue& v, int& n)
{
    if (const long long* p = std::get_if<long long>(&v))
    {
        if (*p < INT32_MIN || *p > INT32_MAX)
            return false;
        n = static_cast<int>(*p);
        return true;
    }
    if (const double* p = std::get_if<double>(&v))
    {
        // The tests come before the cast because converting a double that does not fit into an int
        // is undefined. 3.0 gives 3, while 3.5 is refused.
        if (!std::isfinite(*p) || std::trunc(*p) != *p || *p < INT32_MIN || *p > INT32_MAX)
            return false;
        n = static_cast<int>(*p);
        return true;
    }
    if (const CString* p = std::get_if<CString>(&v))
    {
        CString t = *p;
        t.Trim();
        if (t.IsEmpty())
            return false;
        char* end = nullptr;
        const long long l = std::strtoll(t, &end, 10);
        // The whole text has to be a number: "12" is accepted, "12a" is not. strtoll clamps a
        // number too large for it, and the range test then refuses the result.
        if (!end || *end != '\0' || l < INT32_MIN || l > INT32_MAX)
            return false;
        n = static_cast<int>(l);
        return true;
    }
    return false;
}

const CResultsValue& Cell(const std::vector<CResultsValue>& row, int c)
{
    // Static, so the returned reference stays valid for a negative column or a short row.
    static const CResultsValue kNull;
    return c >= 0 && c < static_cast<int>(row.size()) ? row[static_cast<size_t>(c)] : kNull;
}
} // namespace

BOOL ReadCasesFromModelDatabase(CCaseState& state, const CQuorModelFile& model, CRawCaseArray& cases)
{
    if (!model.m_dbConnection.IsModelDatabase())
        return TRUE;
    if (model.IsGlobal())
        ReadModelsCaseList(state);
    IModelDatabase& db = Services::Get().modelDb();
    CString error;
    if (!db.OpenModelDatabase(model.m_strModelName, error))
    {
        if (!error.IsEmpty())
            WriteRunMessage(error, 2);
        return FALSE;
    }
    const int nModelId = model.m_settings.m_DatabaseModelID.GetValue();
    // For failures after the open, so that these paths close the database again. The statement is
    // only shown in the warning; the reads go by table name.
    auto fail = [&](const char* statement)
    {
        if (!error.IsEmpty())
            WriteRunMessage(error, 2);
        db.CloseModelDatabase(model.m_strModelName);
        ShowWarning(statement);
        return FALSE;
    };
    CResultsTable table;
    if (!db.ReadTable(model.m_strModelName, "EE_CASES", table, error))
        return fail("SELECT EE_CASES.MODELID, EE_CASES.CASEID, EE_CASES.CASENAME, EE_CASES.GENERATEFLAG, "
                    "EE_CASES.EXPERTFLAG, EE_CASES.FBRFLAG FROM EE_CASES ");
    const int cModel = table.FindColumn("MODELID"), cCase = table.FindColumn("CASEID"),
              cName = table.FindColumn("CASENAME"), cGenerate = table.FindColumn("GENERATEFLAG"),
              cExpert = table.FindColumn("EXPERTFLAG"), cFbr = table.FindColumn("FBRFLAG");
    for (const auto& row : table.m_rows)
    {
        int id = 0, n = 0;
        if (!CellInt(Cell(row, cModel), id) || id != nModelId || !CellInt(Cell(row, cCase), n))
            continue;
        const CString* name = std::get_if<CString>(&Cell(row, cName));
        auto* c = new CRawCase(n, model.m_strModelName, name ? *name : CString());
        int f = 0;
        // f is looked at only after a successful conversion, so a value left from an earlier cell
        // has no effect.
        c->m_bGenerate = CellInt(Cell(row, cGenerate), f) && f != 0;
        c->m_bExpert = CellInt(Cell(row, cExpert), f) && f != 0;
        c->m_bFbr = CellInt(Cell(row, cFbr), f) && f != 0;
        cases.Add(c);
    }
    CResultsTable links;
    if (!db.ReadTable(model.m_strModelName, "EE_CASEMODIFIES", links, error))
        return fail("SELECT EE_CASEMODIFIES.CASEID, EE_CASEMODIFIES.MODIFYCASEID, EE_CASEMODIFIES.MODELID FROM "
                    "EE_CASEMODIFIES ");
    const int lCase = links.FindColumn("CASEID"), lModifies = links.FindColumn("MODIFYCASEID"),
              lModel = links.FindColumn("MODELID");
    for (const auto& row : links.m_rows)
    {
        int id = 0, n = -1, m = 0;
        if (!CellInt(Cell(row, lModel), id) || id != nModelId)
            continue;
        if (!CellInt(Cell(row, lCase), n))
            n = -1;
        CRawCase* c = FindRawCase(cases, n, model.m_strModelName);
        // If a case has several links, the last readable one stays. The target is not checked
        // here; CollectModifiesChain ends its walk at a missing case.
        if (c && CellInt(Cell(row, lModifies), m))
            c->m_nModifies = m;
    }
    db.CloseModelDatabase(model.m_strModelName);
    return TRUE;
}
