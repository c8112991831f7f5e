/*
 * Holds the open workbooks as a list of xlsx editors and hands them out by position. Opening,
 * adding, saving and closing work on the same m_books vector, so an index stays good until a
 * workbook before it is closed. An operation that refuses writes its reason to the caller's error
 * text and leaves the list as it was. The setters for window settings store the value and log that
 * it has no effect.
 */
#include "platform/workbook/WorkbookApplication.h"

#include "platform/workbook/XlsxEditor.h"

#include <filesystem>

namespace
{
// Compares by file identity when both files exist, so a link and its target count as one workbook.
// Otherwise the normalised spelling decides: a/./b.xlsx equals a/b.xlsx, but a relative and an
// absolute path to one place differ.
bool SamePath(const CString& a, const CString& b)
{
    std::error_code ec;
    std::filesystem::path pa(a.str()), pb(b.str());
    if (std::filesystem::exists(pa, ec) && std::filesystem::exists(pb, ec))
        return std::filesystem::equivalent(pa, pb, ec);
    return pa.lexically_normal() == pb.lexically_normal();
}

void NoEffect(const char* what)
{
    CString text;
    text.Format("%s: no spreadsheet program is driven on this platform; the setting has no effect.", what);
    AutomationLog(text);
}
} // namespace

CWorkbookApplication::CWorkbookApplication()
{
    RegisterActiveObject(this);
}

CWorkbookApplication::~CWorkbookApplication()
{
    RevokeActiveObject(this);
    CloseAll();
}

int CWorkbookApplication::OpenWorkbook(const CString& path, BOOL readOnly, CString& error)
{
    // A file already open keeps the mode it was first opened in; readOnly is not looked at on this
    // path.
    int open = FindWorkbook(path);
    if (open >= 0)
        return open;
    auto editor = std::make_unique<CXlsxEditor>();
    if (!editor->Open(path))
    {
        error = editor->GetErrorMessage();
        return -1;
    }
    m_books.push_back({std::move(editor), readOnly, FALSE});
    return GetWorkbookCount() - 1;
}

int CWorkbookApplication::AddWorkbook(const CString& firstSheet, CString& error)
{
    auto editor = std::make_unique<CXlsxEditor>();
    if (!editor->CreateNew(firstSheet.IsEmpty() ? CString("Sheet1") : firstSheet))
    {
        error = editor->GetErrorMessage();
        return -1;
    }
    m_books.push_back({std::move(editor), FALSE, TRUE});
    return GetWorkbookCount() - 1;
}

CXlsxEditor* CWorkbookApplication::GetWorkbook(int index) const
{
    return index >= 0 && index < GetWorkbookCount() ? m_books[static_cast<size_t>(index)].editor.get() : nullptr;
}

int CWorkbookApplication::FindWorkbook(const CString& path) const
{
    for (int i = 0; i < GetWorkbookCount(); ++i)
    {
        const Book& book = m_books[static_cast<size_t>(i)];
        // A new workbook has no path of its own yet, so it is passed over.
        if (!book.unsaved && SamePath(book.editor->GetPath(), path))
            return i;
    }
    return -1;
}

BOOL CWorkbookApplication::IsReadOnly(int index) const
{
    return GetWorkbook(index) && m_books[static_cast<size_t>(index)].readOnly;
}

BOOL CWorkbookApplication::SaveWorkbook(int index, CString& error)
{
    CXlsxEditor* editor = GetWorkbook(index);
    if (!editor)
    {
        error = "No such workbook.";
        return FALSE;
    }
    const Book& book = m_books[static_cast<size_t>(index)];
    if (book.unsaved)
    {
        error = "The new workbook has no file yet; save it under a name.";
        return FALSE;
    }
    if (book.readOnly)
    {
        error = "The workbook " + editor->GetPath() + " was opened read-only.";
        return FALSE;
    }
    if (!editor->Save())
    {
        error = editor->GetErrorMessage();
        return FALSE;
    }
    return TRUE;
}

BOOL CWorkbookApplication::SaveWorkbookAs(int index, const CString& path, CString& error)
{
    CXlsxEditor* editor = GetWorkbook(index);
    if (!editor)
    {
        error = "No such workbook.";
        return FALSE;
    }
    int other = FindWorkbook(path);
    // Finding the same index means saving over the workbook's own file, which is allowed.
    if (other >= 0 && other != index)
    {
        error = "The workbook " + path + " is open here as another workbook.";
        return FALSE;
    }
    if (!editor->SaveAs(path))
    {
        error = editor->GetErrorMessage();
        return FALSE;
    }
    // Both flags fall only after the save went through. From then on SaveWorkbook accepts the
    // workbook, even one that was opened read-only.
    Book& book = m_books[static_cast<size_t>(index)];
    book.unsaved = FALSE;
    book.readOnly = FALSE;
    return TRUE;
}

void CWorkbookApplication::Discard(size_t index)
{
    Book& book = m_books[index];
    if (book.editor->IsModified() || book.unsaved)
        AutomationLog("Workbook " + (book.unsaved ? CString("(new, never saved)") : book.editor->GetPath()) +
                      " closed without saving its changes.");
    book.editor->Close();
    // Erasing moves each later workbook one index down, so indexes that callers hold for those no
    // longer match.
    m_books.erase(m_books.begin() + static_cast<std::ptrdiff_t>(index));
}

BOOL CWorkbookApplication::CloseWorkbook(int index, BOOL bSave, CString& error)
{
    if (!GetWorkbook(index))
    {
        error = "No such workbook.";
        return FALSE;
    }
    // An unmodified workbook skips the save, so a read-only one closes without an error. A new
    // workbook counts as modified from its creation, so asking to save it here fails until it has
    // been saved under a path.
    if (bSave && GetWorkbook(index)->IsModified() && !SaveWorkbook(index, error))
        return FALSE;
    Discard(static_cast<size_t>(index));
    return TRUE;
}

void CWorkbookApplication::CloseAll()
{
    while (!m_books.empty())
        Discard(m_books.size() - 1);
}

void CWorkbookApplication::SetVisible(BOOL visible)
{
    m_visible = visible;
    NoEffect("Showing the spreadsheet application");
}

void CWorkbookApplication::SetDisplayAlerts(BOOL display)
{
    m_displayAlerts = display;
    NoEffect("Spreadsheet alerts");
}

void CWorkbookApplication::SetScreenUpdating(BOOL updating)
{
    m_screenUpdating = updating;
    NoEffect("Screen updating");
}

void CWorkbookApplication::SetCalculation(int mode)
{
    m_calculation = mode;
    NoEffect("Calculation mode");
}

BOOL CWorkbookApplication::Calculate()
{
    AutomationLog("Recalculation: no spreadsheet program is driven on this platform; edited workbooks are "
                  "recalculated by the program that opens them.");
    return TRUE;
}

BOOL CWorkbookApplication::Run(const CString& macro)
{
    AutomationLog("The macro " + macro + " cannot run: no spreadsheet program is driven on this platform.");
    return FALSE;
}
