// Case lists, case selection, added cases and the case table update.
#include "appcore/AppSession.h"
#include "appcore/IntegrationAppState.h"
#include "appcore/RunLog.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseTableReader.h"
#include "cases/XlsxCaseWorkbookWriter.h"
#include "integration/automation/AutomationSupport.h"
#include "integration/automation/CaseTableUpdate.h"
#include "integration/automation/DocumentAutomation.h"
#include "model/QuorModelFile.h"
#include "platform/afx/Codepage.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "platform/xml/XmlDocument.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

using namespace automation;

namespace
{
// The list of both case members: the raw cases read afresh and assembled;
// when they cannot be read, the cases assembled last.
const CAssembledCaseArray& AssembledCases()
{
    // The result refers to the session's own array, so it changes under the caller when the cases
    // are next assembled. With no model open the previous contents are returned as well.
    CCaseState& state = AppSession().Cases();
    if (CQuorModelFile* model = CurrentModel())
        if (ReadRawCases(state, *model, state.m_arrRawCases, state.m_arrLocalRawCases))
            AssembleCases(state, *model, state.m_arrRawCases, state.m_arrLocalRawCases, state.m_arrAssembledCases);
    return state.m_arrAssembledCases;
}

// Works one character at a time, so the ampersand of an inserted entity is not escaped again. The
// greater-than sign and the apostrophe pass through, which is valid because the callers put the
// value in double quotes.
CString EscapeAttribute(const CString& text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const char c = text[i];
        if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}

// The caller's XML text (the program's code page) as UTF-8 for the parser;
// a declaration is dropped, since the text no longer has the encoding it
// may name.
std::string XmlForParser(const CString& strXml)
{
    // GetCaseHierarchy's answer declares utf-16, for example; left in place, that would contradict
    // the UTF-8 bytes produced here.
    std::string utf8 = Cp1252ToUtf8(strXml.str());
    size_t start = utf8.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && utf8.compare(start, 5, "<?xml") == 0)
    {
        const size_t end = utf8.find("?>", start);
        // Erasing from 0 also removes white space before the declaration. A declaration with no
        // closing mark is left for the parser to judge.
        if (end != std::string::npos)
            utf8.erase(0, end + 2);
    }
    return utf8;
}

// The workbook path: a relative name is taken in the model folder.
CString ResolveInModelFolder(const CQuorModelFile& model, const CString& strWorkbook)
{
    // The test is made on the converted path, but an absolute name is returned in the caller's own
    // spelling.
    const std::string path = PathToUtf8(strWorkbook);
    if (!path.empty() && path[0] == '/')
        return strWorkbook;
    return JoinPath(model.GetModelDirectory(), strWorkbook);
}
} // namespace

