/*
 * Lists the sheets of a workbook stream and merges the chosen one into a single record stream that
 * the inherited reader walks. The workbook bytes and sheet offsets stay in memory, so SelectSheet
 * can switch sheets without the file. GetFormatText yields a short code or the workbook's own
 * text; GetDisplayFormatText turns that into a display pattern, and ClassifyFormat turns such a
 * text into date or time flags.
 */
#include "tables/worksheet/Excel5WksIO.h"

#include "platform/workbook/CompoundFile.h"
#include "tables/worksheet/WksCellValues.h"
#include "tables/worksheet/WksRecords.h"
#include "util/MessageBoxes.h"

excel5WksIO::excel5WksIO(std::istream* stream, LPCTSTR path, LPCTSTR sheet) : excel4WksIO(path)
{
    m_nGeneration = 5;
    std::vector<unsigned char> data;
    if (!ReadWholeStream(stream, data))
    {
        Fail("the file could not be read");
        return;
    }
    CCompoundFile container;
    if (!CCompoundFile::HasSignature(data.data(), data.size()))
    {
        Fail("the file is not a compound document");
        return;
    }
    if (!container.Open(data.data(), data.size()))
    {
        Fail("the compound document is damaged: " + container.GetErrorMessage());
        return;
    }
    if (!container.HasStream("Book") || !container.ReadStream("Book", m_book) || m_book.size() < 4)
    {
        Fail("the workbook stream is missing or damaged");
        return;
    }
    LoadBook(CString(sheet ? sheet : ""));
}

excel5WksIO::excel5WksIO(std::vector<unsigned char>&& book, LPCTSTR path, LPCTSTR sheet) : excel4WksIO(path)
{
    m_nGeneration = 5;
    m_book = std::move(book);
    LoadBook(CString(sheet ? sheet : ""));
}

void excel5WksIO::LoadBook(const CString& sheet)
{
    std::vector<WksRec::BookSheet> sheets;
    if (!WksRec::ReadBookSheets(m_book.data(), m_book.size(), sheets))
    {
        // The emptied stream is what makes a later SelectSheet stop at its first test.
        m_book.clear();
        Fail("the workbook stream is damaged or truncated");
        return;
    }
    for (const auto& s : sheets)
    {
        m_sheetNames.push_back(s.name);
        m_sheetOffsets.push_back(s.offset);
    }
    LoadSheet(sheet);
}

// Merges the named sheet into the store. The first match wins when names differ only in case, and
// an empty name takes index 0.
BOOL excel5WksIO::LoadSheet(const CString& sheet)
{
    int index = -1;
    if (sheet.IsEmpty())
        index = m_sheetNames.empty() ? -1 : 0;
    else
        for (size_t i = 0; i < m_sheetNames.size() && index < 0; ++i)
            if (m_sheetNames[i].CompareNoCase(sheet) == 0)
                index = static_cast<int>(i);
    if (index < 0)
        return Fail(sheet.IsEmpty() ? CString("the workbook has no sheets")
                                    : "the workbook has no sheet \"" + sheet + "\"");
    m_strSelected = m_sheetNames[static_cast<size_t>(index)];
    std::vector<unsigned char> merged;
    if (!WksRec::BuildMergedSheetStream(m_book.data(), m_book.size(), m_sheetOffsets[static_cast<size_t>(index)],
                                        merged))
        return Fail("the sheet \"" + m_sheetNames[static_cast<size_t>(index)] + "\" is damaged or truncated");
    return LoadStore(std::move(merged));
}

void excel5WksIO::SelectSheet(const CString& sheet)
{
    if (m_book.empty())
    {
        Fail("the workbook stream was not read");
        return;
    }
    if (m_bFailed)
        return;
    // Positions such as m_firstCellPos refer to the old store, so the state is reset before
    // LoadSheet replaces it; the reading steps then run again on the new records.
    ResetState();
    if (!LoadSheet(sheet))
        return;
    BeginRead();
    InitColumnWidths();
    ReadAllRecords();
    RewindCursor();
}

BOOL excel5WksIO::Save(LPCTSTR)
{
    ShowNotice("Save not implemented", "Excel5");
    return FALSE;
}

CString excel5WksIO::GetFormatText(int index)
{
    // One scan serves every sheet, since each merged stream begins with the same workbook globals.
    // It ends at the first cell, or at the EOF record when no cell position is known.
    if (!m_bFormatsRead)
    {
        m_bFormatsRead = true;
        size_t end = m_firstCellPos != NPOS ? m_firstCellPos : m_eofPos;
        for (size_t pos = 0; pos != NPOS && pos < end; pos = NextPosition(pos))
        {
            const unsigned char* rec = RecordAt(pos);
            // Bytes 4 and 5 hold the index, byte 6 the text length, and the text starts at byte 7;
            // a repeated index keeps the last text.
            if (WksRec::Type(rec) == WksRec::Format4)
                m_customFormats[WksRec::U16(rec + 4)] = CString(reinterpret_cast<const char*>(rec + 7), rec[6]);
        }
    }
    if (index >= 23)
    {
        auto it = m_customFormats.find(index);
        if (it != m_customFormats.end())
            return it->second;
    }
    // The codes a spreadsheet's cell-format inquiry reports for the built-in
    // number formats.
    static const char* const codes[23] = {"G", "F0", "F2", ",0", ",2", "C0", "C0-", "C2", "C2-", "P0", "P2", "S2",
                                          "G", "G",  "D4", "D1", "D2", "D3", "D7",  "D6", "D9",  "D8", "D4"};
    // A negative index, or one from 23 up without a FORMAT record, falls back to entry 0, "G".
    if (index < 0 || index >= 23)
        index = 0;
    return CString(codes[index]);
}

CString excel5WksIO::GetDisplayFormatText(int index)
{
    CString code = GetFormatText(index);
    if (index >= 23 && code != "G")
        return code; // the workbook's own format
    // A digit must follow the letter: "F2" gives "0.00" and "C0-" gives "0", while "D4" ends as
    // "G".
    if (code.GetLength() >= 2 && code.FindOneOf("F,CPS") == 0 && code[1] >= '0' && code[1] <= '9')
    {
        int decimals = code[1] - '0';
        CString pattern("0");
        if (decimals > 0)
            pattern += "." + CString('0', decimals);
        return pattern;
    }
    return CString("G");
}

// Looks for the text among the 23 built-in codes first: "D4" gives 0x100, "D7" gives 0x200 and
// "F2" gives 0. "D5" is not in the table, so it is classified as an ordinary format text.
int excel5WksIO::ClassifyFormat(int length, const char* text)
{
    CString format(text ? text : "", text ? length : 0);
    bool code = false;
    for (int i = 0; i < 23 && !code; ++i)
        code = format == GetFormatText(i);
    if (!code)
        return ClassifyFormatText(length, text); // a format text of the workbook
    if (length != 2 || !text || text[0] != 'D')
        return 0;
    if (text[1] >= '1' && text[1] <= '4')
        return 0x100;
    if (text[1] >= '6' && text[1] <= '9')
        return 0x200;
    return 0;
}
