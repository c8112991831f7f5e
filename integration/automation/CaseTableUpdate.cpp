/*
 * Takes case changes given as XML into an array of raw cases and writes such an array out as a
 * sheet. Reading yields new raw cases plus a list of the case numbers to amend; merging then
 * replaces, amends or adds them and sorts the result. The merge takes over the incoming objects:
 * it empties their array, and each object ends up in the target array or is deleted. The sheet is
 * written row by row through the writer passed in and starts a new case head whenever the case
 * number changes, so it depends on the order the merge's sort establishes.
 */
#include "integration/automation/CaseTableUpdate.h"

#include "integration/automation/DocumentAutomation.h"
#include "platform/xml/XmlDocument.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace
{
// Means "no number": a table cell the case empties, or a setting that has only a text. The sheet
// shows the first as EMPTY and leaves the number cell of the second blank.
const double kNoValue = 1e30;
const int kRowLimit = 65400;

// Reads leading decimal digits and ignores the rest: "12abc" gives 12, "010" gives 10, and a text
// without a number gives 0. The callers' "> 0" tests therefore also drop unreadable numbers.
int DecimalInt(const CString& s)
{
    return static_cast<int>(std::strtol(s, nullptr, 10));
}

double DecimalReal(const CString& s)
{
    return std::strtod(s, nullptr);
}

void AddColumn(CRawCase& c, CCaseTable& t, const CString& row, const CString& column, CString value)
{
    // An empty value changes nothing; emptying a cell takes the word EMPTY.
    if (value.IsEmpty())
        return;
    if (column == "Text" || column == "TEXT")
    {
        // Entries of the SETTINGS table go into the case's own settings list, not into the table,
        // which stays without values. Texts of other tables are cut to 20 characters.
        if (t.m_strName == "SETTINGS")
        {
            value.TrimRight();
            c.m_arrSettings.Add(new CCaseSetting(row, value, kNoValue, nullptr));
        }
        else
            t.m_arrTexts.Add(new CCaseText(row, value.Left(20), 0));
        return;
    }
    if (t.m_strName == "SETTINGS")
    {
        value.TrimRight();
        c.m_arrSettings.Add(new CCaseSetting(row, CString(), DecimalReal(value), nullptr));
        return;
    }
    auto* v = new CCaseValue(row, column);
    // "EMPTY" in any case becomes 1e30, while "0" stays a real zero, so the two remain distinct up
    // to the sheet.
    v->m_dValue = value.CompareNoCase("EMPTY") == 0 ? kNoValue : DecimalReal(value);
    t.m_arrValues.Add(v);
}

void ReadTable(const CXmlElement& element, CRawCase& c)
{
    CCaseTable* table = nullptr;
    // Attributes are taken in the order given. Name creates the table, so Replace takes effect
    // only after it; its presence is enough, whatever its value.
    for (const auto& [name, value] : element.GetAttributes())
    {
        if (name == "Name")
        {
            // The case owns the table from here on, and its number is its position counted from 1.
            table = new CCaseTable(value, c.m_arrTables.GetSize() + 1);
            c.m_arrTables.Add(table);
        }
        else if (name == "Replace" && table)
            table->m_bReplaceAll = 1;
    }
    // Without a Name there is no table to fill, and the element's rows are skipped with it.
    if (!table)
        return;
    for (CXmlElement row = element.FirstChild(); row; row = row.NextSibling())
    {
        if (row.GetName() != "Row")
            continue;
        const CString rowName = row.GetAttribute("Name");
        for (CXmlElement column = row.FirstChild(); column; column = column.NextSibling())
            if (column.GetName() == "Column")
                AddColumn(c, *table, rowName, column.GetAttribute("Name"), column.GetAttribute("Value"));
    }
}

// A case number alone does not identify a raw case, since a case can have one for the current
// model and one for each local model.
bool SameKey(const CRawCase& a, const CRawCase& b)
{
    return a.m_nCase == b.m_nCase && a.m_strModel == b.m_strModel;
}

// Row and column names the sheet writes: a text cell keeps a name that reads
// as a number (or a formula) a name.
CString SheetName(const CString& name)
{
    return name;
}
} // namespace

