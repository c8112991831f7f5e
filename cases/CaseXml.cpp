/*
 * Converts cases between XML text, the raw case array and the sheet of a CASE table.
 * AddCasesFromXml is the full path: ReadCasesXml builds and sorts raw cases, then WriteCaseTable
 * lays them out row by row through the writer. BuildCasesFromCaseList takes the matrix generator's
 * list instead and fills both case arrays of the state, with AddCaseListTables parsing the tables
 * and MergeChainSettings collecting settings once all raw cases exist. BuildSubmodelCaseXml goes
 * the other way and produces a document in the form ReadCasesXml reads. ReadCaseRemoteXml stands
 * apart and only fills two number arrays of the caller. Throughout, an entry that has no number
 * carries kNone, and the word EMPTY stands for it in text.
 */
#include "cases/CaseXml.h"

#include "cases/CaseAssembly.h"
#include "cases/CaseStrings.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "platform/xml/XmlDocument.h"
#include "tables/IoTable.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace
{
// Marks an entry without a number. It is tested with == and !=, so it has to be stored and copied
// unchanged, never computed with.
const double kNone = 1e30;

// Integer at the start of the text ("atoi" rules); 0 without digits.
int AttributeInt(const CString& s)
{
    return static_cast<int>(std::strtol(s, nullptr, 10));
}

// Reads the leading number by the "strtod" rules: "12.5 t" gives 12.5, and text without a number
// gives 0.0, not kNone. The word EMPTY therefore has to be recognised before a value gets here.
double AttributeReal(const CString& s)
{
    return std::strtod(s, nullptr);
}

// Files one XML cell as a setting, a text or a value. Settings go to the case and not to the
// table, so a SETTINGS table stays in the table array without entries; WriteCaseTable skips it by
// name and writes the case's settings instead.
void AddCell(CRawCase& c, CCaseTable& t, const CString& row, const CString& column, CString value)
{
    // An empty attribute makes no entry at all, whereas the word EMPTY makes an entry without a
    // number.
    if (value.IsEmpty())
        return;
    if (column == "Text" || column == "TEXT")
    {
        if (t.m_strName == "SETTINGS")
        {
            value.TrimRight();
            // A text setting gets kNone as its number, which keeps its VALUE cell blank when the
            // sheet is written.
            c.m_arrSettings.Add(new CCaseSetting(row, value, kNone, nullptr));
        }
        else
            t.m_arrTexts.Add(new CCaseText(row, value, 0));
        return;
    }
    if (t.m_strName == "SETTINGS")
    {
        value.TrimRight();
        // In SETTINGS, a column other than Text gives a numeric setting with an empty text. The
        // column name itself is not kept.
        c.m_arrSettings.Add(new CCaseSetting(row, CString(), AttributeReal(value), nullptr));
        return;
    }
    auto* v = new CCaseValue(row, column);
    // EMPTY counts in any letter case. Besides storing kNone it sets the case's generate flag,
    // which later puts a GENERATE line into the sheet.
    if (value.CompareNoCase("EMPTY") == 0)
    {
        v->m_dValue = kNone;
        c.m_bGenerate = 1;
    }
    else
        v->m_dValue = AttributeReal(value);
    t.m_arrValues.Add(v);
}

// Walks the Row and Column elements and passes over others. A Row named ABC holding a Column MAX
// with Value 5 ends as the value (ABC, MAX) = 5.
void ReadTableElement(const CXmlElement& tableElement, CRawCase& c, CCaseTable& table)
{
    for (CXmlElement row = tableElement.FirstChild(); row; row = row.NextSibling())
    {
        if (row.GetName() != "Row")
            continue;
        const CString rowName = row.GetAttribute("Name");
        for (CXmlElement col = row.FirstChild(); col; col = col.NextSibling())
            if (col.GetName() == "Column")
                AddCell(c, table, rowName, col.GetAttribute("Name"), col.GetAttribute("Value"));
    }
}

int CompareRaw(const void* a, const void* b)
{
    return ElementCompare<CRawCase>(a, b);
}
} // namespace

