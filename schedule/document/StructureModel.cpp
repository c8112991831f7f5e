/*
 * Keeps a tree of screens, units, modes and tanks, turns it into text and back, and works out
 * which units, time slices and rows may go into it. ReadStructureFile fetches the text and
 * CStructureModel::Read builds the tree from it; SaveStructureFile stores what Write makes of the
 * tree. The leading characters of a line tell its kind, and lines follow the order of the
 * children, so whatever adds items must keep the order Read expects. The free functions after the
 * model work on lists of codes and table rows and change no tree.
 */
#include "schedule/document/StructureModel.h"

#include "resources/StringIds.h"
#include "schedule/document/SchedTableFrame.h"
#include "schedule/document/TransferLine.h"
#include "tables/worksheet/WksFile.h"

#include "util/MessageBoxes.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace
{

// Placeholder for a value not filled in yet. Nothing here tests for it, so it is handled like any
// other item text.
const char kEmpty[] = "(empty)";

// A line shorter than the prefix does not match, so the empty line at the end of the text ends
// each loop in Read.
bool StartsWith(const std::string& line, const char* prefix)
{
    return line.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The item text of a line from a 0-based index: to the end without its last
// character (the line end).
CString TextFrom(const std::string& line, size_t index)
{
    const std::string body = line.empty() ? line : line.substr(0, line.size() - 1);
    // An index at or past the end gives an empty text. For a line of "0" and a line feed, index 3
    // lies beyond the body and substr would throw.
    return index < body.size() ? CString(body.substr(index).c_str()) : CString();
}

// Lines as a reader with a buffer of 131 characters takes them: at most 130
// characters with the line end; end of file gives an empty line.
class CLineReader
{
public:
    // Keeps a reference, not a copy: the text must outlive the reader.
    explicit CLineReader(const std::string& text) : m_text(text) {}
    std::string Next()
    {
        if (m_pos >= m_text.size())
            return std::string();
        size_t end = m_text.find('\n', m_pos);
        // The line feed stays part of the line, because TextFrom cuts off the last character. A
        // last line without one ends at the end of the text.
        end = end == std::string::npos ? m_text.size() : end + 1;
        // The rest of a longer line comes back as the next line: 200 characters with the line feed
        // give a piece of 130 and one of 70.
        end = std::min(end, m_pos + 130);
        std::string line = m_text.substr(m_pos, end - m_pos);
        m_pos = end;
        return line;
    }

private:
    const std::string& m_text;
    size_t m_pos = 0;
};

// Writes the item's own line, then its children in order. lastLetter is shared by the whole
// recursion, so that neighbouring modes with the same letter come under a single letter line.
void WriteItem(const CStructureItem& item, std::string& out, CString& lastLetter)
{
    const auto line = [&out](const char* prefix, const CString& text)
    {
        out += prefix;
        out += text.GetString();
        out += "\n";
    };
    switch (item.kind)
    {
    case StructureKind::Screen:
        line("0  ", item.text);
        // A new screen or unit starts without a letter, so its first mode writes a letter line
        // even when the unit before ended on the same letter.
        lastLetter.Empty();
        break;
    case StructureKind::Unit:
        line("   1  ", item.text);
        lastLetter.Empty();
        break;
    case StructureKind::UnitText: line("      ", item.text); break;
    case StructureKind::Mode:
    {
        // Undoes the text Read puts together: one letter, the three characters " / ", then the
        // rest. "A / 1" gives "A" and "1".
        const CString letter = item.text.Left(1), screenText = item.text.Mid(4);
        if (letter != lastLetter || lastLetter.IsEmpty())
        {
            line("      2  ", letter);
            lastLetter = letter;
        }
        line("      S  ", screenText);
        break;
    }
    case StructureKind::TimeSlice: line("         C  ", item.text); break;
    case StructureKind::Throughput: line("         T  ", item.text); break;
    case StructureKind::JVariable: line("         J  ", item.text); break;
    case StructureKind::Feed: line("         I  ", item.text); break;
    case StructureKind::Product: line("         O  ", item.text); break;
    case StructureKind::Tank: line("   T ", item.text); break;
    // Group items such as Feeds or Tanks have no line of their own; only their children are
    // written, and Read makes the groups again.
    default: break;
    }
    for (const auto& child : item.children)
        WriteItem(*child, out, lastLetter);
}

bool HasCode(const std::vector<CString>& codes, const CString& code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}
} // namespace

// Gives the first child of the kind, or null when there is none. The pointer stays owned by this
// item.
CStructureItem* CStructureItem::Child(StructureKind k) const
{
    for (const auto& c : children)
        if (c->kind == k)
            return c.get();
    return nullptr;
}

// An item without a parent answers 0, the same as a first child; -1 means that the parent does not
// list the item.
int CStructureItem::IndexInParent() const
{
    if (!parent)
        return 0;
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

CStructureModel::CStructureModel() : m_root(std::make_unique<CStructureItem>())
{
    m_root->text = "Model";
}

// Puts a new item right behind `after`. With a null `after`, or one that is not a child of this
// parent, it goes to the end. The parent owns the item, and the returned pointer is valid until
// the item or one of its ancestors is removed.
CStructureItem* CStructureModel::Insert(CStructureItem& parent, const CStructureItem* after, StructureKind kind,
                                        const CString& text)
{
    auto item = std::make_unique<CStructureItem>();
    item->kind = kind;
    item->text = text;
    item->parent = &parent;
    CStructureItem* made = item.get();
    auto at = parent.children.end();
    if (after)
        for (auto it = parent.children.begin(); it != parent.children.end(); ++it)
            if (it->get() == after)
                at = it + 1;
    parent.children.insert(at, std::move(item));
    return made;
}

// Destroys the item with everything below it, so pointers into that branch must not be used
// afterwards. Null is ignored.
void CStructureModel::Remove(CStructureItem* item)
{
    if (!item)
        return;
    if (!item->parent)
    {
        // The root is never removed itself, since the model needs one to insert into; it only
        // loses its children.
        item->children.clear();
        return;
    }
    auto& siblings = item->parent->children;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [item](const auto& c) { return c.get() == item; }),
                   siblings.end());
}

