/*
 * Turns a solution stored in the results database into the text file VENK_Solution.dat in the
 * model folder. The command handler picks the connection that fits the open model's output
 * settings, hands folder, connection and title to the manager, and shows either the manager's
 * error or a status text. The manager narrows step by step: newest solution, its node, the last
 * case with values, then that case's columns. The whole text is built in memory before the file is
 * touched, so a failed read leaves an existing file alone.
 */
#include "ui/commands/InputSolutionFile.h"

#include "appcore/AppSession.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "run/ScenarioToolBridge.h"
#include "model/QuorModelFile.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "lib/nlmodel/QvtText.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"
#include "util/PathUtils.h"

#include <set>
#include <string>

namespace
{

const char kTitle[] = "Create Input Solution File";

// Releases the connection on every way out.
struct ConnectionHold
{
    CAdoConnection* p = CAdoConnection::Create();
    ~ConnectionHold()
    {
        // Close runs even when Open failed, because the hold exists before the connection is
        // opened.
        p->Close();
        p->Release();
    }
};

} // namespace

// Returns FALSE so that a caller can record the reason and leave in one statement. With the title
// "T" and the text "x" the error reads "T: x"; without a title it is just "x".
BOOL CInputBasisManager::Fail(const CString& text)
{
    m_strError = m_strTitle.IsEmpty() ? text : m_strTitle + ": " + text;
    return FALSE;
}

BOOL CInputBasisManager::CreateInputSolutionFile(const CString& modelName)
{
    // Results of an earlier call are cleared first. The numbers are filled in as the queries
    // succeed, so after a failure they may be set although no file was written; the return value
    // decides.
    m_strError.Empty();
    m_nSolutionId = m_nCaseId = -1;
    if (m_strFolder.IsEmpty() || modelName.IsEmpty())
        return Fail("no model is open.");
    ConnectionHold hold;
    if (FAILED(hold.p->Open(m_strConnection, "", "")))
        return Fail("the results database cannot be opened: " + hold.p->GetLastErrorText());
    std::string text;
    std::size_t columns = 0;
    try
    {
        CDbConnection& db = hold.p->GetConnection();
        // Checked up front so that a database without stored solutions gives a plain reason
        // instead of a failed query.
        for (const char* table : {"PrModel", "PrCase", "PrPrimalColumn"})
            if (!db.TableExists(table))
                return Fail("the results database holds no stored solution (no table " + CString(table) + ").");
        const CDbDialect& d = db.GetDialect();
        auto q = [&d](const char* name) { return d.QuoteIdentifier(name); };
        // The newest solution of the model (its own node, not a local model).
        const CDbValue solution = db.QueryValue("SELECT MAX(" + q("SolutionID") + ") FROM " + q("PrModel") + " WHERE " +
                                                    q("ModelName") + " = ?",
                                                {CDbValue(modelName)});
        // MAX over no rows still yields one row holding NULL, so a null value, not an empty
        // result, means the model has no solution.
        if (solution.IsNull())
            return Fail("the results database holds no solution of the model " + modelName + ".");
        m_nSolutionId = static_cast<long>(solution.AsInt());
        // MIN settles on one node should the name occur more than once within the solution. The
        // solution number came from a row with this name, so at least one row matches.
        const CDbValue node = db.QueryValue("SELECT MIN(" + q("ModelID") + ") FROM " + q("PrModel") + " WHERE " +
                                                q("SolutionID") + " = ? AND " + q("ModelName") + " = ?",
                                            {CDbValue(m_nSolutionId), CDbValue(modelName)});
        // The case stored last: the highest case number of the solution
        // that has column values.
        const CDbValue lastCase = db.QueryValue("SELECT MAX(" + q("CaseID") + ") FROM " + q("PrPrimalColumn") +
                                                    " WHERE " + q("SolutionID") + " = ? AND " + q("NodeID") + " = ?",
                                                {CDbValue(m_nSolutionId), node});
        if (lastCase.IsNull())
            return Fail("the stored solution of the model " + modelName + " holds no column values.");
        m_nCaseId = static_cast<long>(lastCase.AsInt());
        // The order matters twice: it is the order of the lines in the file, and it makes the
        // earliest period the one whose value is kept for a repeated name.
        auto rows =
            db.OpenRecordset("SELECT " + q("ColumnName") + ", " + q("Activity") + " FROM " + q("PrPrimalColumn") +
                                 " WHERE " + q("SolutionID") + " = ? AND " + q("CaseID") + " = ? AND " + q("NodeID") +
                                 " = ? ORDER BY " + q("PeriodID") + ", " + q("SequenceID"),
                             {CDbValue(m_nSolutionId), CDbValue(m_nCaseId), node});
        std::set<std::string> seen;
        std::string body;
        for (; !rows->IsEOF(); rows->MoveNext())
        {
            CString name = rows->GetValue(0).AsText();
            name.TrimRight();
            // Trailing blanks are trimmed before this test, so "X1  " and "X1" count as one name.
            // If X1 has 5 in the first period and 7 in the second, only the 5 is written and the
            // column count rises by one.
            if (name.IsEmpty() || !seen.insert(name.str()).second)
                continue;
            body += name.str() + " " + FormatQvtNumber(rows->GetValue(1).AsDouble()) + "\n";
            ++columns;
        }
        // The heading states the number of columns written, so it can only be made once the loop
        // has ended.
        CString heading;
        heading.Format("* Nonlinear solution of case %ld, stored solution %ld\n* %zu columns\n", m_nCaseId,
                       m_nSolutionId, columns);
        text = heading.str() + body;
    }
    catch (CDbException* e)
    {
        // The text is copied before Delete, which frees the exception object that supplied it.
        const CString why = e->GetErrorText();
        e->Delete();
        return Fail("the results database cannot be read: " + why);
    }
    // Rows were found, but none had a usable name; a file with only a heading is not written.
    if (columns == 0)
        return Fail("the stored solution of the model " + modelName + " holds no column values.");
    std::string error;
    const std::string path = PathToUtf8(MakeAbsolutePath(m_strFolder, "VENK_Solution.dat"));
    if (!WriteFileAtomically(path, text, error))
        return Fail(CString(("VENK_Solution.dat was not written: " + error).c_str()));
    return TRUE;
}

BOOL OnCreateInputSolutionFile()
{
    CQuorModelFile* open = AppSession().Model();
    if (!open || GetCurrentModelName().IsEmpty())
    {
        // The title is added by hand here because no manager exists yet; the manager's own errors
        // already carry it.
        ShowWarning(CString(kTitle) + ": no model is open.");
        return FALSE;
    }
    CQuorModelFile& model = *open;
    // A model with SQL Server output names its own connection; otherwise a Jet connection string
    // is built from the model and the home directory.
    const CString connection = model.m_settings.IsSqlServerOutput()
                                   ? model.m_settings.m_DatabaseOutputConnection.GetValue()
                                   : BuildJetConnectionString(model, GetProgramOptions().HomeDirectory);
    CInputBasisManager manager;
    manager.SetModelFolder(GetCurrentModelDirectory());
    manager.SetConnection(connection);
    manager.SetTitle(kTitle);
    if (!manager.CreateInputSolutionFile(GetCurrentModelName()))
    {
        ShowWarning(manager.GetError());
        return FALSE;
    }
    Services::Get().status().SetStatusText(CString(kTitle) + " completed");
    return TRUE;
}
