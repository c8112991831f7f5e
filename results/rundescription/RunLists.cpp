// The run's lists in the run description: scenario conditions, the
// extended-tag processor, the model periods, the per-case periods and the
// engine's messages.
#include "results/rundescription/RunDescriptionData.h"

#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

using namespace rundescription;

namespace
{

// The processor's counters, texts and dictionaries by element name (P is
// the processor, const or not).
template <class P>
std::vector<std::pair<const char*, decltype(&std::declval<P&>().ModeTagCreationIndex)>> Counters(P& p)
{
    // These names are both written and read, and the order here is the order in the document. The
    // element type follows P: a const processor yields pointers to const counters for the writer,
    // a non-const one yields pointers through which the reader assigns.
    return {{"ModeTagCreationIndex", &p.ModeTagCreationIndex},
            {"ThreeCharTagCreationIndex", &p.ThreeCharTagCreationIndex},
            {"PlantTagCreationIndex", &p.PlantTagCreationIndex},
            {"MarketTagCreationIndex", &p.MarketTagCreationIndex},
            {"SubmodelTagCreationIndex", &p.SubmodelTagCreationIndex},
            {"CrudeCutTagCreationIndex", &p.CrudeCutTagCreationIndex},
            {"CrudeUnitTagCreationIndex", &p.CrudeUnitTagCreationIndex},
            {"NonPeriodTagCreationIndex", &p.NonPeriodTagCreationIndex},
            {"TwoCharOtherTagCreationIndex", &p.TwoCharOtherTagCreationIndex}};
}

// Works as Counters does, for the text members; the pointer type is taken from ResolvedLeft, so
// each member listed must have that same type.
template <class P>
std::vector<std::pair<const char*, decltype(&std::declval<P&>().ResolvedLeft)>> Texts(P& p)
{
    return {{"ResolvedLeft", &p.ResolvedLeft},     {"ResolvedMode", &p.ResolvedMode},
            {"ResolvedPlant", &p.ResolvedPlant},   {"ResolvedMarket", &p.ResolvedMarket},
            {"ResolvedPeriod", &p.ResolvedPeriod}, {"AccessDatabaseFilePath", &p.AccessDatabaseFilePath}};
}

template <class P>
std::vector<std::pair<const char*, decltype(&std::declval<P&>().Modes)>> Dictionaries(P& p)
{
    // The writer emits one list per entry, in this order, and the reader finds the dictionary by
    // the element name. The last three have no entry in ShortTagCopies, so only their main lists
    // travel.
    return {{"Modes", &p.Modes},
            {"Plants", &p.Plants},
            {"Markets", &p.Markets},
            {"Periods", &p.Periods},
            {"ThreeCharTags", &p.ThreeCharTags},
            {"Submodels", &p.Submodels},
            {"NonPeriods", &p.NonPeriods},
            {"TwoCharOthers", &p.TwoCharOthers},
            {"TwoCharCrdCuts", &p.TwoCharCrdCuts},
            {"TwoCharCrudeUnits", &p.TwoCharCrudeUnits}};
}

// The short-tag-sorted copies of the first seven dictionaries.
template <class P>
std::vector<std::pair<const char*, decltype(&std::declval<P&>().Modes)>> ShortTagCopies(P& p)
{
    // Each name leads to the dictionary itself, not to a separate object: the copy is a second
    // ordering kept inside it, reached through GetShortCopyAt and AddToShortTagCopy. Note that the
    // names do not all follow one pattern: ShortTagSorted3CharTags belongs to ThreeCharTags.
    return {{"ShortTagSortedModes", &p.Modes},
            {"ShortTagSortedPlants", &p.Plants},
            {"ShortTagSortedMarkets", &p.Markets},
            {"ShortTagSortedPeriods", &p.Periods},
            {"ShortTagSorted3CharTags", &p.ThreeCharTags},
            {"ShortTagSortedSubmodels", &p.Submodels},
            {"ShortTagSortedNonPeriods", &p.NonPeriods}};
}

// Shared by the dictionaries and their short-tag copies, so both kinds of list have the same form
// and ReadTagAlias can read either.
void WriteTagAlias(CXmlElement& list, const CTagAlias& alias)
{
    CXmlElement element = AddElement(list, "TagAlias");
    AddElement(element, "ExtendedTag", alias.ExtendedTag);
    AddElement(element, "ShortTag", alias.ShortTag);
    AddElement(element, "DatabaseIndex", IntText(alias.DatabaseIndex));
}

// Holds one parsed entry until its dictionary takes it. Entries of the copies have to wait in this
// form until all dictionaries are filled.
struct AliasText
{
    CString extendedTag, shortTag;
    // Stays -1 when the element has no DatabaseIndex child.
    int databaseIndex = -1;
};

// One TagAlias element; FALSE without its extended or its short tag.
bool ReadTagAlias(const CXmlElement& element, AliasText& alias)
{
    // The two flags record that a child was present, not that it had text: an empty ShortTag
    // element still counts as given.
    bool bExtended = false, bShort = false;
    for (const CXmlElement& child : element.GetChildren())
    {
        // Stops once both tags are found, so later tag children are ignored.
        if (bExtended && bShort)
            break;
        if (child.GetName() == "ExtendedTag")
        {
            alias.extendedTag = child.GetText();
            bExtended = true;
        }
        else if (child.GetName() == "ShortTag")
        {
            alias.shortTag = child.GetText();
            bShort = true;
        }
    }
    // The alias may be half filled at this point; both callers drop it on false.
    if (!bExtended || !bShort)
        return false;
    // A search of its own, because the loop above may have stopped before reaching this child. If
    // there are several, the last one counts.
    for (const CXmlElement& child : element.GetChildren("DatabaseIndex"))
        alias.databaseIndex = AtoiText(child.GetText());
    return true;
}

} // namespace

