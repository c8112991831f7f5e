// BIFF5 workbook reader: the workbook stream ("Book") of a compound document.
// For the chosen sheet it builds one merged stream (the workbook globals, then
// the sheet's records) and reads that like a BIFF4 sheet. Read-only.
#pragma once

#include "tables/worksheet/Excel4WksIO.h"

#include <map>

class excel5WksIO : public excel4WksIO
{
public:
    // Reads the workbook stream and the sheet of that name (compared without
    // regard to case; the first sheet when the name is empty). Any failure
    // (not a compound document, no workbook stream, a damaged stream, no such
    // sheet) sets the failed flag.
    excel5WksIO(std::istream* stream, LPCTSTR path, LPCTSTR sheet);
    // The same from a workbook stream already taken out of its container.
    excel5WksIO(std::vector<unsigned char>&& book, LPCTSTR path, LPCTSTR sheet);

    void SelectSheet(const CString& sheet) override;
    BOOL Save(LPCTSTR path) override;
    BOOL CanSave() const override { return TRUE; } // Save itself refuses, with its message
    // The built-in formats answer their cell-format codes ("F2", "D4", ...);
    // a format the workbook defines itself (a FORMAT record whose index is
    // not a built-in one) answers its own text, so that its dates and times
    // are known as such.
    CString GetFormatText(int index) override;
    // Codes of fixed, comma, currency, percent and scientific formats are
    // shown with their decimals; date codes as general numbers.
    CString GetDisplayFormatText(int index) override;
    int ClassifyFormat(int length, const char* text) override;
    int IsBiff5() const override { return 1; }

    // The sheet names of the workbook, in order.
    const std::vector<CString>& GetSheetNames() const { return m_sheetNames; }
    CString SelectedSheetName() const override { return m_strSelected; }

private:
    BOOL LoadSheet(const CString& sheet);
    void LoadBook(const CString& sheet);

    std::vector<unsigned char> m_book; // the whole workbook stream
    std::vector<CString> m_sheetNames;
    std::vector<uint32_t> m_sheetOffsets;
    CString m_strSelected;
    std::map<int, CString> m_customFormats; // FORMAT records of the workbook by index
    bool m_bFormatsRead = false;
};
