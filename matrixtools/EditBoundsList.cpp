/*
 * Keeps the rows the planner edits and carries out the commands on them for both the dialog and
 * the document window. Load reads the solved columns first, then the default list, then the saved
 * rows, and the later commands work on those vectors. Find, Add and Delete pass the typed text
 * through one name entry rule, and commands that create or refresh rows collect names in m_add and
 * hand them to AddRowsFromSolution. Grid lines are relative to m_topRow, so a line becomes a row
 * index by adding it. Ok and QuerySave decide through Write whether the window may close.
 */
#include "matrixtools/EditBoundsList.h"

#include "tables/Wildcard.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <algorithm>

namespace
{
const char* const kNotFoundCaption = "String Not Found";

// The comparison is exact; callers use it to keep a name from entering m_add twice.
bool Listed(const std::vector<CEdtBndScrtch>& list, const CString& name)
{
    return std::any_of(list.begin(), list.end(), [&](const CEdtBndScrtch& e) { return e.name == name; });
}
} // namespace

// Empty and TooShort match no name, so an unusable entry cannot select rows by accident.
bool CEditBoundsNameEntry::Matches(const CString& name) const
{
    switch (kind)
    {
    case Pattern: return MatchWildcard(name, text) != 0;
    case Exact: return name == text;
    default: return false;
    }
}

CString JoinEditBoundsNames(const std::vector<CString>& names)
{
    CString text;
    // The ninth name (i = 8) gives (8 + 1) % 9 == 0 and ends its line; the tenth starts the next.
    for (size_t i = 0; i < names.size(); ++i)
        text += names[i] + ((i + 1) % 9 == 0 ? " \n" : " ");
    return text;
}

// At least one line is kept, so a screen width below 34 pixels, which divides to 0, still gives a
// usable grid. Each reader left empty is replaced on its own, so a caller may supply just one.
CEditBoundsList::CEditBoundsList(EditBoundsVariant variant, const CString& modelDirectory, int visibleLines,
                                 Sources sources)
    : m_variant(variant), m_directory(modelDirectory), m_visibleLines(std::max(1, visibleLines)),
      m_sources(std::move(sources))
{
    if (!m_sources.readSolved)
        m_sources.readSolved = [](const CString& dir, std::vector<CSolCol>& solved)
        { return ReadSolutionColumns(dir, solved); };
    if (!m_sources.readDefaults)
        m_sources.readDefaults = [](std::vector<CEdtBndScrtch>& defaults, const std::vector<CSolCol>& solved)
        { return ReadEditBoundsTable(defaults, solved); };
}

// The wildcard test comes before the length tests, so "A*" is a pattern although it has two
// characters. "ABCDEFG" has seven and is searched as "ABCDEFG?"; "ABCDEFGH" is taken as it stands.
CEditBoundsNameEntry CEditBoundsList::ApplyNameEntryRule(const CString& typed)
{
    CEditBoundsNameEntry entry;
    entry.text = typed;
    if (typed.IsEmpty())
        entry.kind = CEditBoundsNameEntry::Empty;
    else if (HasWildcard(typed))
        entry.kind = CEditBoundsNameEntry::Pattern;
    else if (typed.GetLength() == 7)
    {
        entry.kind = CEditBoundsNameEntry::Pattern;
        entry.text += "?";
    }
    else if (typed.GetLength() < 7)
        entry.kind = CEditBoundsNameEntry::TooShort;
    else
        entry.kind = CEditBoundsNameEntry::Exact;
    return entry;
}