// --- Scenario conditions.

void CRunDescription::WriteScenarioExecutionLogics(CXmlElement& root, const CScenarioLogicArray* pLogics)
{
    // WriteSection skips null entries and writes an empty section for a null list; the lambda only
    // passes each entry on to the member function.
    WriteSection(root, "ScenarioExecutionLogics", "ScenarioExecutionLogic", pLogics,
                 [this](CXmlElement& element, const CScenarioExecutionLogic& logic)
                 { WriteScenarioExecutionLogic(element, logic); });
}

void CRunDescription::WriteScenarioExecutionLogic(CXmlElement& element, const CScenarioExecutionLogic& logic)
{
    AddElement(element, "AssembledCase", IntText(logic.GetAssembledCase()));
    AddElement(element, "Case", IntText(logic.GetCaseNumber()));
    AddElement(element, "ParentCase", IntText(logic.GetParentCase()));
    AddElement(element, "BaseCase", IntText(logic.GetBaseCase()));
    // The tolerance is carried as text, so it passes through the file without any number
    // formatting.
    AddElement(element, "SelFormulaTolerance", logic.GetSelFormulaTolerance());
    AddElement(element, "ModifiedExpression", logic.GetModifiedExpression());
}

void CRunDescription::ReadScenarioExecutionLogics(const CXmlElement& section)
{
    // A list that is already set is kept and extended. The entries read are merged into its order,
    // which is why they are inserted one at a time and not appended.
    if (!m_pScenarioLogic)
        m_pScenarioLogic = &LoadedData().scenarioLogic;
    for (const CXmlElement& child : section.GetChildren("ScenarioExecutionLogic"))
        if (CScenarioExecutionLogic* pLogic = ReadScenarioExecutionLogic(child))
            InsertOrdered(*m_pScenarioLogic, pLogic,
                          [](const CScenarioExecutionLogic& a, const CScenarioExecutionLogic& b) { return a < b; });
}

// Returns an object the caller has to take over, or null when there is no AssembledCase child; the
// caller then skips the element.
CScenarioExecutionLogic* CRunDescription::ReadScenarioExecutionLogic(const CXmlElement& element)
{
    CString assembled;
    // The assembled case is needed first, because the object is constructed with it. The loop
    // below passes over that child, as it does over names it does not know.
    if (!FirstChildText(element, "AssembledCase", assembled))
        return nullptr;
    // Case, parent and base case not given stay -1 (none).
    auto logic = std::make_unique<CScenarioExecutionLogic>(AtoiText(assembled));
    for (const CXmlElement& child : element.GetChildren())
    {
        const CString name = child.GetName();
        if (name == "Case")
            logic->SetCaseNumber(AtoiText(child.GetText()));
        else if (name == "ParentCase")
            logic->SetParentCase(AtoiText(child.GetText()));
        else if (name == "BaseCase")
            logic->SetBaseCase(AtoiText(child.GetText()));
        else if (name == "SelFormulaTolerance")
            logic->SetSelFormulaTolerance(child.GetText());
        else if (name == "ModifiedExpression")
            logic->SetModifiedExpression(child.GetText());
    }
    // Ownership leaves the unique_ptr only here, after all the parsing, so an exception on the way
    // would still free the object.
    return logic.release();
}

