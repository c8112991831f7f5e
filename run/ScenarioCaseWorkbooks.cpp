// The workbooks and the trace file that the scenario tool's cases leave in
// the model folder.
#include "appcore/AppSession.h"
#include "cases/CaseState.h"
#include "cases/CaseStrings.h"
#include "cases/CaseXml.h"
#include "cases/XlsxCaseWorkbookWriter.h"
#include "run/ScenarioCallback.h"
#include "run/ScenarioToolBridge.h"
#include "model/QuorModelFile.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace
{

// The last row, counted from 0, on which a new block may go on. The rows inside one table are
// written without testing it, so a long table can run past this row before the writing stops.
constexpr int kLastRow = 65400;

// A workbook of the exchange: made at its path, or warned about.
std::unique_ptr<ICaseWorkbookWriter> CreateWorkbook(const CString& path)
{
    // A missing writer and a failed Create end the same way: the user sees the path in a warning
    // and the caller gets null. Callers have to test for null before the first write.
    std::unique_ptr<ICaseWorkbookWriter> writer = CreateCaseWorkbookWriter();
    if (writer && writer->Create(path))
        return writer;
    ShowWarning(FormatCaseString(IDS_CASE_CANT_CREATE_FILE) + path + FormatCaseString(IDS_CASE_FILE_IN_USE));
    return nullptr;
}

CString WorkbookPath(const CString& name)
{
    return GetSetWorkbookPath(*AppSession().Model(), name);
}

// Adds the text unless the list already holds it. The order of first appearance is kept, and the
// callers turn it directly into sheet columns, sheet rows and the sequence of the trace's table
// listings.
void AddOnce(std::vector<CString>& list, const CString& text)
{
    if (std::find(list.begin(), list.end(), text) == list.end())
        list.push_back(text);
}

// One case's tables as rows of a CASE table. FALSE when the row limit ended
// the list of cases.
template <class Case>
bool WriteCaseBlock(ICaseWorkbookWriter& w, const Case& c, int& r, bool raw, bool fbr)
{
    // `r` is the last row used and is shared by all cases of a workbook: ++r opens a row, and
    // further cells of that row use r. With the title on row 0, the first case has its separator
    // on row 1 and its CASE line on row 2.
    w.WriteText(++r, 0, "*", TRUE);
    // The limit ends the whole case list here, because the callers stop on false. The separator
    // has been written by then.
    if (r > kLastRow)
        return false;
    CString line;
    line.Format("CASE %d", c.m_nCase);
    w.WriteText(++r, 0, line, TRUE);
    w.WriteText(r, 1, c.m_strName, TRUE);
    if (c.m_nModifies > 0)
    {
        line.Format("MODIFIES %d", c.m_nModifies);
        w.WriteText(++r, 0, line, TRUE);
    }
    if (c.m_bExpert)
        w.WriteText(++r, 0, "EXPERT", TRUE);
    if (c.m_bGenerate)
        w.WriteText(++r, 0, "GENERATE", TRUE);
    if (fbr)
        w.WriteText(++r, 0, "FBR", TRUE);
    for (int t = 0; t < c.m_arrTables.GetSize(); ++t)
    {
        const CCaseTable& table = *c.m_arrTables[t];
        // Raw tables are set apart by a separator; assembled ones follow each other directly.
        if (raw)
            w.WriteText(++r, 0, "*", TRUE);
        // REPLACE wins when both flags are set.
        w.WriteText(++r, 0, table.m_bReplace ? "REPLACE" : table.m_bReplaceAll ? "REPLACEALL" : "TABLE", TRUE);
        w.WriteText(r, 1, table.m_strName, TRUE);
        // Leaves the tables, not the case: a case with settings goes on to their block, whose own
        // test returns false.
        if (r > kLastRow)
            break;
        // With texts present, TEXT takes the first column, and the rows of the texts come before
        // rows known from values alone. A text for row A and values for B and A give the rows A,
        // B.
        const bool hasTexts = table.m_arrTexts.GetSize() > 0;
        std::vector<CString> columns, rows;
        if (hasTexts)
            columns.push_back("TEXT");
        for (int x = 0; x < table.m_arrTexts.GetSize(); ++x)
            AddOnce(rows, table.m_arrTexts[x]->m_strRow);
        for (int v = 0; v < table.m_arrValues.GetSize(); ++v)
        {
            const CCaseValue& value = *table.m_arrValues[v];
            // DUMMY values are passed over before either list is filled, so a row known only from
            // them gets no line. They still count as values in the test for an empty table below.
            if (value.m_strColumn == "DUMMY")
                continue;
            AddOnce(columns, value.m_strColumn);
            AddOnce(rows, value.m_strRow);
        }
        // An assembled table without contents ends after its heading line. A raw one still uses up
        // the row for the column names, which then stays blank.
        if (!raw && !hasTexts && table.m_arrValues.GetSize() == 0)
            continue;
        ++r;
        if (r > kLastRow)
            break;
        for (std::size_t k = 0; k < columns.size(); ++k)
            w.WriteText(r, static_cast<int>(k) + 1, columns[k], columns[k] == "TEXT");
        for (const CString& row : rows)
        {
            w.WriteText(++r, 0, row, TRUE);
            for (std::size_t k = 0; k < columns.size(); ++k)
            {
                // Sheet column 0 belongs to the row names, so entry k of the columns stands in k +
                // 1, here as in the heading row.
                const int column = static_cast<int>(k) + 1;
                if (columns[k] == "TEXT")
                {
                    if (const CCaseText* text = table.FindText(row))
                        w.WriteText(r, column, text->m_strText, TRUE);
                }
                else if (const CCaseValue* value = table.FindValue(row, columns[k]))
                {
                    // A value that is present but set to none is written as the word EMPTY, while
                    // a value the table does not have leaves the cell blank. This keeps the two
                    // apart in the sheet.
                    if (value->m_dValue == kCaseNoValue)
                        w.WriteText(r, column, "EMPTY", FALSE);
                    else
                        w.WriteNumber(r, column, value->m_dValue);
                }
            }
        }
        // For assembled cases the test after the next table's heading does this instead, so one
        // more heading may still be written.
        if (raw && r > kLastRow)
            break;
    }
    // Returns true even when the tables stopped at the limit; the next case then ends the list at
    // its own separator.
    if (c.m_arrSettings.GetSize() == 0)
        return true;
    w.WriteText(++r, 0, "*", TRUE);
    if (r > kLastRow)
        return false;
    w.WriteText(++r, 0, "TABLE", TRUE);
    w.WriteText(r, 1, "SETTINGS", TRUE);
    w.WriteText(++r, 1, "TEXT", TRUE);
    w.WriteText(r, 2, "VALUE", TRUE);
    for (int s = 0; s < c.m_arrSettings.GetSize(); ++s)
    {
        // Looks one row ahead, so the last setting may stand on row 65400 itself. The method still
        // returns true; a next case would open row 65401 and end the list there.
        if (r + 1 > kLastRow)
            break;
        const CCaseSetting& setting = *c.m_arrSettings[s];
        w.WriteText(++r, 0, setting.m_strName, TRUE);
        w.WriteText(r, 1, setting.m_strText, TRUE);
        // The number is optional: a setting without one leaves its VALUE cell blank.
        if (setting.m_dValue != kCaseNoValue)
            w.WriteNumber(r, 2, setting.m_dValue);
    }
    return true;
}

// The pairs below the four heading rows; the sheet name, or empty when the
// workbook could not be made (then `ok` is false).
CString WriteAltTagsWorkbook(const CString& name, const char* title, const std::vector<const char*>& headings,
                             const CAltTagPairs& pairs,
                             const std::function<void(ICaseWorkbookWriter&, int, std::size_t)>& extra, bool& ok)
{
    std::unique_ptr<ICaseWorkbookWriter> w = CreateWorkbook(WorkbookPath(name));
    ok = w != nullptr;
    if (!ok)
        return CString();
    const CString sheet = w->GetSheetName();
    w->WriteText(0, 0, title, TRUE);
    w->WriteText(1, 0, "*", TRUE);
    for (std::size_t k = 0; k < headings.size(); ++k)
        w->WriteText(2, static_cast<int>(k) + 1, headings[k], TRUE);
    w->WriteText(3, 0, "*", TRUE);
    // Rows 0 to 3 hold the title, a separator, the headings and a second separator, so pair i
    // lands on row i + 4. The loop ends with the shorter of the two lists.
    int r = 4;
    for (std::size_t i = 0; i < pairs.tags.size() && i < pairs.texts.size() && r <= kLastRow; ++i, ++r)
    {
        w->WriteText(r, 0, pairs.tags[i], TRUE);
        w->WriteText(r, 1, pairs.texts[i], TRUE);
        // `extra` fills further cells of the same row from the row number and the index of the
        // pair. An empty function means that tag and text are all the row gets.
        if (extra)
            extra(*w, r, i);
    }
    w->Close();
    return sheet;
}

// The trace file's way of writing a number.
std::string Num(double v)
{
    // A stream shows six significant digits by default, so 1234567 appears as 1.23457e+06. The
    // trace is for reading, not for taking exact values from.
    std::ostringstream s;
    s << v;
    return s.str();
}

// Serves both halves of the trace. ALTTAGS is listed with its texts for raw cases and left out for
// assembled ones; DUMMY values are hidden for raw cases alone. Texts of other tables do not
// appear.
template <class Case>
void TraceTablesAndSettings(std::ostringstream& out, const Case& c, bool assembled)
{
    for (int t = 0; t < c.m_arrTables.GetSize(); ++t)
    {
        const CCaseTable& table = *c.m_arrTables[t];
        if (assembled && table.m_strName == "ALTTAGS")
            continue;
        if (table.m_bReplace)
            out << "REPLACE\n";
        else if (table.m_bReplaceAll)
            out << "REPLACEALL\n";
        out << "Table: " << table.m_strName.GetString() << "\n";
        if (!assembled && table.m_strName == "ALTTAGS")
            for (int x = 0; x < table.m_arrTexts.GetSize(); ++x)
                out << "\tRow: " << table.m_arrTexts[x]->m_strRow.GetString()
                    << "\tText: " << table.m_arrTexts[x]->m_strText.GetString() << "\n";
        for (int v = 0; v < table.m_arrValues.GetSize(); ++v)
        {
            const CCaseValue& value = *table.m_arrValues[v];
            if (!assembled && value.m_strColumn == "DUMMY")
                continue;
            // A value set to none is printed here as the number kCaseNoValue, whereas the settings
            // below leave it out.
            out << "\tRow: " << value.m_strRow.GetString() << "\tCol: " << value.m_strColumn.GetString()
                << "\tValue: " << Num(value.m_dValue) << "\n";
        }
    }
    if (c.m_arrSettings.GetSize() == 0)
        return;
    out << "\nSETTINGS\n";
    for (int s = 0; s < c.m_arrSettings.GetSize(); ++s)
    {
        const CCaseSetting& setting = *c.m_arrSettings[s];
        out << "\tRow: " << setting.m_strName.GetString() << "\tText: " << setting.m_strText.GetString();
        if (setting.m_dValue != kCaseNoValue)
            out << "\tValue: " << Num(setting.m_dValue);
        out << "\n";
    }
}

} // namespace