// Reads with one line in hand: each loop tests the pending line and fetches the next once it is
// used. A line that fits none of the expected kinds ends the loops, and the result is then still
// true. False comes only from a question answered with true, and leaves the tree as far as it was
// built.
bool CStructureModel::Read(const std::string& text, const std::vector<CString>& codes, const StructureQuestion& ask)
{
    // The old tree is destroyed here, before anything is read, so item pointers taken earlier are
    // invalid even when the read stops early.
    m_root = std::make_unique<CStructureItem>();
    m_root->text = "Model";
    m_root->expanded = true;
    CLineReader reader(text);
    std::string line = reader.Next();
    CString lastTimeSlice;
    while (StartsWith(line, "0"))
    {
        CStructureItem* screen = Insert(*m_root, nullptr, StructureKind::Screen, TextFrom(line, 3));
        CStructureItem* units = Insert(*screen, nullptr, StructureKind::Units, "Units");
        line = reader.Next();
        while (StartsWith(line, "   1"))
        {
            CStructureItem* unit = Insert(*units, nullptr, StructureKind::Unit, TextFrom(line, 6));
            line = reader.Next();
            // The line after a unit line is taken as its text without a look at its prefix, so a
            // unit's text line has to come directly below it.
            Insert(*unit, nullptr, StructureKind::UnitText, TextFrom(line, 6));
            line = reader.Next();
            while (StartsWith(line, "      2"))
            {
                // The letter holds for all S lines up to the next letter line; each of them
                // becomes a mode such as "A / 1".
                const CString letter = TextFrom(line, 9);
                line = reader.Next();
                while (StartsWith(line, "      S"))
                {
                    CStructureItem* mode =
                        Insert(*unit, nullptr, StructureKind::Mode, letter + " / " + TextFrom(line, 9));
                    line = reader.Next();
                    if (StartsWith(line, "         C"))
                    {
                        lastTimeSlice = TextFrom(line, 12);
                        Insert(*mode, nullptr, StructureKind::TimeSlice, lastTimeSlice);
                        // The time slice is already in the tree when it is checked against the
                        // sequence codes; the question only decides whether reading goes on.
                        if (!HasCode(codes, lastTimeSlice))
                        {
                            CString question;
                            FormatResourceString3(question, IDS_TIMESLICE_NOT_IN_SEQUENCE, lastTimeSlice, unit->text,
                                                  screen->text);
                            // True means stop here, unlike the question about a wrong J variable,
                            // where true means take the expected one.
                            if (ask(question))
                                return false;
                        }
                        line = reader.Next();
                    }
                    // The groups are made even when no lines follow, so each mode read has all
                    // three. Within a mode the lines must come in the order C, T, J, I, O; one out
                    // of order ends the mode.
                    CStructureItem* throughputs = Insert(*mode, nullptr, StructureKind::Throughputs, "Throughputs");
                    for (; StartsWith(line, "         T"); line = reader.Next())
                        Insert(*throughputs, nullptr, StructureKind::Throughput, TextFrom(line, 12));
                    if (StartsWith(line, "         J"))
                    {
                        CString j = TextFrom(line, 12);
                        const CString expected = GetTimeSliceJVariable(codes, lastTimeSlice);
                        CString question;
                        if (expected.IsEmpty())
                        {
                            FormatResourceString4(question, IDS_J_VARIABLE_NOT_IN_SEQUENCE, lastTimeSlice, j,
                                                  unit->text, screen->text);
                            if (ask(question))
                                return false;
                        }
                        else if (expected != j)
                        {
                            FormatResourceString5(question, IDS_WRONG_J_VARIABLE, j, lastTimeSlice, unit->text,
                                                  screen->text, expected);
                            // With true the expected name replaces the one from the text; with
                            // false the name from the text is kept. Reading goes on either way.
                            if (ask(question))
                                j = expected;
                        }
                        Insert(*mode, nullptr, StructureKind::JVariable, j);
                        line = reader.Next();
                    }
                    CStructureItem* feeds = Insert(*mode, nullptr, StructureKind::Feeds, "Feeds");
                    for (; StartsWith(line, "         I"); line = reader.Next())
                        Insert(*feeds, nullptr, StructureKind::Feed, TextFrom(line, 12));
                    CStructureItem* products = Insert(*mode, nullptr, StructureKind::Products, "Products");
                    for (; StartsWith(line, "         O"); line = reader.Next())
                        Insert(*products, nullptr, StructureKind::Product, TextFrom(line, 12));
                }
            }
        }
        CStructureItem* tanks = Insert(*screen, nullptr, StructureKind::Tanks, "Tanks");
        for (; StartsWith(line, "   T"); line = reader.Next())
            Insert(*tanks, nullptr, StructureKind::Tank, TextFrom(line, 5).Left(7));
    }
    return true;
}

