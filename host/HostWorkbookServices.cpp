/*
 * Lets the engine write simple workbooks, exchanges the variables of the external planning block
 * with it, and puts furnace results into an existing workbook. The engine knows a writer only by
 * its number; HostExcelWriter maps that to a slot whose workbook stays in memory until it is
 * closed. The planning services each fetch the block's variables afresh, and the counting and the
 * reading service share one filter so that their numbers agree. WriteSpyroOutputSheet stands
 * apart: it finds every target cell with a reader before it opens the file for editing.
 */
#include "host/HostWorkbookServices.h"

#include "appcore/ExternalModels.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "host/ModelTableReader.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/SheetCells.h"
#include "platform/afx/Exception.h"
#include "platform/os/Path.h"
#include "platform/workbook/XlsxEditor.h"
#include "tables/ColumnArray.h"
#include "tables/IoRowArray.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"

#include <array>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int kNameField = 64;

// One spreadsheet writer of the engine: a new .xlsx workbook of one sheet,
// saved when the writer closes (an existing file of that name is replaced
// only then, and only by a complete workbook).
class EngineWorkbookWriter
{
public:
    explicit EngineWorkbookWriter(const CString& sheetName)
        : m_sheet(sheetName.IsEmpty() ? CString("Sheet1") : sheetName)
    {
    }

    BOOL Open(const CString& path)
    {
        CString why;
        std::filesystem::path p(PathToUtf8(path));
        std::filesystem::path folder = p.parent_path().empty() ? std::filesystem::path(".") : p.parent_path();
        // Tested before any cell is written, so a file locked by another or a folder without write
        // access is reported at opening and not after the engine has delivered its data.
        if (IsWorkbookLockedByOther(path, why) || access(folder.c_str(), W_OK) != 0)
            return FALSE;
        // A sheet name the workbook refuses falls back to the default one.
        if (!m_workbook.CreateNew(m_sheet) && !m_workbook.CreateNew("Sheet1"))
            return FALSE;
        // Only remembered here; the file itself is written in Close.
        m_path = path;
        return TRUE;
    }
    // The workbook has the one sheet made in Open, hence sheet index 0 in each of these calls.
    BOOL WriteText(int row, int column, const CString& text) { return m_workbook.SetText(0, row, column, text); }
    BOOL WriteNumber(int row, int column, double value) { return m_workbook.SetNumber(0, row, column, value); }
    BOOL WriteBlank(int row, int column) { return m_workbook.ClearCell(0, row, column); }
    BOOL Close() { return m_workbook.SaveAs(m_path); }
    const CString& GetErrorText() const { return m_workbook.GetErrorMessage(); }

private:
    CString m_sheet;
    CString m_path;
    CXlsxEditor m_workbook;
};

// The engine's writers by number (index 0 is writer 1). Only the numbers
// cross the boundary; the writers stay here.
std::array<std::unique_ptr<EngineWorkbookWriter>, kExcelWriterCount>& Writers()
{
    static std::array<std::unique_ptr<EngineWorkbookWriter>, kExcelWriterCount> writers;
    return writers;
}

// Saves and drops the writer; FALSE when its workbook could not be saved.
bool CloseWriter(std::unique_ptr<EngineWorkbookWriter>& writer)
{
    // An empty slot counts as closed successfully, so callers need not test it first.
    if (!writer)
        return true;
    const bool saved = writer->Close();
    ForgetSourceStampsOfCall(); // the workbook may be a source of the tables read next
    if (!saved)
        WriteRunMessage("A workbook written by the engine could not be saved: " + writer->GetErrorText(), RUNMSG_ERROR);
    // The writer is dropped even when saving failed, which frees its number for a new workbook but
    // gives up the cells. The error text has to be read before this.
    writer.reset();
    return saved;
}

CString LastBackslashPart(const CString& path)
{
    // HostExcelWriter uses this part as the sheet name: "OUT\FLOWS.xlsx" gives "FLOWS.xlsx",
    // extension included.
    const int cut = path.ReverseFind('\\');
    return cut >= 0 ? path.Mid(cut + 1) : path;
}

