// The plain records of the assay-management exchange: the cases, property
// formulas and table sources offered to the outside product, the result and
// messages it returns, and the cell changes the exchange's worksheet writers
// make from the returned assay data. Texts are 8-bit strings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CTableFile;

struct AssayCaseInfo
{
    int32_t m_nCase = 0;
    std::string m_strName;
    std::vector<int32_t> m_vecItems; // never filled by this program
};

struct AssayTableSource
{
    std::string m_strTable;
    std::string m_strDescription;
    std::string m_strWorkbook; // the source's file part, lower-cased
    std::string m_strSheet;    // the bracket part, empty when none
    uint8_t m_bEnabled = 0;
};

struct AssayRangeValues
{
    double m_dValue1 = 1e30;
    double m_dValue2 = 1e30;
    double m_dEndValue = 1e30;
    double m_dStartValue = 1e30;
    double m_dValue5 = 1e30;
    double m_dLast = 0.0; // set by neither side of this program
};

struct AssayPropertyFormula
{
    std::string m_strProperty;
    std::string m_strDescription;
    std::string m_strExpression;
    uint8_t m_bDecreasing = 0;
    std::vector<std::unique_ptr<AssayRangeValues>> m_vecRanges;
};

struct AssayMessage
{
    int32_t m_nNumber = 0;
    int32_t m_nSeverity = 0;
    std::string m_strText;
};

struct AssayExchangeResult
{
    std::string m_strText1;
    std::string m_strText2;
    std::unique_ptr<std::vector<std::unique_ptr<AssayMessage>>> m_pMessages;
};

// One cell change of the worksheet writers.
struct AssayCellChange
{
    std::string m_strText; // empty for a number; a text, a formula, or "COPY FORMULA"
    double m_dValue = 1e30;
    std::string m_strRow;
    std::string m_strColumn;
    int32_t m_nSheetRow = -1;
    int32_t m_nSheetColumn = -1;
    int32_t m_nTag = 0;
};

// The cell changes bound for one worksheet ("NewData" for both names when
// the rows or columns have no place yet).
struct AssaySheetEntries
{
    std::vector<std::unique_ptr<AssayCellChange>> m_entries;
    std::string m_strSheet;
    std::string m_strWorkbook;
};

// Moves the source's texts into a new entry (the source's texts are left
// empty) and copies value, sheet position and tag.
AssayCellChange& CopyAssayCellChange(AssayCellChange& entry, AssayCellChange& source);
// The same into an existing entry; assigning an entry to itself changes nothing.
AssayCellChange& AssignAssayCellChange(AssayCellChange& entry, AssayCellChange& source);

// The source record of an assay table source entry.
AssayTableSource MakeAssayTableSource(const CTableFile& source, const std::string& strTable,
                                      const std::string& strDescription);
// One range entry per starting-range value (the ending value at the same
// position, 1e30 when the ending list is shorter).
AssayPropertyFormula MakeAssayPropertyFormula(const std::string& strProperty, const std::string& strDescription,
                                              const std::string& strExpression, bool bDecreasing,
                                              const std::vector<double>& startValues,
                                              const std::vector<double>& endValues);