// Appends to the array without emptying it first. Both FALSE exits come before the first case is
// added, so a failed read leaves the array as it was. Neither the root's name nor the names of its
// children are checked; the Id attribute is what makes an element a case.
BOOL ReadCasesXml(const std::string& strXml, const CString& strCurrentModel, CRawCaseArray& cases)
{
    CXmlDocument doc;
    if (!doc.LoadFromString(strXml))
        return FALSE;
    const CXmlElement root = doc.GetRoot();
    if (!root)
        return FALSE;
    for (CXmlElement caseElement = root.FirstChild(); caseElement; caseElement = caseElement.NextSibling())
    {
        CRawCase* current = nullptr;
        // Attributes are taken in document order, and one that stands before Id is skipped because
        // there is no case yet to hold it.
        for (const auto& [name, value] : caseElement.GetAttributes())
        {
            if (name == "Id")
            {
                current = new CRawCase(AttributeInt(value), strCurrentModel, "");
                // The array takes the case at once and holds pointers, so "current" stays valid
                // while more cases are added.
                cases.Add(current);
            }
            else if (!current)
                continue;
            else if (name == "Name")
                current->m_strName = value;
            else if (name == "Modifies")
            {
                current->m_nModifiesGiven = AttributeInt(value);
                // The number as given is kept beside the one in use, which is at least 1:
                // Modifies="7" gives 7 and Modifies="0" gives 1. Without the attribute both stay
                // -1 and no MODIFIES line is written.
                current->m_nModifies = current->m_nModifiesGiven <= 1 ? 1 : current->m_nModifiesGiven;
            }
            else if (name == "SaveSol" && AttributeInt(value) > 0)
                current->m_nSaveSol = AttributeInt(value);
            else if (name == "LoadSol" && AttributeInt(value) > 0)
                current->m_nLoadSol = AttributeInt(value);
        }
        // An element without Id is dropped together with its tables and models.
        if (!current)
            continue;
        for (CXmlElement child = caseElement.FirstChild(); child; child = child.NextSibling())
        {
            const CString childName = child.GetName();
            // A Model element opens a raw case with the same case number for the named model.
            // "current" then moves to it, so the Table elements that follow belong to that model
            // until the next Model element. The order of the children therefore carries meaning.
            if (childName == "Model")
            {
                const CString model = child.GetAttribute("Name");
                int nLocal = AttributeInt(child.GetAttribute("Case"));
                // A missing or non-positive Case means that no local case is chosen, and no link
                // is made. With Id 5 and Case="3" the link says that global case 5 runs local case
                // 3.
                if (nLocal <= 0)
                    nLocal = -1;
                if (model.IsEmpty())
                    continue;
                // The link for the new case is a second object, because each case's array destroys
                // its own elements and one shared object would be deleted twice.
                std::unique_ptr<CLocalModelCaseModify> link;
                if (nLocal > 0)
                {
                    current->m_arrLocalModifies.Add(new CLocalModelCaseModify(model, current->m_nCase, nLocal));
                    link = std::make_unique<CLocalModelCaseModify>(model, current->m_nCase, nLocal);
                }
                auto* localCase = new CRawCase(current->m_nCase, model, "");
                if (link)
                    localCase->m_arrLocalModifies.Add(link.release());
                cases.Add(localCase);
                current = localCase;
            }
            else if (childName == "Table")
            {
                if (!child.HasAttribute("Name"))
                    continue;
                auto* table = new CCaseTable(child.GetAttribute("Name"), 1);
                // The case owns the table before it is filled; the reference passed on stays good
                // because the array stores only the pointer.
                current->m_arrTables.Add(table);
                ReadTableElement(child, *current, *table);
            }
        }
    }
    // Sorting waits until the last element is read. Numbers compare as integers, so case 9 comes
    // before case 10.
    cases.Sort(&CompareRaw);
    return TRUE;
}

