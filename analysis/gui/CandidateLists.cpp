/*
 * Builds the widgets that analysis dialogs with an "Available" and a "Selected" list have in
 * common, and handles their cells, moves and closing. The functions keep no state: the widgets
 * belong to the parent passed in, and what a button does comes from the caller's callback. The
 * column order set up for a list is relied on by the functions that add rows and read names, so it
 * has to change in all of them together.
 */
#include "analysis/gui/CandidateLists.h"

#include "gui/framework/QtText.h"
#include "util/MessageBoxes.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <QLabel>

#include <algorithm>
#include <set>

// The name is in column 0, where HighlightedNames reads it, and the bounds begin at column 3.
void SetUpCandidateList(QTableWidget* list, const char* id, const QStringList& boundHeadings, bool grid)
{
    list->setObjectName(id);
    QStringList headings = {QStringLiteral("Feedstock"), QStringLiteral("Description"), QStringLiteral("Group")};
    headings << boundHeadings;
    list->setColumnCount(headings.size());
    list->setHorizontalHeaderLabels(headings);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->verticalHeader()->hide();
    list->setShowGrid(grid);
    // The triggers apply to the whole list; which of its cells can really be edited is decided by
    // the flags from CandidateCell.
    list->setEditTriggers(!boundHeadings.isEmpty()
                              ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                              : QAbstractItemView::NoEditTriggers);
}

QTableWidgetItem* CandidateCell(const CString& text, bool editable)
{
    auto* item = new QTableWidgetItem(ToQString(text));
    // A new table item is editable by default, so the flag has to be taken away.
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

int AddCandidateRow(QTableWidget* list, const CString& name, const std::vector<BasketCandidate>& candidates,
                    const std::vector<CString>& groupTags)
{
    // A name without a candidate still gets its row, with an empty description.
    const auto c =
        std::find_if(candidates.begin(), candidates.end(), [&](const BasketCandidate& b) { return b.tag == name; });
    // The count before the insertion is the index of the new last row. Bound cells are left to the
    // caller, who needs this index for them.
    const int row = list->rowCount();
    list->insertRow(row);
    list->setItem(row, 0, CandidateCell(name, false));
    list->setItem(row, 1, CandidateCell(c != candidates.end() ? c->text : CString(), false));
    // With the group tag "ABC", the feedstock "ABC12" gets the asterisk and "ABD12" does not.
    const bool group = std::find(groupTags.begin(), groupTags.end(), name.Left(3)) != groupTags.end();
    list->setItem(row, 2, CandidateCell(group ? "*" : "", false));
    return row;
}

std::vector<CString> HighlightedNames(const QTableWidget* list)
{
    // Selecting a row yields one item for each of its cells, in no promised order. The set reduces
    // them to one entry per row and sorts them: cells from rows 2, 0 and 2 give rows 0 and 2.
    std::set<int> rows;
    for (const QTableWidgetItem* item : list->selectedItems())
        rows.insert(item->row());
    std::vector<CString> names;
    for (const int r : rows)
        if (const QTableWidgetItem* item = list->item(r, 0))
            names.push_back(FromQString(item->text()));
    return names;
}

QVBoxLayout* CandidateMoveButtons(QWidget* parent, const std::function<void(bool toSelected, bool all)>& move)
{
    struct Button
    {
        const char* text;
        const char* id;
        bool toSelected;
        bool all;
    };
    // Returned without a parent, so the caller has to add it to a layout.
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (const Button& b : {Button{">>", "id1392", true, true}, Button{">", "id1389", true, false},
                            Button{"<", "id1390", false, false}, Button{"<<", "id1391", false, true}})
    {
        auto* button = new QPushButton(QString::fromUtf8(b.text), parent);
        button->setObjectName(b.id);
        // Both the callback and the button's data are copied, because the click comes long after
        // the loop and this function have ended.
        QObject::connect(button, &QPushButton::clicked, parent, [move, b] { move(b.toSelected, b.all); });
        moves->addWidget(button);
    }
    moves->addStretch();
    return moves;
}

// The two radio buttons exclude each other because they share a parent. Another radio button
// placed directly in that parent would join the same group.
ToleranceFields MakeToleranceFields(QWidget* parent, const QString& percentageText, const QString& absoluteText,
                                    const CString& percentage, const CString& absolute, bool usePercentage)
{
    ToleranceFields f;
    f.percentageRadio = new QRadioButton(percentageText, parent);
    f.percentageRadio->setObjectName(QStringLiteral("id1120"));
    f.absoluteRadio = new QRadioButton(absoluteText, parent);
    f.absoluteRadio->setObjectName(QStringLiteral("id1121"));
    f.percentage = new QLineEdit(ToQString(percentage), parent);
    f.percentage->setObjectName(QStringLiteral("id1316"));
    f.absolute = new QLineEdit(ToQString(absolute), parent);
    f.absolute->setObjectName(QStringLiteral("id1317"));
    f.percentageRadio->setChecked(usePercentage);
    f.absoluteRadio->setChecked(!usePercentage);
    // The copy of f holds just the widget pointers, so it stays usable after the function has
    // returned.
    auto enableFields = [f]
    {
        f.percentage->setEnabled(f.percentageRadio->isChecked());
        f.absolute->setEnabled(f.absoluteRadio->isChecked());
    };
    // One connection is enough: choosing either button toggles the percentage button.
    QObject::connect(f.percentageRadio, &QRadioButton::toggled, parent, enableFields);
    // The first choice was made before the connection, so the fields have to be set once by hand.
    enableFields();
    return f;
}

std::pair<QPushButton*, QPushButton*> MakeOkCancel(QDialog* dialog)
{
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("id130"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("id2"));
    // accept is virtual, so a dialog that overrides it gets the click in its own version, where it
    // can store its fields first.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {ok, cancel};
}

void AcceptStored(QDialog& dialog, const std::function<BOOL(CString& error)>& store)
{
    CString error;
    if (!store(error))
    {
        ShowWarning(error);
        return;
    }
    // The qualified call goes straight to the base class. A plain accept would run the dialog's
    // override again, which calls this function, and never end.
    dialog.QDialog::accept();
}

// The box has no parent yet, so the caller has to add it to a layout; the label belongs to the
// given parent.
QVBoxLayout* TitledList(QWidget* parent, const char* title, QWidget* list)
{
    auto* box = new QVBoxLayout;
    box->addWidget(new QLabel(QString::fromUtf8(title), parent));
    box->addWidget(list);
    return box;
}
