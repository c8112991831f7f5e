// Caller-side buffers of one table request for the tests, with guard bytes
// behind every buffer so that a write past a capacity is seen.
#pragma once

#include "formats/engine/TableRequest.h"

#include <string>
#include <vector>

struct PseudoTableBuffers
{
    static constexpr int kGuard = 16;
    static constexpr char kGuardByte = '\x7f';

    int rows = 0, columns = -1, textColumns = -1;
    std::vector<char> rowKeys, columnKeys, texts;
    std::vector<float> values;
    EngineTableRequest req;

    PseudoTableBuffers(int maxRows, int maxColumns, int valueCapacity, int rowKeyWidth = 8, int columnKeyWidth = 8,
                       int textWidth = 24)
    {
        auto size = [](int n, int w) { return static_cast<std::size_t>(n > 0 && w > 0 ? n * w : 0) + kGuard; };
        rowKeys.assign(size(maxRows, rowKeyWidth), kGuardByte);
        columnKeys.assign(size(maxColumns, columnKeyWidth), kGuardByte);
        texts.assign(size(maxRows, textWidth), kGuardByte);
        values.assign(static_cast<std::size_t>(valueCapacity > 0 ? valueCapacity : 0) + kGuard, 1e30f);
        req = MakeTableRequest(maxRows, maxColumns, valueCapacity, rowKeyWidth, columnKeyWidth, textWidth, &rows,
                               &columns, &textColumns, rowKeys.data(), columnKeys.data(), texts.data(), values.data(),
                               nullptr, nullptr);
    }

    std::string RowKey(int r) const { return std::string(rowKeys.data() + r * req.rowKeyWidth, req.rowKeyWidth); }
    std::string ColumnKey(int c) const
    {
        return std::string(columnKeys.data() + c * req.columnKeyWidth, req.columnKeyWidth);
    }
    std::string Text(int r) const { return std::string(texts.data() + r * req.textWidth, req.textWidth); }
    float Value(int r, int c) const { return values[static_cast<std::size_t>(r * columns + c)]; }
    // The row of that name (trailing blanks ignored), or -1.
    int FindRow(const std::string& name) const
    {
        for (int r = 0; r < rows; ++r)
        {
            std::string key = RowKey(r);
            key.erase(key.find_last_not_of(' ') + 1);
            if (key == name)
                return r;
        }
        return -1;
    }

    // TRUE when no byte or value behind a buffer's capacity was touched.
    bool GuardsIntact() const
    {
        auto intact = [](const std::vector<char>& b)
        {
            for (std::size_t i = b.size() - kGuard; i < b.size(); ++i)
                if (b[i] != kGuardByte)
                    return false;
            return true;
        };
        for (std::size_t i = values.size() - kGuard; i < values.size(); ++i)
            if (values[i] != 1e30f)
                return false;
        return intact(rowKeys) && intact(columnKeys) && intact(texts);
    }
};

inline std::string Padded(const std::string& text, std::size_t width)
{
    std::string f = text.substr(0, width);
    f.resize(width, ' ');
    return f;
}