// Adds the cases found to newCases, without clearing it, and fills amend with the numbers marked
// for amending, which it does clear. Both failures occur before the first case is created, so on
// FALSE newCases is as it was passed in.
BOOL ReadCaseUpdateXml(const std::string& strXml, const CString& strCurrentModel, CRawCaseArray& newCases,
                       std::vector<int>& amend, CString& error)
{
    CXmlDocument doc;
    amend.clear();
    if (!doc.LoadFromString(strXml, "case XML"))
    {
        error = doc.GetLastError().Describe();
        return FALSE;
    }
    const CXmlElement root = doc.GetRoot();
    if (!root)
    {
        error = "case XML: the document has no root element";
        return FALSE;
    }
    for (CXmlElement caseElement = root.FirstChild(); caseElement; caseElement = caseElement.NextSibling())
    {
        CRawCase* current = nullptr;
        for (const auto& [name, value] : caseElement.GetAttributes())
        {
            // Id creates the raw case, and attributes that come before it are ignored. An element
            // without an Id adds nothing, and its children are skipped as well.
            if (name == "Id")
            {
                current = new CRawCase(DecimalInt(value), strCurrentModel, "");
                newCases.Add(current);
            }
            else if (!current)
                continue;
            else if (name == "Name")
                current->m_strName = value;
            else if (name == "Modifies")
            {
                // The number is kept as given, while the one in effect is at least 1: a given 0 is
                // stored as 0 and acts as 1.
                current->m_nModifiesGiven = DecimalInt(value);
                current->m_nModifies = std::max(current->m_nModifiesGiven, 1);
            }
            else if (name == "SaveSol" && DecimalInt(value) > 0)
                current->m_nSaveSol = DecimalInt(value);
            else if (name == "LoadSol" && DecimalInt(value) > 0)
                current->m_nLoadSol = DecimalInt(value);
            else if (name == "Amend" && DecimalInt(value) > 0)
                amend.push_back(current->m_nCase);
        }
        for (CXmlElement child = caseElement.FirstChild(); child && current; child = child.NextSibling())
        {
            const CString childName = child.GetName();
            // A Model child switches the target for the tables after it. In case 5 with table T1,
            // then model X, then table T2, T1 goes to the current model's raw case 5 and T2 to a
            // second raw case 5 for X.
            if (childName == "Model")
            {
                const CString model = child.GetAttribute("Name");
                const int localCase = DecimalInt(child.GetAttribute("Case"));
                // A Model without a name does not switch, so the tables after it stay with the raw
                // case before it.
                if (model.IsEmpty())
                    continue;
                if (localCase > 0)
                    current->m_arrLocalModifies.Add(new CLocalModelCaseModify(model, current->m_nCase, localCase));
                auto* localRaw = new CRawCase(current->m_nCase, model, "");
                newCases.Add(localRaw);
                current = localRaw;
            }
            else if (childName == "Table")
                ReadTable(child, *current);
        }
    }
    return TRUE;
}

// Overwrites the cells that the existing case already has and takes them out of the incoming one,
// so what remains there is what the existing case lacks. TRUE means nothing remains; on FALSE the
// caller has to take over the remaining tables.
BOOL AmendRawCase(CRawCase& existing, CRawCase& incoming)
{
    // The loops run backwards because entries are deleted on the way; going forwards, a deletion
    // would shift the next entry past the index.
    for (int t = incoming.m_arrTables.GetSize() - 1; t >= 0; --t)
    {
        CCaseTable* table = incoming.m_arrTables[t];
        CCaseTable* target = FindCaseTable(existing.m_arrTables, table->m_strName);
        if (!target)
            continue;
        for (int v = table->m_arrValues.GetSize() - 1; v >= 0; --v)
        {
            const CCaseValue* value = table->m_arrValues[v];
            if (CCaseValue* hit = target->FindValue(value->m_strRow, value->m_strColumn))
            {
                // If the existing case has 5 in a cell and the incoming one 8, the cell becomes 8
                // and the incoming entry goes. A value with no counterpart stays in the incoming
                // table for the caller.
                hit->m_dValue = value->m_dValue;
                table->m_arrValues.DeleteAt(v);
            }
        }
    }
    for (int t = incoming.m_arrTables.GetSize() - 1; t >= 0; --t)
        if (incoming.m_arrTables[t]->m_arrValues.GetSize() == 0)
            incoming.m_arrTables.DeleteAt(t);
    return incoming.m_arrTables.GetSize() == 0 ? TRUE : FALSE;
}

