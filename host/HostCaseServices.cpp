#include "host/HostCaseServices.h"

#include "appcore/AppSession.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseState.h"
#include "formats/FixedFields.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace
{

CCaseState& State()
{
    return AppSession().Cases();
}

// The position of the case object in the list, or -1. A current-case pointer
// left over from a list that has since been rebuilt is never dereferenced.
int PositionOf(const CAssembledCaseArray& cases, const CAssembledCase* pCase)
{
    if (pCase == nullptr)
        return -1;
    for (int i = 0; i < cases.GetSize(); ++i)
        if (cases[i] == pCase)
            return i;
    return -1;
}

// The current case when it is one of the assembled cases, else null.
CAssembledCase* CurrentCase(CCaseState& state)
{
    return PositionOf(state.m_arrAssembledCases, state.m_pCurrentCase) >= 0 ? state.m_pCurrentCase : nullptr;
}

std::size_t Width(int width)
{
    return width > 0 ? static_cast<std::size_t>(width) : 0;
}

// The common part of slots 80 and 51: the case (number, current model), its
// title, last-case flag and period code. Null when the case is unknown.
CAssembledCase* LookUpCase(CCaseState& state, int caseNumber, char* title, int titleLength, int* lastCase,
                           char* periodCode)
{
    CAssembledCaseArray& cases = state.m_arrAssembledCases;
    if (cases.GetSize() == 0)
        return nullptr;
    CAssembledCase* found = FindAssembledCase(cases, caseNumber, state.GetModelName());
    if (found == nullptr)
        return nullptr;
    const CAssembledCase* last = cases[cases.GetSize() - 1];
    if (lastCase)
        *lastCase = (last && last->m_nCase == found->m_nCase) ? 1 : 0;
    if (periodCode)
        *periodCode = found->m_chPeriod;
    engtext::ToField(title, titleLength, found->m_strName.str());
    return found;
}

// The number of tables the case changes, or 0 when the matrix must be
// generated again for it.
int TableCountUnlessRegenerated(CCaseState& state, const CAssembledCase& found)
{
    CStringArray reasons;
    if (CaseNeedsMatrixRegeneration(state, found, reasons))
        return 0;
    return static_cast<int>(found.m_arrTables.GetSize());
}

int IndexOf(const CStringArray& list, const CString& text)
{
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i] == text)
            return i;
    return -1;
}

} // namespace

CAssembledCase* GetServedCurrentCase()
{
    return CurrentCase(State());
}

