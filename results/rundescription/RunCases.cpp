// The assembled cases in the run description, with their case tables (and
// the tables' numeric and text changes), their setting changes and the table
// files the changes came from. A load brings every one of them back.
#include "results/rundescription/RunDescriptionData.h"

#include <functional>
#include <map>
#include <string>

using namespace rundescription;

namespace
{

// Goes through a one-character string to get terminated text, so 'A' becomes "A". The readers take
// back only the first character, and skip empty text.
CString CharText(char c)
{
    // A NUL period is no character at all.
    return c ? CString(std::string(1, c).c_str()) : CString();
}

// Appends to the list without clearing it, so a container element that occurs twice adds its items
// twice over. An item without leading digits is added as 0 and not dropped, which keeps the later
// items at their positions.
void ReadIntList(const CXmlElement& container, const char* itemName, CArray<int, int>& list)
{
    for (const CXmlElement& item : container.GetChildren(itemName))
        list.Add(AtoiText(item.GetText()));
}

// Appends like ReadIntList; an item with empty text becomes an empty string and still counts.
void ReadTextList(const CXmlElement& container, const char* itemName, CStringArray& list)
{
    for (const CXmlElement& item : container.GetChildren(itemName))
        list.Add(item.GetText());
}

// A value element: empty for the missing value.
CString ValueText(double value)
{
    // The missing value is recognised by exact comparison with kCaseNoValue. Empty text is its
    // only written form, and ReadValue turns that back into the same constant.
    return value == kCaseNoValue ? CString() : DoubleText(value);
}

// ScanDouble changes its output only on success, so text that is not a number, such as "abc", also
// gives kCaseNoValue and never a misleading 0. Characters after a number are ignored: "2.5x" gives
// 2.5.
double ReadValue(const CString& text)
{
    double value = kCaseNoValue;
    if (!text.IsEmpty())
        ScanDouble(text, value);
    return value;
}

} // namespace

void CRunDescription::WriteAssembledCases(CXmlElement& root, const CAssembledCaseArray* pCases)
{
    WriteSection(root, "AssembledCases", "AssembledCase", pCases,
                 [this](CXmlElement& element, const CAssembledCase& c) { WriteAssembledCase(element, c); });
}

