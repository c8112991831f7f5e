// The New Recursion Pool window, the Recursion assistant's second window:
// the submodel (typed or chosen with Select...), the pool's code and name,
// the streams moved into the pool, the properties they share moved into it
// too, and whether average property rows are made. Save writes the pool
// and closes the assistant; Cancel closes this window alone.
#pragma once

#include "ui/assistants/RecursionPoolForm.h"
#include "ui/assistants/gui/AssistantView.h"

class CRecursionDoc;
class QCheckBox;
class QLineEdit;
class QListWidget;

class CRecursionNewFormView : public CAssistantView
{
    Q_OBJECT

public:
    explicit CRecursionNewFormView(CRecursionDoc& document, QWidget* parent = nullptr);

    bool Save() override;
    void CommitGrids() override {}
    bool ClosesAlone() const override { return true; }

    QListWidget* PoolStreams() const { return m_poolStreams; }
    QListWidget* AvailableStreams() const { return m_availableStreams; }
    QListWidget* PoolProperties() const { return m_poolProperties; }
    QListWidget* AvailableProperties() const { return m_availableProperties; }

private:
    // Moves the selected entries; a beep when none is selected.
    void Move(QListWidget* from, QListWidget* to);
    void RefreshAvailableProperties();
    void OnSelectSubmodel();

    QLineEdit* m_submodel = nullptr;
    QLineEdit* m_poolCode = nullptr;
    QLineEdit* m_poolName = nullptr;
    QListWidget* m_poolStreams = nullptr;
    QListWidget* m_availableStreams = nullptr;
    QListWidget* m_poolProperties = nullptr;
    QListWidget* m_availableProperties = nullptr;
    QCheckBox* m_propertyRows = nullptr;
};