// "r" is the row written last, and a new line steps it before writing. With the title in row 0,
// the first case has its "*" in row 1 and its CASE or MODEL line in row 2.
void WriteCaseTable(const CRawCaseArray& cases, const CString& strCurrentModel, ICaseWorkbookWriter& w)
{
    // The tests use ">", so row 65400 itself can still be filled.
    const int kLimit = 65400;
    int r = 0;
    w.WriteText(r, 0, "*Automatically Generated Assembled Case Table", TRUE);
    for (int i = 0; i < cases.GetSize(); ++i)
    {
        const CRawCase& c = *cases[i];
        if (++r > kLimit)
            return;
        w.WriteText(r, 0, "*", TRUE);
        ++r;
        // A case of the current model is headed by its number and name. A case of another model is
        // headed by the model name, with the local case number in the third column if a link
        // exists.
        if (c.m_strModel == strCurrentModel)
        {
            w.WriteText(r, 0, "CASE " + IntText(c.m_nCase), TRUE);
            w.WriteText(r, 1, c.m_strName, TRUE);
        }
        else
        {
            w.WriteText(r, 0, "MODEL", TRUE);
            w.WriteText(r, 1, c.m_strModel, TRUE);
            if (c.m_arrLocalModifies.GetSize() > 0)
                w.WriteNumber(r, 2, c.m_arrLocalModifies[0]->m_nLocalCase);
        }
        // Numbers left at the default -1 produce no line, here and for LOADSOL and SAVESOL below.
        if (c.m_nModifies > 0)
            w.WriteText(++r, 0, "MODIFIES " + IntText(c.m_nModifies), TRUE);
        if (c.m_nLoadSol > 0)
        {
            w.WriteText(++r, 0, "LOADSOL", TRUE);
            w.WriteText(r, 1, IntText(c.m_nLoadSol), TRUE);
        }
        if (c.m_nSaveSol > 0)
        {
            w.WriteText(++r, 0, "SAVESOL", TRUE);
            w.WriteText(r, 1, IntText(c.m_nSaveSol), TRUE);
        }
        if (c.m_bGenerate)
            w.WriteText(++r, 0, "GENERATE", TRUE);
        // Settings form a table of their own with fixed columns: name, TEXT, VALUE.
        if (c.m_arrSettings.GetSize() > 0)
        {
            if (++r > kLimit)
                return;
            w.WriteText(r, 0, "TABLE", TRUE);
            w.WriteText(r, 1, "SETTINGS", TRUE);
            ++r;
            w.WriteText(r, 1, "TEXT", TRUE);
            w.WriteText(r, 2, "VALUE", TRUE);
            for (int s = 0; s < c.m_arrSettings.GetSize(); ++s)
            {
                if (++r > kLimit)
                {
                    // Steps back to the last written row. At the limit r goes from 65400 to 65401
                    // and back to 65400, so the next check that steps it trips again.
                    --r;
                    break;
                }
                const CCaseSetting& setting = *c.m_arrSettings[s];
                w.WriteText(r, 0, setting.m_strName, TRUE);
                w.WriteText(r, 1, setting.m_strText, TRUE);
                // A text setting holds kNone and leaves this cell blank; a numeric one has an
                // empty text and fills it.
                if (setting.m_dValue != kNone)
                    w.WriteNumber(r, 2, setting.m_dValue);
            }
        }
        bool bNextCase = false;
        for (int t = 0; t < c.m_arrTables.GetSize() && !bNextCase; ++t)
        {
            const CCaseTable& table = *c.m_arrTables[t];
            // The settings were already written from the case's own array.
            if (table.m_strName == "SETTINGS")
                continue;
            if (++r > kLimit)
                break;
            w.WriteText(r, 0, "*", TRUE);
            if (++r > kLimit)
                break;
            // REPLACE wins when both flags are set.
            w.WriteText(r, 0, table.m_bReplace ? "REPLACE" : table.m_bReplaceAll ? "REPLACEALL" : "TABLE", TRUE);
            w.WriteText(r, 1, table.m_strName, TRUE);
            // A table without entries keeps its heading line and gets no column line.
            if (table.m_arrTexts.GetSize() == 0 && table.m_arrValues.GetSize() == 0)
                continue;
            // Entries are stored loosely, so the grid is rebuilt from the names found, in order of
            // first appearance. Values (A, MIN), (A, MAX) and (B, MIN) give columns MIN, MAX and
            // rows A, B, with the cell (B, MAX) left blank.
            CStringArray cols, rows;
            auto addUnique = [](CStringArray& list, const CString& s)
            {
                for (int k = 0; k < list.GetSize(); ++k)
                    if (list[k] == s)
                        return;
                list.Add(s);
            };
            // Texts share a single column, placed before the value columns.
            if (table.m_arrTexts.GetSize() > 0)
                cols.Add("TEXT");
            for (int v = 0; v < table.m_arrValues.GetSize(); ++v)
                if (table.m_arrValues[v]->m_strColumn != "DUMMY")
                    addUnique(cols, table.m_arrValues[v]->m_strColumn);
            for (int k = 0; k < table.m_arrTexts.GetSize(); ++k)
                addUnique(rows, table.m_arrTexts[k]->m_strRow);
            // The DUMMY test has to match the one for the columns; otherwise a row known only from
            // DUMMY entries would appear with no cells.
            for (int v = 0; v < table.m_arrValues.GetSize(); ++v)
                if (table.m_arrValues[v]->m_strColumn != "DUMMY")
                    addUnique(rows, table.m_arrValues[v]->m_strRow);
            if (++r > kLimit)
            {
                bNextCase = true;
                break;
            }
            // Column 0 belongs to the row names, hence the shift by one here and in the cells
            // below.
            for (int k = 0; k < cols.GetSize(); ++k)
                w.WriteText(r, k + 1, cols[k], cols[k] == "TEXT");
            for (int k = 0; k < rows.GetSize(); ++k)
            {
                if (++r > kLimit)
                {
                    --r;
                    break;
                }
                w.WriteText(r, 0, rows[k], TRUE);
                for (int j = 0; j < cols.GetSize(); ++j)
                {
                    if (cols[j] == "TEXT")
                    {
                        if (const CCaseText* text = table.FindText(rows[k]))
                            w.WriteText(r, j + 1, text->m_strText, TRUE);
                    }
                    else if (const CCaseValue* value = table.FindValue(rows[k], cols[j]))
                    {
                        // A value without a number is written as the word the reader takes for it.
                        if (value->m_dValue == kNone)
                            w.WriteText(r, j + 1, "EMPTY", TRUE);
                        else
                            w.WriteNumber(r, j + 1, value->m_dValue);
                    }
                }
            }
        }
    }
}