// The element names are the contract with ReadAssembledCase, which ignores names it does not know:
// a name changed on one side only loses that value on load without an error. Several names differ
// from their members, LoadQvt for m_nLoadXlp for instance. AddElement throws when an element
// cannot be added, and Save turns that into a failed save.
void CRunDescription::WriteAssembledCase(CXmlElement& element, const CAssembledCase& c)
{
    // Number and ModelName must both be present for the case to be read back. An empty model name
    // still produces its element, so it passes that check.
    AddElement(element, "Number", IntText(c.m_nCase));
    AddElement(element, "ModelName", c.m_strModel);
    // The members called reserved carry real data here: SetParent, Weight and, further down,
    // SelValue. Reusing one for something else would change what the file says.
    AddElement(element, "SetParent", IntText(c.m_nReserved1));
    AddElement(element, "Weight", IntText(c.m_nReserved2));
    AddElement(element, "Modifies", IntText(c.m_nModifies));
    AddElement(element, "OriginalNumber", IntText(c.m_nSourceCase));
    AddElement(element, "LoadSol", IntText(c.m_nLoadSol));
    AddElement(element, "LoadQvt", IntText(c.m_nLoadXlp));
    AddElement(element, "SaveSol", IntText(c.m_nSaveSol));
    AddElement(element, "SaveQvt", IntText(c.m_nSaveXlp));
    AddElement(element, "Generate", FlagText(c.m_bFlagA));
    AddElement(element, "Assembled", FlagText(c.m_bFlagB));
    AddElement(element, "LocalRawCase", FlagText(c.m_bFlagC));
    AddElement(element, "IgnoreKeyword", FlagText(c.m_bIgnore));
    AddElement(element, "ExpertKeyword", FlagText(c.m_bExpert));
    AddElement(element, "GenerateKeyword", FlagText(c.m_bGenerate));
    AddElement(element, "FBRKeyword", FlagText(c.m_bFbr));
    AddElement(element, "Period", CharText(c.m_chPeriod));
    AddElement(element, "Title", c.m_strName);
    AddElement(element, "SetNodeType", c.m_strText1);
    AddElement(element, "SelFormulaTolerance", c.m_strText2);
    AddElement(element, "SelExp", c.m_strText3);
    AddElement(element, "SelModifiedExp", c.m_strText4);
    AddElement(element, "SelValue", IntText(c.m_nReserved3));
    // The container is written even for an empty list; the reader then finds no items in it and
    // adds nothing.
    CXmlElement modifies = AddElement(element, "ModifiesArray");
    for (int i = 0; i < c.m_arrInts1.GetSize(); ++i)
        AddElement(modifies, "ModifyValue", IntText(c.m_arrInts1[i]));
    CXmlElement siblings = AddElement(element, "SetSiblings");
    for (int i = 0; i < c.m_arrInts2.GetSize(); ++i)
        AddElement(siblings, "SetSiblingValue", IntText(c.m_arrInts2[i]));
    CXmlElement errors = AddElement(element, "Errors");
    for (int i = 0; i < c.m_arrStrings1.GetSize(); ++i)
        AddElement(errors, "ErrorValue", c.m_arrStrings1[i]);
    CXmlElement reasons = AddElement(element, "GenerateReasons");
    for (int i = 0; i < c.m_arrStrings2.GetSize(); ++i)
        AddElement(reasons, "GenerateReasonValue", c.m_arrStrings2[i]);
    CXmlElement tables = AddElement(element, "CaseTables");
    // Null entries are left out, so the number of CaseTable elements can be smaller than the size
    // of the array.
    for (int i = 0; i < c.m_arrTables.GetSize(); ++i)
        if (c.m_arrTables[i])
            WriteCaseTable(tables, *c.m_arrTables[i]);
    CXmlElement settings = AddElement(element, "CaseSettings");
    for (int i = 0; i < c.m_arrSettings.GetSize(); ++i)
        if (c.m_arrSettings[i])
            WriteCaseSetting(settings, *c.m_arrSettings[i]);
}

// CaseNumber carries m_nOrder, which ReadCaseTable hands back to the constructor of the table.
// CaseNumber and Name are the two elements without which the table is not read back.
void CRunDescription::WriteCaseTable(CXmlElement& tables, const CCaseTable& table)
{
    CXmlElement element = AddElement(tables, "CaseTable");
    AddElement(element, "CaseNumber", IntText(table.m_nOrder));
    AddElement(element, "Name", table.m_strName);
    AddElement(element, "Assembled", FlagText(table.m_bFlag));
    AddElement(element, "Replace", FlagText(table.m_bReplace));
    AddElement(element, "ReplaceAll", FlagText(table.m_bReplaceAll));
    CXmlElement lines = AddElement(element, "CrossTabLines");
    for (int i = 0; i < table.m_arrLines.GetSize(); ++i)
        AddElement(lines, "CrossTabLineValue", table.m_arrLines[i]);
    CXmlElement values = AddElement(element, "CaseValues");
    for (int i = 0; i < table.m_arrValues.GetSize(); ++i)
    {
        const CCaseValue* v = table.m_arrValues[i];
        if (!v)
            continue;
        CXmlElement value = AddElement(values, "CaseValue");
        AddElement(value, "Row", v->m_strRow);
        AddElement(value, "Col", v->m_strColumn);
        AddElement(value, "RowOrder", IntText(v->m_nOrder));
        AddElement(value, "Value", ValueText(v->m_dValue));
        AddElement(value, "Period", CharText(v->m_chPeriod));
        // The file is written inside each change that points to it, not once with references.
        // Three changes sharing one file give three TableFile elements, and a load makes three
        // separate objects of them, so after a load equal files have to be matched by name and not
        // by pointer.
        if (v->m_pOwner)
            WriteTableFile(value, *v->m_pOwner);
    }
    CXmlElement texts = AddElement(element, "CaseTexts");
    for (int i = 0; i < table.m_arrTexts.GetSize(); ++i)
    {
        const CCaseText* t = table.m_arrTexts[i];
        if (!t)
            continue;
        CXmlElement text = AddElement(texts, "CaseText");
        AddElement(text, "Row", t->m_strRow);
        AddElement(text, "Text", t->m_strText);
    }
}