// --- The extended-tag processor.

void CRunDescription::WriteExtendedTagProcessor(CXmlElement& parent, const CExtendedTagProcessor* pProcessor)
{
    // Without a processor the section carries one in its start state.
    std::optional<CExtendedTagProcessor> fresh;
    // The substitute lives in the optional declared outside this branch, so the pointer stays
    // valid until the whole section is written. It is made only when needed.
    if (!pProcessor)
        pProcessor = &fresh.emplace();
    const CExtendedTagProcessor& p = *pProcessor;
    CXmlElement section = AddElement(parent, "ExtendedTagProcessor");
    // Counters, texts, dictionaries, short-tag copies and pool tags follow one another in a fixed
    // order. The reader goes by name and does not depend on it.
    for (const auto& [name, counter] : Counters(p))
        AddElement(section, name, IntText(*counter));
    for (const auto& [name, text] : Texts(p))
        AddElement(section, name, *text);
    for (const auto& [name, dictionary] : Dictionaries(p))
    {
        CXmlElement list = AddElement(section, name);
        for (int i = 0; i < dictionary->GetSize(); ++i)
            WriteTagAlias(list, dictionary->GetAt(i));
    }
    // The loop visits the same dictionaries again, but through their short copies, which have
    // their own size and order.
    for (const auto& [name, dictionary] : ShortTagCopies(p))
    {
        CXmlElement list = AddElement(section, name);
        for (int i = 0; i < dictionary->GetShortCopySize(); ++i)
            WriteTagAlias(list, dictionary->GetShortCopyAt(i));
    }
    CXmlElement pools = AddElement(section, "VpoolTags");
    // GetNext returns the value at pos and moves pos on; it becomes null after the last tag and
    // ends the loop.
    for (POSITION pos = p.VpoolTags.GetHeadPosition(); pos;)
        AddElement(pools, "Value", p.VpoolTags.GetNext(pos));
}

void CRunDescription::ReadExtendedTagProcessor(const CXmlElement& section)
{
    // An existing processor is filled in place: counters and texts are overwritten, while
    // dictionary entries and pool tags are added to those it holds.
    if (!m_pTagProcessor)
    {
        CLoadedRunData& store = LoadedData();
        store.tagProcessor = std::make_unique<CExtendedTagProcessor>();
        m_pTagProcessor = store.tagProcessor.get();
    }
    CExtendedTagProcessor& p = *m_pTagProcessor;
    // The tables point to members of p and are built once for the whole section, so every child is
    // matched against the same pointers.
    const auto counters = Counters(p);
    const auto texts = Texts(p);
    const auto dictionaries = Dictionaries(p);
    const auto copies = ShortTagCopies(p);
    // The short-tag copies hold entries of their dictionaries: they are
    // rebuilt once every dictionary of the section has been read.
    std::vector<std::pair<CTagDictionary*, AliasText>> copyEntries;
    for (const CXmlElement& child : section.GetChildren())
    {
        const CString name = child.GetName();
        // Set by the first match. The remaining loops still run for this child but do nothing, so
        // an element is handled at most once.
        bool bDone = false;
        for (const auto& [element, counter] : counters)
            if (!bDone && name == element)
            {
                *counter = AtoiText(child.GetText());
                bDone = true;
            }
        for (const auto& [element, text] : texts)
            if (!bDone && name == element)
            {
                *text = child.GetText();
                bDone = true;
            }
        for (const auto& [element, dictionary] : dictionaries)
            if (!bDone && name == element)
            {
                // A dictionary stays ordered by extended tag, as its look-ups need.
                for (const CXmlElement& e : child.GetChildren("TagAlias"))
                {
                    // Declared inside the loop, so that a database index from one entry cannot
                    // carry over to the next, which may have none.
                    AliasText alias;
                    // An entry lacking either tag is skipped and the rest of the list is still
                    // read.
                    if (ReadTagAlias(e, alias))
                        dictionary->InsertNumbered(alias.extendedTag, alias.shortTag, alias.databaseIndex);
                }
                bDone = true;
            }
        for (const auto& [element, dictionary] : copies)
            if (!bDone && name == element)
            {
                // The entries are only collected here, since a copy may stand in the document
                // before its dictionary does.
                for (const CXmlElement& e : child.GetChildren("TagAlias"))
                {
                    AliasText alias;
                    // The alias is copied and the dictionary kept by pointer; the pointer stays
                    // valid because the dictionary is a member of the processor.
                    if (ReadTagAlias(e, alias))
                        copyEntries.emplace_back(dictionary, alias);
                }
                bDone = true;
            }
        if (!bDone && name == "VpoolTags")
            for (const CXmlElement& value : child.GetChildren("Value"))
                p.VpoolTags.AddTail(value.GetText());
    }
    // An entry of a copy that its dictionary does not hold cannot be looked up; it is left out.
    for (const auto& [dictionary, alias] : copyEntries)
        dictionary->AddToShortTagCopy(alias.extendedTag, alias.shortTag, alias.databaseIndex);
}