void MergeRawCases(CRawCaseArray& cases, CRawCaseArray& newCases, const std::vector<int>& amend)
{
    // The pointers move to a local list and the source array is emptied, so that no object is held
    // by two arrays while it is merged. This relies on RemoveAll dropping the pointers without
    // deleting the objects.
    std::vector<CRawCase*> incoming;
    for (int i = 0; i < newCases.GetSize(); ++i)
        incoming.push_back(newCases[i]);
    newCases.RemoveAll();

    // Number of the raw case placed last. It lets several raw cases of one number arrive in a row
    // without replacing each other.
    int lastPlaced = -1;
    for (CRawCase* x : incoming)
    {
        // Deletes the raw case at the end of the pass unless it was released into the array. An
        // amended case is not released, as its content has already moved to the target.
        std::unique_ptr<CRawCase> owned(x);
        if (std::find(amend.begin(), amend.end(), x->m_nCase) != amend.end())
        {
            CRawCase* target = nullptr;
            for (int i = 0; i < cases.GetSize() && !target; ++i)
                if (SameKey(*cases[i], *x))
                    target = cases[i];
            if (target)
            {
                if (!AmendRawCase(*target, *x))
                {
                    // Tables the target lacks change owner here. Emptying the source array
                    // afterwards keeps them from being deleted together with the incoming case.
                    for (int t = 0; t < x->m_arrTables.GetSize(); ++t)
                        target->m_arrTables.Add(x->m_arrTables[t]);
                    x->m_arrTables.RemoveAll();
                }
                continue;
            }
        }
        else
        {
            bool placed = false;
            for (int i = 0; i < cases.GetSize(); ++i)
            {
                if (cases[i]->m_nCase != x->m_nCase)
                    continue;
                // The first arrival of a number replaces the first old entry with it and deletes
                // the others, whatever their model. Say two old entries and two incoming ones have
                // number 3: the first incoming one takes the place of both, and the second finds
                // lastPlaced at 3, replaces nothing and is added below.
                if (x->m_nCase != lastPlaced || placed)
                {
                    if (placed)
                    {
                        cases.DeleteAt(i);
                        // The next entry has moved into this position, so the index steps back to
                        // avoid passing over it.
                        --i;
                    }
                    else
                    {
                        // Holds the old case so that it is deleted when this block ends, after its
                        // place in the array has gone to the new one.
                        const std::unique_ptr<CRawCase> old(cases[i]);
                        cases.SetAt(i, owned.release());
                        placed = true;
                        lastPlaced = x->m_nCase;
                    }
                }
            }
            if (placed)
                continue;
        }
        // Reached by a new number, by a further model of the number just placed, and by a case to
        // amend that has no counterpart. The object stays valid after the release, because the
        // array now holds it.
        cases.Add(owned.release());
        lastPlaced = x->m_nCase;
    }

    std::vector<CRawCase*> sorted;
    for (int i = 0; i < cases.GetSize(); ++i)
        sorted.push_back(cases[i]);
    // Sorting by number and then model name brings all raw cases of one case together, as
    // WriteCaseRunnerSheet needs. Entries equal in both keep their order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CRawCase* a, const CRawCase* b)
                     {
                         if (a->m_nCase != b->m_nCase)
                             return a->m_nCase < b->m_nCase;
                         return a->m_strModel.Compare(b->m_strModel) < 0;
                     });
    for (int i = 0; i < cases.GetSize(); ++i)
        cases.SetAt(i, sorted[static_cast<size_t>(i)]);
}

