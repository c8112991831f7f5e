/*
 * Answers the scenario tool's calls: it hands out case and table documents, and turns a received
 * XML message into cases for the application. SendData reads the message's nodes into raw cases,
 * tidies them, and merges every raw case over its chain of parents into a generated case. The
 * "Generate" command writes the result to workbooks, while "Run" replaces the session's assembled
 * case list with it. GetData and SendData both set the session's current case, which stays
 * selected after GetData returns. The callback target is a single shared object, so its volume tag
 * list lasts from call to call.
 */
#include "run/ScenarioCallback.h"

#include "appcore/AppSession.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseStrings.h"
#include "cases/CaseState.h"
#include "cases/ScenarioExecutionLogic.h"
#include "run/FileOpening.h"
#include "run/ScenarioTableDocuments.h"
#include "run/ScenarioToolBridge.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "platform/xml/XmlDocument.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{

// GenerateCases drops cases beyond this number from the end of the list, after a notice.
constexpr int kMostGeneratedCases = 999;
// Applies before FinishRawCases appends the closing bracket, so a finished name can have 72
// characters.
constexpr int kLongestCaseName = 71;

// The comparison is exact. ReadNode stores an empty type for a text not listed here, and such a
// node is read like a non-parametric one.
bool IsNodeType(const CString& text)
{
    return text == "SelectionNode" || text == "OverrideNode" || text == "ParametricNode" || text == "EvaluationNode" ||
           text == "CaseNode";
}

double NumberOrEmpty(const CString& text)
{
    return text.IsEmpty() ? kCaseNoValue : std::atof(text.GetString());
}

CString ModelName()
{
    const CQuorModelFile* model = AppSession().Model();
    return model ? model->m_strModelName : CString();
}

// What one SendData call reads and builds.
class ScenarioMessage
{
public:
    CRawCaseArray raw;
    // Holds the generated cases until a "Run" passes the same objects to the session's list.
    CAssembledCaseArray generated;
    // The altTags pairs come from ALTTAGS rows. The buy and sell pairs take a tag only when
    // altTags already has it, so the ALTTAGS rows must come earlier in the message than the BUY
    // and SELL rows they concern.
    CAltTagPairs altTags, buy, sell;
    std::vector<CAltTag> alternatives;
    // The number of the assembled case the message builds on, -1 for none.
    int baseCase = -1;
    CString fileName;

    void ReadNode(const CXmlElement& node);

private:
    void ReadRow(const CXmlElement& row, CRawCase& rawCase, CCaseTable& table);
    void NameTag(CRawCase& rawCase, const CString& tag, bool testRepeats);

    // The tags already written into the current case's name; a Description attribute starts a new
    // list.
    std::vector<CString> m_namedTags;
    CString m_nodeType;
    // Kept from row to row until an attribute replaces them.
    CString m_component, m_quality, m_column;
};

// Builds the tag list at the end of a case name, leaving the bracket open: name "Base" with tags
// ABC, DEF, ABC becomes "Base(ABC,DEF". FinishRawCases adds the ")" once all rows are read. With
// testRepeats, a repeated tag or one starting with "NOTE" is left out.
void ScenarioMessage::NameTag(CRawCase& rawCase, const CString& tag, bool testRepeats)
{
    if (testRepeats &&
        (tag.Left(4) == "NOTE" || std::find(m_namedTags.begin(), m_namedTags.end(), tag) != m_namedTags.end()))
        return;
    rawCase.m_strName += (m_namedTags.empty() ? "(" : ",") + tag;
    m_namedTags.push_back(tag);
}

