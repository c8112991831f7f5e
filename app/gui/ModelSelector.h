// The toolbar's model selector (command 33303) as the model tree sets see it,
// and the Open dialog the File commands show.
#pragma once

#include "ui/commands/FileCommands.h"
#include "ui/commands/ModelTreeSets.h"

#include <QPointer>

class QComboBox;
class QWidget;

class CComboModelSelector : public IModelSelector
{
public:
    explicit CComboModelSelector(QComboBox* combo) : m_combo(combo) {}
    void Clear() override;
    void AddItem(const CString& text) override;
    int Count() const override;
    CString ItemText(int index) const override;
    void SetCurrent(int index) override;
    int Current() const override;

private:
    QPointer<QComboBox> m_combo;
};

// The Qt name filters of a filter text ("Reports (*.lst *.txt)").
QStringList QtNameFilters(const CString& filter);

// The multi-select Open dialog over the parent: existing files only, the
// request's folder and filter; the chosen filter's 1-based index back.
std::vector<CString> ChooseFilesToOpen(QWidget* parent, const FileDialogRequest& request, int& chosenIndex);