// Row holds the setting's name and is the one element ReadCaseSetting insists on. The element
// names are looked up there as well, so both sides have to change together.
void CRunDescription::WriteCaseSetting(CXmlElement& settings, const CCaseSetting& setting)
{
    CXmlElement element = AddElement(settings, "CaseSetting");
    AddElement(element, "Row", setting.m_strName);
    AddElement(element, "Text", setting.m_strText);
    AddElement(element, "Value", ValueText(setting.m_dValue));
    if (setting.m_pOwner)
        WriteTableFile(element, *setting.m_pOwner);
}

void CRunDescription::WriteTableFile(CXmlElement& parent, const CTableFile& file)
{
    CXmlElement element = AddElement(parent, "TableFile");
    AddElement(element, "Name", file.m_strSource);
    // Only a stamp with valid status has a date to convert, so the status is tested before the
    // cast below.
    AddElement(element, "Enabled", FlagText(file.m_bEnabled));
    // The time stamp as an OLE date; empty when the source has none.
    const bool bStamped = file.m_timeStamp.GetStatus() == COleDateTime::valid;
    // An OLE date counts days from 30 December 1899 with the time of day as the fraction: 1
    // January 1900, 06:00 is 2.25 and is written as "2.250000". DoubleText uses more digits when
    // six decimals would not read back as the same double.
    AddElement(element, "FileDate", bStamped ? DoubleText(static_cast<double>(file.m_timeStamp)) : CString());
}

void CRunDescription::ReadAssembledCases(const CXmlElement& section)
{
    // Load clears this pointer before the first load into a context, so a list found here was made
    // by an earlier load and is appended to. The new list lives in the loaded data, which frees it
    // on release.
    if (!m_context.m_pAssembledCases)
        m_context.m_pAssembledCases = &LoadedData().assembledCases;
    // A case that cannot be read is skipped and the others still load. The list takes over the raw
    // pointer, and the position follows the ordering of CAssembledCase, not simply the place in
    // the document.
    for (const CXmlElement& child : section.GetChildren("AssembledCase"))
        if (CAssembledCase* pCase = ReadAssembledCase(child))
            InsertOrdered(*m_context.m_pAssembledCases, pCase, std::less<CAssembledCase>());
}

