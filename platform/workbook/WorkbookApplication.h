// The workbook application: the automation object that stands where a
// spreadsheet program's application object would. It keeps the workbooks
// opened or added through it (each an xlsx editor) so that they are saved
// and closed through it, and closed when the last reference goes: a
// workbook still holding unsaved changes then is closed without saving, and
// the log names it. Application settings that only mean something to a
// spreadsheet program with a window (visibility, screen updating, alerts,
// calculation mode, add-ins) are kept and answered, change nothing, and say
// so in the automation log; macros cannot run and answer FALSE.
//
// Workbook indexes are zero-based.
#pragma once

#include "platform/workbook/DispatchDriver.h"

#include <memory>
#include <vector>

class CXlsxEditor;

class CWorkbookApplication : public CAutomationObject
{
public:
    CWorkbookApplication();
    ~CWorkbookApplication() override;

    const CLSID& GetClassId() const override { return CLSID_WorkbookApplication; }

    // Opens a workbook file (the same file twice gives its first index);
    // -1 with the reason in `error`.
    int OpenWorkbook(const CString& path, BOOL readOnly, CString& error);
    // A new workbook with one sheet, saved with SaveWorkbookAs; -1 on failure.
    int AddWorkbook(const CString& firstSheet, CString& error);
    int GetWorkbookCount() const { return static_cast<int>(m_books.size()); }
    // The editor of an open workbook; null for an index out of range.
    CXlsxEditor* GetWorkbook(int index) const;
    // Index of an open workbook by its path; -1 when not open.
    int FindWorkbook(const CString& path) const;
    BOOL IsReadOnly(int index) const;
    // Saves over its file (refused for one opened read-only or never saved).
    BOOL SaveWorkbook(int index, CString& error);
    BOOL SaveWorkbookAs(int index, const CString& path, CString& error);
    // Closes a workbook, saving it first when asked; FALSE (the workbook
    // stays open) when that save fails. Unsaved changes closed away are logged.
    BOOL CloseWorkbook(int index, BOOL bSave, CString& error);
    // Closes every workbook without saving.
    void CloseAll();

    // Kept settings without effect here.
    void SetVisible(BOOL visible);
    BOOL GetVisible() const { return m_visible; }
    void SetDisplayAlerts(BOOL display);
    BOOL GetDisplayAlerts() const { return m_displayAlerts; }
    void SetScreenUpdating(BOOL updating);
    BOOL GetScreenUpdating() const { return m_screenUpdating; }
    void SetCalculation(int mode);
    int GetCalculation() const { return m_calculation; }
    // Recalculation is left to the program that opens the saved workbook
    // (edited formulas ask for it on load); logged, TRUE.
    BOOL Calculate();
    int GetAddInCount() const { return 0; }
    // No macro can run; logged, FALSE.
    BOOL Run(const CString& macro);
    CString GetVersion() const { return "0"; }

private:
    struct Book
    {
        std::unique_ptr<CXlsxEditor> editor;
        BOOL readOnly = FALSE;
        BOOL unsaved = FALSE; // added, not yet saved under a path
    };
    void Discard(size_t index);

    std::vector<Book> m_books;
    BOOL m_visible = FALSE;
    BOOL m_displayAlerts = TRUE;
    BOOL m_screenUpdating = TRUE;
    int m_calculation = -4105; // automatic
};
