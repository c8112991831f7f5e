// One buffered record of the results store, the entries of its two table
// catalogues and the parameter records of the database procedures.
#pragma once

#include "platform/afx/String.h"

#include <cstdint>
#include <memory>
#include <vector>

// The value type names of a buffered field; compared exactly.
namespace SqlValueType
{
inline constexpr const char* DateTime = "DateTime";
inline constexpr const char* Date = "Date";
inline constexpr const char* Double = "Double";
inline constexpr const char* LongInteger = "LongInteger";
inline constexpr const char* ShortInteger = "ShortInteger";
inline constexpr const char* Text = "Text";
inline constexpr const char* Memo = "Memo";
} // namespace SqlValueType

// The fields set since the record was last reset, in the order they were set.
// Entry i of each sequence describes the same field.
class SqlRecord
{
public:
    SqlRecord() = default;
    SqlRecord(const SqlRecord&) = default;
    SqlRecord& operator=(const SqlRecord&) = default;

    void Reset();
    std::unique_ptr<SqlRecord> Clone() const { return std::make_unique<SqlRecord>(*this); }
    void SetTableName(const CString& strName) { m_strTableName = strName; }
    void AddFieldName(const CString& s) { m_fieldNames.push_back(s); }
    void AddTypeName(const CString& s) { m_typeNames.push_back(s); }
    void AddValueText(const CString& s) { m_valueTexts.push_back(s); }
    bool IsEmpty() const { return m_nCount <= 0; }

    // Appends one field: name, type name, value text and raw value.
    void AddField(const CString& strName, const char* pszType, const CString& strText, std::uint64_t raw);
    // The raw value of a field as its type holds it.
    double RawDouble(int i) const;
    int RawLong(int i) const;
    short RawShort(int i) const;
    static std::uint64_t RawOf(double d);
    static std::uint64_t RawOf(int n);
    static std::uint64_t RawOf(short n);

    std::vector<CString> m_fieldNames;
    std::vector<CString> m_typeNames;
    std::vector<CString> m_valueTexts;
    std::vector<std::uint64_t> m_rawValues;
    int m_nCount = 0;
    CString m_strTableName;
    int m_bStarted = 0;
};

struct SqlColumnDescriptor
{
    SqlColumnDescriptor(const CString& name, const CString& type, int attr)
        : columnName(name), typeName(type), attribute(attr)
    {
    }
    CString columnName;
    CString typeName;
    int attribute = 0;
};

struct SqlTableDescriptor
{
    CString tableName;
    CString idColumn;
    std::vector<SqlColumnDescriptor> spareColumns;
    std::vector<SqlColumnDescriptor> keyColumns;
};

// One parameter of a database procedure: kind 0 text, 6 integer.
struct ConnectWrapperParameter
{
    CString name;
    int direction = 1;
    int kind = 0;
    CString text;
    long long number = 0;
};

// What the maintenance plan is run for (see DbSqlSvr::ExecuteDbMaintenancePlan).
struct MaintenancePlanRequest
{
    CString userName;
    CString machineName;
    CString homeDirectory;
    CString modelName;
    CString cases; // "%d, " per case
    int mode = 0;  // 1 delete existing, 2 keep existing, 3 only unique cases, 4 purge existing
};
