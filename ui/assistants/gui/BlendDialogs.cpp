/*
 * Builds three modal dialogs that hand their results to the caller through public members. Each
 * overrides accept(), which reads the widgets, checks them and calls the base accept() only when
 * the input is good; returning without that call is what keeps the dialog open. The members are
 * meaningful only after exec() returned Accepted.
 */
#include "ui/assistants/gui/BlendDialogs.h"

#include "gui/framework/QtText.h"
#include "ui/assistants/BlendDoc.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{
// OK (default), Cancel and Help stacked in the dialog's right column.
void AddDialogButtons(QDialog* dialog, QGridLayout* layout)
{
    // Call this after the dialog's own rows are in the layout, because the button column spans the
    // rows that exist at that moment. New Blend has filled rows 0 to 2, so rowCount() is 3 and the
    // column spans three rows beside them.
    auto* column = new QVBoxLayout;
    auto button = [dialog, column](int id, const char* text)
    {
        auto* b = new QPushButton(QString::fromLatin1(text), dialog);
        b->setObjectName(QStringLiteral("id%1").arg(id));
        column->addWidget(b);
        return b;
    };
    QPushButton* ok = button(1, "OK");
    ok->setDefault(true);
    // QDialog::accept is virtual, so the click reaches the override of the dialog at hand and its
    // check, not the plain base version.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(button(2, "Cancel"), &QPushButton::clicked, dialog, &QDialog::reject);
    button(9, "&Help");
    column->addStretch();
    layout->addLayout(column, 0, 2, layout->rowCount() > 0 ? layout->rowCount() : 1, 1);
}
} // namespace

// The wizard is kept by reference and must outlive the dialog; the list of existing codes is moved
// into it.
CNewBlendDlg::CNewBlendDlg(const CQuorWizard& wizard, std::vector<CString> existing, const CString& strCode,
                           const CString& strName, int nFixedType, QWidget* parent)
    : QDialog(parent), m_wizard(wizard), m_existing(std::move(existing))
{
    setObjectName(QStringLiteral("id15189"));
    setWindowTitle(QStringLiteral("New Blend"));
    auto* layout = new QGridLayout(this);
    m_code = new QLineEdit(ToQString(strCode), this);
    m_code->setObjectName(QStringLiteral("id16166"));
    // The limit also cuts text that is already in the field, so a copied code longer than 20
    // characters is shown shortened.
    m_code->setMaxLength(20);
    m_name = new QLineEdit(ToQString(strName), this);
    m_name->setObjectName(QStringLiteral("id16167"));
    m_name->setMaxLength(20);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("id16168"));
    // The order of the two entries matters: index 0 is the formula blend and index 1 the
    // specification blend, and nFixedType is mapped onto these indexes below.
    m_type->addItem(ToQString(LoadResourceString(IDS_BLEND_FORMULA)));
    m_type->addItem(ToQString(LoadResourceString(IDS_BLEND_SPECIFICATION)));
    // A negative value preselects the specification blend and leaves the box open to change. Any
    // other value selects and locks: 0 gives index 0, 1 gives index 1.
    if (nFixedType < 0)
        m_type->setCurrentIndex(1);
    else
    {
        m_type->setCurrentIndex(nFixedType != 0 ? 1 : 0);
        m_type->setEnabled(false);
    }
    layout->addWidget(new QLabel(QStringLiteral("Code"), this), 0, 0);
    layout->addWidget(m_code, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Name"), this), 1, 0);
    layout->addWidget(m_name, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Type"), this), 2, 0);
    layout->addWidget(m_type, 2, 1);
    AddDialogButtons(this, layout);
}

void CNewBlendDlg::accept()
{
    // The code is written to the member before it is checked, so after a refused OK followed by
    // Cancel it still holds the refused text.
    m_strCode = FromQString(m_code->text());
    if (!CheckNewBlendCode(m_wizard, m_strCode, m_existing))
        return;
    m_strName = FromQString(m_name->text());
    m_strType = FromQString(m_type->currentText());
    QDialog::accept();
}

CNewBlendSpecDlg::CNewBlendSpecDlg(const CQuorWizard& wizard, const CString& strBlendKey, QWidget* parent)
    : QDialog(parent), m_wizard(wizard), m_strBlendKey(strBlendKey)
{
    setObjectName(QStringLiteral("id15190"));
    setWindowTitle(QStringLiteral("New Blend Specification"));
    auto* layout = new QGridLayout(this);
    m_property = new QComboBox(this);
    m_property->setObjectName(QStringLiteral("id16169"));
    for (const CString& name : BlendSpecProperties(wizard))
        m_property->addItem(ToQString(name));
    // Without any property the box has no current entry, and accept() then passes an empty
    // property text on.
    m_property->setCurrentIndex(m_property->count() > 0 ? 0 : -1);
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("id16114"));
    for (const CString& entry : BlendSpecPeriodEntries(wizard))
        m_period->addItem(ToQString(entry));
    // The chosen period is handed on as its index, not its text, so the entries must stay in the
    // order BlendSpecPeriodEntries gives them.
    m_period->setCurrentIndex(0);
    layout->addWidget(new QLabel(QStringLiteral("Property"), this), 0, 0);
    layout->addWidget(m_property, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Period"), this), 1, 0);
    layout->addWidget(m_period, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Type"), this), 2, 0);
    const char* texts[] = {"&Minimum", "Ma&ximum", "&Report Only"};
    auto* types = new QVBoxLayout;
    for (int i = 0; i < 3; ++i)
    {
        m_type[i] = new QRadioButton(QString::fromLatin1(texts[i]), this);
        m_type[i]->setObjectName(QStringLiteral("id%1").arg(16111 + i));
        types->addWidget(m_type[i]);
    }
    m_type[0]->setChecked(true);
    layout->addLayout(types, 2, 1);
    AddDialogButtons(this, layout);
}

void CNewBlendSpecDlg::accept()
{
    // The buttons share a parent and so exclude each other; the third needs no test. Maximum
    // checked gives 1, Report Only gives 2.
    const int type = m_type[0]->isChecked() ? 0 : m_type[1]->isChecked() ? 1 : 2;
    m_strSpecCode = MakeBlendSpecCode(m_wizard, m_strBlendKey, type, FromQString(m_property->currentText()),
                                      m_period->currentIndex());
    // An empty code means that none could be made from the choices, and the dialog stays open.
    if (!m_strSpecCode.IsEmpty())
        QDialog::accept();
}

CSelectSubModelDlg::CSelectSubModelDlg(const std::vector<CString>& entries, const QFont& listFont, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("id15191"));
    setWindowTitle(QStringLiteral("Select Submodel"));
    auto* layout = new QGridLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("id16115"));
    m_list->setFont(listFont);
    // Sorting is switched on before the entries go in, so rows follow the text and not the order
    // of `entries`. Row 0 selected below is the first in sorted order.
    m_list->setSortingEnabled(true);
    for (const CString& entry : entries)
        m_list->addItem(ToQString(entry));
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    layout->addWidget(m_list, 0, 0, 1, 2);
    AddDialogButtons(this, layout);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { accept(); });
}

void CSelectSubModelDlg::accept()
{
    QListWidgetItem* item = m_list->currentItem();
    // There is no current item when the list is empty, so OK can only beep and Cancel is the way
    // out.
    if (!item)
    {
        GetMessagePresenter().Beep(MB_OK);
        return;
    }
    // Taken from the text of the line, because the sorted row number says nothing about the
    // position in the caller's list.
    m_strSubmodel = SubmodelOfEntry(FromQString(item->text()));
    QDialog::accept();
}
