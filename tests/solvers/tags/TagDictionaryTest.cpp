// The tag dictionary against a plain model of it: many tags of every length
// from 1 to 40 (alike but for one character anywhere, so that hashing by
// words and the overlapping last word are put to work), inserted out of
// order, some twice with another code, and the tables grown many times.
#include "solvers/tags/TagDictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

struct Inserted
{
    std::string tag;
    std::string code;
    int order; // insertion position
};

} // namespace

TEST(TagDictionary, MatchesAPlainModelOfItsEntriesAndLookUps)
{
    std::vector<Inserted> inserted;
    std::mt19937 random(19);
    int order = 0;
    for (int length = 1; length <= 40; ++length)
        for (int at = 0; at < length; ++at)
            for (char c : {'A', 'B', ' ', ':'})
            {
                std::string tag(static_cast<std::size_t>(length), 'X');
                tag[static_cast<std::size_t>(at)] = c;
                inserted.push_back({tag, "C" + std::to_string(order), order});
                ++order;
            }
    std::shuffle(inserted.begin(), inserted.end(), random);
    // A tenth of the tags again, each with a code of its own.
    const std::size_t firstRound = inserted.size();
    for (std::size_t i = 0; i < firstRound; i += 10)
        inserted.push_back({inserted[i].tag, "D" + std::to_string(i), 0});
    for (std::size_t i = 0; i < inserted.size(); ++i)
        inserted[i].order = static_cast<int>(i);

    CTagDictionary dictionary;
    for (const Inserted& e : inserted)
        dictionary.Insert(CString(e.tag.c_str()), CString(e.code.c_str()));

    // Ordered by tag, a tag met twice in insertion order.
    std::vector<Inserted> expected = inserted;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Inserted& a, const Inserted& b) { return a.tag < b.tag; });
    ASSERT_EQ(dictionary.GetSize(), static_cast<int>(expected.size()));
    for (int i = 0; i < dictionary.GetSize(); ++i)
    {
        ASSERT_EQ(dictionary.GetAt(i).ExtendedTag.str(), expected[static_cast<std::size_t>(i)].tag) << i;
        ASSERT_EQ(dictionary.GetAt(i).ShortTag.str(), expected[static_cast<std::size_t>(i)].code) << i;
    }

    // Each tag finds its first code; tags one character longer or shorter,
    // or changed in their last character, are not there.
    std::map<std::string, std::string> first;
    for (const Inserted& e : inserted)
        first.emplace(e.tag, e.code);
    for (const auto& [tag, code] : first)
    {
        const CTagAlias* entry = dictionary.FindExtended(CString(tag.c_str()));
        ASSERT_NE(entry, nullptr) << tag;
        EXPECT_EQ(entry->ShortTag.str(), code) << tag;
        for (const std::string& other : {tag + "X", tag.substr(0, tag.size() - 1), tag.substr(0, tag.size() - 1) + "Z"})
        {
            if (first.count(other) == 0)
            {
                EXPECT_EQ(dictionary.FindExtended(CString(other.c_str())), nullptr) << other;
            }
        }
    }

    // Codes: every code is known, others are not; the first entry by tag
    // order holding a code is found.
    for (const Inserted& e : inserted)
    {
        EXPECT_TRUE(dictionary.HasShortTag(CString(e.code.c_str()))) << e.code;
        const CTagAlias* entry = dictionary.FindFirstWithShortTag(CString(e.code.c_str()));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->ExtendedTag.str(), e.tag);
    }
    EXPECT_FALSE(dictionary.HasShortTag("E1"));
    EXPECT_FALSE(dictionary.HasShortTag(""));
    EXPECT_EQ(dictionary.FindFirstWithShortTag("C"), nullptr);

    // The short-tag copy: ordered by code, numbered in that order.
    dictionary.SortShortTagCopy();
    ASSERT_EQ(dictionary.GetShortCopySize(), dictionary.GetSize());
    for (int i = 1; i < dictionary.GetShortCopySize(); ++i)
        ASSERT_LT(dictionary.GetShortCopyAt(i - 1).ShortTag.str(), dictionary.GetShortCopyAt(i).ShortTag.str());
    const CTagAlias* byCode = dictionary.LookupShort(CString(inserted.back().code.c_str()));
    ASSERT_NE(byCode, nullptr);
    EXPECT_EQ(byCode->ExtendedTag.str(), inserted.back().tag);
    EXPECT_EQ(dictionary.GetShortCopyAt(byCode->DatabaseIndex).ShortTag, byCode->ShortTag);
    EXPECT_EQ(dictionary.LookupShort("E1"), nullptr);

    // Emptied, it knows nothing and fills again.
    dictionary.RemoveAll();
    EXPECT_EQ(dictionary.GetSize(), 0);
    EXPECT_EQ(dictionary.FindExtended(CString(inserted[0].tag.c_str())), nullptr);
    EXPECT_FALSE(dictionary.HasShortTag(CString(inserted[0].code.c_str())));
    EXPECT_EQ(dictionary.Insert("NEW TAG", "NEW").ShortTag, "NEW");
    EXPECT_NE(dictionary.FindExtended("NEW TAG"), nullptr);
    EXPECT_TRUE(dictionary.HasShortTag("NEW"));
}
