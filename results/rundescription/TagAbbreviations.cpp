/*
 * Loads long-name and short-tag pairs from an XML file into the dictionaries of a tag processor,
 * in two passes. The first walks the root's sections and their entries and gathers the pairs in a
 * local list. The second inserts them and then has the processor sort, so an error met in the
 * first pass can return with the processor unchanged.
 */
#include "results/rundescription/TagAbbreviations.h"

#include "platform/xml/XmlDocument.h"
#include "solvers/tags/ExtendedTagProcessor.h"

#include <utility>
#include <vector>

namespace
{

// The element's text with the texts of its descendants, in document order.
CString AllText(const CXmlElement& e)
{
    // Nested texts are joined without a separator: an entry with the text "North" and a child with
    // the text "Sea" yields "NorthSea".
    CString text = e.GetText();
    for (const CXmlElement& child : e.GetChildren())
        text += AllText(child);
    return text;
}

} // namespace

BOOL LoadTagAbbreviations(const CString& strPath, CExtendedTagProcessor& processor, CString* pWhy)
{
    CXmlDocument doc;
    if (!doc.LoadFile(strPath))
    {
        // The return value does not tell an unreadable file from a good one; *pWhy does. It is not
        // cleared on success, so pass in an empty string if you test it afterwards.
        if (pWhy)
            *pWhy = "The tag abbreviation file " + strPath + " cannot be read: nothing was loaded.";
        return TRUE;
    }
    const std::pair<const char*, CTagDictionary*> sections[] = {
        {"Submodels", &processor.Submodels}, {"Plants", &processor.Plants},   {"Transports", &processor.Modes},
        {"Markets", &processor.Markets},     {"Periods", &processor.Periods}, {"UnKnowns", &processor.ThreeCharTags},
    };
    // Every entry is checked before any is added: a bad entry adds nothing.
    struct Entry
    {
        CTagDictionary* dictionary;
        CString longName, shortTag;
    };
    std::vector<Entry> entries;
    const CXmlElement root = doc.GetRoot();
    for (const CXmlElement& section : root ? root.GetChildren() : std::vector<CXmlElement>())
    {
        const CString name = section.GetName();
        CTagDictionary* dictionary = nullptr;
        for (const auto& [sectionName, d] : sections)
            if (name == sectionName)
                dictionary = d;
        if (!dictionary)
            continue;
        // Counts from 1 and includes entries that are skipped later, so the number in the message
        // is the entry's place in its section.
        int index = 0;
        for (const CXmlElement& entry : section.GetChildren())
        {
            ++index;
            CString abbr;
            // A missing attribute stops the load, while abbr="" passes this test and the entry is
            // merely left out below.
            if (!entry.GetAttribute("abbr", abbr))
            {
                if (pWhy)
                    pWhy->Format("The tag abbreviation file %s has an entry without \"abbr\" (section %s, entry %d, "
                                 "<%s>): nothing was loaded.",
                                 strPath.GetString(), name.GetString(), index, entry.GetName().GetString());
                return FALSE;
            }
            const CString text = AllText(entry);
            if (!text.IsEmpty() && !abbr.IsEmpty())
                entries.push_back({dictionary, text, abbr});
        }
    }
    for (const Entry& e : entries)
        e.dictionary->Insert(e.longName, e.shortTag);
    processor.SortDictionaries();
    return TRUE;
}
