// The Edit Bounds tool's list, without its window: the rows the planner edits,
// their undo copy, the default list, the add list and the solved columns, and
// every command of the tool (Find, Add, Delete, Default Values, Default List,
// Sort, Clear Marks, Undo, typed bounds, marking, scrolling, OK and the save
// question). Two windows show it: the modal dialog and the document window;
// where they behave differently the list follows its variant. The window
// draws the grid from GridLine and calls the commands; the files are those of
// EditBoundsFiles.h.
#pragma once

#include "matrixtools/EditBoundsFiles.h"

#include <functional>
#include <optional>
#include <vector>

enum class EditBoundsVariant
{
    Dialog, // the modal dialog: 28 lines, Undo, marking by mouse, Delete of the marked rows
    Window, // the document window: lines from the screen width, Delete from the find box
};

// The find box's text after the name entry rule.
struct CEditBoundsNameEntry
{
    enum Kind
    {
        Empty,    // nothing typed: nothing to do
        TooShort, // fewer than 7 characters without "*" or "?": reported at once
        Pattern,  // "*" and "?" match; 7 characters get "?" appended
        Exact,    // 8 or more characters: that name only
    };
    Kind kind = Empty;
    CString text; // as searched (with the appended "?")

    bool Matches(const CString& name) const;
};

// One line of the grid: what its six cells show and how they are coloured.
struct CEditBoundsGridLine
{
    bool shown = false; // false: the line is past the last row (empty, read-only)
    bool changed = false;
    CString name;
    CString text; // empty when the row's text is "BLANK"
    std::optional<double> activity, lower, upper;
    bool marked = false;
};

// What a window does after OK, Cancel or a close request.
enum class EditBoundsClose
{
    Close,    // end the dialog or close the window
    KeepOpen, // stay (Cancel to the question, or a refused write)
};

// The scroll bar commands of the grid's scroll bar.
enum class EditBoundsScroll
{
    LineUp,
    LineDown,
    PageUp,
    PageDown,
    Top,
    Bottom,
    Thumb, // thumb position and thumb tracking
    End,   // end of scroll: the top row stays
};

class CEditBoundsList
{
public:
    // The readers the list loads with; the defaults are the model's
    // Solution.Fil (columns ending in one of the application's periods) and
    // table EDITBNDS.
    struct Sources
    {
        std::function<BOOL(const CString& modelDirectory, std::vector<CSolCol>& solved)> readSolved;
        std::function<BOOL(std::vector<CEdtBndScrtch>& defaults, const std::vector<CSolCol>& solved)> readDefaults;
    };

    static constexpr int kDialogLines = 28;
    static constexpr int kNotAnchored = -999;

    // visibleLines: 28 for the dialog; the screen's width in pixels / 34 for
    // the document window (WindowLinesForScreen).
    CEditBoundsList(EditBoundsVariant variant, const CString& modelDirectory, int visibleLines = kDialogLines,
                    Sources sources = {});

    static int WindowLinesForScreen(int screenWidthPixels) { return screenWidthPixels / 34; }
    // The find box holds at most this many characters.
    int FindBoxLimit() const { return m_variant == EditBoundsVariant::Dialog ? 9 : 8; }
    static CEditBoundsNameEntry ApplyNameEntryRule(const CString& typed);

    // Opening: the changed flag cleared, the lists loaded (the saved list of
    // TARGET_USER.OLD, or without it the default list's solved columns),
    // the undo copy taken and every mark cleared.
    void Load();

    // The commands. The find box's text is passed in and changed as the
    // window's find box is (emptied after a success). Each answers whether the
    // rows, their marks or the top row changed, so that the grid is filled.
    bool Find(CString& findBox);
    bool Add(CString& findBox);
    // The dialog deletes the marked rows; the window the rows named by the
    // find box, or with an empty find box the row of the grid's current line.
    bool Delete(CString& findBox, int currentLine = -1);
    bool DefaultValues();
    bool DefaultList();
    void Sort();
    void ClearMarks();
    void Undo();

    // Typed bounds read back from a line of the grid (nullopt: the cell is
    // empty). Answers whether the row changed; it is then shown as modified.
    bool ReadBackLine(int line, const std::optional<double>& lower, const std::optional<double>& upper);

    // Marking with the mouse (the dialog): a click on a grid line, and the
    // mouse moved with the button down. Answer whether something was marked.
    bool Click(int line, bool shift, bool ctrl);
    bool DragTo(int line);

    // The grid's scroll bar; thumb is the thumb's position.
    void Scroll(EditBoundsScroll code, int thumb = 0);
    // Scrolls one line when a cell editor asks to move below the last line
    // (+1) or above the first (-1).
    void ScrollOneLine(int direction);

    // OK, Cancel and the close requests of the window's frame (askAlways: the
    // window's own destroy, which asks even when nothing changed).
    EditBoundsClose Ok();
    EditBoundsClose Cancel();
    EditBoundsClose QuerySave(bool askAlways = false);

    // The grid: line i shows row TopRow() + i.
    CEditBoundsGridLine GridLine(int line) const;
    int VisibleLines() const { return m_visibleLines; }
    int TopRow() const { return m_topRow; }
    void SetTopRow(int row);
    int LastTopRow() const;
    // The grid's scroll range: the number of rows when they fill the grid, else 0 (none).
    int ScrollRange() const;

    bool IsChanged() const { return m_changed; }
    const std::vector<CEdtBndTblRow>& Rows() const { return m_rows; }
    std::vector<CEdtBndTblRow>& Rows() { return m_rows; }
    const std::vector<CSolCol>& SolvedColumns() const { return m_solved; }
    const std::vector<CEdtBndScrtch>& DefaultEntries() const { return m_defaults; }
    bool DefaultTableRead() const { return m_defaultTableRead; }
    int Anchor() const { return m_anchor; }
    int SelectionEnd() const { return m_end; }

private:
    bool IsDialog() const { return m_variant == EditBoundsVariant::Dialog; }
    void SaveUndo();
    bool HasRow(const CString& name) const;
    void ReportNotFound(const CString& text) const;
    void MarkRange();
    // The save question: IDYES, IDNO or IDCANCEL.
    int AskSave() const;
    bool Write();

    EditBoundsVariant m_variant;
    CString m_directory;
    int m_visibleLines;
    Sources m_sources;

    std::vector<CEdtBndTblRow> m_rows;
    std::vector<CEdtBndTblRow> m_undo;
    std::vector<CEdtBndScrtch> m_defaults;
    std::vector<CEdtBndScrtch> m_add;
    std::vector<CSolCol> m_solved;
    bool m_defaultTableRead = false;
    bool m_changed = false;
    int m_topRow = 0;
    int m_anchor = kNotAnchored;
    int m_end = kNotAnchored;
};

// The text of a list of names for a question: each name followed by " ",
// every ninth by " \n" (nine names to a line).
CString JoinEditBoundsNames(const std::vector<CString>& names);
