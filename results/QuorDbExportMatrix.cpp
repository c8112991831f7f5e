// A case's linear matrix into the results tables PrMpsRows, PrMpsCols,
// PrMpsRhs, PrMpsRange and PrMpsBound, the model id a solution records, the
// nonlinear solution a matrix is evaluated at, and numbered file names.
#include "cases/AssembledCase.h"
#include "formats/MpsFile.h"
#include "model/QuorModelFile.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/os/Path.h"
#include "results/OlderMatrixTables.h"
#include "results/QuorDbExport.h"
#include "results/ResultsSchema.h"
#include "util/FileUtils.h"

#include <initializer_list>

namespace
{
struct MatrixColumn
{
    const char* name;
    ResultsColumnKind kind;
    int size;
};

constexpr ResultsColumnKind kLong = ResultsColumnKind::Long;
constexpr ResultsColumnKind kText = ResultsColumnKind::Text;
constexpr ResultsColumnKind kDouble = ResultsColumnKind::Double;
} // namespace

CString MakeNumberedFileName(const CString& strPrefix, int nNumber, const CString& strSuffix)
{
    CString number;
    if (nNumber >= 0)
        number.Format("%06d", nNumber);
    return strPrefix + number + strSuffix;
}

long CQuorDbExport::LookupSolutionModelId(long nSolutionId)
{
    CResultsDatabaseFile* db = m_tables.GetOpenDatabase();
    if (!db)
        return 1;
    try
    {
        if (!db->TableExists("PrSolution"))
            return 1;
        const CDbValue v =
            db->Connection().QueryValue("SELECT " + db->Quote("ModelID") + " FROM " + db->Quote("PrSolution") +
                                            " WHERE " + db->Quote("SolutionID") + " = ?",
                                        {CDbValue(nSolutionId)});
        return v.IsNull() ? 1 : static_cast<long>(v.AsInt());
    }
    catch (CDbException* e)
    {
        e->Delete();
        return 1;
    }
}

int CQuorDbExport::GetLinearizationSolutionNumber()
{
    const CAssembledCase* current = m_pAssembledCases && m_pMainModel
                                        ? FindAssembledCase(*m_pAssembledCases, m_nCase, m_pMainModel->m_strModelName)
                                        : nullptr;
    if (current && current->m_nLoadSol >= 0)
    {
        CString name;
        name.Format("VENK_Solution.%03d", current->m_nLoadSol);
        CString path;
        MakeRunFilePath(path, name, nullptr);
        if (FileExists(path))
            return current->m_nLoadSol;
    }
    return static_cast<int>(Settings().m_QLAV_BasisIn.GetValue());
}

bool CQuorDbExport::WriteNonlinearMatrixTables(int nNonlinearCase, bool bOlderTables)
{
    if (nNonlinearCase < 0)
        return true;
    LogExport("Create mpsbcd database for QVT or VENK\n");
    CString nexfName = "nexf.mps";
    CString path;
    if (Settings().m_UseVenkMGOn.GetValue() != 0)
    {
        CString numbered;
        numbered.Format("nexf%03d.Mps", nNonlinearCase);
        MakeRunFilePath(path, numbered, nullptr);
        if (FileExists(path))
            nexfName = numbered;
    }
    const int solution = GetLinearizationSolutionNumber();
    CString solutionName = "VENK_Solution.dat";
    if (solution != 0)
        solutionName.Format("VENK_Solution.%03d", solution);
    CString solutionPath;
    MakeRunFilePath(path, nexfName, nullptr);
    MakeRunFilePath(solutionPath, solutionName, nullptr);
    CMpsFile matrix;
    if (!RunFolder().ReadNexfMatrix(path, matrix, FileExists(solutionPath) ? solutionPath : CString()))
        return false;
    const bool older = !bOlderTables || WriteOlderMatrixTables(*this, matrix);
    if (!WriteMatrixTables(matrix) || !older)
        return false;
    LogExport("Finished creating mpsbcd database for QVT or VENK\n");
    return true;
}

