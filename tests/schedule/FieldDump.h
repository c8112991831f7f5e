// Fields of a read object by name, to compare with what read_fields.py reads
// from the same fixture with struct (tests/data/schedule/fields/*.txt): one
// "name value" line per field, numbers with "%.17g", lists joined by ",".
#pragma once

#include "platform/afx/StringList.h"
#include "platform/afx/String.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace scheduletest
{
class CFieldDump
{
public:
    void Put(const char* name, const std::string& value) { m_fields[name] = value; }
    void Put(const char* name, int value) { Put(name, std::to_string(value)); }
    void Put(const char* name, bool value) { Put(name, std::string(value ? "1" : "0")); }
    void Put(const char* name, double value) { Put(name, Number(value)); }
    void Put(const char* name, const CString& value) { Put(name, value.str()); }
    template <class Array>
    void PutArray(const char* name, const Array& values)
    {
        std::string text;
        for (int i = 0; i < values.GetSize(); ++i)
            text += (i ? "," : "") + Item(values[i]);
        Put(name, text);
    }
    void PutList(const char* name, const CStringList& values)
    {
        std::string text;
        bool first = true;
        for (POSITION pos = values.GetHeadPosition(); pos; first = false)
            text += (first ? "" : ",") + values.GetNext(pos).str();
        Put(name, text);
    }
    static std::string Number(double value)
    {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", value);
        return text;
    }

    // Every field the fixture's reading names has the value it read, and
    // every field dumped here is one it names.
    void ExpectFieldsOf(const std::string& fixture) const
    {
        std::ifstream in(testsupport::TestDataFile("schedule/fields/" + fixture + ".txt"));
        ASSERT_TRUE(in) << fixture;
        std::map<std::string, std::string> expected;
        for (std::string line; std::getline(in, line);)
        {
            const size_t blank = line.find(' ');
            expected[line.substr(0, blank)] = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        }
        ASSERT_FALSE(expected.empty()) << fixture;
        for (const auto& [name, value] : expected)
        {
            const auto it = m_fields.find(name);
            if (it == m_fields.end())
                ADD_FAILURE() << fixture << ": the field " << name << " is not compared";
            else
                EXPECT_EQ(it->second, value) << fixture << ": " << name;
        }
        for (const auto& [name, value] : m_fields)
            EXPECT_EQ(expected.count(name), 1u) << fixture << ": " << name << " is not read by read_fields.py";
    }

private:
    static std::string Item(double v) { return Number(v); }
    static std::string Item(int v) { return std::to_string(v); }
    std::map<std::string, std::string> m_fields;
};
} // namespace scheduletest
