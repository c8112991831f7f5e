// Reader of the workbook stream of a binary .xls workbook: BIFF8 (the
// "Workbook" stream) and BIFF5/7 (the "Book" stream). The globals (sheet
// directory, shared strings, formats, date system) are read at open; each
// sheet's substream when it is asked for.
//
// Records are addressed as the system's other worksheet readers address them:
// type and body length at offsets 0 and 2, the body from offset 4; all numbers
// little-endian. Every length is checked against the stream, so a truncated or
// damaged stream ends with a status instead of a read past its end.
#pragma once

#include "platform/workbook/WorkbookSource.h"

#include <cstdint>
#include <map>

class CBiffWorkbookReader : public CWorkbookSource
{
public:
    // Takes the whole workbook stream and reads the globals. `message` gets
    // what went wrong (without the file name).
    WorkbookStatus Open(std::vector<unsigned char>&& stream, CString& message, std::vector<CString>& warnings);

    WorkbookFormat GetFormat() const override { return m_bBiff8 ? WorkbookFormat::Biff8 : WorkbookFormat::Biff5; }
    bool IsDate1904() const override { return m_b1904; }
    const std::vector<CString>& GetSheetNames() const override { return m_sheetNames; }
    SheetResult ReadSheet(int index, CSheetCells& sheet, std::vector<CString>& warnings) override;

    // Record type numbers this reader interprets.
    enum : uint16_t
    {
        RecFormula = 0x0006,
        RecEof = 0x000A,
        RecDateMode = 0x0022,
        RecFilePass = 0x002F,
        RecContinue = 0x003C,
        RecCodePage = 0x0042,
        RecDefColWidth = 0x0055,
        RecColInfo = 0x007D,
        RecBoundSheet = 0x0085,
        RecStandardWidth = 0x0099,
        RecMulRk = 0x00BD,
        RecMulBlank = 0x00BE,
        RecRString = 0x00D6,
        RecXf = 0x00E0,
        RecSst = 0x00FC,
        RecLabelSst = 0x00FD,
        RecDimension = 0x0200,
        RecBlank = 0x0201,
        RecNumber = 0x0203,
        RecLabel = 0x0204,
        RecBoolErr = 0x0205,
        RecString = 0x0207,
        RecRk = 0x027E,
        RecFormat = 0x041E,
        RecBof = 0x0809,
    };

    // The value of an RK number (a 30-bit integer or the high half of a
    // double, either possibly divided by 100).
    static double DecodeRk(uint32_t rk);

private:
    struct Record
    {
        uint16_t type = 0;
        uint16_t length = 0;
        const unsigned char* body = nullptr;
        size_t next = 0; // offset of the following record
    };
    struct SheetInfo
    {
        uint32_t offset;
        CString name;
    };

    // One read of a sheet's substream (ReadSheet), in its stages.
    class SheetReading;

    bool RecordAt(size_t offset, Record& rec) const;
    // The record's body with the bodies of the CONTINUE records after it.
    std::vector<std::pair<const unsigned char*, size_t>> Segments(const Record& rec) const;
    bool ReadSst(const Record& rec, CString& message, std::vector<CString>& warnings);
    WORD XfDateKind(uint16_t xf) const;
    // Converts a text read from the file into the program's code page.
    CString ToProgramText(const std::u16string& text, bool& lossy) const;

    std::vector<unsigned char> m_stream;
    bool m_bBiff8 = true;
    bool m_b1904 = false;
    std::vector<uint16_t> m_xfFormats;         // format id of every XF
    std::map<uint16_t, std::string> m_formats; // FORMAT records: id -> code (bytes as read)
    std::vector<WORD> m_xfKinds;               // date kind of every XF
    std::vector<CString> m_sst;
    std::vector<bool> m_sstLossy;
    std::vector<SheetInfo> m_sheets;
    std::vector<CString> m_sheetNames;
};
