// One row of an ODBC data-type catalogue, and the array that owns such rows.
#pragma once

#include "tables/IoCellArray.h"

#include <array>

class CIoSqlTypeInfo
{
public:
    static constexpr int kTextSize = 128;
    CIoSqlTypeInfo() = default;

    std::array<char, kTextSize> typeName{};
    std::array<char, kTextSize> literalPrefix{};
    std::array<char, kTextSize> literalSuffix{};
    std::array<char, kTextSize> createParams{};
    std::array<char, kTextSize> localTypeName{};
    short dataType = 0;
    short columnSize = 0;
    short nullableValue = 0;
    short caseSensitive = 0;
    short searchable = 0;
    short unsignedAttribute = 0;
    short fixedPrecScale = 0;
    short autoUniqueValue = 0;
};

class CIoSqlTypeInfoArray : public CIoOwningArray<CIoSqlTypeInfo>
{
};