// The title takes row 0 and `r` then runs on through the cases. When WriteCaseBlock returns false
// the remaining cases are dropped, and the workbook is closed with what it holds so far.
CString CSetCallbackCmdTarget::WriteSetRawCaseTable(const CString& scenarioFile, const CRawCaseArray& rawCases)
{
    const CString path = WorkbookPath("SET RAW CASES - " + GetPathFileTitle(scenarioFile));
    std::unique_ptr<ICaseWorkbookWriter> w = CreateWorkbook(path);
    if (!w)
        return path;
    w->WriteText(0, 0, "*SET Generated Raw Case Table", TRUE);
    int r = 0;
    for (int i = 0; i < rawCases.GetSize(); ++i)
        if (!WriteCaseBlock(*w, *rawCases[i], r, true, false))
            break;
    w->Close();
    return path;
}

// Differs from the raw table through the arguments of WriteCaseBlock: no separators between
// tables, nothing below the heading of an empty table, and an FBR line for cases that have m_bFbr
// set.
CString CSetCallbackCmdTarget::WriteSetAssembledCaseTable(const CString& scenarioFile, const CAssembledCaseArray& cases)
{
    const CString path = WorkbookPath("SET ASSEMBLED CASES - " + GetPathFileTitle(scenarioFile));
    std::unique_ptr<ICaseWorkbookWriter> w = CreateWorkbook(path);
    if (!w)
        return path;
    w->WriteText(0, 0, "*SET Generated Assembled Case Table", TRUE);
    int r = 0;
    for (int i = 0; i < cases.GetSize(); ++i)
        if (!WriteCaseBlock(*w, *cases[i], r, false, cases[i]->m_bFbr != 0))
            break;
    w->Close();
    return path;
}