void CEditBoundsList::Load()
{
    m_changed = false;
    m_solved.clear();
    m_defaults.clear();
    m_rows.clear();
    m_undo.clear();
    m_sources.readSolved(m_directory, m_solved);
    // The solved columns must be loaded by now, because patterns in the default table are expanded
    // against them.
    m_defaultTableRead = m_sources.readDefaults(m_defaults, m_solved) != FALSE;
    m_add.clear();
    const int read = ReadTargetUserOld(m_directory, m_solved, m_rows);
    // Only a saved list that cannot be opened leads to the defaults; one that was opened is kept
    // even if it gave no rows.
    if (read == -999 && m_defaultTableRead)
    {
        // No saved list: the rows are the default list's solved columns.
        for (const CEdtBndScrtch& entry : m_defaults)
            if (!Listed(m_add, entry.name))
                m_add.push_back(entry);
        m_rows.clear();
        m_undo.clear();
        AddRowsFromSolution(m_directory, m_add, m_solved, m_rows);
    }
    SaveUndo();
    ClearMarks();
    m_topRow = 0;
}

// There is one level of undo: each call overwrites the copy before. Commands therefore call this
// before they alter m_rows.
void CEditBoundsList::SaveUndo()
{
    if (IsDialog())
        m_undo = m_rows;
}

bool CEditBoundsList::HasRow(const CString& name) const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [&](const CEdtBndTblRow& r) { return r.name == name; });
}

void CEditBoundsList::ReportNotFound(const CString& text) const
{
    ShowNotice(text, kNotFoundCaption);
}

// The anchor is forgotten too, so the next shift-click starts a new range instead of extending one
// from rows that may have moved or gone.
void CEditBoundsList::ClearMarks()
{
    for (CEdtBndTblRow& row : m_rows)
        row.marked = 0;
    m_anchor = m_end = kNotAnchored;
}

// Answers true even when nothing matches, because the old marks are gone and the grid must be
// redrawn. The find box is emptied only after a match, so text that was not found stays there to
// be corrected.
bool CEditBoundsList::Find(CString& findBox)
{
    if (IsDialog() && findBox.IsEmpty())
        return false;
    ClearMarks();
    const CEditBoundsNameEntry entry = ApplyNameEntryRule(findBox);
    if (entry.kind == CEditBoundsNameEntry::Empty || entry.kind == CEditBoundsNameEntry::TooShort)
    {
        ReportNotFound(findBox);
        return true;
    }
    int first = -1;
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i)
        if (entry.Matches(m_rows[i].name))
        {
            m_rows[i].marked = 1;
            if (first < 0)
                first = i;
        }
    if (first < 0)
    {
        ReportNotFound(entry.text);
        return true;
    }
    // The dialog shows the row above the first match on top; the window
    // leaves the top row where it was.
    if (IsDialog())
        m_topRow = std::max(first - 1, 0);
    findBox.Empty();
    return true;
}

// A pattern is matched against the solved columns, leaving out names that already have a row. An
// exact name is checked only against the rows.
bool CEditBoundsList::Add(CString& findBox)
{
    if (IsDialog() && findBox.IsEmpty())
        return false;
    m_add.clear();
    ClearMarks();
    const CEditBoundsNameEntry entry = ApplyNameEntryRule(findBox);
    if (entry.kind == CEditBoundsNameEntry::Empty || entry.kind == CEditBoundsNameEntry::TooShort)
    {
        ReportNotFound(findBox);
        return true;
    }
    if (entry.kind == CEditBoundsNameEntry::Pattern)
    {
        for (const CSolCol& column : m_solved)
            if (entry.Matches(column.name) && !HasRow(column.name) && !Listed(m_add, column.name))
                m_add.push_back({column.name, CString()});
    }
    else if (!HasRow(entry.text))
        m_add.push_back({entry.text, CString()}); // whether it is solved is for AddRowsFromSolution to say
    if (m_add.empty())
    {
        ReportNotFound(entry.text);
        return true;
    }
    m_changed = true;
    // Must come before the rows are added, while the size is still the index of the first new row.
    // It is set directly because SetTopRow would clamp it: with 40 rows and 28 lines, to 12
    // instead of 40.
    m_topRow = static_cast<int>(m_rows.size()); // the first new row in the grid's first line
    SaveUndo();
    AddRowsFromSolution(m_directory, m_add, m_solved, m_rows);
    findBox.Empty();
    return true;
}

