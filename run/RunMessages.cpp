/*
 * Turns a message number and its texts into a finished run message, drops warnings suppressed for
 * the model, and passes the rest to the run log and the engine message list.
 * BuildWarningSuppressionLists fills the application's two lists with entries keyed by model name
 * and code, and IsWarningAllowed looks warnings up through the session under the same key. The
 * lists therefore have to be built before a run's first warning is formatted. WriteRunWarning is
 * the whole path: format and check, write, record.
 */
#include "run/RunMessages.h"

#include "appcore/AppSession.h"
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "host/EngineMessages.h"
#include "host/HostSmallServices.h"
#include "modeldb/ModelDatabaseService.h"
#include "model/ModelOpenLists.h"
#include "model/OpenModelSupport.h"
#include "model/QuorModelFile.h"
#include "tables/QuorIoTable.h"
#include "util/OwningContainers.h"

#include <cstring>
#include <string>

namespace
{
// Scans the whole list, since a code may have several entries with different texts. With
// `withText` false, an entry that carries a text never matches.
bool Suppressed(const CAutoDestructArray<CPtrArray, CWarningMsg*>& list, const CWarningMsg& probe, bool withText)
{
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const CWarningMsg* entry = list[i];
        if (entry == nullptr || entry->m_strKey != probe.m_strKey)
            continue;
        if (entry->m_strText.IsEmpty() || (withText && probe == *entry))
            return true;
    }
    return false;
}

// Copies the text into a blank-padded field of the width.
std::string Field(const CString& text, std::size_t width)
{
    std::string s = text.GetString();
    s.resize(width, ' ');
    return s;
}
} // namespace

BOOL IsWarningAllowed(const CString& modelName, const CString& code, const CString& text)
{
    // The key has to be built exactly as AddModelSuppressions builds it, for example
    // "PLANT1:W699".
    const CWarningMsg probe(modelName + ":" + code, text);
    IAppSession& session = AppSession();
    return Suppressed(session.SuppressedWarnings(0), probe, true) ||
                   Suppressed(session.SuppressedWarnings(1), probe, false)
               ? FALSE
               : TRUE;
}

BOOL FormatRunMessage(int number, const CString& modelName, CString& shown, CString& full,
                      const std::vector<CString>& texts)
{
    const CQuorModelFile* model = FindModelByName(modelName);
    const int modelType = model != nullptr ? model->m_settings.m_ModelType.GetValue() : 0;
    // The message table's formatter fills the places (with the long names
    // where a place asks for them) and says SKIP for a suppressed warning.
    std::string args[10];
    // The copies in `args` keep the pointers valid during the call below; texts after the tenth
    // are ignored, and a place without a text gets a null pointer.
    for (std::size_t i = 0; i < texts.size() && i < 10; ++i)
        args[i] = texts[i].GetString();
    const auto arg = [&](std::size_t i) { return i < texts.size() ? args[i].c_str() : nullptr; };
    char buffer[kFormattedMessageWidth];
    const int r = HostFormatEngineMessage(number, modelType, modelName.GetString(), buffer, arg(0), arg(1), arg(2),
                                          arg(3), arg(4), arg(5), arg(6), arg(7), arg(8), arg(9));
    // The length is bounded by the buffer, so a result that fills it without a terminator is still
    // read correctly.
    CString text(std::string(buffer, strnlen(buffer, sizeof buffer)));
    text.TrimRight(' ');
    if (r != 0 || text.IsEmpty() || text.CompareNoCase("SKIP") == 0)
        return FALSE;
    if (text.GetLength() >= 4 && text[0] == 'W')
    {
        const CString code = text.Left(4);
        const int star = text.Find("Warning.");
        // The 10 covers "Warning." (8 characters) and the two blanks after it. In "W699***
        // Warning.  Case 3" the word is found at 8, so the message starts at 18 with "Case 3".
        const CString message = star >= 0 ? text.Mid(star + 10) : text;
        // Checked before either output is assigned, so a suppressed warning leaves both as the
        // caller had them.
        if (!IsWarningAllowed(modelName, code, message))
            return FALSE;
        full = text;
        shown = text;
        // "W699*** Warning.  Case 3" is shown as "  *** Warning.  Case 3 [W699]".
        shown.Replace(code, "  ");
        shown += " [" + code + "]";
        return TRUE;
    }
    full = text;
    shown = text;
    return TRUE;
}