// A text of an engine buffer that may be NUL-terminated or blank-padded:
// the bytes up to the first NUL, trailing blanks removed.
CString TerminatedText(const char* text)
{
    if (text == nullptr)
        return CString();
    CString out(text);
    out.TrimRight();
    return out;
}

char* Field(char* fields, int index)
{
    // The names lie back to back in one buffer, so name 2 starts at byte 128.
    return fields + static_cast<std::size_t>(index) * kNameField;
}

// The key name without its first dotted part.
CString ShortNameOf(const CString& keyName)
{
    // "BLK.F1.RATE" gives "F1.RATE"; a key without a dot gives an empty text.
    const int dot = keyName.Find('.');
    return dot >= 0 ? keyName.Mid(dot + 1) : CString();
}

// The unit part of a variable: the first dotted part of its short name, when
// the short name has more than one part; empty otherwise (the variable names
// no unit, so it has no start-up or shut-down variables).
CString UnitPartOf(const CString& keyName)
{
    // "BLK.F1.RATE" gives "F1", while "BLK.RATE" has only one part after the block and gives an
    // empty text.
    const CString shortName = ShortNameOf(keyName);
    const int dot = shortName.Find('.');
    return dot >= 0 ? shortName.Left(dot) : CString();
}

bool IsControlVariable(const CExternalModelVariable& v)
{
    // The count and the listing must both use this test, because the engine's arrays are filled by
    // the listing without any capacity being passed.
    return v.blockControl && (v.type == 1 || v.type == 2);
}

const CExternalModelVariable* FindVariable(const std::vector<CExternalModelVariable>& variables, const CString& keyName)
{
    // The comparison is exact, including case. The result points into the caller's vector and
    // holds only as long as that vector is unchanged.
    for (const CExternalModelVariable& v : variables)
        if (v.keyName.Compare(keyName) == 0)
            return &v;
    return nullptr;
}

} // namespace

// Answers 0 when done, 1 for a writer number out of range or a workbook that could not be opened
// or saved, 2 when the writer is not open, a cell was refused or an exception was caught, and 3
// for an unknown operation.
extern "C" int HostExcelWriter(int operation, int writer, const char* fileName, int row, int column, double value,
                               const char* text)
{
    // This applies to every operation, so closing all writers also needs a number within the
    // range.
    if (writer < 1 || writer > kExcelWriterCount)
        return 1;
    auto& writers = Writers();
    std::unique_ptr<EngineWorkbookWriter>& slot = writers[static_cast<std::size_t>(writer - 1)];
    try
    {
        switch (operation)
        {
        case kExcelWriterOpen:
        {
            // Opening a number still in use first saves and drops its earlier workbook, even if
            // the new name then proves to be empty. A failed save is reported in the run log and
            // does not stop the opening.
            CloseWriter(slot);
            const CString name = TerminatedText(fileName);
            if (name.IsEmpty())
                return 1;
            auto created = std::make_unique<EngineWorkbookWriter>(LastBackslashPart(name));
            if (!created->Open(JoinPath(GetHomeDirectory(), name)))
                return 1;
            // The slot is filled only after a successful Open; otherwise it stays empty and later
            // writes to this number answer 2.
            slot = std::move(created);
            return 0;
        }
        case kExcelWriterClose:
            if (!slot)
                return 2;
            return CloseWriter(slot) ? 0 : 1;
        case kExcelWriterText:
            if (!slot)
                return 2;
            return slot->WriteText(row, column, TerminatedText(text)) ? 0 : 2;
        case kExcelWriterNumber:
        case kExcelWriterNumberOrBlank:
            if (!slot)
                return 2;
            return slot->WriteNumber(row, column, value) ? 0 : 2;
        case kExcelWriterCloseAll: return CloseAllHostExcelWriters() ? 0 : 1;
        case kExcelWriterBlank:
            if (!slot)
                return 2;
            return slot->WriteBlank(row, column) ? 0 : 2;
        default: return 3;
        }
    }
    catch (CException* e)
    {
        // Nothing is written when the workbook library gives up on a cell.
        e->Delete();
        return 2;
    }
    catch (const std::exception&)
    {
        return 2;
    }
}