// --- Model periods.

void CRunDescription::WriteModelPeriods(CXmlElement& parent, const CQuorPeriodList* pPeriods)
{
    // Written even without a period list, so the section is present and empty. The loop is spelled
    // out because the entries sit in the list's m_periods member.
    CXmlElement section = AddElement(parent, "QuorPeriods");
    for (int i = 0; pPeriods && i < pPeriods->m_periods.GetSize(); ++i)
    {
        // Null entries are passed over, so the document may hold fewer periods than the list has
        // places.
        const CQuorPeriod* period = pPeriods->m_periods[i];
        if (!period)
            continue;
        CXmlElement element = AddElement(section, "QuorPeriod");
        AddElement(element, "Code", period->name);
        AddElement(element, "Text", period->text);
        AddElement(element, "Recurse", FlagText(period->recurse));
        AddElement(element, "MIP", FlagText(period->mip));
        AddElement(element, "Length", DoubleText(period->length));
        AddElement(element, "PVF", DoubleText(period->pvf));
    }
}

void CRunDescription::ReadModelPeriods(const CXmlElement& section)
{
    // A period list the context already refers to is extended; otherwise the context is pointed at
    // the store's list, which lasts until the loaded data is released.
    if (!m_context.m_pPeriodList)
        m_context.m_pPeriodList = &LoadedData().periods;
    auto& periods = m_context.m_pPeriodList->m_periods;
    for (const CXmlElement& child : section.GetChildren("QuorPeriod"))
    {
        // A period is constructed from its code, so an element without one is left out. Other
        // children may be missing, and the period then keeps the values its constructor gave.
        CString code;
        if (!FirstChildText(child, "Code", code))
            continue;
        auto period = std::make_unique<CQuorPeriod>(code);
        for (const CXmlElement& value : child.GetChildren())
        {
            const CString name = value.GetName();
            if (name == "Text")
                period->text = value.GetText();
            else if (name == "Recurse")
                period->recurse = FlagOf(value.GetText());
            else if (name == "MIP")
                period->mip = FlagOf(value.GetText());
            else if (name == "Length")
                ScanDouble(value.GetText(), period->length);
            else if (name == "PVF")
                ScanDouble(value.GetText(), period->pvf);
        }
        // Keeps the list ordered by code, compared as text: "A10" comes before "A2". Periods with
        // equal codes stay in the order they came. The list receives the raw pointer from release.
        InsertOrdered(periods, period.release(),
                      [](const CQuorPeriod& a, const CQuorPeriod& b) { return a.name.Compare(b.name) < 0; });
    }
    // The count is held apart from the array and must follow it. It is taken from the array's
    // size, so periods present before the load are included, and it is set even when the section
    // is empty.
    m_context.m_pPeriodList->m_nPeriodCount = periods.GetSize();
}

// --- Per-case periods.