// Attributes are taken in document order, and ID is the one that creates the raw case. NodeType
// must therefore stand before ID to be stored in the case, and the other case attributes must
// stand after it. A node without an ID adds no case, though its ModelParent still counts.
void ScenarioMessage::ReadNode(const CXmlElement& node)
{
    CRawCase* rawCase = nullptr;
    m_nodeType.Empty();
    for (const auto& [name, value] : node.GetAttributes())
    {
        if (name == "ID")
        {
            rawCase = new CRawCase(std::atoi(value.GetString()), ModelName(), CString());
            rawCase->m_strText3 = m_nodeType;
            raw.Add(rawCase);
        }
        else if (name == "Description")
        {
            if (rawCase != nullptr)
            {
                rawCase->m_strName = value;
                m_namedTags.clear();
            }
        }
        else if (name == "ModelParent")
        {
            // The base case belongs to the whole message, not to this node, so a later node's
            // ModelParent replaces an earlier one. "0" and text that is no number become -1.
            const int n = std::atoi(value.GetString());
            baseCase = n < 1 ? -1 : n;
        }
        else if (name == "Parent")
        {
            if (rawCase != nullptr)
            {
                // Two forms are kept. Parent "0" gives m_nModifiesGiven 0, with which
                // FindParentCaseNumber reports no parent, but m_nModifies 1, from which
                // GenerateCases starts its walk through case 1.
                const int n = std::atoi(value.GetString());
                rawCase->m_nModifiesGiven = n;
                rawCase->m_nModifies = n < 2 ? 1 : n;
            }
        }
        else if (name == "NodeType")
            m_nodeType = IsNodeType(value) ? value : CString();
        else if (rawCase == nullptr)
            continue;
        else if (name == "Execute")
            rawCase->m_bIgnore = value == "False" ? 1 : 0;
        else if (name == "SaveSol" || name == "LoadSol")
        {
            // Zero, negative and non-numeric texts leave the case's present number as it is.
            const int n = std::atoi(value.GetString());
            if (n > 0)
                (name == "SaveSol" ? rawCase->m_nSaveSol : rawCase->m_nLoadSol) = n;
        }
    }
    if (rawCase == nullptr)
        return;
    for (CXmlElement child = node.FirstChild(); child; child = child.NextSibling())
    {
        const CString name = child.GetName();
        if (name == "Siblings")
        {
            for (const CXmlElement& sibling : child.GetChildren("Sibling"))
            {
                const CString id = sibling.GetAttribute("ID");
                if (!id.IsEmpty())
                    rawCase->m_arrInts.Add(std::atoi(id.GetString()));
            }
        }
        else if (name == "Changes")
        {
            for (const CXmlElement& tableElement : child.GetChildren("Table"))
            {
                // The search for Name stops at the first empty attribute, and a table left without
                // a name is skipped with its rows.
                CCaseTable* table = nullptr;
                for (const auto& [attribute, value] : tableElement.GetAttributes())
                {
                    if (value.IsEmpty())
                        break;
                    if (attribute == "Name")
                    {
                        table = new CCaseTable(value, 1);
                        // The table joins the case before its rows are read; FinishRawCases
                        // removes it again if they bring no value or text.
                        rawCase->m_arrTables.Add(table);
                        break;
                    }
                }
                if (table == nullptr)
                    continue;
                for (const CXmlElement& row : tableElement.GetChildren("Row"))
                    ReadRow(row, *rawCase, *table);
            }
        }
        else if (name == "ExecuteLogic")
        {
            // The attributes act in document order: Execute "False" clears a Formula that stands
            // before it and leaves the tolerance in place.
            for (const auto& [attribute, value] : child.GetAttributes())
            {
                if (attribute == "Formula" && !value.IsEmpty())
                    rawCase->m_strText2 = value;
                else if (attribute == "FormulaTolerance" && !value.IsEmpty())
                    rawCase->m_strText1 = value;
                else if (attribute == "Execute" && value == "False")
                    rawCase->m_strText2.Empty();
            }
        }
    }
}