extern "C"
{
    int HostGetFirstCase()
    {
        CCaseState& state = State();
        if (state.m_arrAssembledCases.GetSize() == 0)
            return -1;
        state.m_pCurrentCase = state.m_arrAssembledCases[0];
        return state.m_pCurrentCase ? state.m_pCurrentCase->m_nCase : -1;
    }

    int HostGetNextCase()
    {
        CCaseState& state = State();
        const CAssembledCaseArray& cases = state.m_arrAssembledCases;
        const CAssembledCase* current = CurrentCase(state);
        if (current == nullptr)
            return -1;
        int position = -1;
        for (int i = 0; i < cases.GetSize(); ++i)
        {
            const CAssembledCase* c = cases[i];
            if (c && c->m_nCase == current->m_nCase && c->m_strName == current->m_strName &&
                c->m_strModel == current->m_strModel)
            {
                position = i;
                break;
            }
        }
        for (int i = position + 1; i < cases.GetSize(); ++i)
        {
            CAssembledCase* c = cases[i];
            if (c && c->m_strModel == current->m_strModel)
            {
                state.m_pCurrentCase = c;
                return c->m_nCase;
            }
        }
        return -1;
    }

    int HostGetCurrentCaseNumber()
    {
        const CAssembledCase* current = CurrentCase(State());
        return current ? current->m_nCase : 0;
    }

    int HostGetCurrentCaseOrNone()
    {
        const CAssembledCase* current = CurrentCase(State());
        return current ? current->m_nCase : -1;
    }

    int HostIsCurrentCaseExpert()
    {
        CCaseState& state = State();
        const CAssembledCase* current = CurrentCase(state);
        return current && IsExpertCase(state, *current) ? 1 : 0;
    }

    int HostGetCaseTitle(int caseNumber, char* title, int titleLength, int* lastCase, char* periodCode)
    {
        CCaseState& state = State();
        const CAssembledCase* found = LookUpCase(state, caseNumber, title, titleLength, lastCase, periodCode);
        return found ? TableCountUnlessRegenerated(state, *found) : 0;
    }

    int HostLookUpCase(int caseNumber, char* title, int titleLength, int* lastCase, char* periodCode, int* baseCase,
                       int* generate, int* expert)
    {
        CCaseState& state = State();
        const CAssembledCase* found = LookUpCase(state, caseNumber, title, titleLength, lastCase, periodCode);
        if (found == nullptr)
            return -1;
        if (baseCase)
            *baseCase = found->m_nModifies;
        if (generate)
            *generate = found->m_bGenerate ? 1 : 0;
        if (expert)
            *expert = found->m_bExpert ? 1 : 0;
        return TableCountUnlessRegenerated(state, *found);
    }

    int HostGetCaseTableData(int caseNumber, int tableIndex, int maxRows, int maxColumns, int valueCapacity,
                             int rowKeyWidth, int columnKeyWidth, int tableNameWidth, int textWidth, int* rows,
                             int* columns, char* rowKeys, char* columnKeys, char* tableName, float* values, char* texts)
    {
        int rowCountStore = 0;
        int columnCountStore = 0;
        int& rowCount = rows ? *rows : rowCountStore;
        int& columnCount = columns ? *columns : columnCountStore;
        rowCount = 0;
        columnCount = 0;
        const int capacity = (values && valueCapacity > 0) ? valueCapacity : 0;
        std::fill(values, values + capacity, kQuorMissingValue);
        const int rowLimit = rowKeys ? std::max(maxRows, 0) : 0;
        const int columnLimit = columnKeys ? std::max(maxColumns, 0) : 0;
        const std::size_t rowWidth = Width(rowKeyWidth);
        const std::size_t columnWidth = Width(columnKeyWidth);
        const std::size_t textFieldWidth = Width(textWidth);

        CCaseState& state = State();
        const CAssembledCase* found = FindAssembledCase(state.m_arrAssembledCases, caseNumber, state.GetModelName());
        if (found == nullptr || tableIndex < 1 || tableIndex > found->m_arrTables.GetSize())
            return kCaseTableNotFound;
        CCaseTable* table = found->m_arrTables[tableIndex - 1];
        if (table == nullptr)
            return kCaseTableNotFound;
        engtext::ToField(tableName, tableNameWidth, table->m_strName.str());

        // Rows and columns in order of first appearance; a row's text, when it
        // has one, joins the text list as the row is met.
        CStringArray columnNames;
        CStringArray rowNames;
        std::vector<CString> rowTexts;
        for (int i = 0; i < table->m_arrValues.GetSize(); ++i)
        {
            const CCaseValue* value = table->m_arrValues[i];
            if (value == nullptr)
                continue;
            if (IndexOf(columnNames, value->m_strColumn) < 0)
            {
                if (columnCount >= columnLimit)
                    return kCaseTableTooManyColumns;
                columnNames.Add(value->m_strColumn);
                formats::PutBlankPadded(columnKeys + static_cast<std::size_t>(columnCount) * columnWidth, columnWidth,
                                        value->m_strColumn.str());
                ++columnCount;
            }
            if (IndexOf(rowNames, value->m_strRow) < 0)
            {
                rowNames.Add(value->m_strRow);
                if (const CCaseText* text = table->FindText(value->m_strRow))
                    rowTexts.push_back(text->m_strText);
            }
        }

        for (int r = 0; r < rowNames.GetSize(); ++r)
        {
            if (rowCount >= rowLimit)
                return kCaseTableTooManyRows;
            if (static_cast<long long>(rowCount + 1) * columnCount > capacity)
                return kCaseTableTooManyValues;
            formats::PutBlankPadded(rowKeys + static_cast<std::size_t>(rowCount) * rowWidth, rowWidth,
                                    rowNames[r].str());
            // The values are sorted by row and column in place, so that they can
            // be searched; a later delivery of the table meets them in this order.
            table->m_arrValues.Sort(&ElementCompare<CCaseValue>);
            for (int j = 0; j < columnCount; ++j)
            {
                CCaseValue probe(rowNames[r], columnNames[j]);
                if (const CCaseValue* value = table->m_arrValues.BinarySearch(&probe))
                    values[static_cast<std::size_t>(columnCount) * rowCount + j] =
                        formats::ToNearestFloat(value->m_dValue);
            }
            ++rowCount;
        }

        // One text per row that has one, in row order. There are never more
        // texts than rows, so they fit the row-text buffer the row capacity sizes.
        if (texts)
            for (std::size_t k = 0; k < rowTexts.size(); ++k)
                formats::PutBlankPadded(texts + k * textFieldWidth, textFieldWidth, rowTexts[k].str());
        return 0;
    }

} // extern "C"