// The workbooks are made in the order ALTTAGS, BUY, SELL, and the first that cannot be made ends
// the work, leaving the later ones unwritten. The request takes a sheet name only after its
// workbook has been made. For a tag that `altTags` already holds, the text there is kept and the
// case's text is ignored.
void CSetCallbackCmdTarget::WriteSetAltTagsTables(const CAssembledCaseArray& cases, CAltTagPairs& altTags,
                                                  const CAltTagPairs& buy, const CAltTagPairs& sell,
                                                  const std::vector<CAltTag>& alternatives)
{
    // The alternative tags of the base case come in with the cases.
    for (int i = 0; i < cases.GetSize(); ++i)
        if (const CCaseTable* table = FindCaseTable(cases[i]->m_arrTables, "ALTTAGS"))
            for (int x = 0; x < table->m_arrTexts.GetSize(); ++x)
                if (!altTags.HasTag(table->m_arrTexts[x]->m_strRow))
                    altTags.Add(table->m_arrTexts[x]->m_strRow, table->m_arrTexts[x]->m_strText);
    // Has to come before the BUY and SELL workbooks, because their VOL cells are decided by
    // HasVolumeTag.
    CollectVolumeTags();
    CScenarioToolRequest& request = GetScenarioToolRequest();
    bool ok = false;
    const CString altSheet =
        WriteAltTagsWorkbook("SET_ALTTAGS", "* SET Generated ALTTAGS Table", {"TEXT"}, altTags, nullptr, ok);
    if (!ok)
        return;
    request.altTagsSheet = altSheet;
    auto volume = [&](const CAltTagPairs& pairs)
    {
        // Holds references to the pairs and the alternatives. That works because the function is
        // used up within the WriteAltTagsWorkbook call it is passed to; it must not be kept
        // longer.
        return [&](ICaseWorkbookWriter& w, int r, std::size_t i)
        {
            // Columns 2 to 4 are MIN, MAX and COST or PRICE, which start at 0.
            for (int column = 2; column <= 4; ++column)
                w.WriteNumber(r, column, 0);
            // VOL is decided through the alternative: if tag A1 has the alternative text ABC and
            // ABC is a volume tag, the row of A1 gets 1 in column 5. Otherwise the cell stays
            // blank.
            auto alt = std::find_if(alternatives.begin(), alternatives.end(),
                                    [&](const CAltTag& a) { return a.m_strTag == pairs.tags[i]; });
            if (alt != alternatives.end() && HasVolumeTag(alt->m_strAltText))
                w.WriteNumber(r, 5, 1);
        };
    };
    const CString buySheet = WriteAltTagsWorkbook("SET_BUY_ALTTAGS", "* SET Generated BUY Table ALTTAGS",
                                                  {"TEXT", "MIN", "MAX", "COST", "VOL"}, buy, volume(buy), ok);
    if (!ok)
        return;
    request.buySellAltTagsSheet = buySheet;
    const CString sellSheet = WriteAltTagsWorkbook("SET_SELL_ALTTAGS", "* SET Generated SELL Table ALTTAGS",
                                                   {"TEXT", "MIN", "MAX", "PRICE", "VOL"}, sell, volume(sell), ok);
    if (ok)
        request.buySellAltTagsSheet = sellSheet;
}