// Reads a row as a sequence in which every value attribute uses the tag, period and column known
// at that point, so Tag and Period must precede the values. In a BUY row, Tag "ABC", Period "2",
// Min "5", Max "9" gives ABC/MIN2 = 5 and ABC/MAX2 = 9.
void ScenarioMessage::ReadRow(const CXmlElement& row, CRawCase& rawCase, CCaseTable& table)
{
    const CString& t = table.m_strName;
    const bool parametric = m_nodeType == "ParametricNode";
    // Unlike the component, quality and column, these two start empty in every row.
    CString tag, period;
    // Period "*" stands for the column without a suffix: MIN stays "MIN", while period "3" makes
    // it "MIN3".
    auto withPeriod = [&](const CString& column) { return period == "*" ? column : column + period; };
    for (const auto& [name, value] : row.GetAttributes())
    {
        if (name == "Tag")
        {
            tag = value;
            NameTag(rawCase, tag, true);
        }
        else if (name == "Component")
            m_component = value;
        else if (name == "Period")
            period = value;
        else if (name == "Text")
        {
            if (value.IsEmpty())
                continue;
            // Setting texts go to the case's settings and not to the table, so a SETTINGS table
            // with texts alone stays empty and is dropped later. Trailing blanks are cut, and a
            // text of blanks only is ignored.
            if (t == "SETTINGS")
            {
                CString text = value;
                text.TrimRight();
                if (!text.IsEmpty())
                    rawCase.m_arrSettings.Add(new CCaseSetting(tag, text, kCaseNoValue, nullptr));
                continue;
            }
            table.m_arrTexts.Add(new CCaseText(tag, value, 0));
            if (t == "ALTTAGS")
            {
                // A placeholder without a number, marked by its column name; CopyBaseCase leaves
                // such values out.
                table.m_arrValues.Add(new CCaseValue(tag, "DUMMY", kCaseNoValue, nullptr, 1));
                // The first text given for a tag wins, here and in altTags; later rows with the
                // same tag do not change it.
                if (std::none_of(alternatives.begin(), alternatives.end(),
                                 [&](const CAltTag& a) { return a.m_strTag == tag; }))
                    alternatives.push_back({tag, value});
                if (!altTags.HasTag(tag))
                    altTags.Add(tag, value);
            }
            else if ((t == "BUY" || t == "SELL") && altTags.HasTag(tag))
            {
                // altTags covers the whole message, so a tag listed in an earlier node's ALTTAGS
                // table also qualifies here.
                CAltTagPairs& side = t == "BUY" ? buy : sell;
                if (!side.HasTag(tag))
                    side.Add(tag, value);
            }
        }
        else if (name == "Min" || name == "Max" || name == "Cost" || name == "Price")
        {
            if (t == "BLNSPEC")
            {
                // In BLNSPEC the row name is built from the limit, quality and period, and the
                // component becomes the column. Component "GAS", Quality "RON", Period "1", Min
                // "87" gives row NRON1, column GAS, value 87; Max gives row XRON1.
                tag = (name == "Min" ? "N" : "X") + m_quality + (period == "*" ? CString() : period);
                m_column = m_component;
                NameTag(rawCase, tag, false);
            }
            else
            {
                CString upper = name;
                upper.MakeUpper();
                m_column = withPeriod(upper);
            }
            // An empty attribute is stored as a no-value entry instead of being skipped, and in
            // MergeRawCase it replaces the number inherited from a parent.
            table.m_arrValues.Add(new CCaseValue(tag, m_column, NumberOrEmpty(value), nullptr, 0));
            if (parametric)
                rawCase.m_strName += " " + m_column + "=" + value;
        }
        else if (name == "Fix")
        {
            // A fixed amount is an equal lower and upper limit: Fix "10" with Period "3" stores
            // MIN3 = 10 and MAX3 = 10. The column is left at the MAX one, which a following Value
            // attribute would use.
            const double v = NumberOrEmpty(value);
            table.m_arrValues.Add(new CCaseValue(tag, withPeriod("MIN"), v, nullptr, 0));
            m_column = withPeriod("MAX");
            table.m_arrValues.Add(new CCaseValue(tag, m_column, v, nullptr, 0));
            if (parametric)
                rawCase.m_strName += " FIX=" + value;
        }
        else if (name == "Quality")
            (t == "BLNSPEC" ? m_quality : m_column) = value;
        else if (name == "Value")
            table.m_arrValues.Add(new CCaseValue(tag, m_column, NumberOrEmpty(value), nullptr, 0));
    }
}

// Cuts long names, closes the tag lists of every case but the first and
// drops tables without changes.
void FinishRawCases(CRawCaseArray& raw)
{
    // The cut comes before the bracket test, so a name whose "(" lay beyond the limit gets no ")".
    // A "(" that came with the Description counts as well.
    for (int i = 0; i < raw.GetSize(); ++i)
    {
        CRawCase& c = *raw[i];
        if (c.m_strName.GetLength() > kLongestCaseName)
            c.m_strName = c.m_strName.Left(kLongestCaseName);
        if (i > 0 && c.m_strName.Find('(') >= 0)
            c.m_strName += ")";
        // Runs backwards because deleting an entry moves the later ones down.
        for (int t = c.m_arrTables.GetSize() - 1; t >= 0; --t)
        {
            const CCaseTable* table = c.m_arrTables[t];
            if (table->m_arrValues.GetSize() == 0 && table->m_arrTexts.GetSize() == 0)
                c.m_arrTables.DeleteAt(t);
        }
    }
}