// The document is read in full before the workbook is created, so bad XML returns FALSE with no
// workbook touched.
BOOL AddCasesFromXml(const std::string& strXml, const CString& strWorkbook, CString& strSheetName,
                     const CQuorModelFile& model, ICaseWorkbookWriter& writer)
{
    CRawCaseArray cases;
    if (!ReadCasesXml(strXml, model.m_strModelName, cases))
        return FALSE;
    CString path = strWorkbook;
    // A drive letter, a leading double backslash or a leading slash makes the path absolute. A
    // name such as "out.xlsx" is joined to the model directory.
    const bool bAbsolute = (path.GetLength() > 1 && path[1] == ':') || path.Left(2) == "\\\\" || path.Left(1) == "/";
    if (!bAbsolute)
        path = JoinPath(model.GetModelDirectory(), path);
    // Nobody can intervene while boxes are suppressed: the retry is bounded.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (writer.Create(path))
        {
            WriteCaseTable(cases, model.m_strModelName, writer);
            // The sheet name is fetched while the workbook is still open. If Close then fails, the
            // result is FALSE although the name is filled in.
            strSheetName = writer.GetSheetName();
            return writer.Close();
        }
        ShowWarning(FormatCaseString(IDS_CASE_CANT_CREATE_FILE) + path + FormatCaseString(IDS_CASE_FILE_IN_USE));
    }
    strSheetName.Empty();
    return FALSE;
}

// Only entries named in the file are overwritten, so the caller's initial values survive for other
// cases and when the file cannot be loaded. Either array pointer may be null.
void ReadCaseRemoteXml(const CString& strPath, int* pLoadSol, int* pSaveSol, int nCount)
{
    if (strPath.IsEmpty())
        return;
    CXmlDocument doc;
    if (!doc.LoadFile(strPath))
        return;
    const CXmlElement root = doc.GetRoot();
    // Without a root the loop starts on an empty element and ends at once.
    for (CXmlElement list = root ? root.FirstChild() : CXmlElement(); list; list = list.NextSibling())
    {
        if (list.GetName() != "Cases")
            continue;
        for (CXmlElement c = list.FirstChild(); c; c = c.NextSibling())
        {
            if (c.GetName() != "Case")
                continue;
            // The items are collected first because Number may follow LoadSol or SaveSol. The
            // flags tell a missing item from a zero: Number 4 with LoadSol 0 sets pLoadSol[4] to 0
            // and leaves pSaveSol[4] alone.
            bool bNumber = false, bLoad = false, bSave = false;
            int nNumber = 0, nLoad = 0, nSave = 0;
            for (CXmlElement item = c.FirstChild(); item; item = item.NextSibling())
            {
                const CString name = item.GetName();
                const int n = AttributeInt(item.GetText());
                if (name == "Number")
                    bNumber = true, nNumber = n;
                else if (name == "LoadSol")
                    bLoad = true, nLoad = n;
                else if (name == "SaveSol")
                    bSave = true, nSave = n;
            }
            // Guards the array indexes below: with nCount 10, numbers 0 to 9 pass. If a number is
            // repeated, the later Case overwrites the earlier one.
            if (!bNumber || nNumber < 0 || nNumber >= nCount)
                continue;
            if (bLoad && pLoadSol)
                pLoadSol[nNumber] = nLoad;
            if (bSave && pSaveSol)
                pSaveSol[nNumber] = nSave;
        }
    }
}