// Returns a new case that the caller must take over, or null when Number or ModelName is missing.
// An element that is present but empty is enough: an empty Number gives case 0.
CAssembledCase* CRunDescription::ReadAssembledCase(const CXmlElement& element)
{
    CString number, model;
    if (!FirstChildText(element, "Number", number) || !FirstChildText(element, "ModelName", model))
        return nullptr;
    // Held by a unique_ptr until the end, so an exception from a nested reader does not leak the
    // case. The maps below store addresses of this object's members and therefore have to be built
    // anew for each case.
    auto c = std::make_unique<CAssembledCase>(AtoiText(number), model);
    // The members by element name; a later element replaces an earlier one, lists accumulate.
    const std::map<CString, int*> ints = {
        {"SetParent", &c->m_nReserved1},       {"Weight", &c->m_nReserved2}, {"Modifies", &c->m_nModifies},
        {"OriginalNumber", &c->m_nSourceCase}, {"LoadSol", &c->m_nLoadSol},  {"LoadQvt", &c->m_nLoadXlp},
        {"SaveSol", &c->m_nSaveSol},           {"SaveQvt", &c->m_nSaveXlp},  {"SelValue", &c->m_nReserved3}};
    // Kept apart from the integers because these members are single bytes: storing an int through
    // such an address would overwrite its neighbours. They are also converted by FlagOf instead of
    // AtoiText.
    const std::map<CString, BYTE*> flags = {{"Generate", &c->m_bFlagA},       {"Assembled", &c->m_bFlagB},
                                            {"LocalRawCase", &c->m_bFlagC},   {"IgnoreKeyword", &c->m_bIgnore},
                                            {"ExpertKeyword", &c->m_bExpert}, {"GenerateKeyword", &c->m_bGenerate},
                                            {"FBRKeyword", &c->m_bFbr}};
    const std::map<CString, CString*> texts = {{"Title", &c->m_strName},
                                               {"SetNodeType", &c->m_strText1},
                                               {"SelFormulaTolerance", &c->m_strText2},
                                               {"SelExp", &c->m_strText3},
                                               {"SelModifiedExp", &c->m_strText4}};
    // Number and ModelName turn up here again, match no branch and are passed over, as is any
    // unknown name. Members whose element is absent keep what the constructor gave them.
    for (const CXmlElement& child : element.GetChildren())
    {
        const CString name = child.GetName();
        if (auto i = ints.find(name); i != ints.end())
            *i->second = AtoiText(child.GetText());
        else if (auto f = flags.find(name); f != flags.end())
            *f->second = FlagOf(child.GetText());
        else if (auto t = texts.find(name); t != texts.end())
            *t->second = child.GetText();
        else if (name == "Period")
        {
            // Only the first character counts; empty text, the written form of a NUL period,
            // leaves the member as constructed.
            const CString text = child.GetText();
            if (!text.IsEmpty())
                c->m_chPeriod = text[0];
        }
        else if (name == "ModifiesArray")
            ReadIntList(child, "ModifyValue", c->m_arrInts1);
        else if (name == "SetSiblings")
            ReadIntList(child, "SetSiblingValue", c->m_arrInts2);
        else if (name == "Errors")
            ReadTextList(child, "ErrorValue", c->m_arrStrings1);
        else if (name == "GenerateReasons")
            ReadTextList(child, "GenerateReasonValue", c->m_arrStrings2);
        else if (name == "CaseTables")
        {
            // Tables are placed by the ordering of CCaseTable, unlike the changes inside a table,
            // which are appended.
            for (const CXmlElement& t : child.GetChildren("CaseTable"))
                if (CCaseTable* pTable = ReadCaseTable(t))
                    InsertOrdered(c->m_arrTables, pTable, std::less<CCaseTable>());
        }
        else if (name == "CaseSettings")
        {
            for (const CXmlElement& s : child.GetChildren("CaseSetting"))
                if (CCaseSetting* pSetting = ReadCaseSetting(s))
                    InsertOrdered(c->m_arrSettings, pSetting, std::less<CCaseSetting>());
        }
    }
    return c.release();
}

