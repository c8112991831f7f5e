/*
 * Builds two modal Qt dialogs over models that the caller owns, one for editing a list of servers
 * and one for choosing what to publish, and plugs them into a set of window callbacks. The widgets
 * hold no data of their own: handlers push what the user enters into the model, ask it to act, and
 * redraw from it. In both constructors the widgets are filled before their signals are connected,
 * so the first fill does not run the handlers. The caller learns from a bool whether the dialog
 * was accepted and reads the outcome from the model it passed in.
 */
#include "integration/gui/IntegrationDialogs.h"

#include "integration/IntegrationCommands.h"
#include "integration/PublishPlan.h"
#include "integration/ServerListModel.h"

#include "gui/framework/QtText.h"
#include "util/HelpTopics.h"
#include "util/ModelFolderFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Makes a widget's object name from its number: Id(1422) gives "id1422". A name is distinct just
// within its own dialog, since 1, 2 and 1423 occur in both.
QString Id(int id)
{
    return QStringLiteral("id%1").arg(id);
}

// Editor for the server list. Typing goes through Edited() into the model; selecting, adding,
// deleting and New change the model first and then call ShowFields() and Refresh() to show the
// result.
class CServerDialog : public QDialog
{
public:
    CServerDialog(QWidget* parent, CServerListModel& model) : QDialog(parent), m_model(model)
    {
        setObjectName(Id(1877));
        setWindowTitle(m_model.m_strCaption.IsEmpty() ? QStringLiteral("Configure TPS Servers")
                                                      : ToQString(m_model.m_strCaption));
        // The callback captures this dialog, so it must not outlive it; the destructor clears it.
        // It is set ahead of Open() so that the model already has a way to report when it opens.
        m_model.message = [this](const CString& text)
        { QMessageBox::information(this, windowTitle(), ToQString(text)); };
        auto* layout = new QVBoxLayout(this);
        auto* intro = new QLabel(ToQString(m_model.m_strIntro), this);
        intro->setObjectName(Id(1847));
        layout->addWidget(intro);

        auto* group = new QGroupBox(QStringLiteral("Server Details"), this);
        group->setObjectName(Id(1859));
        auto* grid = new QGridLayout(group);
        m_name = Edit(1316);
        m_server = Edit(1384);
        m_port = Edit(1385);
        grid->addWidget(new QLabel(QStringLiteral("Display:"), group), 0, 0);
        grid->addWidget(m_name, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Server Name:"), group), 1, 0);
        grid->addWidget(m_server, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("Port:"), group), 2, 0);
        grid->addWidget(m_port, 2, 1);
        m_default = new QCheckBox(QStringLiteral("Send Data to this Server"), group);
        m_default->setObjectName(Id(1422));
        grid->addWidget(m_default, 3, 0, 1, 2);
        auto* buttons = new QHBoxLayout;
        m_add = Button(QStringLiteral("Add/Update"), 1851, buttons);
        m_delete = Button(QStringLiteral("Delete"), 1850, buttons);
        m_new = Button(QStringLiteral("New"), 1861, buttons);
        m_test = Button(QStringLiteral("Test"), 1857, buttons);
        grid->addLayout(buttons, 4, 0, 1, 2);
        layout->addWidget(group);

        auto* listLabel = new QLabel(QStringLiteral("Configured Servers: (Select to edit)"), this);
        listLabel->setObjectName(Id(1848));
        layout->addWidget(listLabel);
        m_list = new QListWidget(this);
        m_list->setObjectName(Id(1849));
        layout->addWidget(m_list);
        auto* legend = new QLabel(QStringLiteral("* Selected Server"), this);
        legend->setObjectName(Id(1860));
        layout->addWidget(legend);
        m_dontShow = new QCheckBox(QStringLiteral("Do not show this dialog before sending."), this);
        m_dontShow->setObjectName(Id(1423));
        layout->addWidget(m_dontShow);
        auto* bottom = new QHBoxLayout;
        auto* ok = Button(QStringLiteral("OK"), 1, bottom);
        ok->setDefault(true);
        auto* cancel = Button(QStringLiteral("Cancel"), 2, bottom);
        auto* help = Button(QStringLiteral("Help"), 1858, bottom);
        layout->addLayout(bottom);

        // Open() comes before the widgets are filled, because the check box, the fields and the
        // list are then read from the model.
        m_model.Open();
        m_dontShow->setChecked(m_model.m_bDontShowBeforeSending);
        ShowFields();
        Refresh();
        // ShowFields() has just set these buttons from the field contents; this overrides it, so
        // all four start disabled even when the fields are complete. Editing a field or moving to
        // another row runs UpdateButtons() again.
        m_add->setEnabled(false);
        m_delete->setEnabled(false);
        m_new->setEnabled(false);
        m_test->setEnabled(false);

        // textEdited is sent for the user's typing but not for setText(), so neither ShowFields()
        // nor the stripping inside Edited() calls Edited() again.
        for (QLineEdit* edit : {m_name, m_server, m_port})
            connect(edit, &QLineEdit::textEdited, this, [this] { Edited(); });
        connect(m_default, &QCheckBox::toggled, this, [this](bool on) { m_model.m_bSendToThisServer = on; });
        connect(m_list, &QListWidget::currentRowChanged, this,
                [this](int row)
                {
                    // Rebuilding the list moves the current row too, and those changes must not be
                    // taken for a choice by the user. Row -1 means that no row is current.
                    if (m_refreshing || row < 0)
                        return;
                    m_model.SelectLine(row);
                    ShowFields();
                });
        connect(m_add, &QPushButton::clicked, this,
                [this]
                {
                    // The fields are redrawn just on success; when the model refuses, the typed
                    // text stays for correction. The focus returns to the display name either way.
                    if (m_model.AddOrUpdate())
                    {
                        Refresh();
                        ShowFields();
                    }
                    m_name->setFocus();
                });
        connect(m_delete, &QPushButton::clicked, this,
                [this]
                {
                    // Points the model at the highlighted row before Delete(), so that the
                    // selection in the model and the one on screen agree.
                    m_model.SelectLine(m_list->currentRow());
                    m_model.Delete();
                    Refresh();
                    ShowFields();
                    m_name->setFocus();
                });
        connect(m_new, &QPushButton::clicked, this,
                [this]
                {
                    m_model.New();
                    ShowFields();
                    Refresh();
                    m_name->setFocus();
                });
        // The model folder is asked for at each click, not kept from when the dialog opened.
        connect(m_test, &QPushButton::clicked, this, [this] { m_model.Test(GetCurrentModelDirectory()); });
        connect(ok, &QPushButton::clicked, this,
                [this]
                {
                    // The check box has no handler of its own, so its state is handed over here,
                    // before Ok() runs. If Ok() answers false the dialog stays open and the list
                    // is redrawn.
                    m_model.m_bDontShowChecked = m_dontShow->isChecked();
                    if (m_model.Ok())
                        accept();
                    else
                        Refresh();
                });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(help, &QPushButton::clicked, this, [] { ShowHtmlHelpTopic("HIDD_CONFIG_TPS_SERVERS"); });
    }