// Parses the table XML held in the entry's text. Text that does not parse adds no tables and is
// not reported.
void AddCaseListTables(CAssembledCase& a, const BasicCaseInfo& entry)
{
    CXmlDocument doc;
    if (!doc.LoadFromString(entry.m_strText1.str()))
        return;
    const CXmlElement root = doc.GetRoot();
    for (CXmlElement t = root ? root.FirstChild() : CXmlElement(); t; t = t.NextSibling())
    {
        if (!t.HasAttribute("Name") || !t.FirstChild())
            continue;
        auto* table = new CCaseTable(t.GetAttribute("Name"), 1);
        a.m_arrTables.Add(table);
        for (CXmlElement row = t.FirstChild(); row; row = row.NextSibling())
        {
            if (row.GetName() != "Row")
                continue;
            const CString rowKey = row.GetAttribute("Name");
            for (CXmlElement col = row.FirstChild(); col; col = col.NextSibling())
            {
                if (col.GetName() != "Column")
                    continue;
                const CString column = col.GetAttribute("Name");
                const CString value = col.GetAttribute("Value");
                if (value.IsEmpty())
                    continue;
                if (column == "Text" || column == "TEXT")
                    table->m_arrTexts.Add(new CCaseText(rowKey, value, 0, table->m_strName));
                else if (value.CompareNoCase("EMPTY") == 0)
                {
                    // Raises the flag on the assembled case only; the raw case keeps the flag from
                    // the list.
                    a.m_bGenerate = 1;
                    table->m_arrValues.Add(new CCaseValue(rowKey, column, kNone, nullptr, 0));
                }
                else
                    table->m_arrValues.Add(new CCaseValue(rowKey, column, AttributeReal(value), nullptr, 0));
            }
        }
    }
}

// Gathers the settings of a case and of the cases its MODIFIES chain leads to. The raw array must
// be complete, since the chain is looked up there.
void MergeChainSettings(CCaseState& state, CAssembledCase& a)
{
    CRawCase* start = FindRawCase(state.m_arrRawCases, a.m_nCase, a.m_strModel);
    if (!start)
        return;
    std::vector<CRawCase*> chain;
    CollectModifiesChain(state.m_arrRawCases, *start, chain);
    for (CRawCase* p : chain)
        a.m_arrInts1.Add(p->m_nCase);
    // The start case joins after the chain's numbers were recorded, so this step does not add its
    // own number to that list.
    chain.push_back(start);
    // Ascending order lets the higher case number win: X=2 in case 1 and X=7 in case 5 leave X=7.
    std::stable_sort(chain.begin(), chain.end(), [](const CRawCase* x, const CRawCase* y) { return *x < *y; });
    for (CRawCase* p : chain)
    {
        for (int i = 0; i < p->m_arrSettings.GetSize(); ++i)
        {
            const CCaseSetting* s = p->m_arrSettings[i];
            // A known setting is overwritten in place and a new one is copied, so the raw cases
            // keep their own objects.
            if (CCaseSetting* old = FindCaseSetting(a.m_arrSettings, s->m_strName))
                old->CopyFrom(*s);
            else
                a.m_arrSettings.Add(new CCaseSetting(*s));
        }
    }
}