BOOL CloseAllHostExcelWriters()
{
    bool saved = true;
    // CloseWriter stands on the left of the && so that it runs for every slot; the other way
    // round, one failed save would leave the remaining workbooks unsaved.
    for (auto& slot : Writers())
        saved = CloseWriter(slot) && saved;
    return saved;
}

extern "C" void HostCountExternalControlVariables(const char*, int* count)
{
    // Without a place for the result there is nothing to do; without a planning block the count is
    // 0.
    if (count == nullptr)
        return;
    CString block;
    std::vector<CExternalModelVariable> variables;
    if (!Services::Get().externalModels().GetPlanningBlock(block, variables))
    {
        *count = 0;
        return;
    }
    int n = 0;
    for (const CExternalModelVariable& v : variables)
        if (IsControlVariable(v))
            ++n;
    *count = n;
}

// Each array that is passed needs room for as many entries as HostCountExternalControlVariables
// reports, and any of them may be null. Nothing is written when there is no planning block.
extern "C" void HostGetExternalControlVariables(const char*, char* shortNames64, char* planningNames64, int* types,
                                                float* minima, float* maxima, float* startupTimes, float* startupCosts,
                                                float* shutdownTimes, float* shutdownCosts)
{
    CString block;
    std::vector<CExternalModelVariable> variables;
    if (!Services::Get().externalModels().GetPlanningBlock(block, variables))
        return;
    auto initialOf = [&](const CString& part, const char* item)
    {
        // For block "BLK" and unit "F1" the start-up time is the initial value of the variable
        // "BLK.F1.STARTUPTIME". A variable without a unit, or a unit without such an entry, gets
        // 0.
        if (part.IsEmpty())
            return 0.0f;
        CString key;
        key.Format("%s.%s.%s", block.GetString(), part.GetString(), item);
        const CExternalModelVariable* found = FindVariable(variables, key);
        return found != nullptr ? static_cast<float>(found->initial) : 0.0f;
    };
    int i = 0;
    for (const CExternalModelVariable& v : variables)
    {
        if (!IsControlVariable(v))
            continue;
        const CString shortName = ShortNameOf(v.keyName);
        CString planning = v.planningName;
        // A planning name that is empty or merely repeats the name text, case aside, counts as not
        // given, and the short name takes its place.
        if (planning.IsEmpty() || planning.CompareNoCase(v.nameText) == 0)
            planning = shortName;
        if (shortNames64 != nullptr)
            engtext::ToField(Field(shortNames64, i), kNameField, shortName.str());
        if (planningNames64 != nullptr)
            engtext::ToField(Field(planningNames64, i), kNameField, planning.str());
        if (types != nullptr)
            types[i] = v.type;
        if (minima != nullptr)
            minima[i] = static_cast<float>(v.minimum);
        if (maxima != nullptr)
            maxima[i] = static_cast<float>(v.maximum);
        const CString part = UnitPartOf(v.keyName);
        if (startupTimes != nullptr)
            startupTimes[i] = initialOf(part, "STARTUPTIME");
        if (startupCosts != nullptr)
            startupCosts[i] = initialOf(part, "STARTUPCOST");
        if (shutdownTimes != nullptr)
            shutdownTimes[i] = initialOf(part, "SHUTDOWNTIME");
        if (shutdownCosts != nullptr)
            shutdownCosts[i] = initialOf(part, "SHUTDOWNCOST");
        // Moves on only for control variables, so the entries are gapless and one index means the
        // same variable in all arrays.
        ++i;
    }
}

