/*
 * Lets the model tree sets work a Qt combo box through the IModelSelector interface, and runs the
 * multi-select Open dialog for the File commands. The selector does not own the combo: its
 * QPointer turns null when Qt deletes the widget, and the methods then do nothing or return an
 * empty result. Changes made from code are kept silent with signal blockers.
 */
#include "app/gui/ModelSelector.h"

#include "gui/framework/QtText.h"
#include "platform/os/Path.h"

#include <QComboBox>
#include <QFileDialog>
#include <QSignalBlocker>

void CComboModelSelector::Clear()
{
    if (m_combo)
    {
        const QSignalBlocker block(m_combo);
        m_combo->clear();
    }
}

void CComboModelSelector::AddItem(const CString& text)
{
    // The blocker matters for the first item too, because Qt makes it current in an empty combo
    // and would signal the change.
    if (m_combo)
    {
        const QSignalBlocker block(m_combo);
        m_combo->addItem(ToQString(text));
    }
}

int CComboModelSelector::Count() const
{
    return m_combo ? m_combo->count() : 0;
}

CString CComboModelSelector::ItemText(int index) const
{
    return m_combo ? FromQString(m_combo->itemText(index)) : CString();
}

void CComboModelSelector::SetCurrent(int index)
{
    if (m_combo)
    {
        const QSignalBlocker block(m_combo);
        m_combo->setCurrentIndex(index);
    }
}

int CComboModelSelector::Current() const
{
    // -1 stands both for no selection and for a combo that is gone.
    return m_combo ? m_combo->currentIndex() : -1;
}

QStringList QtNameFilters(const CString& filter)
{
    QStringList filters;
    for (const FileFilterEntry& entry : ParseFileFilter(filter))
    {
        QString label = ToQString(entry.label);
        // The label's own pattern list, "(*.a;*.b)", is replaced by Qt's form.
        const int paren = label.indexOf(QLatin1Char('('));
        // A label that starts with the bracket is kept whole, since cutting it would leave no
        // text. "Reports (*.lst;*.txt)" is cut at 8 to "Reports" and becomes "Reports (*.lst
        // *.txt)".
        if (paren > 0)
            label = label.left(paren).trimmed();
        QStringList patterns;
        for (const CString& pattern : entry.patterns)
            patterns << ToQString(pattern);
        filters << QStringLiteral("%1 (%2)").arg(label, patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

std::vector<CString> ChooseFilesToOpen(QWidget* parent, const FileDialogRequest& request, int& chosenIndex)
{
    QFileDialog dialog(parent, QStringLiteral("Open"), ToQPath(request.folder));
    dialog.setObjectName(QStringLiteral("openFileDialog"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList filters = QtNameFilters(request.filter);
    dialog.setNameFilters(filters);
    // The request counts filters from 1, so 2 selects filters.at(1). An index out of range leaves
    // the dialog's own choice.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(request.filterIndex - 1));
    std::vector<CString> paths;
    if (dialog.exec() != QDialog::Accepted)
        return paths;
    const int index = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    chosenIndex = index >= 0 ? index + 1 : request.filterIndex;
    for (const QString& file : dialog.selectedFiles())
        paths.push_back(FromQPath(file));
    return paths;
}
