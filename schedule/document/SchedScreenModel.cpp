// The screen model: MODEL.TXT says which screens the schedule display has,
// which units each shows with their modes, submodes and LP variables, and
// which tanks; SCHED.INI where each unit's box stands on the flowsheet.
//
// MODEL.TXT is read line by line as a fixed-column grammar: a record is known
// by its leading characters, compared exactly (blanks count), and its field
// is the rest of the line from a fixed column. Reading ends at the first line
// where no record of the grammar fits; a line that is not the end of the file
// is then named with its number in the report messages.
#include "resources/StringIds.h"
#include "schedule/document/SchedDoc.h"
#include "schedule/document/SchedHelpers.h"

#include "util/MessageBoxes.h"

#include "platform/os/Path.h"
#include "platform/os/ProfileFile.h"

#include <fstream>
#include <iterator>
#include <memory>

namespace
{

// The lines of the file as a 132-character line buffer reads them: at most
// 131 characters each (a longer line goes on as the next), trailing white
// space removed.
class CModelLines
{
public:
    // Cuts the text at each newline, then into pieces. A line of 300 characters becomes three of
    // 131, 131 and 38, and each piece counts in the line numbers. The inner loop runs at least
    // once, so an empty line also keeps its place, while a newline at the very end of the file
    // adds no extra line.
    explicit CModelLines(const std::string& text)
    {
        size_t start = 0;
        while (start < text.size())
        {
            size_t end = text.find('\n', start);
            const bool hasNewline = end != std::string::npos;
            if (!hasNewline)
                end = text.size();
            size_t piece = start;
            do
            {
                const size_t n = std::min<size_t>(131, end - piece);
                std::string line = text.substr(piece, n);
                piece += n;
                // A NUL ends the text of the line as the buffer holds it.
                line = line.substr(0, line.find('\0'));
                // This also drops the carriage return of Windows line ends, which is still present
                // because the file is opened in binary mode.
                while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
                    line.pop_back();
                m_lines.emplace_back(line.c_str());
            } while (piece < end);
            start = end + 1;
        }
    }
    // Moves to the next line; past the end the line is empty.
    void Next()
    {
        // m_next is the 1-based number of the current line. It is 0 until the first call, so Next
        // must be called once before a line is examined.
        ++m_next;
        m_line = m_next <= m_lines.size() ? m_lines[m_next - 1] : CString();
    }
    const CString& Line() const { return m_line; }
    // A line shorter than the lead compares unequal, so no length check is needed.
    bool Is(const char* pszLead) const { return m_line.Left(static_cast<int>(std::strlen(pszLead))) == pszLead; }
    // The text from a 1-based column on.
    CString From(int nColumn) const { return m_line.Mid(nColumn - 1); }
    // True only after stepping past the last line, not while standing on it.
    bool AtEnd() const { return m_next > m_lines.size(); }
    int Number() const { return static_cast<int>(m_next); }

private:
    std::vector<CString> m_lines;
    size_t m_next = 0;
    CString m_line;
};

// The tank grid's columns and rows for k tanks.
void TankGrid(int k, int& columns, int& rows)
{
    // The table covers 0 to 11 tanks, which is why larger counts return before it is read. Up to 3
    // tanks stand in one row and up to 11 in two, so 5 tanks get 3 columns and 2 rows. From 12 on
    // there are six columns and the rows are rounded up: 13 tanks need 3.
    static const int kColumns[] = {0, 1, 2, 3, 2, 3, 3, 4, 4, 5, 5, 6};
    if (k >= 12)
    {
        columns = 6;
        rows = (k + 5) / 6;
        return;
    }
    columns = kColumns[k];
    rows = k == 0 ? 0 : (k <= 3 ? 1 : 2);
}

} // namespace

BOOL CSchedDoc::IsKnownName(const char* pszName) const
{
    // With report messages off every name passes, so callers can report on FALSE without testing
    // the setting themselves. The placeholder "(empty)" is accepted in either case.
    if (!m_bReportMessages || std::strcmp(pszName, "(empty)") == 0)
        return TRUE;
    return m_listSolutionTexts.Find(pszName) != nullptr;
}