// The last parameter works both ways: it brings the number of names the buffer can hold and
// returns the number written. A null buffer or a missing planning block returns 0.
extern "C" void HostListExternalPlanningNames(const char*, char* names64, int* capacityInCountOut)
{
    if (capacityInCountOut == nullptr)
        return;
    const int capacity = *capacityInCountOut;
    CString block;
    std::vector<CExternalModelVariable> variables;
    if (!Services::Get().externalModels().GetPlanningBlock(block, variables))
    {
        *capacityInCountOut = 0;
        return;
    }
    const CString prefix = block + ".";
    std::vector<CString> listed;
    for (const CExternalModelVariable& v : variables)
    {
        // The list ends quietly when the buffer is full, so a returned count equal to the capacity
        // may mean that names were left out.
        if (static_cast<int>(listed.size()) >= capacity || names64 == nullptr)
            break;
        // Variables without a planning name of their own are passed over here, whereas
        // HostGetExternalControlVariables gives them their short name.
        if (v.planningName.IsEmpty() || v.planningName.CompareNoCase(v.nameText) == 0)
            continue;
        CString name = v.planningName;
        // The block's own prefix is removed without regard to case: in block "BLK" the name
        // "Blk.Feed" is listed as "FEED".
        if (name.GetLength() >= prefix.GetLength() && name.Left(prefix.GetLength()).CompareNoCase(prefix) == 0)
            name = name.Mid(prefix.GetLength());
        // Upper case comes before the search for duplicates, so names that differ only in case are
        // listed once.
        name.MakeUpper();
        bool known = false;
        for (const CString& l : listed)
            known = known || l == name;
        if (known)
            continue;
        engtext::ToField(Field(names64, static_cast<int>(listed.size())), kNameField, name.str());
        listed.push_back(name);
    }
    *capacityInCountOut = static_cast<int>(listed.size());
}

extern "C" void HostSetExternalPlanningName(const char*, const char* variable64, const char* planningName64)
{
    CString block;
    std::vector<CExternalModelVariable> variables;
    if (!Services::Get().externalModels().GetPlanningBlock(block, variables) || variables.empty())
        return;
    CString key;
    // The engine passes the name without its block: "F1.RATE" in block "BLK" becomes the key
    // "BLK.F1.RATE". The key has to match a variable exactly, otherwise the call changes nothing.
    key.Format("%s.%s", block.GetString(), engtext::FromField(variable64, kNameField).GetString());
    if (FindVariable(variables, key) == nullptr)
        return;
    Services::Get().externalModels().SetPlanningName(key, engtext::FromField(planningName64, kNameField));
}