std::string CStructureModel::Write() const
{
    std::string out;
    CString lastLetter;
    WriteItem(*m_root, out, lastLetter);
    // The blank line at the end does not begin with "0", so Read stops there.
    out += "\n";
    return out;
}

// Replaces the tree by one screen with one unit, one mode and one tank to be filled in. Pointers
// into the old tree become invalid.
void CStructureModel::NewModel()
{
    m_root = std::make_unique<CStructureItem>();
    m_root->text = "Model";
    m_root->expanded = true;
    CStructureItem* screen = Insert(*m_root, nullptr, StructureKind::Screen, kEmpty);
    CStructureItem* units = Insert(*screen, nullptr, StructureKind::Units, "Units");
    CStructureItem* tanks = Insert(*screen, nullptr, StructureKind::Tanks, "Tanks");
    CStructureItem* unit = Insert(*units, nullptr, StructureKind::Unit, kEmpty);
    // The text goes in before the mode, because Read takes the line right below the unit as its
    // text.
    Insert(*unit, nullptr, StructureKind::UnitText, kEmpty);
    // The placeholder counts as a time slice because it is not empty, so this mode also gets its
    // time slice and J variable items.
    AddMode(*unit, kEmpty, kEmpty, kEmpty);
    Insert(*tanks, nullptr, StructureKind::Tank, kEmpty);
}