// Both variants collect the names first and ask before removing anything. The dialog goes by the
// marks and saves an undo copy; the window goes by name.
bool CEditBoundsList::Delete(CString& findBox, int currentLine)
{
    const CString caption = "Delete the Following Variables?";
    if (IsDialog())
    {
        std::vector<CString> names;
        for (const CEdtBndTblRow& row : m_rows)
            if (row.marked)
                names.push_back(row.name);
        if (names.empty() || AskYesNo(JoinEditBoundsNames(names), caption) != IDYES)
            return false;
        SaveUndo();
        std::erase_if(m_rows, [](const CEdtBndTblRow& r) { return r.marked != 0; });
        m_changed = true;
        m_topRow = 0;
        return true;
    }

    // The window: the rows named by the find box, not the marks.
    ClearMarks();
    std::vector<CString> names;
    CString searched = findBox;
    if (findBox.IsEmpty())
    {
        // A negative currentLine means no current line and must not be added to m_topRow, where it
        // could point at a row above the grid.
        const int row = currentLine >= 0 ? m_topRow + currentLine : -1;
        if (row >= 0 && row < static_cast<int>(m_rows.size()) && !m_rows[row].name.IsEmpty())
            names.push_back(m_rows[row].name);
    }
    else
    {
        // The box is not empty here, so TooShort is the one kind that has to be turned away.
        const CEditBoundsNameEntry entry = ApplyNameEntryRule(findBox);
        if (entry.kind == CEditBoundsNameEntry::TooShort)
        {
            ReportNotFound(findBox);
            return true;
        }
        searched = entry.text;
        for (const CEdtBndTblRow& row : m_rows)
            if (entry.Matches(row.name))
                names.push_back(row.name);
    }
    if (names.empty())
    {
        ReportNotFound(searched);
        return true;
    }
    if (AskYesNo(JoinEditBoundsNames(names), caption) != IDYES)
    {
        findBox.Empty();
        return false;
    }
    // Rows are compared by name, so rows sharing a confirmed name go together.
    std::erase_if(m_rows,
                  [&](const CEdtBndTblRow& r) { return std::find(names.begin(), names.end(), r.name) != names.end(); });
    m_changed = true;
    m_topRow = 0;
    findBox.Empty();
    return true;
}

bool CEditBoundsList::DefaultValues()
{
    m_add.clear();
    if (IsDialog())
    {
        // The marked rows get the solution's values again; the marks stay.
        SaveUndo();
        // Names and texts are copied out first, so AddRowsFromSolution does not read from the rows
        // it is changing.
        for (const CEdtBndTblRow& row : m_rows)
            if (row.marked)
                m_add.push_back({row.name, row.text});
        if (m_add.empty())
            return false;
        m_changed = true;
        AddRowsFromSolution(m_directory, m_add, m_solved, m_rows);
        return true;
    }
    // The window rebuilds every row; names no longer solved are dropped.
    m_changed = true;
    for (const CEdtBndTblRow& row : m_rows)
        m_add.push_back({row.name, row.text});
    // Safe to empty only now that m_add holds the names and their texts.
    m_rows.clear();
    AddRowsFromSolution(m_directory, m_add, m_solved, m_rows);
    ClearMarks();
    return true;
}

bool CEditBoundsList::DefaultList()
{
    m_add.clear();
    m_changed = true;
    for (const CEdtBndScrtch& entry : m_defaults)
        if (!Listed(m_add, entry.name))
            m_add.push_back(entry);
    // Taken before the rows are cleared, so Undo in the dialog brings back the list that the
    // defaults replace.
    SaveUndo();
    m_rows.clear();
    AddRowsFromSolution(m_directory, m_add, m_solved, m_rows);
    ClearMarks();
    if (IsDialog())
        m_topRow = 0;
    return true;
}

void CEditBoundsList::Sort()
{
    ClearMarks();
    // Rows with equal names keep their order relative to each other.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const CEdtBndTblRow& a, const CEdtBndTblRow& b) { return a.name.str() < b.name.str(); });
    m_topRow = 0;
}