namespace automation
{
// Refreshes the session's raw and assembled cases as a side effect, then collects the numbers
// belonging to the open model. True with an empty list means the model has no cases; false means
// they could not be found out, and `why` says so.
bool ModelCaseNumbers(std::vector<int>& numbers, CString& why)
{
    numbers.clear();
    CQuorModelFile* model = CurrentModel();
    if (!model)
    {
        why = "no model is open";
        return false;
    }
    CCaseState& state = AppSession().Cases();
    if (!ReadRawCases(state, *model, state.m_arrRawCases, state.m_arrLocalRawCases))
    {
        why = "the model's case tables could not be read";
        return false;
    }
    AssembleCases(state, *model, state.m_arrRawCases, state.m_arrLocalRawCases, state.m_arrAssembledCases);
    for (int i = 0; i < state.m_arrAssembledCases.GetSize(); ++i)
    {
        const CAssembledCase* c = state.m_arrAssembledCases[i];
        // The assembled array can hold cases of other models, so the name is compared, without
        // regard to case.
        if (c->m_strModel.CompareNoCase(model->m_strModelName) == 0 && !c->IsEmptyCase())
            numbers.push_back(c->m_nCase);
    }
    // std::unique drops only neighbouring duplicates, so the sort must come first: 5, 1, 5 becomes
    // 1, 5, 5 and then 1, 5.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return true;
}

// Gives text such as "1, 3, 7" that fits inside the brackets of a message; an empty list still
// reads as a phrase.
CString CaseListText(const std::vector<int>& numbers)
{
    CString list;
    for (int n : numbers)
        list.AppendFormat("%s%d", list.IsEmpty() ? "" : ", ", n);
    return list.IsEmpty() ? CString("it has none") : list;
}

CString CaseNotAmong(int number, const std::vector<int>& numbers)
{
    CString text;
    text.Format("Case %d is not among the model's cases (%s)", number, CaseListText(numbers).GetString());
    return text;
}

// Checks a selection such as "1,3,5-7" against the model's cases and answers the first problem
// found, or an empty string when there is none. A single number must be a case of the model, while
// a range needs just one case inside it.
CString CaseSelectionProblem(const CString& selection, const std::vector<int>& numbers)
{
    const auto has = [&numbers](long n) { return std::find(numbers.begin(), numbers.end(), n) != numbers.end(); };
    // Built once for the several places that refuse the form; a long selection is cut to 60
    // characters to keep the message readable.
    const CString shape = "the case selection \"" +
                          (selection.GetLength() > 60 ? selection.Left(60) + "..." : selection) +
                          "\" is not a list of case numbers and ranges (such as 1,3,5-7)";
    int start = 0;
    // The comparison includes the length itself, so an empty selection and a trailing comma both
    // yield an empty token, which is refused. For "1,3,5-7" `start` goes 0, 2, 4 and then 8, which
    // ends the loop.
    while (start <= selection.GetLength())
    {
        int end = selection.Find(',', start);
        if (end < 0)
            end = selection.GetLength();
        CString token = selection.Mid(start, end - start);
        token.Trim();
        start = end + 1;
        const int dash = token.Find('-');
        const CString first = dash < 0 ? token : token.Left(dash);
        const CString last = dash < 0 ? token : token.Mid(dash + 1);
        // Nine digits at most keep the value within 999999999, so strtol cannot overflow and the
        // later cast to int loses nothing. Signs and inner blanks fail too, so "5 - 7" is refused
        // while " 5-7 " passes after the trim.
        const auto digits = [](const CString& t)
        { return !t.IsEmpty() && t.GetLength() <= 9 && t.SpanIncluding("0123456789") == t; };
        if (!digits(first) || !digits(last) || (dash >= 0 && last.Find('-') >= 0))
            return shape;
        const long from = std::strtol(first.GetString(), nullptr, 10);
        const long to = std::strtol(last.GetString(), nullptr, 10);
        if (dash < 0)
        {
            if (!has(from))
                return CaseNotAmong(static_cast<int>(from), numbers);
            continue;
        }
        // A reversed range such as 7-5 is refused as badly formed, not swapped.
        if (from > to)
            return shape;
        // With cases 1, 3 and 6 the range 5-7 passes because of 6, and 8-9 is refused.
        if (std::none_of(numbers.begin(), numbers.end(), [&](int n) { return n >= from && n <= to; }))
        {
            CString text;
            text.Format("no case of the model lies in %ld-%ld (its cases: %s)", from, to,
                        CaseListText(numbers).GetString());
            return text;
        }
    }
    return CString();
}

// Empty means the selection can be used. The text in `unchanged` is added only to a problem with
// the selection itself; a failure to get the case numbers is returned as it is.
CString OpenModelCaseSelectionProblem(const CString& selection, const char* unchanged)
{
    std::vector<int> numbers;
    CString why;
    if (!ModelCaseNumbers(numbers, why))
        return why;
    why = CaseSelectionProblem(selection, numbers);
    return why.IsEmpty() ? why : why + unchanged;
}

CString OpenModelCaseProblem(long number)
{
    std::vector<int> numbers;
    CString why;
    if (!ModelCaseNumbers(numbers, why))
        return why;
    // A model without cases is solved as it stands: its one case is 0.
    if (numbers.empty() && number == 0)
        return CString();
    // Handled apart from the general message so that the caller learns that 0 is the number to use
    // here.
    if (numbers.empty())
    {
        CString text;
        text.Format("Case %ld is not among the model's cases (it has none: 0 names the model as it stands)", number);
        return text;
    }
    // The search compares at the width of long, so a large number cannot match by truncation. The
    // clamp affects only the message: where long has 64 bits, 5000000000 is reported as
    // 2147483647.
    if (std::find(numbers.begin(), numbers.end(), number) == numbers.end())
        return CaseNotAmong(static_cast<int>(std::clamp<long>(number, INT_MIN, INT_MAX)), numbers);
    return CString();
}
} // namespace automation

// Lists the non-empty assembled cases without filtering by model name, unlike ModelCaseNumbers.
// With no cases the answer is still a complete, empty Cases element, and the result is TRUE.
BOOL CDocumentAutomation::GetCases(CString* pText)
{
    const CAssembledCaseArray& cases = AssembledCases();
    CString text = "<Cases>\n";
    for (int i = 0; i < cases.GetSize(); ++i)
    {
        const CAssembledCase& c = *cases[i];
        if (c.IsEmptyCase())
            continue;
        CString line;
        line.Format("\t<Case Number=\"%d\" Description=\"%s\"/>\n", c.m_nCase,
                    EscapeAttribute(c.m_strName).GetString());
        text += line;
    }
    text += "</Cases>\n";
    *pText = text;
    return TRUE;
}