void RecordRunWarning(const CString& full, const CString& modelName, const char* tableName)
{
    const int star = full.Find('*');
    const int warning = full.Find("Warning.");
    if (star < 0 || warning < 0)
        return;
    const std::string code = full.Left(star).GetString();
    // Cut to 249 characters, so the 256-wide field ends in at least seven blanks.
    const CString message = full.Mid(warning + 10).Left(249);
    const std::string text = Field(message, 256);
    const std::string table = Field(tableName != nullptr ? CString(tableName) : CString(), 60);
    const std::string blank = Field(" ", 8);
    const std::string model = Field(modelName, 256);
    AddEngineMessage(code.c_str(), text.c_str(), 1, table.c_str(), blank.c_str(), blank.c_str(), model.c_str(), 0);
}

BOOL WriteRunWarning(int number, const CString& modelName, const char* tableName, const std::vector<CString>& texts)
{
    CString shown, full;
    if (!FormatRunMessage(number, modelName, shown, full, texts))
        return FALSE;
    WriteRunMessage(shown, RUNMSG_WARNING);
    // Takes `full`, not `shown`: the code is read from in front of the first "*", where `shown`
    // has only blanks.
    RecordRunWarning(full, modelName, tableName);
    return TRUE;
}

namespace
{
bool CellPresent(const CQuorIoTable& table, int row, int column)
{
    // A negative column means the table has no such column, which counts as an empty cell.
    if (column < 0 || table.IsNull(row, column))
        return false;
    CString text;
    table.GetText(text, row, column);
    text.Trim();
    return !text.IsEmpty();
}

void AddModelSuppressions(CQUOR32App& app, const CQuorModelFile& model)
{
    const CString prefix = model.m_strModelName + ":";
    if (std::unique_ptr<CQuorIoTable> msgsup = ReadModelInputTable("MSGSUP", model);
        msgsup && msgsup->GetReadStatus() == 0)
    {
        const int textColumn = msgsup->FindColumn("TEXT");
        for (int r = 0; r < msgsup->GetRowCount(); ++r)
        {
            CString key;
            msgsup->GetRowName(key, r);
            key.Trim();
            // A row named ".W699" gives the code "W699".
            key.Remove('.');
            CString text;
            if (textColumn >= 0 && !msgsup->IsNull(r, textColumn))
                msgsup->GetText(text, r, textColumn);
            text.Remove('@');
            text.Trim();
            // A missing text, or one with nothing but "@" and blanks, is stored empty and so
            // suppresses the code whatever its message says.
            app.m_aSuppressedWarnings.Add(new CWarningMsg(prefix + key, text.Left(80)));
        }
    }
    if (std::unique_ptr<CQuorIoTable> report = ReadModelInputTable("REPORT", model);
        report && report->GetReadStatus() == 0)
    {
        const int deleteColumn = report->FindColumn("DELETE");
        const int supColumn = report->FindColumn("SUP");
        for (int r = 0; r < report->GetRowCount(); ++r)
        {
            CString row;
            report->GetRowName(row, r);
            // Only names of at most four characters starting with "W" count as codes; a row with
            // both cells filled goes into both lists.
            row.Trim();
            if (row.GetLength() >= 5 || row.Left(1) != "W")
                continue;
            if (CellPresent(*report, r, deleteColumn))
                app.m_aSuppressedWarnings.Add(new CWarningMsg(prefix + row, CString()));
            if (CellPresent(*report, r, supColumn))
                app.m_aSuppressedWarnings2.Add(new CWarningMsg(prefix + row, CString()));
        }
    }
}
} // namespace

void BuildWarningSuppressionLists(CQUOR32App& app)
{
    ResetSuppressedWarningCount();
    // Emptied first, so entries of an earlier run or another model don't carry over.
    app.m_aSuppressedWarnings.DeleteAll();
    app.m_aSuppressedWarnings2.DeleteAll();
    if (app.m_model)
        AddModelSuppressions(app, *app.m_model);
    if (app.m_localModels)
    {
        const CLocalModelLists& lists = *app.m_localModels;
        for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
            if (const CQuorModelFile* local = lists.m_localModelFiles[i])
                AddModelSuppressions(app, *local);
    }
    app.m_aSuppressedWarnings.Sort(&ElementCompare<CWarningMsg>);
    app.m_aSuppressedWarnings2.Sort(&ElementCompare<CWarningMsg>);
}