// Hands out the current position and then advances it. The position is kept in the document, so
// units of later screens continue where earlier ones stopped. A row begun at x = 10 holds 12
// boxes, the last at 670, because 730 would pass 700 and wraps to the next row, 80 further down.
void CSchedDoc::NextDefaultPosition(int& x, int& y)
{
    x = m_nNextItemX;
    y = m_nNextItemY;
    m_nNextItemX += 60;
    if (m_nNextItemX > 700)
    {
        m_nNextItemX = 10;
        m_nNextItemY += 80;
    }
}

void CSchedDoc::LoadScreenModel()
{
    CString actual;
    // When the search fails, the plain name is still tried, so a missing file ends in the one
    // warning below and no screens are added.
    const CString path = FindFileInFolder(m_settings.modelFolder, "MODEL.TXT", actual)
                             ? JoinPath(m_settings.modelFolder, actual)
                             : JoinPath(m_settings.modelFolder, "MODEL.TXT");
    std::ifstream in(PathToUtf8(path), std::ios::binary);
    if (!in)
    {
        ShowWarningId(IDS_MODEL_TXT_NOT_FOUND);
        return;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CProfileFile ini;
    ini.Load(GetSchedIniPath());
    LoadScreenModelText(text, ini);
}

// Each loop level consumes the records of its kind and leaves the reader on the first line it does
// not take, which the enclosing level then examines. Periods, transfer lines, solution values and
// known names are read from the document here, so they must be in place before the call. Screens
// are appended to m_listScreens; existing ones are not removed.
void CSchedDoc::LoadScreenModelText(const std::string& modelText, const CProfileFile& ini)
{
    CModelLines in(modelText);
    // Periods are numbered from 1 in the loops below, so the arrays need one slot more than there
    // are periods.
    const int nSlots = m_nPeriods + 1;
    // A period without a stored length counts as 0 days, which makes the amounts multiplied by it
    // 0 as well.
    auto L = [this](int p) { return p < m_aPeriodLengths.GetSize() ? m_aPeriodLengths[p] : 0.0; };

    in.Next();
    while (in.Is("0"))
    {
        auto screen = std::make_unique<CVRKScreenObject>();
        screen->m_strName = in.From(4);
        in.Next();
        while (in.Is("   1"))
        {
            ++screen->m_nUnits;
            auto unit = std::make_unique<CVRKUnitObject>(nSlots);
            unit->m_strTag = in.From(7);
            // A unit whose tag names a transfer line gets its modes from the transfers; other
            // units get them from the records that follow.
            CTransferLine* line = FindTransferLine(m_aTransferLines, CTransferLine(unit->m_strTag));
            const CString posX = ini.GetString(unit->m_strTag, "POS_X", "***", 11);
            const CString posY = ini.GetString(unit->m_strTag, "POS_Y", "***", 11);
            // The "***" default marks a missing entry. If either coordinate is missing, both come
            // from the default grid.
            if (posX == "***" || posY == "***")
                NextDefaultPosition(unit->m_nPosX, unit->m_nPosY);
            else
            {
                unit->m_nPosX = atoi(posX);
                unit->m_nPosY = atoi(posY);
            }
            in.Next();
            // The line after the unit record is taken as its text without a check of its leading
            // characters, so it must be present even when it is blank.
            unit->m_strText = in.From(7);
            in.Next();
            const CString unitName = unit->m_strTag, unitText = unit->m_strText;
            // Queues a screen-configuration message of an entry.
            auto report = [&](UINT nId, const CString& name, const CVRKModeObject& entry)
            {
                CString message;
                FormatResourceString5(message, nId, name, unitName, unitText, entry.m_strMode, entry.m_strSubMode);
                m_aReportMessages.Add(message);
            };
            // A scale of a feed (sign -1) or a product (sign +1) with its checks.
            auto addScale = [&](CVRKModeObject& entry, const CString& tag, bool bProduct, double dFixedFactor)
            {
                auto scale = std::make_unique<CVRKScaleObject>();
                scale->m_strTag = tag;
                // The placeholder gets a factor of 1. Otherwise a nonzero fixed factor wins, and
                // 0.0 means that the factor is looked up. The lookup takes the tag by position:
                // the first 7 characters are the row, the eighth is a separator, and up to 7 more
                // from the ninth on are the column.
                if (tag == "(empty)")
                    scale->m_dFactor = 1.0;
                else if (dFixedFactor != 0.0)
                    scale->m_dFactor = dFixedFactor;
                else
                    scale->m_dFactor = -GetCompositePrimalValue(tag.Mid(8, 7), tag.Left(7), 1);
                const CString row = tag.Left(7);
                // "(empty)" is exactly 7 characters long, so it survives the cut to 7 and can be
                // recognized here.
                const CString vector = row == "(empty)" ? CString("(empty)") : scale->GetTagSuffix();
                if (!IsKnownName(row))
                    report(bProduct ? IDS_INVALID_TANK_PRODUCT : IDS_INVALID_TANK_FEED, row, entry);
                if (!IsKnownName(vector))
                    report(bProduct ? IDS_INVALID_PRODUCT_VECTOR : IDS_INVALID_FEED_VECTOR, vector, entry);
                // The scale is added even when a name was reported, so a message does not change
                // the model.
                entry.m_lstScales.AddTail(scale.release());
            };
            if (line)
            {
                unit->m_bTransferLineRates = true;
                // Each transfer becomes a mode of its own with the single submode 0, named after
                // its destination.
                for (int j = 0; j < line->m_aTransfers.GetSize(); ++j)
                {
                    const CTankTransfer& t = *line->m_aTransfers[j];
                    ++unit->m_nLastMode;
                    ++unit->m_nLastModeEntry;
                    auto entry = std::make_unique<CVRKModeObject>(nSlots);
                    entry->m_strMode = sched::ModeNameOf(j);
                    entry->m_strSubMode = entry->m_strSubModeText = t.m_strDestination;
                    entry->m_nMode = j;
                    entry->m_nSubmode = 0;
                    const CString& col = t.m_strColumn;
                    if (!col.IsEmpty() && !IsKnownName(col))
                        report(IDS_INVALID_THROUGHPUT, col, *entry);
                    entry->m_lstThroughputTags.AddTail(col);
                    for (int p = 1; p <= m_nPeriods; ++p)
                    {
                        // A column's value is a rate per day and is multiplied by the period's
                        // length: 10 over 30 days gives 300. A transfer without a column takes its
                        // amount from GetTransferShare.
                        const double w = !col.IsEmpty() ? GetPrimalValue(col, p) * L(p) : GetTransferShare(p, t);
                        entry->m_adThroughput[p] += w;
                        unit->m_adThroughput[p] += w;
                    }
                    // For SHIP columns the factors are fixed, -1 at the source and +1 at the
                    // destination, and no coefficient is looked up.
                    const bool ship = col.Left(4) == "SHIP";
                    // The tag has the same layout as those in MODEL.TXT. Since addScale cuts it by
                    // position, the row name has to fill exactly 7 characters.
                    addScale(*entry, GetBalanceRowName(t.m_strSource) + " " + col, false, ship ? -1.0 : 0.0);
                    addScale(*entry, GetBalanceRowName(t.m_strDestination) + " " + col, true, ship ? 1.0 : 0.0);
                    unit->m_aModes.Add(entry.release());
                }
            }
            else
            {
                while (in.Is("      2"))
                {
                    // The mode is numbered here, but its name is stored only in its submode
                    // entries. A mode without an S record therefore uses up a number and leaves no
                    // entry.
                    const int nMode = ++unit->m_nLastMode;
                    const CString modeName = in.From(10);
                    // Submode numbers start again at 0 in each mode.
                    int nSubmode = -1;
                    in.Next();
                    while (in.Is("      S"))
                    {
                        ++unit->m_nLastModeEntry;
                        auto entry = std::make_unique<CVRKModeObject>(nSlots);
                        entry->m_strMode = modeName;
                        entry->m_strSubMode = in.From(10);
                        entry->m_nMode = nMode;
                        entry->m_nSubmode = ++nSubmode;
                        in.Next();
                        // The records of a submode must come in the order C, T, J, I, O, with C
                        // and J at most once. A T after a J, for example, fits none of the
                        // remaining loops, so the unit and screen are closed and reading ends at
                        // that line.
                        if (in.Is("         C"))
                        {
                            const CString c = in.From(13);
                            if (!IsKnownName(c))
                                report(IDS_INVALID_TIME_SLICE, c, *entry);
                            entry->m_strTimeSlice = c;
                            for (int p = 1; p <= m_nPeriods; ++p)
                            {
                                double days = GetPrimalValue(c, p) * L(p);
                                // The solution's fraction of the period is held between 0 and the
                                // full length. In a period of 30 days, 0.4 gives 12 days, and 1.02
                                // would give 30.6 and is cut to 30.
                                if (days > L(p))
                                    days = L(p);
                                else if (days < 0)
                                    days = 0;
                                entry->m_adTimeSlice[p] = days;
                            }
                            in.Next();
                        }
                        while (in.Is("         T"))
                        {
                            const CString v = in.From(13);
                            if (!IsKnownName(v))
                                report(IDS_INVALID_THROUGHPUT, v, *entry);
                            entry->m_lstThroughputTags.AddTail(v);
                            for (int p = 1; p <= m_nPeriods; ++p)
                            {
                                const double w = GetPrimalValue(v, p) * L(p);
                                // Several T records add up within the entry, and the unit's total
                                // collects them over all its entries.
                                entry->m_adThroughput[p] += w;
                                unit->m_adThroughput[p] += w;
                            }
                            in.Next();
                        }
                        if (in.Is("         J"))
                        {
                            const CString j = in.From(13);
                            if (!IsKnownName(j))
                                report(IDS_INVALID_J_VARIABLE, j, *entry);
                            // The name with its fifth character replaced.
                            auto with = [&j](char letter) { return j.Left(4) + CString(letter) + j.Mid(5, 2); };
                            for (int p = 1; p <= m_nPeriods; ++p)
                            {
                                // The values are compared with 0.5 instead of 1, so a solver
                                // result such as 0.9999 still counts as set.
                                entry->m_abOverlapping[p] = GetPrimalMinimum(j, p) >= 0.5;
                                entry->m_abLastBatch[p] = GetPrimalMinimum(with('L'), p) >= 0.5;
                                for (char letter : {'I', 'J', 'L'})
                                    if (GetPrimalMinimum(with(letter), p) > 0.5)
                                        m_bMipSolution = true;
                            }
                            in.Next();
                        }
                        while (in.Is("         I"))
                        {
                            const CString tag = in.From(13);
                            // The ninth character is the first of the column part. A B there fixes
                            // the factor at -1 for a feed, and below at +1 for a product; the
                            // length test keeps short tags from being indexed past their end.
                            addScale(*entry, tag, false, tag.GetLength() > 8 && tag[8] == 'B' ? -1.0 : 0.0);
                            in.Next();
                        }
                        while (in.Is("         O"))
                        {
                            const CString tag = in.From(13);
                            addScale(*entry, tag, true, tag.GetLength() > 8 && tag[8] == 'B' ? 1.0 : 0.0);
                            in.Next();
                        }
                        unit->m_aModes.Add(entry.release());
                    }
                }
            }
            screen->m_lstUnits.AddTail(unit.release());
        }
        int k = 0;
        while (in.Is("   T"))
        {
            ++k;
            auto tank = std::make_unique<CVRKTankObject>();
            // This refers to the reader's current line, so it must not be used after in.Next()
            // below.
            const CString& line = in.Line();
            tank->m_strTank = tank->m_strKey = line.Mid(5, 7);
            // Here a record may name several tanks in steps of 8 columns, at offsets 5, 13, 21 and
            // so on to the end of the line. The first of them is also the tank's key.
            if (m_settings.bUseQuorSxDll)
                for (int i = 0; 8 * i + 5 < line.GetLength(); ++i)
                    tank->m_lstTanks.AddTail(line.Mid(8 * i + 5, 7));
            if (!IsKnownName(tank->m_strTank))
            {
                CString message;
                AfxFormatString2(message, IDS_INVALID_TANK, tank->m_strTank, screen->m_strName);
                m_aReportMessages.Add(message);
            }
            // The key is copied first, because the move in the next statement gives the tank away.
            const CString key = tank->m_strTank;
            screen->m_mapTanks.Put(key, std::move(tank));
            in.Next();
        }
        int columns = 0, rows = 0;
        TankGrid(k, columns, rows);
        if (k == 0)
        {
            // No grid: one less than the screen's unset -1.
            ShowWarningFormat1(IDS_NO_TANKS_FOR_SCREEN, screen->m_strName);
            --screen->m_nLastColumn;
            --screen->m_nLastRow;
        }
        else
        {
            screen->m_nLastColumn = columns - 1;
            screen->m_nLastRow = rows - 1;
        }
        m_listScreens.AddTail(screen.release());
        // This goes over all screens loaded so far, not just the new one. Doing so again is
        // harmless, as a tag already marked gets the same mark in the same place.
        MarkSharedProducts();
    }
    // A blank line ends the model too, but without a message.
    if (!in.AtEnd() && !in.Line().IsEmpty())
    {
        CString message;
        message.Format("MODEL.TXT line %d is not understood and ends the screen model: %s", in.Number(),
                       in.Line().GetString());
        m_aReportMessages.Add(message);
    }
}

// Finds products whose tag occurs in more than one submode of the same mode and replaces the
// separator, the eighth character, with "!" in each of them. "ROWNAME COLNAME" in submodes 0 and 1
// becomes "ROWNAME!COLNAME" in both.
void CSchedDoc::MarkSharedProducts()
{
    for (POSITION pos = m_listScreens.GetHeadPosition(); pos;)
    {
        CVRKScreenObject* screen = m_listScreens.GetNext(pos);
        for (POSITION u = screen->m_lstUnits.GetHeadPosition(); u;)
        {
            CVRKUnitObject* unit = screen->m_lstUnits.GetNext(u);
            for (int e = 0; e < unit->m_aModes.GetSize(); ++e)
            {
                CVRKModeObject* entry = unit->m_aModes[e];
                for (POSITION s = entry->m_lstScales.GetHeadPosition(); s;)
                {
                    CVRKScaleObject* scale = entry->m_lstScales.GetNext(s);
                    // Products only: a factor of -0.0 (an unknown coefficient) counts as one.
                    if (scale->m_dFactor < 0)
                        continue;
                    bool changed = false;
                    for (int f = 0; f < unit->m_aModes.GetSize(); ++f)
                    {
                        CVRKModeObject* other = unit->m_aModes[f];
                        // Submodes of other modes do not count as sharing, nor do other scales of
                        // the same submode.
                        if (other == entry || other->m_nMode != entry->m_nMode ||
                            other->m_nSubmode == entry->m_nSubmode)
                            continue;
                        for (POSITION o = other->m_lstScales.GetHeadPosition(); o;)
                        {
                            CVRKScaleObject* shared = other->m_lstScales.GetNext(o);
                            // A tag of 7 characters or fewer has no separator to replace; this
                            // also leaves "(empty)" alone.
                            if (shared->m_strTag == scale->m_strTag && shared->m_strTag.GetLength() > 7)
                            {
                                shared->m_strTag = shared->m_strTag.Left(7) + "!" + shared->m_strTag.Mid(8, 7);
                                changed = true;
                            }
                        }
                    }
                    // The scale's own tag is changed only after all other entries have been
                    // compared with it. Changed earlier, it would no longer match the same tag in
                    // a third submode.
                    if (changed)
                        scale->m_strTag = scale->m_strTag.Left(7) + "!" + scale->m_strTag.Mid(8, 7);
                }
            }
        }
    }
}

// Captions follow the order in which the screens were loaded and are numbered from 1. The
// ampersand makes the digit after it the menu's access key, so from the tenth screen on that key
// is the first digit again.
std::vector<CString> CSchedDoc::GetScreenMenuCaptions() const
{
    std::vector<CString> captions;
    int k = 0;
    for (POSITION pos = m_listScreens.GetHeadPosition(); pos;)
    {
        CString name = m_listScreens.GetNext(pos)->m_strName;
        // "Horizontal" has 10 characters, so exactly this prefix is cut and whatever follows it, a
        // blank included, stays. The stored screen name is unchanged, as name is a copy.
        if (m_settings.bUseQuorSxDll && name.Left(10) == "Horizontal")
            name = name.Mid(10);
        CString caption;
        caption.Format("&%d %s", ++k, name.GetString());
        captions.push_back(caption);
    }
    return captions;
}
