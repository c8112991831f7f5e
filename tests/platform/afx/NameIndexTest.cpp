#include "platform/afx/NameIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace
{

// Names as the matrix has them: a prefix and a code, a period letter on some.
std::vector<std::string> MatrixNames(int count)
{
    static const char* const kPrefixes[] = {"VBAL", "PURC", "SELL", "CCAP", "S", "B"};
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(kPrefixes[i % 6] + std::to_string(i) + (i % 3 == 0 ? "a" : ""));
    return names;
}

// Hands the index the names of a list, counting how often it reads one.
struct CountingNames
{
    const std::vector<std::string>& names;
    mutable long reads = 0;
    std::string_view operator()(std::uint32_t at) const
    {
        ++reads;
        return names[at];
    }
};

} // namespace

// Every name added is found at its place through the growing of the slots,
// a name not added is not, and of equal names the first or the last holds
// as asked.
TEST(NameIndex, FindsEveryNameAtItsPlaceAndKeepsTheFirstOrTheLastOfEqualNames)
{
    const std::vector<std::string> names = MatrixNames(50000);
    const CountingNames nameAt{names};
    CNameIndex index;
    EXPECT_EQ(index.Find("VBAL0a", nameAt), CNameIndex::npos);
    for (std::size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(index.Add(names[i], static_cast<std::uint32_t>(i), nameAt), i);
    EXPECT_EQ(index.Size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(index.Find(names[i], nameAt), i) << names[i];
    for (const char* absent : {"", "VBAL0", "VBAL1a", "PURC50001", "vbal0a"})
        EXPECT_EQ(index.Find(absent, nameAt), CNameIndex::npos) << absent;

    std::vector<std::string> twice = {"SELLGSL", "PURCCRD", "SELLGSL", "SELLGSL"};
    const CountingNames twiceAt{twice};
    CNameIndex first, last;
    for (std::size_t i = 0; i < twice.size(); ++i)
    {
        first.Add(twice[i], static_cast<std::uint32_t>(i), twiceAt);
        last.Add(twice[i], static_cast<std::uint32_t>(i), twiceAt, true);
    }
    EXPECT_EQ(first.Find("SELLGSL", twiceAt), 0u);
    EXPECT_EQ(last.Find("SELLGSL", twiceAt), 3u);
    EXPECT_EQ(first.Size(), 2u);
    EXPECT_EQ(last.Size(), 2u);
    first.Clear();
    EXPECT_TRUE(first.Empty());
    EXPECT_EQ(first.Find("SELLGSL", twiceAt), CNameIndex::npos);
}

// The index reads a name only where the hash bits it keeps match: about
// once for each name found, about never for a name it lacks or while it
// grows, however many names it holds.
TEST(NameIndex, ReadsANameOnlyWhereItsHashBitsMatch)
{
    const std::vector<std::string> names = MatrixNames(200000);
    const CountingNames nameAt{names};
    CNameIndex index;
    for (std::size_t i = 0; i < names.size(); ++i)
        index.Add(names[i], static_cast<std::uint32_t>(i), nameAt);
    EXPECT_LT(nameAt.reads, 100) << "reads while adding " << names.size() << " distinct names";

    nameAt.reads = 0;
    for (std::size_t i = 0; i < names.size(); ++i)
        index.Find(names[i], nameAt);
    EXPECT_LT(nameAt.reads, static_cast<long>(names.size()) + 100);

    nameAt.reads = 0;
    for (std::size_t i = 0; i < names.size(); ++i)
        index.Find(names[i] + "x", nameAt);
    EXPECT_LT(nameAt.reads, 100) << "reads looking up " << names.size() << " absent names";
}