// Same cases as GetCases, with the number each one modifies added as Modifier. The outer Cases
// element holds a second one, a shape that CaseXmlSelection accepts when the text is handed back.
BOOL CDocumentAutomation::GetCaseHierarchy(CString* pText)
{
    const CAssembledCaseArray& cases = AssembledCases();
    CString text = "<?xml version=\"1.0\" encoding=\"utf-16\" ?>\n"
                   "<Cases xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                   "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><Cases>";
    for (int i = 0; i < cases.GetSize(); ++i)
    {
        const CAssembledCase& c = *cases[i];
        if (c.IsEmptyCase())
            continue;
        CString line;
        line.Format("\t<Case Number=\"%d\" Description=\"%s\" Modifier=\"%d\"/>\n", c.m_nCase,
                    EscapeAttribute(c.m_strName).GetString(), c.m_nModifies);
        text += line;
    }
    text += "</Cases>\n</Cases>\n";
    *pText = text;
    return TRUE;
}

namespace
{
// The forms a case selection comes in: GetCases' own answer (a root
// <Cases> of <Case Number="1" .../>), the run form (a root holding <Cases>
// of <Case><Number>1</Number></Case>), and GetCaseHierarchy's (a root
// <Cases> holding <Cases>). The numbers in their order, or why not.
CString CaseXmlSelection(const CXmlElement& root, CString& selection)
{
    // Gathers the Case elements of all accepted forms into one list first, so the number check
    // below is written once.
    std::vector<CXmlElement> cases;
    if (root.GetName() == "Cases")
        for (const CXmlElement& one : root.GetChildren("Case"))
            cases.push_back(one);
    // The root's name is not tested here, so any root holding a Cases list will do.
    for (const CXmlElement& list : root.GetChildren("Cases"))
        for (const CXmlElement& one : list.GetChildren("Case"))
            cases.push_back(one);
    if (cases.empty())
        return "the case XML selects no case: it holds no <Case> in a <Cases> element (such as <Cases><Case "
               "Number=\"1\"/></Cases>, as GetCases answers, or <Run><Cases><Case><Number>1</Number></Case>"
               "</Cases></Run>)";
    for (const CXmlElement& one : cases)
    {
        // The attribute wins over the child element: if Number is present but empty, the child is
        // not consulted and the case is refused.
        CString text = one.HasAttribute("Number") ? one.GetAttribute("Number") : one.GetChildText("Number");
        text.Trim();
        if (text.IsEmpty() || text.GetLength() > 9 || text.SpanIncluding("0123456789") != text)
            return "a <Case> of the case XML has no case number" +
                   (text.IsEmpty() ? CString() : " (it gives \"" + text.Left(40) + "\")");
        CString number;
        // Numbers are padded to three digits, so 1 and 12 give "001,012", while 1234 stays as it
        // is. Duplicates and the order of the XML are kept. The text is appended to `selection`,
        // which must therefore start empty.
        number.Format("%03ld", std::strtol(text.GetString(), nullptr, 10));
        selection += (selection.IsEmpty() ? "" : ",") + number;
    }
    return CString();
}
} // namespace

// Every check comes before the first setting is written, so a refused call leaves the earlier
// selection whole.
BOOL CDocumentAutomation::SetCasesXml(const CString& strXml)
{
    if (strXml.IsEmpty())
        return RefuseAutomationCall("SetCasesXml", "no case XML was given; the selection was left as it was");
    CXmlDocument doc;
    if (!doc.LoadFromString(XmlForParser(strXml), "case XML"))
        return RefuseAutomationCall("SetCasesXml",
                                    doc.GetLastError().Describe() + "; the selection was left as it was");
    CString selection;
    const CXmlElement root = doc.GetRoot();
    // An empty text from CaseXmlSelection means success; only then does `selection` hold the
    // complete list.
    const CString shape = root ? CaseXmlSelection(root, selection) : CString("the case XML has no element");
    if (!shape.IsEmpty())
        return RefuseAutomationCall("SetCasesXml", shape + "; the selection was left as it was");
    // Cases the model lacks select nothing: refused, as SetCases does.
    const CString why = OpenModelCaseSelectionProblem(selection, "; the selection was left as it was");
    if (!why.IsEmpty())
        return RefuseAutomationCall("SetCasesXml", why);
    // The caller's text is stored as given, with its declaration, beside the number list drawn
    // from it. CaseStackOn is set last, once both are in place.
    SetTextSetting("CaseRemoteXml", strXml);
    SetTextSetting("CaseStack", selection);
    SetIntSetting("CaseStackOn", 1);
    return TRUE;
}

// After SetCasesXml this is the padded form, such as "001,012", not the caller's XML.
CString CDocumentAutomation::GetSelectedCaseString()
{
    return TextSetting("CaseStack");
}