// The copy is kept, so a second Undo gives the same rows again. It may hold marks from the moment
// it was taken, as when Delete saves the marked rows, and these are cleared.
void CEditBoundsList::Undo()
{
    m_rows = m_undo;
    for (CEdtBndTblRow& row : m_rows)
        row.marked = 0;
}

// An empty cell means no bound. Answers false for a line outside the grid or past the last row,
// and for values equal to those the row already has.
bool CEditBoundsList::ReadBackLine(int line, const std::optional<double>& lower, const std::optional<double>& upper)
{
    const int index = m_topRow + line;
    if (line < 0 || line >= m_visibleLines || index < 0 || index >= static_cast<int>(m_rows.size()))
        return false;
    CEdtBndTblRow& row = m_rows[index];
    bool changed = false;
    if (!lower)
    {
        // The limit lies just inside 1e30, so a row already without a lower bound is not reported
        // as changed: -1e30 fails the test, while 5 passes and becomes -1e30.
        if (row.lower > -9.99e29)
        {
            row.lower = -1e30;
            changed = true;
        }
    }
    else if (*lower != row.lower)
    {
        row.lower = *lower;
        changed = true;
    }
    if (!upper)
    {
        if (row.upper < 9.99e29)
        {
            row.upper = 1e30;
            changed = true;
        }
    }
    else if (*upper != row.upper)
    {
        row.upper = *upper;
        changed = true;
    }
    if (changed)
    {
        row.changed = 1;
        m_changed = true;
    }
    return changed;
}

// Both ends must be valid row indexes, which Click and DragTo check first. The range may run
// upwards: anchor 7 and end 4 mark rows 4 to 7.
void CEditBoundsList::MarkRange()
{
    for (CEdtBndTblRow& row : m_rows)
        row.marked = 0;
    for (int i = std::min(m_anchor, m_end); i <= std::max(m_anchor, m_end); ++i)
        m_rows[i].marked = 1;
}

// Shift is tested before ctrl and wins when both are held. Ctrl adds one row and leaves the other
// marks and the anchor alone; a plain click moves the anchor and leaves at most one row marked.
bool CEditBoundsList::Click(int line, bool shift, bool ctrl)
{
    const int row = m_topRow + line;
    const bool inside = row >= 0 && row < static_cast<int>(m_rows.size());
    if (shift)
    {
        // Without an anchor the clicked row becomes both ends, so the first shift-click marks that
        // row alone.
        if (m_anchor == kNotAnchored)
            m_anchor = m_end = row;
        else
            m_end = row;
        if (m_anchor >= 0 && m_anchor < static_cast<int>(m_rows.size()) && inside)
        {
            MarkRange();
            return true;
        }
        return false;
    }
    if (ctrl)
    {
        if (!inside)
            return false;
        m_rows[row].marked = 1;
        return true;
    }
    m_anchor = row;
    for (CEdtBndTblRow& r : m_rows)
        r.marked = 0;
    if (!inside)
        return false;
    m_rows[row].marked = 1;
    return true;
}

bool CEditBoundsList::DragTo(int line)
{
    const int row = m_topRow + line;
    // Mouse moves within the row last reached end here, so the grid is not refilled for each of
    // them.
    if (row == m_anchor || row == m_end)
        return false;
    m_end = row;
    const int count = static_cast<int>(m_rows.size());
    if (m_anchor < 0 || m_anchor >= count || row < 0 || row >= count)
        return false;
    MarkRange();
    return true;
}

// The highest top row that still fills the grid: 40 rows on 28 lines give 12, and 10 rows give 0.
int CEditBoundsList::LastTopRow() const
{
    return std::max(static_cast<int>(m_rows.size()) - m_visibleLines, 0);
}

int CEditBoundsList::ScrollRange() const
{
    return static_cast<int>(m_rows.size()) >= m_visibleLines ? static_cast<int>(m_rows.size()) : 0;
}