CStructureItem* CStructureModel::AddScreen()
{
    CStructureItem* screen = Insert(*m_root, nullptr, StructureKind::Screen, kEmpty);
    // Units come before Tanks, as Read looks for a screen's tank lines only after its units.
    Insert(*screen, nullptr, StructureKind::Units, "Units");
    Insert(*screen, nullptr, StructureKind::Tanks, "Tanks");
    return screen;
}

// Accepts either a throughput, and adds the new one right behind it, or the group, and adds it at
// the end.
CStructureItem* CStructureModel::AddThroughput(CStructureItem& at)
{
    if (at.kind == StructureKind::Throughput && at.parent)
        return Insert(*at.parent, &at, StructureKind::Throughput, kEmpty);
    at.expanded = true;
    return Insert(at, nullptr, StructureKind::Throughput, kEmpty);
}

CStructureItem* CStructureModel::AddTank(CStructureItem& tanks, bool volumeBasis)
{
    tanks.expanded = true;
    return Insert(tanks, nullptr, StructureKind::Tank, CString(volumeBasis ? "VBAL" : "WBAL") + "???");
}

// The type is the index of the candidate list that holds the code: 0 a blender, 1 a row of the
// submodel list, 2 a sequence code, 3 a transfer line. It decides which modes the new unit starts
// with.
CStructureItem* CStructureModel::AddUnit(CStructureItem& units, const CString& code, int type,
                                         const CString& description, const std::vector<CString>& codes,
                                         const std::vector<const CTransferLine*>& lines)
{
    units.expanded = true;
    CStructureItem* unit = Insert(units, nullptr, StructureKind::Unit, code);
    unit->expanded = true;
    // A transfer line takes its text from the first line of that name, not from the description
    // argument, and gets no modes.
    if (type == 3)
    {
        for (const CTransferLine* line : lines)
            if (line->m_strName == code)
            {
                Insert(*unit, nullptr, StructureKind::UnitText,
                       line->m_strDescription.IsEmpty() ? CString(kEmpty) : line->m_strDescription);
                break;
            }
        return unit;
    }
    Insert(*unit, nullptr, StructureKind::UnitText, description);
    // Only a unit from the sequence has time slices. The others, and each code beginning with B,
    // start with a single mode to be filled in.
    if (code.Left(1) == "B" || type != 2)
    {
        AddMode(*unit, kEmpty, CString(), CString());
        return unit;
    }
    for (const CString& c : codes)
    {
        if (c.Left(4) != code)
            continue;
        // One mode for each sequence code that begins with the unit's four characters. For unit
        // ABCD the code ABCDX12 gives the mode "1 / 2" with time slice ABCDX12.
        const CString text = c.Mid(5, 1) + " / " + c.Mid(6, 1);
        AddMode(*unit, text, c, GetTimeSliceJVariable(codes, c));
    }
    return unit;
}

// Adds the children in the order C, T, J, I, O that Read requires; Write follows the child order,
// so another order here would give a text that does not read back.
CStructureItem* CStructureModel::AddMode(CStructureItem& unit, const CString& modeText, const CString& timeSlice,
                                         const CString& jVariable)
{
    // A blender's or a non time-sliced submodel's mode has no time slice and no J variable.
    const bool sliced = !timeSlice.IsEmpty();
    CStructureItem* mode = Insert(unit, nullptr, StructureKind::Mode, modeText);
    if (sliced)
        Insert(*mode, nullptr, StructureKind::TimeSlice, timeSlice);
    Insert(*Insert(*mode, nullptr, StructureKind::Throughputs, "Throughputs"), nullptr, StructureKind::Throughput,
           kEmpty);
    if (sliced)
        Insert(*mode, nullptr, StructureKind::JVariable, jVariable);
    Insert(*Insert(*mode, nullptr, StructureKind::Feeds, "Feeds"), nullptr, StructureKind::Feed, kEmpty);
    Insert(*Insert(*mode, nullptr, StructureKind::Products, "Products"), nullptr, StructureKind::Product, kEmpty);
    unit.expanded = mode->expanded = true;
    return mode;
}