// The session's current case changes only after the check. The cast is exact, since an accepted
// number is either 0 or equal to one of the model's int case numbers.
BOOL CDocumentAutomation::SetCaseNumber(long nCase)
{
    const CString why = OpenModelCaseProblem(nCase);
    if (!why.IsEmpty())
        return RefuseAutomationCall("SetCaseNumber", why);
    AppSession().SetCurrentCaseNumber(static_cast<int>(nCase));
    return TRUE;
}

// Passes the XML to AddCasesFromXml, then names the workbook as a CASE source under its resolved
// path and saves the model file. With no model open it answers FALSE without the refusal text that
// UpdateCaseTable gives.
BOOL CDocumentAutomation::AddCases(const CString& strXml, const CString& strWorkbook)
{
    CQuorModelFile* model = CurrentModel();
    if (!model)
        return FALSE;
    CString sheet;
    CXlsxCaseWorkbookWriter writer;
    const BOOL ok = AddCasesFromXml(XmlForParser(strXml), strWorkbook, sheet, *model, writer);
    AddTableFile("CASE", ResolveInModelFolder(*model, strWorkbook), sheet);
    SaveModelFileCommand();
    return ok;
}

// Merges the cases of the XML into the existing ones, writes them all to a new workbook and makes
// that the model's CASE source. The model's sources are switched only after the workbook stands
// under its final name, so a failed write leaves them as they were.
BOOL CDocumentAutomation::UpdateCaseTable(const CString& strXml, const CString& strWorkbook)
{
    CQuorModelFile* model = CurrentModel();
    if (!model)
    {
        RefuseAutomationCall("UpdateCaseTable", "no model is open.");
        return FALSE;
    }
    if (strWorkbook.IsEmpty())
    {
        RefuseAutomationCall("UpdateCaseTable", "no workbook file name was given.");
        return FALSE;
    }
    // The XML is read before anything else, so that text that does not read
    // leaves the cases and the CASE sources as they were.
    CRawCaseArray newCases;
    std::vector<int> amend;
    CString error;
    if (!ReadCaseUpdateXml(XmlForParser(strXml), model->m_strModelName, newCases, amend, error))
    {
        RefuseAutomationCall("UpdateCaseTable", "the case XML does not read: " + error);
        return FALSE;
    }
    CCaseState& state = AppSession().Cases();
    // Read afresh, so the merge starts from what the case tables hold now and not from an earlier
    // read in the session.
    if (!ReadRawCases(state, *model, state.m_arrRawCases, state.m_arrLocalRawCases))
    {
        RefuseAutomationCall("UpdateCaseTable", "the existing cases could not be read.");
        return FALSE;
    }
    // Merges in place: the session's raw case array is then the one written to the sheet below.
    MergeRawCases(state.m_arrRawCases, newCases, amend);

    // The workbook is written beside its final name and takes that name only
    // when complete: a failed write leaves no workbook behind.
    const CString path = ResolveInModelFolder(*model, strWorkbook);
    const std::filesystem::path finalPath(PathToUtf8(path));
    // "Cases.xlsx" gives "~Cases.partial.xlsx" in the same folder, so the final move does not
    // cross file systems, and the file keeps its extension while being written.
    const std::filesystem::path partial =
        finalPath.parent_path() / ("~" + finalPath.stem().string() + ".partial" + finalPath.extension().string());
    std::error_code ec;
    // Clears what an interrupted run may have left. The error_code overload keeps a failed removal
    // from throwing, and a missing file is no error.
    std::filesystem::remove(partial, ec);
    CXlsxCaseWorkbookWriter writer;
    CString sheet;
    BOOL written = writer.Create(PathFromUtf8(partial.string()));
    if (written)
    {
        WriteCaseRunnerSheet(state.m_arrRawCases, model->m_strModelName, writer);
        // The sheet name is taken while the writer is still open, because AddTableFile needs it
        // after the move.
        sheet = writer.GetSheetName();
        // Close decides whether the file counts as written; the move is tried only when it
        // succeeds.
        written = writer.Close();
    }
    if (written)
    {
        std::string error;
        written = MoveFileReplacing(partial.string(), finalPath.string(), error, true) ? TRUE : FALSE;
    }
    // Failures of Create, Close and the move all end here, so the partial file is removed in one
    // place.
    if (!written)
    {
        std::filesystem::remove(partial, ec);
        ShowWarning("Can't create file:" + path + "\n\nPlease make sure that this file is not in use.");
        RefuseAutomationCall("UpdateCaseTable",
                             "the workbook " + path + " could not be written: " + writer.GetErrorMessage());
        return FALSE;
    }
    // The old sources go off before the new one is added; in the other order the new CASE source
    // would be disabled as well. The new workbook already carries the existing cases, so leaving
    // the old sources on would supply them twice.
    model->DisableTableSources("CASE");
    AddTableFile("CASE", path, sheet);
    // Saved last, so the model file records both the disabled sources and the new one.
    SaveModelFileCommand();
    return TRUE;
}