// Works like ReadAssembledCase: null without CaseNumber or Name, otherwise a new object that
// passes to the caller.
CCaseTable* CRunDescription::ReadCaseTable(const CXmlElement& element)
{
    CString number, tableName;
    if (!FirstChildText(element, "CaseNumber", number) || !FirstChildText(element, "Name", tableName))
        return nullptr;
    auto table = std::make_unique<CCaseTable>(tableName, AtoiText(number));
    // Cleared explicitly so that an absent flag element means FALSE, whatever the constructor
    // sets.
    table->m_bFlag = table->m_bReplace = table->m_bReplaceAll = FALSE;
    for (const CXmlElement& child : element.GetChildren())
    {
        const CString name = child.GetName();
        if (name == "Assembled")
            table->m_bFlag = FlagOf(child.GetText());
        else if (name == "Replace")
            table->m_bReplace = FlagOf(child.GetText());
        else if (name == "ReplaceAll")
            table->m_bReplaceAll = FlagOf(child.GetText());
        else if (name == "CrossTabLines")
            ReadTextList(child, "CrossTabLineValue", table->m_arrLines);
        else if (name == "CaseValues")
        {
            // The table's changes come back in the order they were written.
            for (const CXmlElement& v : child.GetChildren("CaseValue"))
            {
                // A change is identified by its row and column; without either element it is
                // dropped and the loop goes on with the next one.
                CString row, column;
                if (!FirstChildText(v, "Row", row) || !FirstChildText(v, "Col", column))
                    continue;
                auto value = std::make_unique<CCaseValue>(row, column);
                for (const CXmlElement& item : v.GetChildren())
                {
                    // Row and Col match no branch here, having been read above. An empty Period
                    // fails its combined condition and leaves the character as constructed.
                    const CString itemName = item.GetName();
                    if (itemName == "RowOrder")
                        value->m_nOrder = AtoiText(item.GetText());
                    else if (itemName == "Value")
                        value->m_dValue = ReadValue(item.GetText());
                    else if (itemName == "Period" && !item.GetText().IsEmpty())
                        value->m_chPeriod = item.GetText()[0];
                    else if (itemName == "TableFile")
                        value->m_pOwner = ReadTableFile(item);
                }
                table->m_arrValues.Add(value.release());
            }
        }
        else if (name == "CaseTexts")
        {
            for (const CXmlElement& t : child.GetChildren("CaseText"))
            {
                // Only Row is required. When Text is absent, FirstChildText returns false without
                // touching its output, so the text stays as constructed.
                CString row;
                if (!FirstChildText(t, "Row", row))
                    continue;
                auto text = std::make_unique<CCaseText>(row);
                FirstChildText(t, "Text", text->m_strText);
                table->m_arrTexts.Add(text.release());
            }
        }
    }
    return table.release();
}

CCaseSetting* CRunDescription::ReadCaseSetting(const CXmlElement& element)
{
    CString name;
    if (!FirstChildText(element, "Row", name))
        return nullptr;
    // Starts with empty text, no value and no file, so a setting whose elements are absent reads
    // as one with a missing value and not as 0.
    auto setting = std::make_unique<CCaseSetting>(name, CString(), kCaseNoValue, nullptr);
    for (const CXmlElement& child : element.GetChildren())
    {
        const CString childName = child.GetName();
        if (childName == "Text")
            setting->m_strText = child.GetText();
        else if (childName == "Value")
            setting->m_dValue = ReadValue(child.GetText());
        else if (childName == "TableFile")
            setting->m_pOwner = ReadTableFile(child);
    }
    return setting.release();
}

// Adds a new entry to the loaded data at each call, without looking for one of the same name. The
// caller gets a pointer it must not delete; it ends when ReleaseLoadedRunData drops the store.
// Without a Name nothing is added and the result is null, which leaves the change or setting
// without a file.
const CTableFile* CRunDescription::ReadTableFile(const CXmlElement& element)
{
    CString name;
    if (!FirstChildText(element, "Name", name))
        return nullptr;
    // The context keeps the table files as long as the cases that name them.
    CTableFile& file = LoadedData().tableFiles.emplace_back(name, true, COleDateTime());
    file.m_strSource = name; // as written, not lower-cased
    for (const CXmlElement& child : element.GetChildren())
    {
        const CString childName = child.GetName();
        if (childName == "Enabled")
            file.m_bEnabled = FlagOf(child.GetText()) != FALSE;
        else if (childName == "FileDate")
        {
            // Three outcomes: empty text sets the null status, the counterpart of what
            // WriteTableFile writes for a stamp that is not valid; a number such as "2.250000"
            // becomes that date; unreadable text keeps the default stamp given at construction.
            double date = 0;
            if (child.GetText().IsEmpty())
                file.m_timeStamp.SetStatus(COleDateTime::null);
            else if (ScanDouble(child.GetText(), date))
                file.m_timeStamp = COleDateTime(date);
        }
    }
    return &file;
}
