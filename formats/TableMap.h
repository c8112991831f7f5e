// One entry of the engine's table-cache index ("tables.map" or a per-case
// index): where a table's block lies and its shape.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <cstdint>

class CTableMap : public CObject
{
public:
    CTableMap() = default;
    explicit CTableMap(const CString& strName) : m_strName(strName) {}
    ~CTableMap() override = default;
    CTableMap(const CTableMap&) = delete;
    CTableMap& operator=(const CTableMap&) = delete;

    CString m_strName;            // table name, trailing blanks removed
    std::int32_t m_nPosition = 0; // byte offset of the block in its data file or record
    std::int32_t m_nRows = -1;    // -1 until the index supplies it
    std::int32_t m_nColumns = -1; // -1 until the index supplies it
    BYTE m_bHasRowTexts = FALSE;  // the block carries one text per row
    BYTE m_bInCaseRecord = FALSE; // per-case form: the block lies in the current case's record
};