// The base case's flags, settings and tables copied into the first node's
// raw case and its generated case.
void CopyBaseCase(const CAssembledCase& base, CRawCase& rawCase, CAssembledCase& c)
{
    // The base content goes into the raw case as well as the generated one, because later cases
    // that descend from the first node take it from there when MergeRawCase walks their chain.
    rawCase.m_bExpert = c.m_bExpert = base.m_bExpert;
    rawCase.m_bGenerate = c.m_bGenerate = base.m_bGenerate;
    for (int i = 0; i < base.m_arrSettings.GetSize(); ++i)
    {
        // Both lists get an object of their own, so a merge that changes the generated case leaves
        // the raw case as it was.
        const CCaseSetting& s = *base.m_arrSettings[i];
        c.m_arrSettings.Add(new CCaseSetting(s));
        rawCase.m_arrSettings.Add(new CCaseSetting(s));
    }
    for (int i = 0; i < base.m_arrTables.GetSize(); ++i)
    {
        const CCaseTable& from = *base.m_arrTables[i];
        for (CCaseTableArray* tables : {&c.m_arrTables, &rawCase.m_arrTables})
        {
            auto* copy = new CCaseTable(from.m_strName, from.m_nOrder);
            copy->m_bReplace = from.m_bReplace;
            copy->m_bReplaceAll = from.m_bReplaceAll;
            for (int x = 0; x < from.m_arrTexts.GetSize(); ++x)
                copy->m_arrTexts.Add(new CCaseText(from.m_arrTexts[x]->m_strRow, from.m_arrTexts[x]->m_strText, 0));
            for (int v = 0; v < from.m_arrValues.GetSize(); ++v)
            {
                const CCaseValue& value = *from.m_arrValues[v];
                if (value.m_strColumn != "DUMMY")
                    copy->m_arrValues.Add(
                        new CCaseValue(value.m_strRow, value.m_strColumn, value.m_dValue, nullptr, 0));
            }
            tables->Add(copy);
        }
    }
}

// One source raw case merged into a generated case.
void MergeRawCase(const CRawCase& from, CAssembledCase& c)
{
    // Merging can switch these flags on but not off, so a flag set by an ancestor holds for its
    // descendants.
    if (from.m_bGenerate || from.m_bFlag4)
        c.m_bGenerate = 1;
    if (from.m_bExpert)
        c.m_bExpert = 1;
    for (int i = 0; i < from.m_arrSettings.GetSize(); ++i)
    {
        const CCaseSetting& s = *from.m_arrSettings[i];
        // Text and value are inherited separately: a parent's text "A" with value 5, followed by a
        // child with no text and value 7, gives "A" with 7.
        if (CCaseSetting* existing = FindCaseSetting(c.m_arrSettings, s.m_strName))
        {
            if (!s.m_strText.IsEmpty())
                existing->m_strText = s.m_strText;
            if (s.m_dValue != kCaseNoValue)
                existing->m_dValue = s.m_dValue;
        }
        else
            c.m_arrSettings.Add(new CCaseSetting(s));
    }
    for (int i = 0; i < from.m_arrTables.GetSize(); ++i)
    {
        const CCaseTable& source = *from.m_arrTables[i];
        // The nodes' alternative tags are not case changes; ReadRow has already collected them for
        // the tag tables.
        if (source.m_strName == "ALTTAGS")
            continue;
        CCaseTable* table = FindCaseTable(c.m_arrTables, source.m_strName);
        if (table == nullptr)
        {
            // The replace flags come from the first source that brings the table; a later source
            // adds to its contents without changing them.
            table = new CCaseTable(source.m_strName, c.m_nCase);
            table->m_bReplace = source.m_bReplace;
            table->m_bReplaceAll = source.m_bReplaceAll;
            c.m_arrTables.Add(table);
        }
        for (int x = 0; x < source.m_arrTexts.GetSize(); ++x)
        {
            const CCaseText& text = *source.m_arrTexts[x];
            if (CCaseText* existing = table->FindText(text.m_strRow))
                existing->m_strText = text.m_strText;
            else
                table->m_arrTexts.Add(new CCaseText(text));
        }
        for (int v = 0; v < source.m_arrValues.GetSize(); ++v)
        {
            const CCaseValue& value = *source.m_arrValues[v];
            // Row and column together identify a value, so a nearer source overwrites a farther
            // one and no duplicate arises. In contrast to settings, a no-value entry overwrites
            // too.
            if (CCaseValue* existing = table->FindValue(value.m_strRow, value.m_strColumn))
                existing->m_dValue = value.m_dValue;
            else
                table->m_arrValues.Add(new CCaseValue(value));
        }
    }
}

