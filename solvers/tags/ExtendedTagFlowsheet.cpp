/*
 * Rewrites a short-name flowsheet under long names in two passes. The first settles one name for
 * each node and stream tag; the second replaces the tags throughout the data, links, rows and
 * properties included, so that references still match. The text is formatted after both passes,
 * and the file is written back just when the conversion succeeded.
 */
#include "solvers/tags/ExtendedTagFlowsheet.h"

#include "appcore/ExtendedTagLookup.h"
#include "formats/FixedFields.h"
#include "formats/FlowsheetFile.h"

#include <map>
#include <set>

namespace
{
constexpr std::size_t kExtendedTagWidth = 20;

// Long names of one kind of tag, each given once.
class TagRenames
{
public:
    // The first call for a tag fixes its name, and repeats return the same one. Cutting comes
    // before the duplicate test, so two long names that agree in their first 20 characters collide
    // and the later tag stays short. The name finally used is marked as taken even when it is the
    // short tag, so a later long name cannot equal it.
    std::string Rename(const std::string& shortTag, const std::string& longTag)
    {
        if (auto it = m_names.find(shortTag); it != m_names.end())
            return it->second;
        std::string name = longTag.substr(0, kExtendedTagWidth);
        if (name.empty() || !m_taken.insert(name).second)
            name = shortTag;
        m_taken.insert(name);
        return m_names[shortTag] = name;
    }
    // A tag that was not registered passes through unchanged.
    std::string operator()(const std::string& shortTag) const
    {
        const auto it = m_names.find(shortTag);
        return it == m_names.end() ? shortTag : it->second;
    }

private:
    std::map<std::string, std::string> m_names;
    std::set<std::string> m_taken;
};

// An empty result means no long name, which Rename turns into keeping the short tag.
std::string Found(IExtendedTagLookup& tags, TagKind kind, const std::string& code)
{
    BOOL found = FALSE;
    const CString name = tags.FindExtendedTag(kind, CString(code.c_str()), found);
    return found ? name.str() : std::string();
}

// Looks up four-character tags: for a B tag the three characters after the letter as a stream, for
// an S tag the whole tag. The rest get an empty name.
std::string NodeLongName(IExtendedTagLookup& tags, const std::string& tag)
{
    if (tag == "BUY" || tag == "SELL" || tag.size() != 4)
        return std::string();
    if (tag[0] == 'B')
    {
        const std::string product = Found(tags, TagKind::Stream, tag.substr(1));
        return product.empty() ? std::string() : "B:" + product;
    }
    if (tag[0] != 'S')
        return std::string();
    const std::string name = tags.ExpandSellTag(CString(tag.c_str())).str();
    // The bare code comes back for a submodel without a long name.
    if (name == tag || name == tag.substr(1) || name[0] == 'B' || name[0] == 'b')
        return std::string();
    return name;
}
} // namespace

bool ExtendedNameFlowsheetText(std::string_view text, IExtendedTagLookup& tags, std::string& out)
{
    if (formats::IsPeriodicFlowsheetText(text) || text.find(formats::kExtendedNamesComment) != std::string_view::npos)
        return false;
    formats::FlowsheetFileContents contents;
    if (formats::ParseFlowsheetText(text, formats::FlowsheetLayout::Short, ' ', contents.header, contents) !=
        formats::FlowsheetReadStatus::Ok)
        return false;
    formats::FlowsheetData d = formats::FlowsheetDataOf(contents, formats::FlowsheetLayout::Short);

    // Nodes and streams are kept apart, so a unit and a stream may share a long name. Streams and
    // utilities share one set, because links and properties refer to both by tag.
    TagRenames nodes, streams;
    for (const formats::FlowsheetNode& n : d.nodes)
        nodes.Rename(n.tag, NodeLongName(tags, n.tag));
    for (const std::vector<formats::FlowsheetStream>* list : {&d.streams, &d.utilities})
        for (const formats::FlowsheetStream& s : *list)
            streams.Rename(s.tag, Found(tags, TagKind::Stream, s.tag));

    for (formats::FlowsheetNode& n : d.nodes)
        n.tag = nodes(n.tag);
    for (std::vector<formats::FlowsheetStream>* list : {&d.streams, &d.utilities})
        for (formats::FlowsheetStream& s : *list)
            s.tag = streams(s.tag);
    for (std::vector<formats::FlowsheetLink>* list : {&d.links, &d.utilityLinks})
        for (formats::FlowsheetLink& l : *list)
        {
            l.from = nodes(l.from);
            l.to = nodes(l.to);
            l.stream = streams(l.stream);
        }
    for (formats::FlowsheetRow& r : d.rows)
        r.node = nodes(r.node);
    for (formats::FlowsheetProperty& p : d.properties)
        p.stream = streams(p.stream);
    out = formats::FormatFlowsheetFile(d, formats::FlowsheetLayout::Extended);
    return true;
}

bool WriteExtendedNameFlowsheet(const CString& path, IExtendedTagLookup& tags, CString& error)
{
    std::string text, extended;
    bool missing = false;
    if (!formats::ReadWholeFile(path, text, error, &missing))
    {
        // A missing file counts as success, so its error text is cleared. Other read errors keep
        // their text and return false.
        if (missing)
            error.Empty();
        return missing;
    }
    if (!ExtendedNameFlowsheetText(text, tags, extended))
        return true;
    return formats::WriteWholeFile(path, extended, error);
}