CStructureItem* CStructureModel::AddFeedOrProduct(CStructureItem& group, const CString& text)
{
    group.expanded = true;
    // A group of any kind other than Feeds receives a Product, so pass only a Feeds or Products
    // group.
    return Insert(group, nullptr, group.kind == StructureKind::Feeds ? StructureKind::Feed : StructureKind::Product,
                  text);
}

// The J variable belongs to the first six characters of a time slice: the first code that shares
// them is taken, with J as its fifth character. With ABCDX12 listed before ABCDX13, both give
// ABCDJ12. Empty when the time slice is shorter than six characters or no code matches.
CString GetTimeSliceJVariable(const std::vector<CString>& codes, const CString& timeSlice)
{
    if (timeSlice.GetLength() < 6)
        return CString();
    for (const CString& c : codes)
        if (c.Left(6) == timeSlice.Left(6))
        {
            CString j = c;
            j.SetAt(4, 'J');
            return j;
        }
    return CString();
}

// Type 2 is also the answer for a code in none of the lists, so 2 does not prove that the sequence
// has it.
int CUnitCandidates::TypeOf(const CString& code) const
{
    for (int type : {0, 1, 3})
        if (HasCode(lists[type], code))
            return type;
    return 2;
}

// Sorts the codes that can still be added into the four lists of unit types. A code lands in the
// first list that offers it, so the order of the loops is the order of precedence: a code in both
// the sequence and the submodel rows becomes type 2.
CUnitCandidates GatherUnitCandidates(const CStructureItem& units, const CString& currentUnit,
                                     const std::vector<CString>& sequenceCodes, const std::vector<CString>& blncapRows,
                                     const std::vector<CString>& transferLines, const std::vector<CString>& submodRows)
{
    std::vector<CString> taken;
    // The other units' codes are blocked; the current unit's own code stays on offer, so that
    // editing a unit can keep it.
    for (const auto& u : units.children)
        if (u->text != currentUnit)
            taken.push_back(u->text);
    CUnitCandidates c;
    const auto offer = [&](int type, const CString& code)
    {
        if (code.IsEmpty() || HasCode(taken, code))
            return;
        c.lists[type].push_back(code);
        // Blocks the code for later offers too: ABCDX12 and ABCDX13 both offer ABCD, which is
        // listed once.
        taken.push_back(code);
    };
    for (const CString& s : sequenceCodes)
        offer(2, s.Left(4));
    for (const CString& b : blncapRows)
        if (!b.IsEmpty())
            offer(0, "B" + b);
    for (const CString& t : transferLines)
        offer(3, t);
    for (const CString& s : submodRows)
        offer(1, s);
    return c;
}