void CRunDescription::WritePerCases(CXmlElement& root, const CPerCaseList* pPerCases)
{
    // No member of the description is needed for a row, so the lambda captures nothing; null rows
    // and a null list are dealt with by WriteSection.
    WriteSection(root, "PerCases", "PerCase", pPerCases,
                 [](CXmlElement& element, const CPerCase& row)
                 {
                     AddElement(element, "Desc", row.m_strDescription);
                     // The element is called Period, while the member behind it is the row key;
                     // the reader maps it back the same way.
                     AddElement(element, "Period", row.m_strRowKey);
                     AddElement(element, "Case", IntText(row.m_nCase));
                     AddElement(element, "Length", DoubleText(row.m_dLength));
                 });
}

void CRunDescription::ReadPerCases(const CXmlElement& section)
{
    // Rows are merged into a list the context already has; the store's list is used only when
    // there is none.
    if (!m_context.m_pPerCases)
        m_context.m_pPerCases = &LoadedData().perCases;
    for (const CXmlElement& child : section.GetChildren("PerCase"))
    {
        // The case number is the key the rows are sorted by, so a row without it is left out
        // before anything is created.
        CString number;
        if (!FirstChildText(child, "Case", number))
            continue;
        // A row without a length keeps length 1, as rows of the table never have less.
        auto row = std::make_unique<CPerCase>();
        row->m_nCase = AtoiText(number);
        for (const CXmlElement& value : child.GetChildren())
        {
            const CString name = value.GetName();
            if (name == "Desc")
                row->m_strDescription = value.GetText();
            else if (name == "Period")
                row->m_strRowKey = value.GetText();
            else if (name == "Length")
                ScanDouble(value.GetText(), row->m_dLength);
        }
        // InsertOrdered searches from the end. With cases 1, 2, 4 in the list and a new 2, it
        // steps over 4, stops at the existing 2 and inserts at index 2, giving 1, 2, 2, 4. Rows of
        // one case thus stay together in document order.
        InsertOrdered(*m_context.m_pPerCases, row.release(),
                      [](const CPerCase& a, const CPerCase& b) { return a.m_nCase < b.m_nCase; });
    }
}

// --- Engine messages.

void CRunDescription::WriteErrorMessages(CXmlElement& root, const CEngineMessageList* pMessages)
{
    // WriteSection cannot be used here: it expects GetAt to return a pointer, while this list
    // returns a reference.
    CXmlElement section = AddElement(root, "ErrorMessages");
    for (int i = 0; pMessages && i < pMessages->GetSize(); ++i)
    {
        const CErrorMessage& m = pMessages->GetAt(i);
        CXmlElement element = AddElement(section, "ErrorMessage");
        AddElement(element, "Code", m.m_strCode);
        AddElement(element, "Message", m.m_strMessage);
        AddElement(element, "Row", m.m_strRow);
        AddElement(element, "Col", m.m_strColumn);
        AddElement(element, "Model", m.m_strModel);
        // The Tables element is written even when the message names no table.
        CXmlElement tables = AddElement(element, "Tables");
        for (int t = 0; t < m.m_aTables.GetSize(); ++t)
            AddElement(tables, "Table", m.m_aTables[t]);
    }
}

void CRunDescription::ReadErrorMessages(const CXmlElement& section)
{
    // Messages already in the list stay, and those read are added behind them.
    if (!m_pErrorMessages)
        m_pErrorMessages = &LoadedData().errorMessages;
    for (const CXmlElement& child : section.GetChildren("ErrorMessage"))
    {
        // No child is required: one that is missing leaves its member as constructed, and the
        // message is added all the same.
        auto message = std::make_unique<CErrorMessage>();
        for (const CXmlElement& value : child.GetChildren())
        {
            const CString name = value.GetName();
            if (name == "Code")
                message->m_strCode = value.GetText();
            else if (name == "Message")
                message->m_strMessage = value.GetText();
            else if (name == "Row")
                message->m_strRow = value.GetText();
            else if (name == "Col")
                message->m_strColumn = value.GetText();
            else if (name == "Model")
                message->m_strModel = value.GetText();
            else if (name == "Tables")
                for (const CXmlElement& table : value.GetChildren("Table"))
                    message->m_aTables.Add(table.GetText());
        }
        // The list takes over the message. Messages are appended without sorting, so they keep the
        // document's order.
        m_pErrorMessages->Add(std::move(message));
    }
}
