// The engine's table list and table request (slot 48) as a test calls them:
// one table of one model read into plain vectors.
#pragma once

#include "host/HostModelServices.h"
#include "host/HostModelTableList.h"
#include "host/ModelTableReader.h"
#include "host/TableBufferFill.h"

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport
{

struct DeliveredTable
{
    int result = -1;
    int rows = 0, columns = 0, textColumns = 0;
    std::vector<std::string> rowKeys, columnKeys;
    std::vector<float> values; // rows x columns, row by row
};

inline DeliveredTable RequestTable(const std::string& table, const std::string& model)
{
    constexpr int kRows = 2000, kColumns = 400, kValues = kRows * kColumns, kKey = 8, kText = 24;
    std::string name(8, ' ');
    name.replace(0, std::min<std::size_t>(8, table.size()), table.substr(0, 8));
    std::string modelField(kModelNameWidth, ' ');
    modelField.replace(0, model.size(), model);
    std::vector<char> rowKeys(kRows * kKey), columnKeys(kColumns * kKey), texts(kRows * kText);
    std::vector<float> values(kValues);
    char error1[8], error2[8];
    DeliveredTable d;
    d.result = ReadModelTable(name.data(), modelField.data(), kRows, kColumns, kValues, kKey, kKey, kText, &d.rows,
                              &d.columns, &d.textColumns, rowKeys.data(), columnKeys.data(), texts.data(),
                              values.data(), error1, error2, 0);
    for (int r = 0; r < d.rows && r < kRows; ++r)
        d.rowKeys.emplace_back(rowKeys.data() + r * kKey, kKey);
    for (int c = 0; c < d.columns && c < kColumns; ++c)
        d.columnKeys.emplace_back(columnKeys.data() + c * kKey, kKey);
    const std::size_t cells = static_cast<std::size_t>(std::min(d.rows * d.columns, kValues));
    d.values.assign(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(cells));
    return d;
}

inline std::vector<std::string> EngineTableList(const std::string& model)
{
    std::string modelField(kModelNameWidth, ' ');
    modelField.replace(0, model.size(), model);
    std::vector<char> names(500 * kTableListNameWidth);
    const int count = GetModelTableList(modelField.data(), names.data(), 500);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(engtext::FromField(names.data() + i * kTableListNameWidth, kTableListNameWidth).str());
    return out;
}

} // namespace testsupport