// The trace has three parts: the raw cases, the assembled cases, and one listing per table name
// that runs across the assembled cases. The text is built in memory and written in one go at the
// end.
CString CSetCallbackCmdTarget::WriteRawSetCaseChanges(int baseCase, const CRawCaseArray& rawCases,
                                                      const CAssembledCaseArray& cases)
{
    IAppSession& session = AppSession();
    // Leaves the application without a current case. A caller that still needs it has to take it
    // before this call.
    session.Cases().m_pCurrentCase = nullptr;
    const CString path = JoinPath(session.Model()->GetModelDirectory(), "RawSetCaseChanges.txt");
    std::ostringstream out;
    for (int i = 0; i < rawCases.GetSize(); ++i)
    {
        const CRawCase& c = *rawCases[i];
        out << "\nCase: " << c.m_nCase << " [" << c.m_strName.GetString() << "]";
        // The first raw case is the base, so it names the model case it started from instead of a
        // case it modifies. For the others, an m_nModifies of 0 or 1 is shown as 1, and 5 stays 5.
        if (i > 0)
            out << " Modifies: " << (c.m_nModifies < 2 ? 1 : c.m_nModifies);
        else if (baseCase > 0)
            out << " Base Model Case: " << baseCase;
        out << "\n" << (c.m_bExpert ? "EXPERT\n" : "") << (c.m_bGenerate ? "GENERATE\n" : "") << "\n";
        TraceTablesAndSettings(out, c, false);
    }
    out << "\n\nAssembled Cases\n";
    std::vector<CString> tableNames;
    for (int n = 0; n < cases.GetSize(); ++n)
    {
        const CAssembledCase& c = *cases[n];
        out << "\nCase: " << c.m_nCase << " [" << c.m_strName.GetString() << "]"
            << "\nNodeType = " << c.m_strText1.GetString() << " Parent = " << c.m_nReserved1;
        if (n > 0 && c.m_arrInts1.GetSize() > 0)
            out << " Modifies: " << c.m_arrInts1[0];
        else if (n == 0 && baseCase > 0)
            out << " Base Model Case: " << baseCase;
        out << "\n" << (c.m_bExpert ? "EXPERT\n" : "") << (c.m_bGenerate ? "GENERATE\n" : "");
        for (int s = 0; s < c.m_arrInts2.GetSize(); ++s)
            out << "Sibling = " << c.m_arrInts2[s] << " ";
        if (c.m_arrInts2.GetSize() > 0)
            out << "\n";
        out << "\n";
        // Collected while the cases are traced, for the listings further down. ALTTAGS is
        // collected too, although the trace of the single case skips it.
        for (int t = 0; t < c.m_arrTables.GetSize(); ++t)
            AddOnce(tableNames, c.m_arrTables[t]->m_strName);
        TraceTablesAndSettings(out, c, true);
    }
    out << "\n";
    for (const CString& name : tableNames)
    {
        out << "\n" << name.GetString() << " Table -- Assembled Cases\n\n";
        // The columns asked of the listing; a table other than these five passes an empty list.
        CStringArray columns;
        if (name == "BUY" || name == "SELL")
        {
            columns.Add("MIN");
            columns.Add("MAX");
            columns.Add(name == "BUY" ? "COST" : "PRICE");
        }
        else if (name == "CAPS" || name == "BLNSPEC" || name == "PROCLIM")
        {
            columns.Add("MIN");
            columns.Add("MAX");
        }
        bool header = false;
        for (int n = 0; n < cases.GetSize(); ++n)
        {
            CCaseTable* table = FindCaseTable(cases[n]->m_arrTables, name);
            if (table == nullptr)
                continue;
            table->FormatListing(columns);
            CString prefix;
            // Puts the case and the case it modifies in front of its lines; -1 stands for a case
            // that has no entry in m_arrInts1.
            prefix.Format("%4d %8d", cases[n]->m_nCase,
                          cases[n]->m_arrInts1.GetSize() > 0 ? cases[n]->m_arrInts1[0] : -1);
            for (int l = 0; l < table->m_arrLines.GetSize(); ++l)
            {
                if (l == 0)
                {
                    if (!header)
                        out << "Case Modifies " << table->m_arrLines[0].GetString() << "\n";
                    header = true;
                    continue;
                }
                out << prefix.GetString() << " " << table->m_arrLines[l].GetString() << "\n";
            }
        }
    }
    // The parts above end their lines with a bare newline, and the carriage returns are added here
    // in one place. Adding one above would double it.
    std::string text;
    for (char ch : out.str())
    {
        if (ch == '\n')
            text += '\r';
        text += ch;
    }
    std::string error;
    WriteFileAtomically(PathToUtf8(path), text, error);
    return path;
}