// One generated case per raw case, over its chain of parents.
void GenerateCases(ScenarioMessage& m, const CAssembledCase* base)
{
    // The first pass builds the cases in message order; the second needs the complete list,
    // because it looks up parents among the generated cases.
    for (int i = 0; i < m.raw.GetSize(); ++i)
    {
        CRawCase& r = *m.raw[i];
        auto* c = new CAssembledCase(r.m_nCase, r.m_nCase, r.m_strModel, r.m_strName);
        m.generated.Add(c);
        c->m_nLoadSol = r.m_nLoadSol;
        c->m_nSaveSol = r.m_nSaveSol;
        c->m_bIgnore = r.m_bIgnore;
        c->m_strText1 = r.m_strText3; // node type
        c->m_strText2 = r.m_strText1; // formula tolerance
        c->m_strText3 = r.m_strText2; // condition formula
        for (int k = 0; k < r.m_arrInts.GetSize(); ++k)
            c->m_arrInts2.Add(r.m_arrInts[k]);
        c->m_bExpert = r.m_bExpert;
        c->m_bGenerate = r.m_bGenerate;
        if (r.m_nModifies > 0)
        {
            c->m_nModifies = r.m_nModifies;
            // The walk ends at a missing case or at a number met before (a
            // node that is its own ancestor).
            for (int n = r.m_nModifies; n > 0;)
            {
                bool seen = false;
                for (int k = 0; k < c->m_arrInts1.GetSize() && !seen; ++k)
                    seen = c->m_arrInts1[k] == n;
                const CRawCase* parent = seen ? nullptr : FindRawCase(m.raw, n, c->m_strModel);
                if (parent == nullptr)
                    break;
                // Ancestors are listed nearest first: case 5 with parent 3, whose parent is 1,
                // gets the list 3, 1.
                c->m_arrInts1.Add(n);
                n = parent->m_nModifies;
            }
        }
        else if (base != nullptr && i == 0)
            CopyBaseCase(*base, r, *c);
        // Merges from the farthest ancestor to the nearest, with -1 standing for the case itself,
        // so the case's own changes are applied last. For the list 3, 1 of case 5 the order is 1,
        // 3, 5.
        for (int k = c->m_arrInts1.GetSize() - 1; k >= -1; --k)
        {
            const CRawCase* source = k >= 0 ? FindRawCase(m.raw, c->m_arrInts1[k], c->m_strModel) : &r;
            if (source == nullptr)
                break;
            MergeRawCase(*source, *c);
        }
    }
    for (int i = 0; i < m.generated.GetSize(); ++i)
    {
        CAssembledCase& c = *m.generated[i];
        c.m_arrTables.Sort(c.m_arrTables.m_pfnCompare);
        c.m_bFlagB = 1;
        if (c.m_bGenerate)
            c.m_bFlagA = 1;
        c.m_nReserved1 = CSetCallbackCmdTarget::FindParentCaseNumber(c.m_nCase, m.raw, m.generated);
        // A positive number in the message works as a switch: case 12 with SaveSol "1" saves under
        // 12, so cases do not share a number.
        if (c.m_nSaveSol > 0)
            c.m_nSaveSol = c.m_nCase;
    }
    if (m.generated.GetSize() > kMostGeneratedCases)
    {
        ShowNotice(FormatCaseString(IDS_CASE_TOO_MANY_CASES));
        while (m.generated.GetSize() > kMostGeneratedCases)
            m.generated.DeleteAt(m.generated.GetSize() - 1);
    }
}

// The received message kept in the model folder as "SET - <title>.xml".
void SaveReceivedMessage(const CString& fileName, const CString& xml)
{
    // The file name is reduced to its title, so "plan.xml" is kept as "SET - plan.xml". A failed
    // write does not stop the message from being processed.
    const CString path = GetModelFilePath("SET - " + GetPathFileTitle(fileName) + ".xml");
    std::string error;
    WriteFileAtomically(PathToUtf8(path), std::string(xml.GetString()) + "\n", error);
}

} // namespace

