// The item dialogs of the blend window and the new pool window: New Blend
// (code, name, type; also for a copy, whose type is fixed), New Blend
// Specification (property, period, minimum, maximum or report only) and
// Select Submodel (one line of a list). Each checks its input on OK and
// stays open after a refused check; its Help button does nothing.
#pragma once

#include "platform/afx/String.h"

#include <QDialog>

#include <vector>

class CQuorWizard;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

class CNewBlendDlg : public QDialog
{
    Q_OBJECT

public:
    // nFixedType -1: the type may be chosen; 0 or 1 fixes Formula or Specification Blend.
    CNewBlendDlg(const CQuorWizard& wizard, std::vector<CString> existing, const CString& strCode,
                 const CString& strName, int nFixedType, QWidget* parent = nullptr);
    void accept() override;

    CString m_strCode, m_strName, m_strType;

private:
    const CQuorWizard& m_wizard;
    std::vector<CString> m_existing;
    QLineEdit* m_code;
    QLineEdit* m_name;
    QComboBox* m_type;
};

class CNewBlendSpecDlg : public QDialog
{
    Q_OBJECT

public:
    CNewBlendSpecDlg(const CQuorWizard& wizard, const CString& strBlendKey, QWidget* parent = nullptr);
    void accept() override;

    CString m_strSpecCode;

private:
    const CQuorWizard& m_wizard;
    CString m_strBlendKey;
    QComboBox* m_property;
    QComboBox* m_period;
    QRadioButton* m_type[3];
};

class CSelectSubModelDlg : public QDialog
{
    Q_OBJECT

public:
    CSelectSubModelDlg(const std::vector<CString>& entries, const QFont& listFont, QWidget* parent = nullptr);
    void accept() override;

    CString m_strSubmodel;

private:
    QListWidget* m_list;
};