bool CQuorDbExport::WriteMatrixTables(const CMpsFile& matrix)
{
    const long solutionId = m_nRunSolutionId;
    const long caseId = m_nCase;
    const long nodeId = LookupSolutionModelId(solutionId);
    const CString model = MainModelName();
    const bool define = ResultsFileTablesDeclared(Settings());

    auto open = [&](const char* table, std::initializer_list<MatrixColumn> columns) -> COpenResultsTable*
    {
        COpenResultsTable* t = m_tables.OpenTable(table, model);
        if (!t || !define)
            return t;
        for (const MatrixColumn& c : columns)
            if (!m_tables.CDefineField(t, c.name, c.kind, c.size))
                return nullptr;
        return m_tables.CEndDefineFields(t) ? t : nullptr;
    };
    auto ids = [&](COpenResultsTable* t)
    {
        return m_tables.CAddNewRecord(t) && m_tables.CSetIntegerValue(t, "SolutionID", solutionId) &&
               m_tables.CSetIntegerValue(t, "CaseID", caseId) && m_tables.CSetIntegerValue(t, "NodeID", nodeId);
    };

    COpenResultsTable* rows = open("PrMpsRows", {{"SolutionID", kLong, 0},
                                                 {"CaseID", kLong, 0},
                                                 {"NodeID", kLong, 0},
                                                 {"SequenceIDRow", kLong, 0},
                                                 {"Row", kText, 9},
                                                 {"Type", kText, 1}});
    if (!rows)
        return false;
    for (int i = 0; i < matrix.m_Rows.GetSize(); ++i)
    {
        const CMpsRow& r = *matrix.m_Rows[i];
        const CString type(r.m_cType == 'R' ? 'L' : r.m_cType);
        if (!ids(rows) || !m_tables.CSetIntegerValue(rows, "SequenceIDRow", i) ||
            !m_tables.CSetTextValue(rows, "Row", r.m_strName) || !m_tables.CSetTextValue(rows, "Type", type) ||
            !m_tables.CUpdateRecord(rows))
            return false;
    }

    COpenResultsTable* cols = open("PrMpsCols", {{"SolutionID", kLong, 0},
                                                 {"CaseID", kLong, 0},
                                                 {"NodeID", kLong, 0},
                                                 {"SequenceIDCol", kLong, 0},
                                                 {"SequenceIDRow", kLong, 0},
                                                 {"Col", kText, 9},
                                                 {"Row", kText, 9},
                                                 {"Value", kDouble, 0}});
    if (!cols)
        return false;
    for (int j = 0; j < matrix.m_Cols.GetSize(); ++j)
    {
        const CMpsCol& c = *matrix.m_Cols[j];
        for (int k = 0; k < c.m_Values.GetSize(); ++k)
        {
            const CMpsRowVal& v = *c.m_Values[k];
            if (!ids(cols) || !m_tables.CSetIntegerValue(cols, "SequenceIDCol", j) ||
                !m_tables.CSetIntegerValue(cols, "SequenceIDRow", k) ||
                !m_tables.CSetTextValue(cols, "Col", c.m_strName) ||
                !m_tables.CSetTextValue(cols, "Row", v.m_strName) ||
                !m_tables.CSetDoubleValue(cols, "Value", v.m_dValue) || !m_tables.CUpdateRecord(cols))
                return false;
        }
    }

    for (const auto& [table, list] :
         {std::make_pair("PrMpsRhs", &matrix.m_Rhs), std::make_pair("PrMpsRange", &matrix.m_Ranges)})
    {
        COpenResultsTable* t = open(table, {{"SolutionID", kLong, 0},
                                            {"CaseID", kLong, 0},
                                            {"NodeID", kLong, 0},
                                            {"SequenceIDRow", kLong, 0},
                                            {"Row", kText, 9},
                                            {"Value", kDouble, 0}});
        if (!t)
            return false;
        for (int k = 0; k < list->GetSize(); ++k)
        {
            const CMpsRowVal& v = *(*list)[k];
            if (!ids(t) || !m_tables.CSetIntegerValue(t, "SequenceIDRow", k) ||
                !m_tables.CSetTextValue(t, "Row", v.m_strName) || !m_tables.CSetDoubleValue(t, "Value", v.m_dValue) ||
                !m_tables.CUpdateRecord(t))
                return false;
        }
    }

    COpenResultsTable* bounds = open("PrMpsBound", {{"SolutionID", kLong, 0},
                                                    {"CaseID", kLong, 0},
                                                    {"NodeID", kLong, 0},
                                                    {"SequenceIDCol", kLong, 0},
                                                    {"Col", kText, 9},
                                                    {"Type", kText, 2},
                                                    {"Lower", kDouble, 0},
                                                    {"Upper", kDouble, 0}});
    if (!bounds)
        return false;
    for (int k = 0; k < matrix.m_Bounds.GetSize(); ++k)
    {
        const CMpsBound& b = *matrix.m_Bounds[k];
        const char* text = MpsBoundTypeText(b.m_nType);
        if (!ids(bounds) || !m_tables.CSetIntegerValue(bounds, "SequenceIDCol", k) ||
            !m_tables.CSetTextValue(bounds, "Col", b.m_strColumn) ||
            !m_tables.CSetTextValue(bounds, "Type", text ? text : ""))
            return false;
        const bool lower = b.m_nType == MPSBOUND_LO || b.m_nType == MPSBOUND_LI || b.m_nType == MPSBOUND_FX ||
                           b.m_nType == MPSBOUND_BV;
        const bool upper = b.m_nType == MPSBOUND_UP || b.m_nType == MPSBOUND_UI || b.m_nType == MPSBOUND_FX ||
                           b.m_nType == MPSBOUND_BV;
        if (b.m_dValue != 1e30 && ((lower && !m_tables.CSetDoubleValue(bounds, "Lower", b.m_dValue)) ||
                                   (upper && !m_tables.CSetDoubleValue(bounds, "Upper", b.m_dValue))))
            return false;
        if (!m_tables.CUpdateRecord(bounds))
            return false;
    }
    return true;
}