// Rebuilds both arrays from the generator's list. Each entry yields an assembled case, which
// receives the tables, and a raw case, which receives the settings.
void BuildCasesFromCaseList(CCaseState& state)
{
    // Cleared before the arrays are emptied, so it cannot point at a deleted case.
    if (state.m_pCurrentCase)
        state.m_pCurrentCase = nullptr;
    state.m_arrRawCases.DeleteAll();
    state.m_arrAssembledCases.DeleteAll();
    for (const auto& p : state.m_matrixGeneratorCases)
    {
        if (!p)
            continue;
        const BasicCaseInfo& e = *p;
        auto* a = new CAssembledCase(e.m_nCase, e.m_nCase, e.m_strModel, e.m_strName);
        auto* r = new CRawCase(e.m_nCase, e.m_strModel, e.m_strName);
        a->m_nLoadSol = r->m_nLoadSol = e.m_nLoadSol;
        a->m_nLoadXlp = r->m_nLoadXlp = e.m_nLoadXlp;
        a->m_nSaveSol = r->m_nSaveSol = e.m_nSaveSol;
        a->m_nSaveXlp = r->m_nSaveXlp = e.m_nSaveXlp;
        a->m_nModifies = r->m_nModifies = e.m_nModifies;
        a->m_chPeriod = r->m_chPeriod = e.m_chPeriod;
        a->m_bGenerate = r->m_bGenerate = e.m_bGenerate;
        a->m_bExpert = r->m_bExpert = e.m_bExpert;
        a->m_bFbr = r->m_bFbr = e.m_bFbr;
        a->m_bFlagA = r->m_bFlag4 = e.m_bFlag4;
        // A setting is either text or number: a non-empty text wins and its number becomes kNone.
        for (const auto& s : e.m_vecSettings)
            r->m_arrSettings.Add(s.m_strText.IsEmpty() ? new CCaseSetting(s.m_strName, CString(), s.m_dValue, nullptr)
                                                       : new CCaseSetting(s.m_strName, s.m_strText, kNone, nullptr));
        // Must follow the copying of m_bGenerate above, or the flag raised by an EMPTY cell would
        // be overwritten.
        AddCaseListTables(*a, e);
        state.m_arrAssembledCases.Add(a);
        state.m_arrRawCases.Add(r);
    }
    // Runs after the loop because a chain may lead to a case further down the list.
    CQuorModelFile* m = state.m_pModel;
    if (m && m->m_settings.IsSqlServerOutput() && !m->m_settings.m_CreateAccessDbAlso.GetValue())
        for (int i = 0; i < state.m_arrAssembledCases.GetSize(); ++i)
            MergeChainSettings(state, *state.m_arrAssembledCases[i]);
}

// Copies the whole table into a grid, including the two leading columns that the grid version
// skips. Null cells become kNone and so end up as EMPTY.
std::string BuildSubmodelCaseXml(const CString& strCaseNumbers, const CString& strTable, const CIoTable& table)
{
    CSubmodelGrid grid;
    for (int c = 0; c < table.GetColumnCount(); ++c)
        grid.m_columns.push_back(table.GetColumnNameText(c));
    for (int r = 0; r < table.GetRowCount(); ++r)
    {
        CString key;
        table.GetKeyText(key, r, 0);
        std::vector<double> values;
        for (int c = 0; c < table.GetColumnCount(); ++c)
            values.push_back(table.IsNull(r, c) ? kNone : table.GetDouble(r, c));
        grid.m_rows.emplace_back(key, values);
    }
    return BuildSubmodelCaseXml(strCaseNumbers, strTable, grid);
}

// No rows gives an empty string rather than a document without data.
std::string BuildSubmodelCaseXml(const CString& strCaseNumbers, const CString& strTable, const CSubmodelGrid& grid)
{
    if (grid.m_rows.empty())
        return std::string();
    // "1,5,9" gives "1" and "5"; the rest is ignored. Pieces are not trimmed, but AttributeInt
    // skips leading blanks on reading.
    CString first = strCaseNumbers, second;
    const int comma = strCaseNumbers.Find(',');
    if (comma >= 0)
    {
        first = strCaseNumbers.Left(comma);
        second = strCaseNumbers.Mid(comma + 1);
        const int next = second.Find(',');
        if (next >= 0)
            second = second.Left(next);
    }
    CXmlDocument doc;
    CXmlElement root = doc.Create("Cases");
    CXmlElement baseCase = root.AddChild("Case");
    // Id is set before Name, since ReadCasesXml skips attributes that come ahead of Id.
    baseCase.SetAttribute("Id", first);
    baseCase.SetAttribute("Name", "Base Case");
    CXmlElement caseElement = root.AddChild("Case");
    caseElement.SetAttribute("Id", second);
    caseElement.SetAttribute("Name", strTable + " Case");
    CXmlElement tableElement = caseElement.AddChild("Table");
    tableElement.SetAttribute("Name", strTable);
    for (const auto& [key, values] : grid.m_rows)
    {
        CXmlElement row = tableElement.AddChild("Row");
        row.SetAttribute("Name", key);
        // Columns K, L, MIN, MAX give Column elements for MIN and MAX only.
        for (size_t c = 2; c < grid.m_columns.size(); ++c)
        {
            CXmlElement col = row.AddChild("Column");
            col.SetAttribute("Name", grid.m_columns[c]);
            // EMPTY stands unless a number is there, which also covers a row with fewer values
            // than columns. Numbers get six decimals, so 12.5 is written as 12.500000.
            CString value = "EMPTY";
            if (c < values.size() && values[c] != kNone)
                value.Format("%lf", values[c]);
            col.SetAttribute("Value", value);
        }
    }
    return doc.SaveToString();
}