void WriteCaseRunnerSheet(const CRawCaseArray& cases, const CString& strCurrentModel, ICaseWorkbookWriter& w)
{
    // Index of the row written last: ++r starts a new row, and a plain r adds further cells to the
    // same one.
    int r = 0;
    w.WriteText(0, 0, "Case Runner Generated Raw Case Table", TRUE);
    // Differs from case numbers from -1 upwards, so that the first raw case also gets its CASE
    // row.
    int previous = -2;
    bool modelRow = false;
    // Row of a CASE head whose name is still open, or -1. Local models can sort before the current
    // model, but the name is taken from the current model's raw case, so it is filled in later.
    int descriptionRow = -1;
    auto text = [&](int row, int column, const CString& s) { w.WriteText(row, column, s, TRUE); };
    for (int i = 0; i < cases.GetSize(); ++i)
    {
        const CRawCase& c = *cases[i];
        if (r + 1 > kRowLimit)
            return;
        text(++r, 0, "*");
        const bool current = c.m_strModel == strCurrentModel;
        if (c.m_nCase != previous)
        {
            modelRow = false;
            CString head;
            head.Format("CASE %d", c.m_nCase);
            text(++r, 0, head);
            descriptionRow = -1;
            if (current)
                text(r, 1, c.m_strName);
            else
                descriptionRow = r;
        }
        // The current model needs no MODEL row while it comes first. With current model B and a
        // local model A, the sheet gets CASE, MODEL A, then MODEL B, and B's name goes back up
        // into the CASE row.
        if (!current || modelRow)
        {
            text(++r, 0, "MODEL");
            text(r, 1, c.m_strModel);
            if (!current && c.m_arrLocalModifies.GetSize() > 0)
                w.WriteNumber(r, 2, c.m_arrLocalModifies[0]->m_nLocalCase);
            if (current && descriptionRow >= 0)
            {
                text(descriptionRow, 1, c.m_strName);
                descriptionRow = -1;
            }
            modelRow = true;
        }
        // Written once per case number, with its first raw case. The test needs the old value of
        // previous, which is why that is updated only further down.
        if (c.m_nModifies > 0 && c.m_nCase != previous)
        {
            CString modifies;
            modifies.Format("MODIFIES %d", c.m_nModifies);
            text(++r, 0, modifies);
        }
        const std::pair<const char*, int> numbers[] = {
            {"LOADSOL", c.m_nLoadSol}, {"SAVESOL", c.m_nSaveSol}, {"LOADQVT", c.m_nLoadXlp}, {"SAVEQVT", c.m_nSaveXlp}};
        for (const auto& [keyword, number] : numbers)
            if (number > 0)
            {
                text(++r, 0, keyword);
                CString value;
                value.Format("%d", number);
                text(r, 1, value);
            }
        if (c.m_bFbr)
            text(++r, 0, "FBR");
        if (c.m_bExpert)
            text(++r, 0, "EXPERT");
        if (c.m_bGenerate)
            text(++r, 0, "GENERATE");
        // Settings are kept apart from the tables, so their block is written here, and the table
        // loop below skips a table named SETTINGS.
        if (c.m_arrSettings.GetSize() > 0 && r + 1 <= kRowLimit)
        {
            text(++r, 0, "TABLE");
            text(r, 1, "SETTINGS");
            text(++r, 1, "TEXT");
            text(r, 2, "VALUE");
            for (int s = 0; s < c.m_arrSettings.GetSize() && r + 1 <= kRowLimit; ++s)
            {
                const CCaseSetting& setting = *c.m_arrSettings[s];
                text(++r, 0, setting.m_strName);
                text(r, 1, setting.m_strText);
                if (setting.m_dValue != kNoValue)
                    w.WriteNumber(r, 2, setting.m_dValue);
            }
        }
        previous = c.m_nCase;

        for (int t = 0; t < c.m_arrTables.GetSize(); ++t)
        {
            const CCaseTable& table = *c.m_arrTables[t];
            if (table.m_strName == "SETTINGS")
                continue;
            if (r + 2 > kRowLimit)
                break;
            text(++r, 0, "*");
            // When both flags are set, REPLACE wins over REPLACEALL.
            text(++r, 0, table.m_bReplace ? "REPLACE" : table.m_bReplaceAll ? "REPLACEALL" : "TABLE");
            text(r, 1, table.m_strName);
            // A table without entries still keeps its keyword and name rows.
            if (table.m_arrValues.GetSize() == 0 && table.m_arrTexts.GetSize() == 0)
                continue;
            // The loose entries are turned into a grid, with names in order of first appearance.
            // Values for A/MIN, B/MAX and A/MAX give the columns MIN and MAX and the rows A and B.
            std::vector<CString> columns;
            std::vector<CString> rows;
            auto addOnce = [](std::vector<CString>& list, const CString& name)
            {
                if (std::find(list.begin(), list.end(), name) == list.end())
                    list.push_back(name);
            };
            if (table.m_arrTexts.GetSize() > 0)
                columns.push_back("TEXT");
            // DUMMY entries are left out here and in the row pass below, so a row that has only
            // such values does not appear.
            for (int v = 0; v < table.m_arrValues.GetSize(); ++v)
                if (table.m_arrValues[v]->m_strColumn != "DUMMY")
                    addOnce(columns, table.m_arrValues[v]->m_strColumn);
            for (int x = 0; x < table.m_arrTexts.GetSize(); ++x)
                addOnce(rows, table.m_arrTexts[x]->m_strRow);
            for (int v = 0; v < table.m_arrValues.GetSize(); ++v)
                if (table.m_arrValues[v]->m_strColumn != "DUMMY")
                    addOnce(rows, table.m_arrValues[v]->m_strRow);
            if (r + 1 > kRowLimit)
                break;
            ++r;
            for (size_t k = 0; k < columns.size(); ++k)
            {
                const bool textColumn = columns[k] == "TEXT";
                w.WriteText(r, static_cast<int>(k) + 1, textColumn ? columns[k] : SheetName(columns[k]),
                            textColumn ? TRUE : FALSE);
            }
            int written = 0;
            for (const CString& rowName : rows)
            {
                if (written++ >= kRowLimit)
                    break;
                text(++r, 0, SheetName(rowName));
                for (size_t k = 0; k < columns.size(); ++k)
                {
                    const int column = static_cast<int>(k) + 1;
                    if (columns[k] == "TEXT")
                    {
                        if (const CCaseText* t2 = table.FindText(rowName))
                            text(r, column, t2->m_strText);
                        continue;
                    }
                    const CCaseValue* value = table.FindValue(rowName, columns[k]);
                    // A row and column pair without an entry leaves the cell blank, as opposed to
                    // EMPTY, which says that the case clears it.
                    if (!value)
                        continue;
                    if (value->m_dValue == kNoValue)
                        text(r, column, "EMPTY");
                    else
                        w.WriteNumber(r, column, value->m_dValue);
                }
            }
        }
    }
}