// Lists, sorted, the sequence codes the unit may still use as time slices. When a mode is being
// edited, its own time slice is returned in `current` and not counted as used, so it stays on
// offer if the sequence has it. An empty editedMode means a new mode: `current` stays empty and
// each time slice present is taken.
std::vector<CString> OfferedTimeSlices(const CStructureItem& unit, const CString& editedMode,
                                       const std::vector<CString>& codes, CString& current)
{
    std::vector<CString> used, offered;
    current.Empty();
    for (const auto& child : unit.children)
        for (const auto& grandChild : child->children)
        {
            if (grandChild->kind != StructureKind::TimeSlice)
                continue;
            if (!editedMode.IsEmpty() && child->text == editedMode)
                current = grandChild->text;
            else
                used.push_back(grandChild->text);
        }
    for (const CString& c : codes)
        if (c.Left(4) == unit.text && c.GetLength() >= 6 && !HasCode(used, c) && !HasCode(offered, c))
            offered.push_back(c);
    std::sort(offered.begin(), offered.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    return offered;
}

// Returns 0 when both texts fit, otherwise the string id of the first rule broken. The row is a
// four-character prefix and a three-character material; of the vector only the length is checked.
UINT CheckFeedOrProduct(const CString& row, const CString& vector, bool volumeBasis,
                        const std::vector<CString>& volumeMaterials, bool product)
{
    if (row.GetLength() != 7)
        return IDS_ROW_NOT_SEVEN;
    const CString prefix = row.Left(4);
    if (volumeBasis)
    {
        if (prefix != "VBAL")
            return IDS_ROW_NOT_VBAL;
    }
    else if (HasCode(volumeMaterials, row.Mid(4)))
    {
        if (prefix != "VBAL")
            return IDS_ROW_NOT_VBAL;
    }
    else if (prefix != "WBAL" && prefix != "VBAL")
        return IDS_ROW_NOT_WBAL_OR_VBAL;
    if (vector.GetLength() != 7)
        return product ? IDS_PRODUCT_NOT_SEVEN : IDS_FEED_NOT_SEVEN;
    return 0;
}

// Uses the name the search hands back rather than the one asked for; when nothing is found, the
// path is for a file still to be made.
CString StructureFilePath(const CString& folder)
{
    CString actual;
    return FindFileInFolder(folder, "MODEL.TXT", actual) ? JoinPath(folder, actual) : JoinPath(folder, "MODEL.Txt");
}

bool ReadStructureFile(const CString& path, std::string& text)
{
    // Binary, so that the 130-character count and the cut line ends in Read work on the bytes as
    // stored. When the file cannot be opened, `text` is left as it was.
    std::ifstream in(PathToUtf8(path), std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// `error` is set only on failure; on success it keeps whatever it held.
bool SaveStructureFile(const CStructureModel& model, const CString& path, CString& error)
{
    std::string why;
    if (WriteFileAtomically(PathToUtf8(path), model.Write(), why))
        return true;
    error.Format("%s could not be written: %s", path.GetString(), why.c_str());
    return false;
}

// Gives the first key text of each row in table order, duplicates included. An empty list can mean
// a table without rows as well as one that was not read.
std::vector<CString> ModelTableRowNames(const char* pszTable, bool bShowFailure)
{
    std::vector<CString> rows;
    ReleaseWksFileCache(TRUE);
    const auto table = schedframe::ReadAllTable(pszTable);
    if (table->GetReadStatus() != 0)
    {
        // Status 1 returns no rows without calling Check even when failures are to be shown; other
        // failures go through Check.
        if (bShowFailure && table->GetReadStatus() != 1)
            schedframe::Check(*table, pszTable);
        return rows;
    }
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        CString name;
        table->GetKeyText(name, r, 0);
        rows.push_back(name);
    }
    return rows;
}

// Looks in SUBMODS first and then in BLNCAP, and passes over a table that cannot be read. The
// first row with the code decides.
CString GetUnitDescription(const CString& code)
{
    ReleaseWksFileCache(TRUE);
    for (const char* name : {"SUBMODS", "BLNCAP"})
    {
        const auto table = schedframe::ReadAllTable(name);
        if (table->GetReadStatus() != 0)
            continue;
        const int text = table->FindColumn("TEXT");
        for (int r = 0; r < table->GetRowCount(); ++r)
        {
            CString key;
            table->GetKeyText(key, r, 0);
            if (key != code)
                continue;
            CString value;
            if (text >= 0 && !table->IsNull(r, text))
                table->GetText(value, r, text);
            // A row that is found but has no TEXT column or a null there gives an empty string;
            // "(empty)" is returned only when neither table yields the code.
            return value;
        }
    }
    return "(empty)";
}

// Names the SELL rows that have an entry in column VOL, the list CheckFeedOrProduct takes as
// volumeMaterials. On a volume basis that check does not use the list, so the table is not read.
std::vector<CString> FillVolumeMaterials(bool volumeBasis)
{
    std::vector<CString> rows;
    if (volumeBasis)
        return rows;
    ReleaseWksFileCache(TRUE);
    const auto table = schedframe::ReadAllTable("SELL");
    if (schedframe::Check(*table, "SELL", true) != schedframe::Status::Read)
        return rows;
    int vol = -1;
    for (int c = 0; c < table->GetColumnCount() && vol < 0; ++c)
        if (table->GetColumnNameText(c) == "VOL")
            vol = c;
    // Without a VOL column the loop does not run and the list stays empty. An entry counts by not
    // being null; its value is not looked at.
    for (int r = 0; vol >= 0 && r < table->GetRowCount(); ++r)
        if (!table->IsNull(r, vol))
        {
            CString name;
            table->GetKeyText(name, r, 0);
            rows.push_back(name);
        }
    return rows;
}