    // The model outlives the dialog, and its callback would otherwise keep a pointer to a
    // destroyed window.
    ~CServerDialog() override { m_model.message = nullptr; }

private:
    QLineEdit* Edit(int id)
    {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(Id(id));
        return edit;
    }

    QPushButton* Button(const QString& text, int id, QHBoxLayout* row)
    {
        auto* button = new QPushButton(text, this);
        button->setObjectName(Id(id));
        // In a QDialog push buttons are auto-default unless told otherwise, and Enter could then
        // press one of these instead of the OK button.
        button->setAutoDefault(false);
        row->addWidget(button);
        return button;
    }

    // A "*" typed into the display name and a ":" typed into the server or
    // port disappear at once; the caret stays where the typing was.
    void Edited()
    {
        // The first pair spells out its type so that the compiler can deduce the element type of
        // the whole list.
        for (auto [edit, characters] : {std::pair<QLineEdit*, const char*>{m_name, CServerListModel::kDefaultMarker},
                                        {m_server, ":"},
                                        {m_port, ":"}})
        {
            const CString text = FromQString(edit->text());
            const CString stripped = CServerListModel::StripCharacters(text, characters);
            if (stripped != text)
            {
                // Read before setText(), which moves the caret to the end. Typing ":" in "ho|st"
                // gives "ho:st" with the caret at 3; the result is "host" with the caret at 2.
                const int caret = std::max(0, edit->cursorPosition() - 1);
                edit->setText(ToQString(stripped));
                edit->setCursorPosition(std::min(caret, static_cast<int>(edit->text().size())));
            }
        }
        // Runs after the stripping, so the model receives the cleaned text.
        m_model.SetFields(FromQString(m_name->text()), FromQString(m_server->text()), FromQString(m_port->text()));
        m_model.m_bSendToThisServer = m_default->isChecked();
        UpdateButtons();
    }