void CEditBoundsList::SetTopRow(int row)
{
    // LastTopRow is at least 0, so the limits are in the order std::clamp requires.
    m_topRow = std::clamp(row, 0, LastTopRow());
}

// The steps may overshoot, since SetTopRow brings the result back into range: PageUp from row 5
// with 28 lines gives -23 and ends at 0.
void CEditBoundsList::Scroll(EditBoundsScroll code, int thumb)
{
    int top = m_topRow;
    switch (code)
    {
    case EditBoundsScroll::LineUp: --top; break;
    case EditBoundsScroll::LineDown: ++top; break;
    case EditBoundsScroll::PageUp: top -= m_visibleLines; break;
    case EditBoundsScroll::PageDown: top += m_visibleLines; break;
    case EditBoundsScroll::Top: top = 0; break;
    case EditBoundsScroll::Bottom: top = LastTopRow(); break;
    case EditBoundsScroll::Thumb: top = thumb; break;
    case EditBoundsScroll::End: break;
    }
    SetTopRow(top);
}

void CEditBoundsList::ScrollOneLine(int direction)
{
    if (direction > 0)
        Scroll(EditBoundsScroll::LineDown);
    else if (direction < 0)
        Scroll(EditBoundsScroll::LineUp);
}

// A line without a row returns the default, with shown false. Values that stand for "none" leave
// their optional empty, so the cell is blank instead of showing 1e30.
CEditBoundsGridLine CEditBoundsList::GridLine(int line) const
{
    CEditBoundsGridLine shown;
    const int index = m_topRow + line;
    if (line < 0 || line >= m_visibleLines || index < 0 || index >= static_cast<int>(m_rows.size()))
        return shown;
    const CEdtBndTblRow& row = m_rows[index];
    shown.shown = true;
    shown.changed = row.changed != 0;
    shown.name = row.name;
    CString text = row.text;
    // Trimmed for the comparison only: "BLANK  " shows as empty, while other texts keep their
    // trailing spaces.
    text.TrimRight(' ');
    shown.text = text == "BLANK" ? CString() : row.text;
    if (row.activity > -1e30 && row.activity < 1e30)
        shown.activity = row.activity;
    if (row.lower > -1e30)
        shown.lower = row.lower;
    if (row.upper < 1e30)
        shown.upper = row.upper;
    shown.marked = row.marked != 0;
    return shown;
}

int CEditBoundsList::AskSave() const
{
    // With message boxes switched off nobody can answer, so the answer is No: closing goes on and
    // nothing is written.
    if (!AreMessageBoxesEnabled())
        return IDNO;
    MessageBoxRequest request;
    request.text = "Do You Want to Save Changes?";
    request.style = MB_YESNOCANCEL | MB_ICONQUESTION;
    request.owner = MessageOwner::ActiveWindow;
    return GetMessagePresenter().ShowMessageBox(request);
}

bool CEditBoundsList::Write()
{
    return WriteEditBoundsFiles(m_directory, m_rows) != FALSE;
}

EditBoundsClose CEditBoundsList::Ok()
{
    // Old marks go first, so that after a refused write the marked rows are just the crossed ones.
    ClearMarks();
    // A refused write marks the crossed rows and keeps the window open: the
    // planner's edits are not thrown away by closing.
    return Write() ? EditBoundsClose::Close : EditBoundsClose::KeepOpen;
}

EditBoundsClose CEditBoundsList::Cancel()
{
    if (IsDialog())
        ClearMarks();
    return QuerySave(false);
}

// No closes without writing. Yes closes only if the write succeeds, so a refused write leaves the
// rows open for correction.
EditBoundsClose CEditBoundsList::QuerySave(bool askAlways)
{
    if (!m_changed && !askAlways)
        return EditBoundsClose::Close;
    const int answer = AskSave();
    if (answer == IDCANCEL)
        return EditBoundsClose::KeepOpen;
    if (answer == IDYES && !Write())
        return EditBoundsClose::KeepOpen;
    return EditBoundsClose::Close;
}