// Works in two passes: a reader finds the sheet, header, columns and rows, then an editor writes
// the numbers. Layout problems such as a missing row are only returned in error, while failures to
// open, write or save and caught exceptions are also shown as a warning.
BOOL WriteSpyroOutputSheet(const CString& workbookPath, const CIoRowArray& outputRows,
                           const CColumnArray& outputColumns, CString& error)
{
    error.Empty();
    try
    {
        CWorkbook reader;
        if (!reader.Open(workbookPath))
        {
            error = reader.GetErrorMessage();
            ShowWarning(error);
            return FALSE;
        }
        int sheetIndex = -1;
        for (int s = 0; s < reader.GetSheetCount() && sheetIndex < 0; ++s)
            if (reader.GetSheetName(s).CompareNoCase("SpyroOut") == 0)
                sheetIndex = s;
        // Without a sheet named SpyroOut the last sheet is taken; a workbook with no sheets leaves
        // -1, which the null test below catches.
        if (sheetIndex < 0)
            sheetIndex = reader.GetSheetCount() - 1;
        const CSheetCells* sheet = sheetIndex >= 0 ? reader.GetSheet(sheetIndex) : nullptr;
        if (sheet == nullptr)
        {
            error = "The workbook " + workbookPath + " has no sheet to write the furnace results into.";
            return FALSE;
        }
        auto textOf = [&](int row, int column)
        {
            // A cell that holds no text reads as empty, so a numeric heading matches no column
            // name.
            const CWorkbookCell* cell = sheet->GetCell(row, column);
            return cell != nullptr && cell->m_type == WorkbookCellType::Text ? cell->m_strText : CString();
        };
        const int lastRow = sheet->GetLastRow();
        const int lastColumn = sheet->GetLastColumn();
        int header = -1;
        for (int r = 0; r <= lastRow && header < 0; ++r)
        {
            const CWorkbookCell* first = sheet->GetCell(r, 0);
            // Rows whose first cell is a text starting with * are passed over as comments. The
            // first other row is the header, even if its first cell is empty: with rows 0 and 1
            // starred it is row 2.
            const bool starred =
                first != nullptr && first->m_type == WorkbookCellType::Text && first->m_strText.Left(1) == "*";
            if (!starred)
                header = r;
        }
        if (header < 0)
        {
            error = "The furnace results sheet has no header row.";
            return FALSE;
        }
        int itemColumn = -1;
        std::vector<int> columnOf(static_cast<std::size_t>(outputColumns.GetSize()), -1);
        for (int c = 0; c <= lastColumn; ++c)
        {
            const CString heading = textOf(header, c);
            if (heading == "Item" && itemColumn < 0)
                itemColumn = c;
            // Headings must match exactly, including case, and the leftmost match wins when a
            // heading is repeated.
            for (int j = 0; j < outputColumns.GetSize(); ++j)
                if (columnOf[static_cast<std::size_t>(j)] < 0 && heading.Compare(outputColumns.At(j)->columnName) == 0)
                    columnOf[static_cast<std::size_t>(j)] = c;
        }
        if (itemColumn < 0)
        {
            error = "The furnace results sheet has no \"Item\" column.";
            return FALSE;
        }
        // The sheet row of each output row, by its item number.
        std::vector<int> rowOf(static_cast<std::size_t>(outputRows.GetSize()), -1);
        // Starting at the header row does no harm, since the row search takes numeric cells only
        // and the Item heading is text.
        for (int r = header; r <= lastRow; ++r)
        {
            const CWorkbookCell* item = sheet->GetCell(r, itemColumn);
            if (item == nullptr || !item->IsNumeric())
                continue;
            for (int o = 0; o < outputRows.GetSize(); ++o)
                if (outputRows.GetKeyDouble(o, 0) == item->m_dValue)
                {
                    if (rowOf[static_cast<std::size_t>(o)] < 0)
                        rowOf[static_cast<std::size_t>(o)] = r;
                    break;
                }
        }
        // Everything is checked before the first cell is written.
        for (int o = 0; o < outputRows.GetSize(); ++o)
            if (rowOf[static_cast<std::size_t>(o)] < 0)
            {
                CString key;
                outputRows.GetKeyText(key, o, 0);
                error = "The furnace results sheet has no row for item " + key + ".";
                return FALSE;
            }
        for (int j = 0; j < outputColumns.GetSize(); ++j)
            if (columnOf[static_cast<std::size_t>(j)] < 0)
            {
                error = "The furnace results sheet has no column " + outputColumns.At(j)->columnName + ".";
                return FALSE;
            }
        // The name is taken along because the index belongs to the reader, and the editor looks
        // the sheet up for itself. The sheet pointer must not be used after the reader is closed.
        const CString sheetName = reader.GetSheetName(sheetIndex);
        reader.Close();

        CXlsxEditor editor;
        if (!editor.Open(workbookPath))
        {
            error = editor.GetErrorMessage();
            ShowWarning(error);
            return FALSE;
        }
        const int target = editor.FindSheet(sheetName);
        for (int o = 0; o < outputRows.GetSize(); ++o)
            for (int j = 0; j < outputColumns.GetSize(); ++j)
            {
                const int c = columnOf[static_cast<std::size_t>(j)];
                // The Item column identifies the rows, so it is left as it stands even when the
                // output columns include it.
                if (c == itemColumn)
                    continue;
                // A refused cell returns before Save is reached, so a partly filled sheet is not
                // saved.
                if (!editor.SetNumber(target, rowOf[static_cast<std::size_t>(o)], c, outputRows.GetDataDouble(o, j)))
                {
                    error = editor.GetErrorMessage();
                    ShowWarning(error);
                    return FALSE;
                }
            }
        if (!editor.Save())
        {
            error = editor.GetErrorMessage();
            ShowWarning(error);
            return FALSE;
        }
        return TRUE;
    }
    catch (CException* e)
    {
        // The text is fetched before Delete, which ends the life of the exception object.
        error = e->GetErrorText();
        e->Delete();
        ShowWarning(error);
        return FALSE;
    }
    catch (const std::exception&)
    {
        // A more exact message set earlier is kept; the general one only fills an empty text.
        if (error.IsEmpty())
            error = "The furnace results could not be written into " + workbookPath + ".";
        ShowWarning(error);
        return FALSE;
    }
}