    void UpdateButtons()
    {
        // Tests for empty text without trimming, so a single space counts as filled in.
        const bool complete = !m_name->text().isEmpty() && !m_server->text().isEmpty() && !m_port->text().isEmpty();
        m_add->setEnabled(complete);
        m_test->setEnabled(complete);
        // Delete needs both complete fields and a selected server; New needs just the selection,
        // so it stays available while a field is empty.
        m_delete->setEnabled(complete && m_model.m_nSelected >= 0);
        m_new->setEnabled(m_model.m_nSelected >= 0);
    }

    void ShowFields()
    {
        // Keeps setChecked() from sending toggled, whose handler would write to the model while it
        // is being displayed. UpdateButtons() comes last because it reads the widgets, not the
        // model.
        const QSignalBlocker b1(m_name), b2(m_server), b3(m_port), b4(m_default);
        m_name->setText(ToQString(m_model.m_strDisplayName));
        m_server->setText(ToQString(m_model.m_strServerName));
        m_port->setText(ToQString(m_model.m_strPort));
        m_default->setChecked(m_model.m_bSendToThisServer);
        UpdateButtons();
    }

    void Refresh()
    {
        // clear() and setCurrentRow() both report row changes; the flag makes the row handler
        // ignore them. Rows are added in the order of ListLines(), so a row number serves as the
        // line index in the model. With a negative m_nSelected no row is set.
        m_refreshing = true;
        m_list->clear();
        for (const CString& line : m_model.ListLines())
            m_list->addItem(ToQString(line));
        if (m_model.m_nSelected >= 0)
            m_list->setCurrentRow(m_model.m_nSelected);
        m_refreshing = false;
    }

    CServerListModel& m_model;
    QLineEdit *m_name, *m_server, *m_port;
    QCheckBox *m_default, *m_dontShow;
    QPushButton *m_add, *m_delete, *m_new, *m_test;
    QListWidget* m_list;
    bool m_refreshing = false;
};

