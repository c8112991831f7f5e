// What the readers of the run description share: the store of the objects a
// load creates, and the value forms of the document.
//
// Values are element texts. Integers are decimal; doubles are written in
// fixed notation with six decimals (12.500000) whenever that text reads back
// as the same double, and otherwise in the shortest form that does, so no
// value changes on its way through the file; flags are "0" or "1" and read as
// false only for "0". Numbers are formatted and parsed without the process
// locale.
#pragma once

#include "cases/AssembledCase.h"
#include "cases/ScenarioExecutionLogic.h"
#include "host/EngineMessages.h"
#include "model/LocalModel.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/TableFile.h"
#include "platform/afx/Array.h"
#include "platform/xml/XmlDocument.h"
#include "results/rundescription/RunDescription.h"
#include "solvers/tags/ExtendedTagProcessor.h"

#include <deque>
#include <memory>
#include <vector>

// The objects loads created; the context's members point into it. A member
// that already referred to a list when a load met its section keeps it, and
// the load appends to that list.
struct CLoadedRunData
{
    std::unique_ptr<BOOL> doDbSolution;
    // Every main model file a load made (the last is the context's).
    std::vector<std::unique_ptr<CQuorModelFile>> modelFiles;
    CLocalModelFileArray localModelFiles{TRUE};
    CLocalModelArray localModels{TRUE};
    CStringArray localModelCodes;
    CStringArray localModelNames;
    CStringArray reportedLocalModelNames;
    CAssembledCaseArray assembledCases;
    CScenarioLogicArray scenarioLogic;
    std::unique_ptr<CExtendedTagProcessor> tagProcessor;
    CQuorPeriodList periods;
    CPerCaseList perCases{TRUE};
    CArray<int, int> selectedCases;
    CArray<int, int> casesToBeSolved;
    CEngineMessageList errorMessages;
    // The table files the loaded case changes and settings name.
    std::deque<CTableFile> tableFiles;
};

namespace rundescription
{

// Writing.
CString IntText(long value);
CString DoubleText(double value);
CString FlagText(int flag);
// Appends a child with the text; throws std::runtime_error when the document refuses it.
CXmlElement AddElement(CXmlElement& parent, const char* name, const CString& text = CString());

// Appends the section element, then one item element for every entry of the
// list that is set, filled by write(item element, entry). No list: an empty section.
template <class LIST, class WRITE>
void WriteSection(CXmlElement& parent, const char* section, const char* item, const LIST* pList, WRITE write)
{
    CXmlElement s = AddElement(parent, section);
    for (int i = 0; pList && i < pList->GetSize(); ++i)
        if (const auto* pEntry = pList->GetAt(i))
        {
            CXmlElement element = AddElement(s, item);
            write(element, *pEntry);
        }
}

// Reading.
// The leading integer as atoi reads it (blanks, sign, digits; 0 without digits).
int AtoiText(const CString& text);
// TRUE with the value when the text starts with an integer ("%d").
bool ScanInt(const CString& text, int& value);
// TRUE with the value when the text starts with a number ("%lf").
bool ScanDouble(const CString& text, double& value);
// The text of the first child of that name; FALSE when there is none.
bool FirstChildText(const CXmlElement& element, const char* name, CString& text);
// False only for the text "0".
inline BYTE FlagOf(const CString& text)
{
    return text == "0" ? FALSE : TRUE;
}

// Inserts the element after the elements that do not sort after it (the
// list's order kept; equal elements in the order they came).
template <class ARRAY, class T, class LESS>
void InsertOrdered(ARRAY& list, T* element, LESS less)
{
    int i = list.GetSize();
    while (i > 0 && less(*element, *list.GetAt(i - 1)))
        --i;
    list.InsertAt(i, element);
}

} // namespace rundescription
