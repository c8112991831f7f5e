// The parts of the analysis dialogs that move candidates between the lists
// "Available" and "Selected": the lists with their cells and the names
// highlighted in them, the four move buttons, the tolerance of the objective
// (a percentage or an absolute amount), OK and Cancel, and the window's hook
// that asks with the modal dialog.
#pragma once

#include "analysis/basket/BasketCandidates.h"
#include "platform/afx/String.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class CQuorModelFile;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;
class QVBoxLayout;

// A list of candidates by name, description and group, the bound columns
// after them; a list with bound columns is edited by a double click or the
// edit key, one without is not. `grid`: the cells are ruled.
void SetUpCandidateList(QTableWidget* list, const char* id, const QStringList& boundHeadings, bool grid);
QTableWidgetItem* CandidateCell(const CString& text, bool editable);
// Appends the candidate's row (its name, description and "*" when its first
// three characters are a group tag); the row's index.
int AddCandidateRow(QTableWidget* list, const CString& name, const std::vector<BasketCandidate>& candidates,
                    const std::vector<CString>& groupTags);
// The names of the rows with a selected cell, in row order.
std::vector<CString> HighlightedNames(const QTableWidget* list);

// The buttons >>, >, < and << between the lists, in a column; `move` is
// called with the direction (toward "Selected") and whether all move.
QVBoxLayout* CandidateMoveButtons(QWidget* parent, const std::function<void(bool toSelected, bool all)>& move);

// The tolerance: one of the two fields is used, as its radio button says.
struct ToleranceFields
{
    QRadioButton* percentageRadio;
    QRadioButton* absoluteRadio;
    QLineEdit* percentage;
    QLineEdit* absolute;
};
ToleranceFields MakeToleranceFields(QWidget* parent, const QString& percentageText, const QString& absoluteText,
                                    const CString& percentage, const CString& absolute, bool usePercentage);

// OK (the default button) and Cancel, connected to accept and reject.
std::pair<QPushButton*, QPushButton*> MakeOkCancel(QDialog* dialog);

// Closes the dialog as accepted once `store` has taken its fields;
// otherwise the warning gives the reason and the dialog stays open.
void AcceptStored(QDialog& dialog, const std::function<BOOL(CString& error)>& store);

// The list under its title.
QVBoxLayout* TitledList(QWidget* parent, const char* title, QWidget* list);

// The hook that asks with the modal dialog: after OK the dialog's `chosen`
// member is the choice; Cancel answers false.
template <class Dialog, class Choice>
std::function<bool(CQuorModelFile& model, Choice& choice)> ModalChoiceHook(QWidget* parent, Choice Dialog::*chosen)
{
    QPointer<QWidget> owner(parent);
    return [owner, chosen](CQuorModelFile& model, Choice& choice)
    {
        Dialog dialog(model, owner);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        choice = dialog.*chosen;
        return true;
    };
}
