/*
 * Takes XML from bytes to a tree and back through CXmlDocument and CXmlElement, and checks both
 * the values in between and the exact text saved. Element texts and attributes are read and set in
 * Windows-1252, while saved documents and raw fragments are UTF-8, so the expected bytes differ by
 * call. Files go through TempFolder, ReadAll and WriteAll untranslated, and xmllint judges saved
 * ones independently. The tests share no state: each builds its own documents and uses elements
 * while their document is alive.
 */
#include "platform/xml/XmlDocument.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp replaces the six X in place, so the pattern must be a writable string of its
        // own; it also creates the folder, under a name not yet taken.
        std::string pattern = (std::filesystem::temp_directory_path() / "quor-xml-test-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder()
    {
        // With an error_code, remove_all reports a failure instead of throwing, which from a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string ReadAll(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteAll(const std::string& file, const std::string& text)
{
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // the caller loads it.
    std::ofstream(file, std::ios::binary) << text;
}

// Checks a file with xmllint; a failure names the file, or the missing program.
::testing::AssertionResult XmlLintAccepts(const std::string& file)
{
    if (auto has = testsupport::HasProgram("xmllint", "libxml2-utils"); !has)
        return has;
    if (std::system(("xmllint --noout '" + file + "'").c_str()) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "xmllint rejects " << file;
}

// For ASCII, widening is a zero byte beside each character: < is 3C 00 little-endian and 00 3C
// big-endian. Without a byte order mark, that pattern is what detection has to go by.
std::string Utf16(const std::string& ascii, bool bigEndian, bool bom)
{
    std::string out = bom ? (bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE")) : std::string();
    for (char c : ascii)
    {
        if (bigEndian)
            out += '\0', out += c;
        else
            out += c, out += '\0';
    }
    return out;
}

} // namespace

TEST(XmlDocument, Windows1252DocumentRoundTripsAsUtf8)
{
    TempFolder dir;
    // "Café – €5" and a text with the accented letters in Windows-1252 bytes.
    const std::string source = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
                               "<Model Name=\"Caf\xE9 \x96 \x80"
                               "5\">\r\n"
                               "  <Table File=\"C:\\Models\\Cr\xFB"
                               "de.xls\">Na\xEFve r\xE9sum\xE9</Table>\r\n"
                               "</Model>\r\n";
    WriteAll(dir / "in.qorx", source);
    CXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(CString((dir / "in.qorx").c_str()))) << doc.GetLastError().Describe().GetString();
    EXPECT_EQ(doc.GetSourceEncoding(), "windows-1252");
    CXmlElement root = doc.GetRoot();
    // A hex escape swallows every hex digit after it, so the literal is split: \x80 joined to the
    // 5 would be one escape, \x805.
    EXPECT_EQ(root.GetAttribute("Name"), "Caf\xE9 \x96 \x80"
                                         "5");
    EXPECT_EQ(root.GetChild("Table").GetAttribute("File"), "C:\\Models\\Cr\xFB"
                                                           "de.xls");
    EXPECT_EQ(root.GetChildText("Table"), "Na\xEFve r\xE9sum\xE9");

    ASSERT_TRUE(doc.SaveFile(CString((dir / "out.qorx").c_str())));
    std::string saved = ReadAll(dir / "out.qorx");
    // rfind at position 0 is a starts-with test. The source declared windows-1252 and used CRLF;
    // the saved file declares UTF-8 and ends its first line with LF alone.
    EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("Caf\xC3\xA9 \xE2\x80\x93 \xE2\x82\xAC"
                         "5"),
              std::string::npos)
        << saved;
    EXPECT_TRUE(XmlLintAccepts(dir / "out.qorx"));

    CXmlDocument again;
    ASSERT_TRUE(again.LoadFile(CString((dir / "out.qorx").c_str())));
    EXPECT_EQ(again.GetSourceEncoding(), "UTF-8");
    EXPECT_EQ(again.GetRoot().GetAttribute("Name"), "Caf\xE9 \x96 \x80"
                                                    "5");
    EXPECT_EQ(again.GetRoot().GetChildText("Table"), "Na\xEFve r\xE9sum\xE9");
    // Saving what was saved must change nothing, or files would drift with each load and save.
    EXPECT_EQ(again.SaveToString(), saved);
}

TEST(XmlDocument, EncodingsAreDetected)
{
    const std::string body = "<r a=\"x\">t</r>";
    // The encoding is the name the document reports, not the one declared: ISO-8859-1 and Latin1
    // both count as windows-1252, which makes byte 80 a euro sign. The UTF-32 bytes are given with
    // their length, 20, as a zero would end a plain literal.
    struct Case
    {
        const char* label;
        std::string bytes;
        const char* encoding;
        CString text;
    } cases[] = {
        {"utf-8 bom", "\xEF\xBB\xBF<r a=\"\xC3\xA9\">\xE2\x82\xAC</r>", "UTF-8", "\x80"},
        {"utf-8 plain", "<?xml version='1.0'?><r a=\"\xC3\xA9\">\xE2\x82\xAC</r>", "UTF-8", "\x80"},
        {"utf-16le bom", Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + body, false, true), "UTF-16LE", "t"},
        {"utf-16be no bom", Utf16("<?xml version=\"1.0\"?>" + body, true, false), "UTF-16BE", "t"},
        {"utf-32le bom", std::string("\xFF\xFE\0\0<\0\0\0r\0\0\0/\0\0\0>\0\0\0", 20), "UTF-32LE", ""},
        {"iso-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xE9\">\x80</r>", "windows-1252", "\x80"},
        {"latin1 single quotes", "<?xml version='1.0' encoding = 'Latin1' ?><r a=\"\xE9\">\xE9</r>", "windows-1252",
         "\xE9"},
        {"undeclared, not utf-8", "<r a=\"\xE9\">\x80</r>", "windows-1252", "\x80"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        CXmlDocument doc;
        ASSERT_TRUE(doc.LoadFromMemory(c.bytes.data(), c.bytes.size(), "mem"))
            << doc.GetLastError().Describe().GetString();
        EXPECT_EQ(doc.GetSourceEncoding(), c.encoding);
        EXPECT_EQ(doc.GetRoot().GetName(), "r");
        EXPECT_EQ(doc.GetRoot().GetText(), c.text);
        // Only the last case warns: with no declaration and bytes that aren't valid UTF-8, the
        // document is read as windows-1252 all the same, and says so.
        EXPECT_EQ(doc.GetWarning().IsEmpty(), std::string(c.label) != "undeclared, not utf-8");
    }
}

TEST(XmlDocument, ErrorsTellWhere)
{
    // Lines and columns count from 1, and 0, 0 stands for an error without a place. Columns count
    // characters: in the second case two accented letters fill four bytes, so the second < is at
    // column 4, not 6. In the long UTF-8 case 3 + 16 + 1 + 1 + 10 characters come before the bad
    // byte, which puts it at 32.
    struct Case
    {
        const char* label;
        std::string bytes;
        int line, column;
        const char* message;
    } cases[] = {
        {"mismatched tag", "<Model>\n  <Table>\n  </Tabel>\n</Model>", 3, 5, "mismatch"},
        {"column counts characters", "<a>\n\xC3\xA9\xC3\xA9<</a>", 2, 4, ""},
        {"unsupported encoding", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a/>", 0, 0, "Shift_JIS"},
        {"declared utf-8, bad bytes", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>ok\xE9</a>", 2, 6, "UTF-8"},
        {"declared utf-8, bad byte after long ASCII and multi-byte runs",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>abcdefghijklmnop\xC3\xA9\xE2\x82\xACqrstuvwxyz\xC3(</a>", 2,
         32, "UTF-8"},
        {"declared utf-8, cut short at the end",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>abcdefghijklmnop\xE2\x82", 2, 20, "UTF-8"},
        {"odd utf-16", std::string("\xFF\xFE<\0a\0/\0>\0x", 11), 1, 5, "UTF-16"},
        {"no root", "<?xml version=\"1.0\"?><!-- only -->", 1, 35, "document element"},
        {"empty", "", 1, 1, "document element"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        CXmlDocument doc;
        EXPECT_FALSE(doc.LoadFromMemory(c.bytes.data(), c.bytes.size(), "QuorModel.qorx"));
        const XmlError& e = doc.GetLastError();
        EXPECT_EQ(e.line, c.line);
        EXPECT_EQ(e.column, c.column);
        EXPECT_NE(e.message.Find(c.message), -1) << e.message.GetString();
        EXPECT_EQ(e.Describe().Find("QuorModel.qorx"), 0);
        // A failed load leaves no half-read tree to work on.
        EXPECT_TRUE(doc.GetRoot().IsNull());
    }
    CXmlDocument doc;
    EXPECT_FALSE(doc.LoadFile("/no/such/folder/QuorModel.qorx"));
    EXPECT_NE(doc.GetLastError().Describe().Find("/no/such/folder/QuorModel.qorx: cannot open"), -1);
}

TEST(XmlDocument, UnknownSectionsComeBackUnchanged)
{
    const std::string source = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<Model>\n"
                               "  <Known a=\"1\"/>\n"
                               "  <Future kind=\"x &amp; &quot;y&quot; &lt;z&gt;\">\n"
                               "    <!-- a note -->\n"
                               "    <![CDATA[a < b && c]]>\n"
                               "    <Deep n=\"2\">mixed <b>bold</b> caf\xC3\xA9 \xE4\xB8\xAD</Deep>\n"
                               "    <?app data?>\n"
                               "  </Future>\n"
                               "</Model>\n";
    CXmlDocument doc;
    ASSERT_TRUE(doc.LoadFromString(source));
    CXmlElement future = doc.GetRoot().GetChild("Future");
    const std::string raw = future.GetOuterXml();
    EXPECT_NE(raw.find("<![CDATA[a < b && c]]>"), std::string::npos) << raw;
    EXPECT_NE(raw.find("\xE4\xB8\xAD"), std::string::npos) << raw; // kept as UTF-8, not squeezed into 1252

    // Rebuild the model from what the program knows, then put the raw section back.
    CXmlDocument out;
    CXmlElement root = out.Create("Model");
    root.AddChild("Known").SetAttribute("a", "1");
    CString err;
    // AppendRawXml gives back the element it added, or a null one on failure, with the reason in
    // err.
    CXmlElement back = root.AppendRawXml(raw, &err);
    ASSERT_FALSE(back.IsNull()) << err.GetString();
    EXPECT_EQ(back.GetName(), "Future");
    std::string saved = out.SaveToString();

    CXmlDocument reread;
    ASSERT_TRUE(reread.LoadFromString(saved));
    EXPECT_EQ(reread.GetRoot().GetChild("Future").GetOuterXml(), raw);
    EXPECT_EQ(reread.GetRoot().GetChild("Future").GetAttribute("kind"), "x & \"y\" <z>");
    EXPECT_EQ(saved, doc.SaveToString()); // same document, same text

    // A bad fragment appends nothing and says where.
    EXPECT_TRUE(root.AppendRawXml("<ok/>\n<bad></oops>", &err).IsNull());
    // The place counts from the start of the fragment, whose second line holds the wrong closing
    // tag.
    EXPECT_NE(err.Find("(2,"), -1) << err.GetString();
    // The well-formed ok before the bad element isn't kept either: Known and Future are still the
    // two children, so an append is all or nothing.
    EXPECT_EQ(root.GetChildren().size(), 2u);
}

TEST(XmlDocument, BuildEditAndSaveIndented)
{
    TempFolder dir;
    CXmlDocument doc;
    CXmlElement root = doc.Create("QuorModel");
    root.SetAttribute("Version", "5.2");
    CXmlElement tables = root.AddChild("Tables");
    CXmlElement t2 = tables.AddChild("Table");
    t2.SetAttribute("Name", "BUY");
    // t1 is made after t2 but stands before it, which the order of the list and of the saved text
    // shows.
    CXmlElement t1 = tables.InsertChildBefore("Table", t2);
    // The line break must be saved as a character reference, since an XML parser turns a raw one
    // in an attribute into a blank; the quotes, < and & would break the markup itself.
    t1.SetAttribute("Name", "Caf\xE9 \"<&>\"\n2");
    t1.SetText("first");
    tables.AddChild("Other");
    root.AddChild("Note").SetText("a < b");

    auto list = tables.GetChildren("Table");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], t1);
    EXPECT_EQ(tables.GetChildren().size(), 3u);
    EXPECT_EQ(tables.FirstChild().NextSibling("Table"), t2);
    EXPECT_EQ(t2.NextSibling().GetName(), "Other");
    // Both ends of a walk give a null element, not an error: past the last sibling and above the
    // root.
    EXPECT_TRUE(t2.NextSibling().NextSibling().IsNull());
    EXPECT_EQ(t2.GetParent(), tables);
    EXPECT_TRUE(root.GetParent().IsNull());

    // Elements that hold elements are indented by two blanks a level, while one with text stays on
    // a single line, since blanks added there would become part of the text.
    const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<QuorModel Version=\"5.2\">\n"
                                 "  <Tables>\n"
                                 "    <Table Name=\"Caf\xC3\xA9 &quot;&lt;&amp;>&quot;&#10;2\">first</Table>\n"
                                 "    <Table Name=\"BUY\" />\n"
                                 "    <Other />\n"
                                 "  </Tables>\n"
                                 "  <Note>a &lt; b</Note>\n"
                                 "</QuorModel>\n";
    EXPECT_EQ(doc.SaveToString(), expected);
    ASSERT_TRUE(doc.SaveFile(CString((dir / "m.qorx").c_str())));
    EXPECT_EQ(ReadAll(dir / "m.qorx"), expected);
    EXPECT_TRUE(XmlLintAccepts(dir / "m.qorx"));

    CXmlDocument back;
    ASSERT_TRUE(back.LoadFile(CString((dir / "m.qorx").c_str())));
    EXPECT_EQ(back.GetRoot().GetChild("Tables").GetChild("Table").GetAttribute("Name"), "Caf\xE9 \"<&>\"\n2");

    // Editing: attributes, text, removal.
    EXPECT_TRUE(t1.RemoveAttribute("Name"));
    EXPECT_FALSE(t1.HasAttribute("Name"));
    EXPECT_EQ(t1.GetAttribute("Name", "none"), "none");
    t1.SetText("");
    EXPECT_EQ(t1.GetText(), "");
    EXPECT_TRUE(tables.RemoveChild(t2));
    EXPECT_EQ(tables.GetChildren("Table").size(), 1u);

    // Failed save: the folder is missing; the message says which file.
    EXPECT_FALSE(doc.SaveFile("/no/such/folder/m.qorx"));
    EXPECT_NE(doc.GetLastError().Describe().Find("/no/such/folder/m.qorx"), -1);
}

TEST(XmlDocument, NumbersAndLossyText)
{
    CXmlDocument doc;
    ASSERT_TRUE(doc.LoadFromString("<r i=\" 42 \" neg=\"-7\" d=\"1.5e3\" bad=\"12x\" big=\"99999999999\" "
                                   "w=\"\xE4\xB8\xAD\xC3\xA9\"/>"));
    CXmlElement r = doc.GetRoot();
    EXPECT_EQ(r.GetAttributeInt("i"), 42);
    EXPECT_EQ(r.GetAttributeInt("neg"), -7);
    // The fallback stands in for the whole of 12x; the leading 12 isn't taken.
    EXPECT_EQ(r.GetAttributeInt("bad", -1), -1);
    // 99999999999 is beyond the 2147483647 a 32-bit int holds, and gives the fallback rather than
    // a clamped or wrapped value.
    EXPECT_EQ(r.GetAttributeInt("big", -1), -1);
    EXPECT_EQ(r.GetAttributeInt("missing", 5), 5);
    EXPECT_DOUBLE_EQ(r.GetAttributeDouble("d"), 1500.0);
    EXPECT_DOUBLE_EQ(r.GetAttributeDouble("bad", 2.5), 2.5);
    CString w;
    bool lossy = false;
    // The flag tells that a character had no place in Windows-1252: the Chinese one becomes ?,
    // while the accented e is kept as E9.
    ASSERT_TRUE(r.GetAttribute("w", w, &lossy));
    EXPECT_TRUE(lossy);
    EXPECT_EQ(w, "?\xE9");
    auto attrs = r.GetAttributes();
    ASSERT_EQ(attrs.size(), 6u);
    EXPECT_EQ(attrs[0].first, "i");
}

// A value made of blanks only is data (a setting can hold it) and survives a round trip.
TEST(XmlDocument, BlankOnlyTextIsKept)
{
    CXmlDocument doc;
    ASSERT_TRUE(doc.LoadFromString("<Root><Value>   </Value><Other/></Root>"));
    EXPECT_STREQ(doc.GetRoot().GetChildText("Value"), "   ");
    CXmlDocument again;
    // The save puts its own line breaks and indents around Value; the three blanks inside must not
    // be taken for such layout on the way out or in.
    ASSERT_TRUE(again.LoadFromString(doc.SaveToString()));
    EXPECT_STREQ(again.GetRoot().GetChildText("Value"), "   ");
}
