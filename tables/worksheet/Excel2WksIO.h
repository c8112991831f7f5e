// BIFF2 worksheet reader, and the binary machinery that the later generations
// (excel3WksIO, excel4WksIO, excel5WksIO) derive from: the record store, the
// row index, the cell lookup, cell values and texts, edits and saving.
#pragma once

#include "tables/worksheet/WksIOInnards.h"

#include <iosfwd>

class excel2WksIO : public TWksIOInnards
{
public:
    // Reads the whole stream up to and including its first EOF record. A
    // missing stream, a read error, a record running past the end of the data
    // or a stream without EOF sets the failed flag.
    excel2WksIO(std::istream* stream, LPCTSTR path);

    void BeginRead() override;
    void ReadAllRecords() override;
    int GetNumber(int row, int column, double& value) override;
    int GetCellText(int row, int column, char* buffer, int size, BOOL useColumnWidth) override;
    int FormatCellText(int row, int column, char* buffer, int size, int labelMode) override;
    BOOL PutLabel(int row, int column, LPCTSTR text, int alignment) override;
    BOOL PutNumber(int row, int column, double value, int alignment) override;
    void SetCellFormat(int row, int column, int alignment) override;
    BOOL Save(LPCTSTR path) override;
    // The saved file's bytes, without writing a file; false when the sheet
    // cannot be saved.
    bool SaveTo(std::ostream& out);
    void GetActiveCell(int& row, int& column) override;
    void SetActiveCell(int row, int column) override;
    int GetColumnWidth(int column) override;
    void SetColumnWidth(int column, int width) override;
    BOOL HasFormula(int row, int column) override { return FALSE; }
    CString GetFormula(int row, int column) override { return CString(); }

    // Text of the number format `index`; empty when there is none.
    virtual CString GetFormatText(int index);
    // The format text a display text is made with.
    virtual CString GetDisplayFormatText(int index) { return GetFormatText(index); }
    // 0x100 (date) and/or 0x200 (time) for a number format text.
    virtual int ClassifyFormat(int length, const char* text);
    virtual int IsBiff5() const { return 0; }
    // Scans the cells: sets the row and column counts from the largest row
    // and column and answers 1 when the cells are out of row-major order.
    virtual int CheckCellOrder();

    // The record store (for tests and the front end).
    const std::vector<unsigned char>& GetStore() const { return m_store; }

protected:
    // Used by the later generations, which load their data themselves.
    explicit excel2WksIO(LPCTSTR path);

    struct Cell
    {
        const unsigned char* rec = nullptr;  // the cell record, null when there is none
        const unsigned char* next = nullptr; // the record after it (a STRING of a text formula), may be null
    };

    // Takes a loaded stream: checks that it is whole (every record inside the
    // data, an EOF record, the records this reader interprets long enough).
    BOOL LoadStore(std::vector<unsigned char>&& data);
    static bool ReadWholeStream(std::istream* stream, std::vector<unsigned char>& data);
    bool IsValidRecord(const unsigned char* rec) const;

    // Record kinds of the generation.
    bool IsCellRecord(uint16_t type) const; // takes part in the row index
    bool IsLookupCell(uint16_t type) const; // answers a cell lookup
    bool IsLookupSkip(uint16_t type) const; // passed over by a cell lookup
    bool IsFormulaRecord(uint16_t type) const;
    bool IsBeginReadStop(uint16_t type) const;
    uint16_t StringRecordType() const { return m_nGeneration == 2 ? 0x0007 : 0x0207; }

    // Alignment, lock bit and format index of a cell record.
    void GetCellFormat(const unsigned char* rec, int& alignment, bool& locked, int& formatIndex) const;
    // Reads the header records (up to the first cell) for BeginRead.
    void ReadHeaderRecords();
    void BeginReadRecord(const unsigned char* rec, size_t pos);
    // BIFF2: puts the cell records in row and column order.
    void PutCellsInOrder();

    std::vector<unsigned char> MakeLabelRecord(int row, int column, const CString& text, int alignment);
    std::vector<unsigned char> MakeNumberRecord(int row, int column, double value, int alignment);
    void GetNewCellAttributes(int row, int column, int alignment, unsigned char attributes[3]);
    int GetNewCellXf(int row, int column, int alignment);
    int FindOrAddXf(int xf, int alignment);
    // Writes what comes before the cells when saving (BIFF3-4: the INDEX
    // record replaced by UNCALCED, the added XF records).
    bool SaveHeader(std::ostream& out, size_t& w);
    static size_t MaxLabelLength() { return 255; }

    Cell FindCell(int row, int column);
    size_t NextPosition(size_t pos) const;
    const unsigned char* RecordAt(size_t pos) const { return pos < m_store.size() ? m_store.data() + pos : nullptr; }
    void InsertEdit(int row, int column, std::vector<unsigned char>&& rec);
    void ResetLookup()
    {
        m_lookupState = 0;
        m_lookupRow = -1;
    }
    bool WriteRange(std::ostream& out, size_t from, size_t to) const;
    void SetColumnRange(int first, int last, int width);
    // Number format flags (date, time) of a format index.
    int FormatFlags(int formatIndex);
    int ValueFlags(const Cell& cell, double& value, CString* text);
    void ResetState();
    void RewindCursor() override;

    int m_nGeneration = 2;
    std::vector<unsigned char> m_store; // the records, up to and beyond the EOF record
    size_t m_eofPos = NPOS;             // the first EOF record
    size_t m_cursor = 0;
    size_t m_firstCellPos = NPOS;
    size_t m_endOfCells = NPOS; // the last cell record
    size_t m_selectionPos = NPOS;
    size_t m_firstFormatPos = NPOS;
    size_t m_firstRowPos = NPOS;
    int m_nFormats = 0;
    size_t m_lastXfPos = NPOS;
    std::vector<int> m_formatFlags; // date/time flags by format index (-1 not yet known)

    std::vector<std::vector<unsigned char>> m_xfs; // XF records: the file's, then those added by edits
    int m_nFileXfs = 0;

    // Cell lookup cursor.
    int m_lookupState = 0;
    int m_lookupRow = -1;
    int m_lookupColumn = -1;
    size_t m_lookupPos = NPOS;
};