// Chooser for one solution row, a location, a plan type and any number of periods. The row and the
// periods reach the model at each selection change, the two combo texts when OK is clicked.
class CPublishPlanDialog : public QDialog
{
public:
    CPublishPlanDialog(QWidget* parent, CPublishPlanModel& model) : QDialog(parent), m_model(model)
    {
        setObjectName(Id(813));
        setWindowTitle(QStringLiteral("Publish Plan"));
        setSizeGripEnabled(true);
        auto* layout = new QVBoxLayout(this);
        m_list = new QTableWidget(this);
        m_list->setObjectName(Id(1423));
        m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_list->setSelectionMode(QAbstractItemView::SingleSelection);
        m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_list->setColumnCount(CPublishPlanModel::kColumns);
        m_list->setHorizontalHeaderLabels({QStringLiteral("SolutionID"), QStringLiteral("Date Time"),
                                           QStringLiteral("Description"), QStringLiteral("MODEL NAME:"),
                                           QStringLiteral("Case ID"), QStringLiteral("Case Name"),
                                           QStringLiteral("Solution Status:"), QStringLiteral("Objective Function")});
        m_list->verticalHeader()->hide();
        layout->addWidget(m_list);
        auto* group = new QGroupBox(this);
        auto* grid = new QGridLayout(group);
        m_location = Combo(1372);
        m_planType = Combo(1373);
        grid->addWidget(new QLabel(QStringLiteral("Location"), group), 0, 0);
        grid->addWidget(m_location, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Plan Type"), group), 1, 0);
        grid->addWidget(m_planType, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("Select Period(s)"), group), 0, 2);
        m_periods = new QListWidget(group);
        m_periods->setObjectName(Id(1150));
        m_periods->setSelectionMode(QAbstractItemView::MultiSelection);
        grid->addWidget(m_periods, 1, 2, 2, 1);
        layout->addWidget(group);
        auto* buttons = new QHBoxLayout;
        m_ok = new QPushButton(QStringLiteral("OK"), this);
        m_ok->setObjectName(Id(1));
        m_ok->setDefault(true);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(Id(2));
        auto* help = new QPushButton(QStringLiteral("&Help"), this);
        help->setObjectName(Id(57670));
        buttons->addStretch();
        buttons->addWidget(m_ok);
        buttons->addWidget(cancel);
        buttons->addWidget(help);
        layout->addLayout(buttons);

        for (const CString& p : m_model.sortedPlanTypes)
            m_planType->addItem(ToQString(p));
        // Preselects the last plan type: index 2 of three. With no plan types the index is -1,
        // meaning nothing is chosen.
        m_planType->setCurrentIndex(m_planType->count() - 1);
        for (const CString& l : m_model.sortedLocations)
            m_location->addItem(ToQString(l));
        m_location->setCurrentIndex(0);
        for (const CString& p : m_model.periods)
            m_periods->addItem(ToQString(p));
        if (m_periods->count() > 0)
            m_periods->item(0)->setSelected(true);
        // Must run before m_model.rows is read below. The row count is set next, because setItem()
        // needs the cell to exist.
        m_model.FillSolutionList();
        m_list->setRowCount(static_cast<int>(m_model.rows.size()));
        for (int r = 0; r < static_cast<int>(m_model.rows.size()); ++r)
            for (int c = 0; c < CPublishPlanModel::kColumns; ++c)
            {
                auto* item = new QTableWidgetItem(ToQString(m_model.rows[static_cast<size_t>(r)].fields[c]));
                // Case ID (4) and Objective Function (7), counted from 0, are aligned right.
                if (c == 4 || c == 7)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                m_list->setItem(r, c, item);
            }
        m_list->resizeColumnsToContents();
        connect(m_list, &QTableWidget::itemSelectionChanged, this, [this] { Update(); });
        connect(m_periods, &QListWidget::itemSelectionChanged, this, [this] { Update(); });
        connect(m_ok, &QPushButton::clicked, this,
                [this]
                {
                    // The combos are editable, so this may be typed text that is in neither list.
                    // Cancel leaves both values as they were.
                    m_model.location = FromQString(m_location->currentText());
                    m_model.planType = FromQString(m_planType->currentText());
                    accept();
                });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        // The first period was selected before the signals were connected, so this call brings the
        // model and the OK button into line with the screen.
        Update();
    }

private:
    QComboBox* Combo(int id)
    {
        auto* combo = new QComboBox(this);
        combo->setObjectName(Id(id));
        combo->setEditable(true);
        return combo;
    }

    void Update()
    {
        // Selecting a row yields an item for each of its cells, all with the same row number, so
        // the first is enough. No selection gives -1.
        const QList<QTableWidgetItem*> chosen = m_list->selectedItems();
        m_model.selectedRow = chosen.isEmpty() ? -1 : chosen.front()->row();
        // Rebuilt from scratch as ascending indexes into m_model.periods: with the first and third
        // selected it holds 0 and 2.
        m_model.selectedPeriods.clear();
        for (int i = 0; i < m_periods->count(); ++i)
            if (m_periods->item(i)->isSelected())
                m_model.selectedPeriods.push_back(i);
        // Comes last, since CanOk() should judge the selection just stored.
        m_ok->setEnabled(m_model.CanOk());
    }

    CPublishPlanModel& m_model;
    QTableWidget* m_list;
    QComboBox *m_location, *m_planType;
    QListWidget* m_periods;
    QPushButton* m_ok;
};

} // namespace

// Blocks until the dialog closes; true means accepted.
bool RunServerDialog(QWidget* parent, CServerListModel& model)
{
    CServerDialog dialog(parent, model);
    return dialog.exec() == QDialog::Accepted;
}

bool RunPublishPlanDialog(QWidget* parent, CPublishPlanModel& model)
{
    CPublishPlanDialog dialog(parent, model);
    return dialog.exec() == QDialog::Accepted;
}

// The callbacks keep the parent pointer itself, so that widget must still exist when one of them
// is called.
void AddIntegrationDialogs(IntegrationWindows& windows, QWidget* parent)
{
    windows.serverDialog = [parent](CServerListModel& model) { return RunServerDialog(parent, model); };
    windows.publishPlanDialog = [parent](CPublishPlanModel& model) { return RunPublishPlanDialog(parent, model); };
}
