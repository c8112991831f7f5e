// Reads an MPS file into records for the matrix listing: rows with their type
// text, column entries, right-hand sides and ranges by row, and bounds. The
// reading is forgiving, as a listing should be: fields split at blanks, a
// section name counts only at the start of a line (so a set may be named
// "RHS"), a field that is not a number reads as 0, a record missing a field
// is left out.
// Names may hold single blanks: the extended-tag copies of a matrix name rows
// and columns with long names ("VBAL:LIGHT NAPHTHA"). A ROWS name is the rest
// of the line after the type; in COLUMNS, fields set apart by two or more
// blanks (the copies' layout and that of fixed-format files) are taken as
// they stand; in RHS, RANGES and BOUNDS the name runs from after the set name
// up to the number that follows it.
// Rows, entries and bounds are then sorted by name in the listing's order (a
// word sort: case folded first, lower case before upper case on a tie, '-' and
// '\'' left out of the first comparison), unlike the ordinal order of the
// matrix files themselves.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <map>
#include <memory>
#include <vector>

class CMatrixRowRecord : public CObject
{
public:
    CString m_strRow;
    CString m_strType; // "EQ", "GE", "LE", "FR", or empty for any other type character
};

class CMatrixColumnRecord : public CObject
{
public:
    CString m_strColumn;
    CString m_strRow;
    double m_dValue = 0.0;
};

class CMatrixRhsRecord : public CObject
{
public:
    CString m_strRow;
    double m_dValue = 0.0;
};

class CMatrixRangesRecord : public CObject
{
public:
    CString m_strRow;
    double m_dValue = 0.0;
};

class CMatrixBoundsRecord : public CObject
{
public:
    CString m_strColumn;
    CString m_strType; // as written in the file
    double m_dValue = 0.0;
};

// The listing's order of two names: negative, 0 or positive.
int CompareListingNames(const CString& a, const CString& b);

class CMpsParser
{
public:
    explicit CMpsParser(const CString& strPath) : m_strPath(strPath) {}

    // FALSE when the file cannot be opened; TRUE otherwise.
    BOOL Parse();
    // Appends every column entry of the row, in the order of the entry list.
    void GetRowEntries(const CString& strRow, std::vector<const CMatrixColumnRecord*>& entries) const;

    const CString& GetName() const { return m_strName; }
    const CString& GetBoundSetName() const { return m_strBoundSetName; }
    const std::vector<std::unique_ptr<CMatrixRowRecord>>& GetRows() const { return m_rows; }
    const std::vector<std::unique_ptr<CMatrixColumnRecord>>& GetColumnEntries() const { return m_entries; }
    const std::vector<std::unique_ptr<CMatrixBoundsRecord>>& GetBounds() const { return m_bounds; }
    // The right-hand side or range of a row; null when it has none.
    const CMatrixRhsRecord* FindRhs(const CString& strRow) const;
    const CMatrixRangesRecord* FindRange(const CString& strRow) const;

private:
    enum class Section
    {
        None,
        Rows,
        Columns,
        Rhs,
        Ranges,
        Bounds,
        End
    };
    void ReadRecord(Section section, const char* line, const std::vector<CString>& fields);

    CString m_strPath;
    CString m_strName;
    CString m_strBoundSetName;
    std::vector<std::unique_ptr<CMatrixRowRecord>> m_rows;
    std::vector<std::unique_ptr<CMatrixColumnRecord>> m_entries;
    std::vector<std::unique_ptr<CMatrixBoundsRecord>> m_bounds;
    std::map<CString, std::unique_ptr<CMatrixRhsRecord>> m_rhs;
    std::map<CString, std::unique_ptr<CMatrixRangesRecord>> m_ranges;
};