bool CAltTagPairs::HasTag(const CString& tag) const
{
    // The match is exact, including case.
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

CSetCallbackCmdTarget& GetSetCallbackTarget()
{
    // Created at the first call and kept until the program ends.
    static CSetCallbackCmdTarget target;
    return target;
}

void CSetCallbackCmdTarget::GetData(const CString& request, int caseNumber, CString& document)
{
    IAppSession& session = AppSession();
    // Without a model the caller's document is left untouched.
    if (!session.Model())
        return;
    CQuorModelFile& model = *session.Model();
    // Answered before the case number is looked at, so asking for the file name does not change
    // the current case.
    if (request == "FileName")
    {
        const CString setFile = model.m_settings.m_SetFile.GetValue();
        document = setFile.IsEmpty() ? CString() : ResolveFilePath(model.GetModelDirectory(), setFile);
        return;
    }
    CCaseState& state = session.Cases();
    if (caseNumber < 1)
        state.m_pCurrentCase = nullptr;
    else
    {
        CAssembledCase* c = FindAssembledCase(state.m_arrAssembledCases, caseNumber, model.m_strModelName);
        // An unknown case number leaves both the document and the current case as they were.
        if (c == nullptr)
            return;
        // The case's changes are put together before it becomes the current case. The document
        // builders below receive no case number, so the selection has to be in place when they are
        // called.
        BuildCaseModifications(state, state.m_arrRawCases, state.m_arrLocalRawCases, *c);
        state.m_pCurrentCase = c;
    }
    document =
        request == "Properties" ? BuildScenarioPropertiesDocument(model) : BuildScenarioTableDocument(model, request);
}

void CSetCallbackCmdTarget::GetCases(CString& document)
{
    const CCaseState& state = AppSession().Cases();
    document = "<Cases>\n";
    for (int i = 0; i < state.m_arrAssembledCases.GetSize(); ++i)
    {
        const CAssembledCase& c = *state.m_arrAssembledCases[i];
        CString number;
        number.Format("%d", c.m_nCase);
        // The description is free text and has to be escaped to keep the document well formed; the
        // number needs no escaping.
        document += ScenarioElementLine("Case", ScenarioAttribute("Number", number) +
                                                    ScenarioAttribute("Description", EscapeScenarioText(c.m_strName)));
    }
    document += "</Cases>\n";
}

void CSetCallbackCmdTarget::CheckFormula(const CString& formula, CString& checkText)
{
    CScenarioExecutionLogic logic(formula.GetString());
    checkText = logic.GetCompileErrorText();
}

BOOL CSetCallbackCmdTarget::CollectVolumeTags()
{
    // Emptied first, so that without a model no tags of an earlier model remain.
    m_listVolumeTags.RemoveAll();
    const CQuorModelFile* model = AppSession().Model();
    if (!model)
        return TRUE;
    CScenarioTableReader reader(*model);
    for (const char* name : {"BUY", "SELL"})
    {
        CScenarioTable t;
        if (!reader.Read(name, t))
            continue;
        // A table without a VOL column contributes no tags, and the other table is still read.
        const int vol = t.FindColumn("VOL");
        if (vol < 0)
            continue;
        for (int r = 0; r < t.RowCount(); ++r)
            if (t.Value(r, vol) != kCaseNoValue)
                m_listVolumeTags.AddTail(EscapeScenarioText(t.rows[static_cast<std::size_t>(r)]));
    }
    return TRUE;
}

BOOL CSetCallbackCmdTarget::HasVolumeTag(const CString& tag) const
{
    // Answers from the list as CollectVolumeTags last filled it, so that call must come first, and
    // the tag must be passed in the same escaped form.
    return m_listVolumeTags.Find(tag) != nullptr;
}

int CSetCallbackCmdTarget::FindParentCaseNumber(int node, const CRawCaseArray& rawCases,
                                                const CAssembledCaseArray& cases)
{
    // Climbs the parents as given in the message until one is among the cases passed in. If 7
    // names 4, which is not in the list, and 4 names 2, which is, the result is 2. It is -1 when
    // the climb reaches an unknown node or one without a parent.
    std::vector<int> seen;
    for (int n = node;;)
    {
        const CRawCase* r = rawCases.GetSize() > 0 ? FindRawCase(rawCases, n, rawCases[0]->m_strModel) : nullptr;
        if (r == nullptr)
            return -1;
        const int parent = r->m_nModifiesGiven;
        // The list of visited parents ends the loop when nodes name each other in a circle.
        if (parent <= 0 || std::find(seen.begin(), seen.end(), parent) != seen.end())
            return -1;
        for (int i = 0; i < cases.GetSize(); ++i)
            if (cases[i]->m_nCase == parent)
                return parent;
        seen.push_back(parent);
        n = parent;
    }
}

void CSetCallbackCmdTarget::SendData(const CString& command, const CString& xml)
{
    IAppSession& session = AppSession();
    if (!session.Model())
        return;
    const bool run = command == "Run";
    if (!run && command != "Generate")
    {
        ShowWarning(FormatCaseString(IDS_CASE_UNRECOGNIZED_COMMAND) + command);
        return;
    }
    CXmlDocument document;
    // Checked before the earlier request is cleared, so an unreadable message changes nothing.
    if (!document.LoadFromString(xml.GetString()))
        return;
    ClearScenarioToolRequest();
    session.SetScenarioBatchRunning(false);
    CScenarioToolRequest& request = GetScenarioToolRequest();

    ScenarioMessage m;
    const CXmlElement root = document.GetRoot();
    for (const auto& [name, value] : root.GetAttributes())
    {
        if (name == "FileName")
        {
            m.fileName = value;
            // Saved before the nodes are read, so the message is on disk even when its base case
            // turns out to be missing.
            SaveReceivedMessage(value, xml);
        }
        else if (name == "NeedMultipleExecutions")
            request.runAgain = value == "True";
    }
    if (!m.fileName.IsEmpty())
        request.scenarioFile = m.fileName;
    // All nodes are read before any case is generated, because a node may name a parent that
    // follows it.
    for (CXmlElement node = root.FirstChild(); node; node = node.NextSibling())
        m.ReadNode(node);
    // Must precede GenerateCases, which copies the finished names and tables.
    FinishRawCases(m.raw);

    CCaseState& state = session.Cases();
    const CString modelName = ModelName();
    CAssembledCase* base = nullptr;
    if (m.baseCase < 1)
        state.m_pCurrentCase = nullptr;
    else
    {
        base = FindAssembledCase(state.m_arrAssembledCases, m.baseCase, modelName);
        // With an unknown base case nothing is generated and the session's case list stays, but
        // the previous tool request is already cleared.
        if (base == nullptr)
            return;
        BuildCaseModifications(state, state.m_arrRawCases, state.m_arrLocalRawCases, *base);
        state.m_pCurrentCase = base;
    }
    GenerateCases(m, base);

    // "Generate" ends in this block, with the session's assembled case list unchanged.
    if (!run)
    {
        const CString trace = WriteRawSetCaseChanges(m.baseCase, m.raw, m.generated);
        const CString assembled = WriteSetAssembledCaseTable(m.fileName, m.generated);
        const CString rawBook = WriteSetRawCaseTable(m.fileName, m.raw);
        WriteSetAltTagsTables(m.generated, m.altTags, m.buy, m.sell, m.alternatives);
        // An unattended program opens nothing for the user.
        if (session.Unattended())
            return;
        ShellOpenFile(trace, session.Model()->GetModelDirectory());
        OpenFileByType(rawBook);
        OpenFileByType(assembled);
        return;
    }
    request.rawCaseWorkbook = WriteSetRawCaseTable(m.fileName, m.raw);
    // Must run before the hand-over below, which empties the generated list.
    WriteSetAltTagsTables(m.generated, m.altTags, m.buy, m.sell, m.alternatives);
    // The base case goes with the old list.
    state.m_pCurrentCase = nullptr;
    state.m_arrAssembledCases.DeleteAll();
    // The pointers move to the session's list without copying the cases.
    for (int i = 0; i < m.generated.GetSize(); ++i)
        state.m_arrAssembledCases.Add(m.generated[i]);
    m.generated.RemoveAll(); // now owned by the application's list
    // The generated cases arrive in message order, so the list is put back into its own sort
    // order.
    state.m_arrAssembledCases.Sort(state.m_arrAssembledCases.m_pfnCompare);
}
