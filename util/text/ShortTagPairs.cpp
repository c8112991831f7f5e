/*
 * Prepares the rows of the tag list and the row to highlight. The selected line's text is split
 * into words, the dictionaries are flattened into one sorted list, and the tag found among the
 * words is looked up in that list. A row number is valid only for the list in the order it was
 * searched.
 */
#include "util/text/ShortTagPairs.h"

#include "util/text/TxtDocText.h"
#include "util/text/TxtViewState.h"

#include <algorithm>

std::vector<TagPair> CollectTagPairs(const std::vector<std::vector<TagPair>>& dictionaries, const CString& line,
                                     CString& chosen)
{
    std::vector<CString> words;
    CString word;
    // One step past the end supplies a blank that closes the last word. Only blanks separate
    // words, so a tab stays part of one.
    for (int i = 0; i <= line.GetLength(); ++i)
    {
        const char c = i < line.GetLength() ? line[i] : ' ';
        if (c == ' ')
        {
            if (!word.IsEmpty())
                words.push_back(word);
            word.Empty();
        }
        else
            word += c;
    }
    chosen.Empty();
    std::vector<TagPair> pairs;
    for (const auto& dictionary : dictionaries)
        for (const TagPair& pair : dictionary)
        {
            pairs.push_back(pair);
            // Chosen before sorting, so dictionary order decides, not word order: for the line "B
            // A" and a dictionary listing A before B, the result is A.
            if (chosen.IsEmpty() && std::find(words.begin(), words.end(), pair.shortTag) != words.end())
                chosen = pair.shortTag;
        }
    std::sort(pairs.begin(), pairs.end(),
              [](const TagPair& a, const TagPair& b)
              {
                  const int first = a.shortTag.Compare(b.shortTag);
                  return first != 0 ? first < 0 : a.extendedTag.Compare(b.extendedTag) < 0;
              });
    return pairs;
}

CString GetFirstSelectedLineText(const CTxtViewState& view)
{
    if (!view.HasSelection())
        return CString();
    for (int line = view.GetSelectionFirst(); line <= view.GetSelectionLast(); ++line)
    {
        CString text(view.GetDocument().GetDisplayLineView(line));
        text.Trim();
        if (!text.IsEmpty())
            return text;
    }
    return CString();
}

int FindTagPairRow(const std::vector<TagPair>& pairs, const CString& tag)
{
    CString wanted = tag;
    wanted.Trim();
    // Without this, a blank tag would match a pair whose short tag is blank.
    if (wanted.IsEmpty())
        return -1;
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        CString shortTag = pairs[i].shortTag;
        shortTag.Trim();
        if (shortTag == wanted)
            return static_cast<int>(i);
    }
    return -1;
}
