/*
 * Builds the model management dialogs in Qt and offers them to the management code through
 * CDesktopManagementWindows. The Run functions each build a dialog on the stack, connect handlers
 * that capture its local widgets by reference, and block in exec until the user answers. Checks
 * sit in the OK handlers, which return without calling accept to keep a dialog open. Choices go
 * back through the reference parameters or the dialog model, while the purge and cleanup options
 * dialogs act on the database or the program options themselves. InstallManagementWindows creates
 * the one object that forwards to these functions and registers it.
 */
#include "management/gui/ManagementDialogs.h"

#include "management/CleanupFiles.h"
#include "management/ManagementStrings.h"
#include "management/ModelCleanup.h"
#include "management/ModelFolderUtilities.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/afx/OleDateTime.h"
#include "gui/framework/DialogSizes.h"
#include "gui/framework/HelpPopup.h"
#include "gui/framework/NewDirDialog.h"
#include "gui/framework/QtText.h"
#include "platform/os/Path.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"
#include "util/ModelFolderFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace
{

// Passed to both SaveDialogSize and RestoreDialogSize by the archive dialog; the two calls have to
// agree on the number for a stored size to come back.
constexpr UINT kDialogArchive = 164;
constexpr UINT kDialogUnarchive = 163;
constexpr UINT kDialogCleanup = 137;
constexpr UINT kDialogPurge = 207;

// Makes the object name of a control from its number: Id(274) gives "id274". The numbers are
// unique only within one dialog (1199 is a check box in the archive dialog and a combo box in the
// unarchive dialog), so a lookup by name has to start from the dialog.
QString Id(int id)
{
    return QStringLiteral("id%1").arg(id);
}

// Connects Cancel only. Every caller must connect accepted itself, either straight to
// QDialog::accept or to a handler that checks the input first; without that, OK does nothing.
QDialogButtonBox* OkCancel(QDialog& dialog, bool help = false)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(Id(1));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(Id(2));
    if (help)
        buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole)->setObjectName(Id(57670));
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

QPushButton* Button(QWidget* parent, const QString& text, int id)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(Id(id));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // a browse or plus button instead of OK.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* Edit(QWidget* parent, int id, int maxLength = 0)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(Id(id));
    // A maxLength of 0 leaves Qt's own limit in place, which the path fields without a length rely
    // on.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

QCheckBox* Check(QWidget* parent, const QString& text, int id, bool checked)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(Id(id));
    box->setChecked(checked);
    return box;
}

// Clearing the list also drops its current row and selection, so a caller that wants to keep them
// has to read them before and set them again after.
void Fill(QListWidget* list, const std::vector<CString>& items)
{
    list->clear();
    for (const CString& item : items)
        list->addItem(ToQPath(item));
}

// The folder picker, Qt's own dialog, so that it looks and answers alike on
// every desktop (and in tests).
bool PickFolder(QWidget* parent, const CString& title, const CString& start, CString& folder)
{
    QFileDialog dialog(parent, ToQString(title), ToQPath(start));
    dialog.setObjectName(QStringLiteral("folderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The folder is written only after the user accepted with a selection, so Cancel leaves the
    // caller's text as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    folder = FromQPath(dialog.selectedFiles().front());
    return !folder.IsEmpty();
}

// A tree widget as a report-style list with several rows selectable.
QTreeWidget* ReportList(QWidget* parent, int id, const QStringList& headers)
{
    // Sorting stays off here. The purge dialog depends on that, since it uses a row's position in
    // the tree as an index into its data; the cleanup dialog turns sorting on and reads the names
    // from the items instead.
    auto* list = new QTreeWidget(parent);
    list->setObjectName(Id(id));
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setHeaderLabels(headers);
    list->setAllColumnsShowFocus(true);
    return list;
}

} // namespace

// The name is both the proposal shown at the start and the result, and Cancel leaves it unchanged.
// The dialog only settles a name that is valid and free below parentFolder; it does not create the
// folder.
bool RunNewFolderNameDialog(QWidget* parent, const CString& parentFolder, const CString& caption, CString& name)
{
    InstallManagementStrings();
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog206"));
    dialog.setWindowTitle(caption.IsEmpty() ? QStringLiteral("Please Specify a New Model Directory Name")
                                            : ToQString(caption));
    auto* layout = new QVBoxLayout(&dialog);
    QLineEdit* edit = Edit(&dialog, 1184, 256);
    edit->setText(ToQPath(name));
    layout->addWidget(edit);
    QDialogButtonBox* buttons = OkCancel(dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog,
                     [&]()
                     {
                         const CString text = FromQPath(edit->text());
                         // An empty text gets only a beep; the later refusals show a message,
                         // because there the user needs to know what is wrong with the name.
                         if (text.IsEmpty())
                         {
                             QApplication::beep();
                             return;
                         }
                         CString why;
                         // Validity is tested before the name is joined to the parent, so that the
                         // existence test below works on a proper single folder name.
                         if (!IsValidFolderName(text, &why))
                         {
                             ShowWarning(why);
                             return;
                         }
                         const CString folder = JoinPath(parentFolder, text);
                         if (PathExists(folder))
                         {
                             ShowWarningFormat1(IDS_MGMT_DIRECTORY_EXISTS, folder);
                             return;
                         }
                         dialog.accept();
                     });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The edit can still be read after exec because closing only hides the dialog; the widgets
    // live until this function returns.
    name = FromQPath(edit->text());
    return true;
}

// The caller must size choice.selected to at least the number of names beforehand, since the flags
// are written by index without a resize. Both lists share that index: the flag at 2 belongs to the
// name at 2.
bool RunLocalModelsDialog(QWidget* parent, LocalModelChoice& choice)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog166"));
    dialog.setWindowTitle(choice.caption.IsEmpty() ? QStringLiteral("Delete Local Models") : ToQString(choice.caption));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("&Local Models:"), &dialog));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(Id(1140));
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    Fill(list, choice.names);
    // All models start selected, and with MultiSelection a click toggles one row without touching
    // the others, so the user takes out what should stay.
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(true);
    layout->addWidget(list);
    layout->addWidget(new QLabel(QStringLiteral("Home Directory:"), &dialog));
    auto* home = new QLabel(ToQPath(choice.homeDirectory), &dialog);
    home->setObjectName(Id(1141));
    layout->addWidget(home);
    QDialogButtonBox* buttons = OkCancel(dialog, true);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    QObject::connect(list, &QListWidget::itemSelectionChanged, ok, [&]() { ok->setEnabled(true); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The flags are written on Cancel too, all as false, so a caller that looks only at the flags
    // finds nothing chosen.
    for (int i = 0; i < list->count(); ++i)
        choice.selected[static_cast<size_t>(i)] = accepted && list->item(i)->isSelected();
    return accepted;
}

// The check boxes for local models and cleanup files and the directory buttons change the model at
// once, because its file list depends on them, and Cancel does not take those changes back. The
// output file, the password and the close-and-delete choice reach the model only when OK succeeds.
bool RunArchiveDialog(QWidget* parent, CArchiveDialogModel& model)
{
    InstallManagementStrings();
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog164"));
    dialog.setWindowTitle(QStringLiteral("Archive"));
    auto* layout = new QVBoxLayout(&dialog);
    QCheckBox* locals = Check(&dialog, QStringLiteral("Include &Local Models"), 1199, model.m_bIncludeLocalModels);
    locals->setEnabled(model.m_bLocalModelsEnabled);
    QCheckBox* cleanup = Check(&dialog, QStringLiteral("&Include Files Normally Deleted During Cleanup"), 1198,
                               model.m_bIncludeCleanupFiles);
    layout->addWidget(locals);
    layout->addWidget(cleanup);
    auto* outputRow = new QHBoxLayout;
    QLineEdit* output = Edit(&dialog, 1131);
    output->setText(ToQPath(model.m_strOutputFile));
    QPushButton* browse = Button(&dialog, QStringLiteral("&..."), 1133);
    outputRow->addWidget(new QLabel(QStringLiteral("Output Archive File:"), &dialog));
    outputRow->addWidget(output, 1);
    outputRow->addWidget(browse);
    layout->addLayout(outputRow);
    layout->addWidget(new QLabel(QStringLiteral("Files to &Archive:"), &dialog));
    auto* files = new QListWidget(&dialog);
    files->setObjectName(Id(1137));
    files->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(files, 1);
    layout->addWidget(new QLabel(QStringLiteral("Entire Directories to Include:"), &dialog));
    auto* directoriesRow = new QHBoxLayout;
    auto* directories = new QListWidget(&dialog);
    directories->setObjectName(Id(1410));
    QPushButton* add = Button(&dialog, QStringLiteral("+"), 1134);
    QPushButton* remove = Button(&dialog, QStringLiteral("-"), 1135);
    auto* plusMinus = new QVBoxLayout;
    plusMinus->addWidget(add);
    plusMinus->addWidget(remove);
    plusMinus->addStretch();
    directoriesRow->addWidget(directories, 1);
    directoriesRow->addLayout(plusMinus);
    layout->addLayout(directoriesRow);
    // The doubled ampersand shows as one character, while the single one before "Delete" makes D
    // the shortcut key.
    QCheckBox* closeAndDelete = Check(&dialog, QStringLiteral("Close Model && &Delete Archived Files When Done"), 1138,
                                      model.m_bCloseAndDelete);
    layout->addWidget(closeAndDelete);
    auto* passwordRow = new QHBoxLayout;
    QLineEdit* password = Edit(&dialog, 274, 64);
    password->setText(ToQString(model.m_strPassword));
    passwordRow->addWidget(new QLabel(QStringLiteral("Password (Optional) :"), &dialog));
    passwordRow->addWidget(password, 1);
    layout->addLayout(passwordRow);
    QDialogButtonBox* buttons = OkCancel(dialog, true);
    layout->addWidget(buttons);

    // Shows both lists afresh from the model. The current directory row is read before Fill clears
    // it, then clamped to the new length: with row 2 current and two rows left it becomes row 1,
    // and with no current row (-1) it becomes row 0. The count test is needed because clamp
    // requires an upper bound no smaller than the lower one.
    auto refresh = [&]()
    {
        Fill(files, model.Files());
        const int selected = directories->currentRow();
        Fill(directories, model.Directories());
        if (directories->count() > 0)
            directories->setCurrentRow(std::clamp(selected, 0, directories->count() - 1));
        remove->setEnabled(directories->currentRow() >= 0);
    };
    // The first fill runs before any signal is connected, which is why refresh sets the state of
    // the remove button itself instead of leaving it to currentRowChanged.
    refresh();
    QObject::connect(locals, &QCheckBox::toggled, &dialog,
                     [&](bool on)
                     {
                         // The model works out its files again for the new setting, so the lists
                         // on screen are out of date until refresh has run.
                         model.SetIncludeLocalModels(on);
                         refresh();
                     });
    QObject::connect(cleanup, &QCheckBox::toggled, &dialog,
                     [&](bool on)
                     {
                         model.SetIncludeCleanupFiles(on);
                         refresh();
                     });
    QObject::connect(directories, &QListWidget::currentRowChanged, remove,
                     [&](int row) { remove->setEnabled(row >= 0); });
    QObject::connect(
        browse, &QPushButton::clicked, &dialog,
        [&]()
        {
            // The picker opens in the folder of the path typed so far; a relative path is taken
            // from the process's current folder.
            QFileDialog save(&dialog, ToQString(LoadResourceString(IDS_MGMT_OUTPUT_ARCHIVE_FILE)),
                             QFileInfo(output->text()).absolutePath());
            save.setObjectName(QStringLiteral("archiveFileDialog"));
            save.setAcceptMode(QFileDialog::AcceptSave);
            save.setOption(QFileDialog::DontUseNativeDialog, true);
            save.setNameFilters({QStringLiteral("Archive Files (*.zip)"), QStringLiteral("All Files (*)")});
            // A name chosen without an extension gets one, so "plant" becomes "plant.zip". This
            // holds for the picker alone: a path typed into the edit is used as it stands.
            save.setDefaultSuffix(QStringLiteral("zip"));
            if (save.exec() == QDialog::Accepted && !save.selectedFiles().isEmpty())
                output->setText(save.selectedFiles().front());
        });
    QObject::connect(add, &QPushButton::clicked, &dialog,
                     [&]()
                     {
                         CString folder;
                         if (!PickFolder(&dialog, LoadResourceString(IDS_MGMT_SELECT_ARCHIVE_DIRECTORY),
                                         GetCurrentModelDirectory(), folder))
                             return;
                         // The model decides whether a folder can be added. A refusal is answered
                         // with a beep, and the lists stay as they are.
                         if (!model.AddDirectory(folder))
                         {
                             QApplication::beep();
                             return;
                         }
                         refresh();
                         // The new folder is looked up by its text because the model decides where
                         // in the list it goes. If the model holds it in another spelling, nothing
                         // matches and the row chosen by refresh remains current.
                         const auto& list = model.Directories();
                         for (size_t i = 0; i < list.size(); ++i)
                             if (list[i] == folder)
                                 directories->setCurrentRow(static_cast<int>(i));
                     });
    QObject::connect(remove, &QPushButton::clicked, &dialog,
                     [&]()
                     {
                         if (!model.RemoveDirectory(directories->currentRow()))
                         {
                             QApplication::beep();
                             return;
                         }
                         // Row 0 is made current before refresh, which reads the current row and
                         // restores it, so after a removal the first remaining directory is
                         // selected. In the other order refresh would keep the old position.
                         directories->setCurrentRow(0);
                         refresh();
                     });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog,
                     [&]()
                     {
                         const CString path = FromQPath(output->text());
                         if (path.IsEmpty())
                         {
                             QApplication::beep();
                             return;
                         }
                         // The question is asked here because a path can be typed without passing
                         // through the picker. Any answer but yes leaves the file alone and the
                         // dialog open. After yes the old file is removed at once, before this
                         // function returns and thus before the caller can start the new archive.
                         if (PathExists(path))
                         {
                             CString question;
                             AfxFormatString1(question, IDS_MGMT_REPLACE_FILE, path);
                             if (AskYesNo(question) != IDYES)
                                 return;
                             if (!RemovePath(path))
                             {
                                 ShowWarning("The file " + path + " cannot be replaced.");
                                 return;
                             }
                         }
                         // Reached only when the path is usable, so a refused OK leaves these
                         // three model fields unchanged.
                         model.m_strOutputFile = path;
                         model.m_strPassword = FromQString(password->text());
                         model.m_bCloseAndDelete = closeAndDelete->isChecked();
                         // The size is stored only on a successful OK; Cancel forgets a resize.
                         // The purge dialog, by contrast, stores its size however it is closed.
                         SaveDialogSize(&dialog, kDialogArchive);
                         dialog.accept();
                     });
    RestoreDialogSize(&dialog, kDialogArchive);
    return dialog.exec() == QDialog::Accepted;
}

// The choice supplies the starting values for the overwrite box, the folder and the count, and is
// written only after OK. The cleanup box is the exception: it starts from the program options, not
// from choice.includeCleanupFiles.
bool RunArchiveAllDialog(QWidget* parent, ArchiveAllChoice& choice)
{
    InstallManagementStrings();
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog275"));
    dialog.setWindowTitle(QStringLiteral("Archive All Home Directory Models"));
    auto* layout = new QVBoxLayout(&dialog);
    QCheckBox* overwrite = Check(&dialog, QStringLiteral("&Overwrite Existing Archive Files"), 1264, choice.overwrite);
    QCheckBox* cleanup = Check(&dialog, QStringLiteral("&Include Files Normally Deleted During Cleanup"), 1198,
                               GetProgramOptions().IncludeCleanupFiles != 0);
    auto* folderRow = new QHBoxLayout;
    QLineEdit* folder = Edit(&dialog, 1265, 256);
    // A remembered archive folder that is no longer a directory is replaced by the home directory,
    // so the field does not start with a path that OK would refuse.
    folder->setText(
        ToQPath(IsDirectoryPath(choice.archiveFolder) ? choice.archiveFolder : GetProgramOptions().HomeDirectory));
    QPushButton* browse = Button(&dialog, QStringLiteral("&..."), 1133);
    folderRow->addWidget(new QLabel(QStringLiteral("Archive to:"), &dialog));
    folderRow->addWidget(folder, 1);
    folderRow->addWidget(browse);
    auto* countRow = new QHBoxLayout;
    QLineEdit* count = Edit(&dialog, 1267);
    count->setReadOnly(true);
    count->setText(QString::number(choice.modelCount));
    countRow->addWidget(new QLabel(QStringLiteral("Number of Models to be Archived:"), &dialog));
    countRow->addWidget(count);
    layout->addWidget(overwrite);
    layout->addLayout(folderRow);
    layout->addWidget(cleanup);
    layout->addLayout(countRow);
    QDialogButtonBox* buttons = OkCancel(dialog);
    layout->addWidget(buttons);
    QObject::connect(browse, &QPushButton::clicked, &dialog,
                     [&]()
                     {
                         CString chosen;
                         if (PickFolder(&dialog, LoadResourceString(IDS_MGMT_ARCHIVE_ALL_DESTINATION),
                                        FromQPath(folder->text()), chosen))
                             folder->setText(ToQPath(chosen));
                     });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog,
                     [&]()
                     {
                         // The folder has to exist already; it is not created here. The warning
                         // keeps the dialog open so that the path can be corrected.
                         if (!IsDirectoryPath(FromQPath(folder->text())))
                         {
                             ShowWarningId(IDS_MGMT_ARCHIVE_ALL_FOLDER_MISSING);
                             return;
                         }
                         dialog.accept();
                     });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice.overwrite = overwrite->isChecked();
    choice.includeCleanupFiles = cleanup->isChecked();
    choice.archiveFolder = FromQPath(folder->text());
    return true;
}

// The result tells Cancel from OK, not whether something was typed: OK on an empty field returns
// true with an empty password, and Cancel returns false without touching the caller's text.
bool RunZipPasswordDialog(QWidget* parent, CString& password)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog130"));
    dialog.setWindowTitle(QStringLiteral("Password"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Enter Zip File Password"), &dialog));
    QLineEdit* edit = Edit(&dialog, 274, 64);
    edit->setEchoMode(QLineEdit::Password);
    layout->addWidget(edit);
    QDialogButtonBox* buttons = OkCancel(dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    password = FromQString(edit->text());
    return true;
}

// Shows what the model already holds, so the archive must have been listed (Init) before this is
// called. Apart from the model selection, edits stay in the widgets until OK copies them to the
// model and lets OnOK judge them.
bool RunUnarchiveDialog(QWidget* parent, CUnarchiveDialogModel& model)
{
    InstallManagementStrings();
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog163"));
    dialog.setWindowTitle(QStringLiteral("Unarchive"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* zip = new QLabel(ToQPath(model.m_strZipFile), &dialog);
    zip->setObjectName(Id(1128));
    layout->addWidget(zip);
    auto* entries = new QListWidget(&dialog);
    entries->setObjectName(Id(1126));
    entries->setSelectionMode(QAbstractItemView::NoSelection);
    Fill(entries, model.m_entries);
    layout->addWidget(entries, 1);
    auto* form = new QFormLayout;
    auto* home = new QComboBox(&dialog);
    home->setObjectName(Id(1199));
    for (const CString& item : model.m_homeItems)
        home->addItem(ToQPath(item));
    // Qt selects the first item when a combo box gets its first entry, so the index has to be set
    // after the items are added. The model's -1 then shows as no selection.
    home->setCurrentIndex(model.m_homeSelected);
    home->setEnabled(model.m_homeEnabled);
    form->addRow(QStringLiteral("Archive File Home Directory"), home);
    auto* destinationRow = new QHBoxLayout;
    QLineEdit* destination = Edit(&dialog, 1200);
    destination->setText(ToQPath(model.m_strDestinationHome));
    QPushButton* browse = Button(&dialog, QStringLiteral("&..."), 1066);
    destinationRow->addWidget(destination, 1);
    destinationRow->addWidget(browse);
    form->addRow(QStringLiteral("Destination Home Directory"), destinationRow);
    auto* models = new QComboBox(&dialog);
    models->setObjectName(Id(275));
    for (const CString& item : model.m_modelItems)
        models->addItem(ToQPath(item));
    models->setCurrentIndex(model.m_modelSelected);
    models->setEnabled(model.m_modelEnabled);
    form->addRow(QStringLiteral("Open This Model"), models);
    QLineEdit* renameTo = Edit(&dialog, 1202, 256);
    renameTo->setText(ToQPath(model.m_strRenameTo));
    // The rename field follows the model combo box: when the models cannot be chosen, there is no
    // name to change either.
    renameTo->setEnabled(model.m_modelEnabled);
    form->addRow(QStringLiteral("Rename Model Directory To"), renameTo);
    QLineEdit* password = Edit(&dialog, 274, 64);
    password->setEchoMode(QLineEdit::Password);
    password->setText(ToQString(model.m_strPassword));
    auto* passwordLabel = new QLabel(QStringLiteral("Password (Optional) :"), &dialog);
    passwordLabel->setObjectName(Id(1354));
    form->addRow(passwordLabel, password);
    // The field and its label are separate widgets and have to be hidden together, or the label
    // would stand alone in the form.
    password->setVisible(model.m_passwordShown);
    passwordLabel->setVisible(model.m_passwordShown);
    layout->addLayout(form);
    QDialogButtonBox* buttons = OkCancel(dialog, true);
    layout->addWidget(buttons);

    // The activated signal comes only from a choice by the user, and also when the same entry is
    // chosen again. Either way SelectModel sets the new name and the field is reloaded, which
    // replaces a name typed before.
    QObject::connect(models, &QComboBox::activated, &dialog,
                     [&](int index)
                     {
                         model.SelectModel(index);
                         renameTo->setText(ToQPath(model.m_strRenameTo));
                     });
    QObject::connect(browse, &QPushButton::clicked, &dialog,
                     [&]()
                     {
                         CString chosen;
                         // Browsing starts in the program's home directory, not in the destination
                         // typed so far.
                         if (PickFolder(&dialog, LoadResourceString(IDS_MGMT_SELECT_HOME_DIRECTORY),
                                        GetProgramOptions().HomeDirectory, chosen))
                             destination->setText(ToQPath(chosen));
                     });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog,
                     [&]()
                     {
                         // OnOK takes its choices from the model, so the widgets must be copied
                         // there first. When it answers StayOpen the copied values remain in the
                         // model, and the next OK overwrites them from the widgets.
                         model.m_homeSelected = home->currentIndex();
                         model.m_strDestinationHome = FromQPath(destination->text());
                         model.m_modelSelected = models->currentIndex();
                         model.m_strRenameTo = FromQPath(renameTo->text());
                         if (model.m_passwordShown)
                             model.m_strPassword = FromQString(password->text());
                         // The destination is read when OnOK calls this, not when the lambda is
                         // made, so the name is tested against the model's destination at that
                         // moment. The unarchive dialog is the parent, which keeps the name dialog
                         // in front of it.
                         const auto askName = [&](CString& name)
                         { return RunNewFolderNameDialog(&dialog, model.m_strDestinationHome, CString(), name); };
                         if (model.OnOK(askName) != CUnarchiveDialogModel::OkResult::Accepted)
                             return;
                         SaveDialogSize(&dialog, kDialogUnarchive);
                         dialog.accept();
                     });
    RestoreDialogSize(&dialog, kDialogUnarchive);
    return dialog.exec() == QDialog::Accepted;
}

// Splits the option mask into one flag per check box, lets the user change them, and joins them
// into a mask again on OK. The changes go through a local model, so Cancel discards everything, a
// Reset included.
bool RunCleanupOptionsDialog(QWidget* parent)
{
    CQuorWinGlobalOptions& options = GetProgramOptions();
    CleanupOptionsModel model(options.CleanupOption);
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog138"));
    dialog.setWindowTitle(QStringLiteral("What Cleanup Deletes"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* group = new QGroupBox(&dialog);
    auto* groupLayout = new QVBoxLayout(group);
    std::vector<QCheckBox*> boxes;
    const auto& checks = CleanupOptionsModel::Checks();
    // Boxes, checks and model.checked share one index, so the order of creation must not change.
    // The group test adds 4 to i instead of subtracting 4 from the unsigned size, which would wrap
    // for a short list. With 10 checks, i = 5 gives 9 and stays outside, while i = 6 gives 10 and
    // goes into the group.
    for (size_t i = 0; i < checks.size(); ++i)
    {
        // The last four boxes, the results-database categories, sit in the group.
        QWidget* owner = i + 4 >= checks.size() ? static_cast<QWidget*>(group) : &dialog;
        QCheckBox* box =
            Check(owner, QString::fromLatin1(checks[i].text), static_cast<int>(checks[i].control), model.checked[i]);
        boxes.push_back(box);
        if (owner == group)
            groupLayout->addWidget(box);
        else
            layout->addWidget(box);
        if (checks[i].bit == CleanupSpreadsheetReports)
            layout->addWidget(new QLabel(QStringLiteral("\t\t\t For Ext:.x*;.w*"), &dialog));
    }
    layout->addWidget(group);
    QDialogButtonBox* buttons = OkCancel(dialog, true);
    QPushButton* reset = buttons->addButton(QStringLiteral("&Reset"), QDialogButtonBox::ResetRole);
    reset->setObjectName(Id(1143));
    layout->addWidget(buttons);
    // Reset works on the model's flags, so the state of the boxes is copied in first and the
    // result copied back out. The program options are not touched before OK.
    QObject::connect(reset, &QPushButton::clicked, &dialog,
                     [&]()
                     {
                         for (size_t i = 0; i < boxes.size(); ++i)
                             model.checked[i] = boxes[i]->isChecked();
                         model.Reset();
                         for (size_t i = 0; i < boxes.size(); ++i)
                             boxes[i]->setChecked(model.checked[i]);
                     });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    for (size_t i = 0; i < boxes.size(); ++i)
        model.checked[i] = boxes[i]->isChecked();
    // The options are a reference to the program's own, so the new mask counts at once; the
    // cleanup dialog depends on this when it fills its list again after this returns true.
    options.CleanupOption = model.Mask();
    return true;
}

// Gives the names of the models chosen for cleanup and deletes nothing itself. The names are
// cleared first, so after Cancel the caller holds an empty list and not an earlier choice.
bool RunCleanupDialog(QWidget* parent, const CString& home, std::vector<CString>& names)
{
    InstallManagementStrings();
    names.clear();
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog137"));
    dialog.setWindowTitle(QStringLiteral("Cleanup Model(s)"));
    auto* layout = new QHBoxLayout(&dialog);
    QTreeWidget* list = ReportList(&dialog, 1163,
                                   {ToQString(LoadResourceString(IDS_MGMT_COLUMN_MODELS)),
                                    ToQString(LoadResourceString(IDS_MGMT_COLUMN_TOTAL)),
                                    ToQString(LoadResourceString(IDS_MGMT_COLUMN_TEMPORARY))});
    list->setSortingEnabled(true);
    list->sortByColumn(0, Qt::AscendingOrder);
    layout->addWidget(list, 1);
    auto* side = new QVBoxLayout;
    QDialogButtonBox* buttons = OkCancel(dialog, true);
    buttons->setOrientation(Qt::Vertical);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    QPushButton* optionsButton = Button(&dialog, QStringLiteral("&Options..."), 1060);
    QPushButton* selectAll = Button(&dialog, QStringLiteral("&Select All"), 1150);
    side->addWidget(buttons);
    side->addWidget(optionsButton);
    side->addWidget(selectAll);
    side->addStretch();
    layout->addLayout(side);

    // Lists the models again under the current cleanup mask, so it has to run after each change of
    // the options. It captures the dialog's widgets by reference and may run only while this
    // function is active; the queued call below is tied to the dialog for that reason.
    auto fill = [&]()
    {
        // Override cursors are stacked, so this one needs exactly one restore on the way out. The
        // restore comes before the warning, or the message box would show the wait cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        list->clear();
        const std::vector<CleanupListRow> rows =
            CleanupListRows(ListModelsToCleanUp(home, GetProgramOptions().CleanupOption));
        const CString current = GetProgramOptions().Model;
        for (const CleanupListRow& row : rows)
        {
            auto* item = new QTreeWidgetItem(list, {ToQPath(row.name), ToQString(row.total), ToQString(row.temporary)});
            item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            // The model currently set in the options is selected and scrolled into view, so OK can
            // be pressed at once for the usual case. Case is ignored because the option and the
            // folder name may be spelled differently.
            if (!current.IsEmpty() && current.CompareNoCase(row.name) == 0)
            {
                item->setSelected(true);
                list->scrollToItem(item);
            }
        }
        for (int c = 0; c < 3; ++c)
            list->resizeColumnToContents(c);
        QApplication::restoreOverrideCursor();
        // Set directly because a fill that selects nothing need not emit a selection change, and
        // OK would then stay enabled over an empty selection.
        ok->setEnabled(!list->selectedItems().isEmpty());
        if (rows.empty())
            ShowWarningId(IDS_MGMT_NOTHING_TO_CLEAN);
    };
    QObject::connect(list, &QTreeWidget::itemSelectionChanged, ok,
                     [&]() { ok->setEnabled(!list->selectedItems().isEmpty()); });
    QObject::connect(selectAll, &QPushButton::clicked, list, &QTreeWidget::selectAll);
    QObject::connect(optionsButton, &QPushButton::clicked, &dialog,
                     [&]()
                     {
                         // Listing the models again is needed only when the options dialog ended
                         // with OK, since Cancel leaves the mask as it was.
                         if (RunCleanupOptionsDialog(&dialog))
                             fill();
                     });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    // The list fills once the dialog shows, so that warning 2 stands over it.
    QMetaObject::invokeMethod(&dialog, fill, Qt::QueuedConnection);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The names come from the items themselves, because sorting lets the rows on screen stand in
    // another order than the one they were listed in. At most 255 characters of a name are taken.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->isSelected())
            names.push_back(FromQPath(list->topLevelItem(i)->text(0).left(255)));
    // An accepted dialog without a selected row counts as cancelled, so true guarantees at least
    // one name.
    return !names.empty();
}

// Lists the stored runs and purges the selected ones from within the OK handler, so the caller
// gets no result; failures are shown here. When the runs cannot be listed, the warning replaces
// the dialog.
void RunPurgeDialog(QWidget* parent, const CString& databasePath)
{
    InstallManagementStrings();
    std::vector<CStoredRunCase> rows;
    const ManagementResult listed = ListStoredRuns(databasePath, rows);
    if (!listed.ok)
    {
        ShowWarning(listed.message);
        return;
    }
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog207"));
    dialog.setWindowTitle(QStringLiteral("Select Database Run IDs to Purge"));
    auto* layout = new QHBoxLayout(&dialog);
    QStringList headers = {QStringLiteral("SolutionID")};
    for (UINT id : {IDS_MGMT_COLUMN_DATE_TIME, IDS_COL_DESCRIPTION, IDS_MGMT_COLUMN_MODEL_NAME, IDS_MGMT_COLUMN_CASE_ID,
                    IDS_MGMT_COLUMN_CASE_NAME, IDS_MGMT_COLUMN_SOLUTION_STATUS, IDS_MGMT_COLUMN_OBJECTIVE})
        headers << ToQString(LoadResourceString(id));
    QTreeWidget* list = ReportList(&dialog, 1186, headers);
    // One tree item is added per element of rows, in the same order. The OK handler depends on
    // this to find the ids of a selected item.
    for (const CStoredRunCase& row : rows)
    {
        CString objective;
        objective.Format("%f", row.objective);
        // The item adds itself to the list given as its parent, and the list deletes it later, so
        // the pointer need not be kept. The objective is shown with six decimals: 1234.5 appears
        // as 1234.500000.
        new QTreeWidgetItem(list, {QString::number(row.solutionId), ToQString(COleDateTime(row.dateTime).Format("%c")),
                                   ToQString(row.description), ToQString(row.modelName), QString::number(row.caseId),
                                   ToQString(row.caseName), ToQString(row.status), ToQString(objective)});
    }
    for (int c = 0; c < headers.size(); ++c)
        list->resizeColumnToContents(c);
    layout->addWidget(list, 1);
    QDialogButtonBox* buttons = OkCancel(dialog, true);
    buttons->setOrientation(Qt::Vertical);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // Nothing is selected at the start and no signal has come yet, so OK has to be disabled by
    // hand; the handler below enables it with the first selection.
    ok->setEnabled(false);
    layout->addWidget(buttons);
    QObject::connect(list, &QTreeWidget::itemSelectionChanged, ok,
                     [&]() { ok->setEnabled(!list->selectedItems().isEmpty()); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog,
                     [&]()
                     {
                         std::vector<std::pair<long, long>> cases;
                         // The tree position serves as the index into rows, which holds only while
                         // the list is unsorted. A run is named by solution and case together:
                         // selecting case 2 of solution 7 passes the pair (7, 2), and other cases
                         // of solution 7 stay unless they are selected too.
                         for (int i = 0; i < list->topLevelItemCount(); ++i)
                             if (list->topLevelItem(i)->isSelected())
                                 cases.emplace_back(rows[static_cast<size_t>(i)].solutionId,
                                                    rows[static_cast<size_t>(i)].caseId);
                         const ManagementResult purged = PurgeStoredRuns(databasePath, cases);
                         // The dialog closes after a failure as well. Its list is read once at the
                         // start and would no longer be certain to match the database after a
                         // purge.
                         if (!purged.ok)
                             ShowWarning(LoadResourceString(IDS_MGMT_PURGE_FAILED) + "\n\n" + purged.message);
                         dialog.accept();
                     });
    RestoreDialogSize(&dialog, kDialogPurge);
    // The result is not needed, since the purge has already run in the handler; the size is stored
    // after Cancel too.
    dialog.exec();
    SaveDialogSize(&dialog, kDialogPurge);
}

// ---- The window's answers ----

// The "Archive Status" box of one long archive call: shown at the first step,
// hidden when the call reports its end.
class CDesktopManagementWindows::CStatusProgress : public IZipProgress
{
public:
    // The box is a child of the window, which may be gone first.
    CStatusProgress(QWidget* parent, UINT titleId) : m_dialog(new CArchiveStatusDlg(parent))
    {
        // The strings are installed before the title is loaded from its id.
        InstallManagementStrings();
        m_dialog->setWindowTitle(ToQString(LoadResourceString(titleId)));
    }
    // Deletes the box if it still exists. When the parent window has already destroyed it, the
    // QPointer is null and the unique_ptr deletes nothing, so the box is not freed twice.
    ~CStatusProgress() override { const std::unique_ptr<CArchiveStatusDlg> box(m_dialog.data()); }
    void OnMajorStep(const std::string& text, int percent) override
    {
        if (!m_dialog)
            return;
        // The box appears with the first step below 100 percent, so a call that reports only its
        // end does not make it flash up. Steps of 0, 50 and 100 show it at 0, keep it at 50 and
        // hide it at 100.
        if (!m_dialog->isVisible() && percent < 100)
            m_dialog->show();
        m_dialog->OnStage(CString(text.c_str()), percent);
        if (percent >= 100)
            m_dialog->hide();
        // The archive call keeps the event loop waiting, so pending events are handled here to let
        // the box paint. User input is held back, or a click could start another command in the
        // middle of the archive. The box may be destroyed by such events, which is why each step
        // tests the pointer again.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Passes the detail on without showing the box or handling events here; both are left to the
    // major steps.
    void OnMinorStep(const std::string& text, int percent) override
    {
        if (m_dialog)
            m_dialog->OnDetail(CString(text.c_str()), percent);
    }

private:
    // Qt sets this to null when the window destroys the box, which a plain pointer would not
    // notice.
    QPointer<CArchiveStatusDlg> m_dialog;
};

CDesktopManagementWindows::CDesktopManagementWindows(QWidget* parent) : m_parent(parent) {}

// Defined here, where CStatusProgress is a complete type, because destroying the unique_ptr that
// holds the progress object needs its full definition.
CDesktopManagementWindows::~CDesktopManagementWindows() = default;

bool CDesktopManagementWindows::AskNewFolderName(const CString& parent, UINT captionId, CString& name)
{
    (void)captionId;
    // The empty caption makes the dialog use its built-in title, whatever captionId the caller
    // passes.
    return RunNewFolderNameDialog(m_parent, parent, CString(), name);
}

// Steers the starting folder of the dialog through the current folder of the whole process, so
// relative paths resolve differently while the dialog is open. The folder is written only when the
// dialog ended with OK and the name is valid.
bool CDesktopManagementWindows::ChooseNewFolder(const CString& start, UINT captionId, CString& folder)
{
    InstallManagementStrings();
    NewDirDlg dialog(0, m_parent);
    dialog.setWindowTitle(ToQString(LoadResourceString(captionId)));
    // A new model is empty: only a copy (Save Model As) has a source to show.
    dialog.SetSourceShown(captionId != IDS_MGMT_NEW_MODEL);
    // The dialog starts in the parent of the current folder: a folder of the
    // home directory puts it in the home directory.
    const QString remembered = QDir::currentPath();
    const CString model = GetProgramOptions().Model;
    // With start "/models" and the model "Plant", the current folder becomes "/models/Plant" if
    // that exists, and the dialog opens in "/models". Without a model, or when its folder is
    // missing, the current folder is start itself.
    QDir::setCurrent(
        ToQPath(!model.IsEmpty() && IsDirectoryPath(JoinPath(start, model)) ? JoinPath(start, model) : start));
    const bool ok = dialog.DoModal() == 1;
    // Restored before the answer is looked at, so that every return below leaves the process in
    // the folder it was in before.
    QDir::setCurrent(remembered);
    if (!ok)
        return false;
    const CString name = dialog.GetFileName();
    CString why;
    // The dialog is already closed at this point, so an invalid name ends the whole question after
    // the warning. RunNewFolderNameDialog, in contrast, stays open for another try.
    if (!IsValidFolderName(name, &why))
    {
        ShowWarning(why);
        return false;
    }
    folder = JoinPath(dialog.GetFolderPath(), name);
    return true;
}

bool CDesktopManagementWindows::ChooseFolder(const CString& title, const CString& start, CString& folder)
{
    return PickFolder(m_parent, title, start, folder);
}

bool CDesktopManagementWindows::ChooseLocalModels(LocalModelChoice& choice)
{
    return RunLocalModelsDialog(m_parent, choice);
}

bool CDesktopManagementWindows::RunArchiveDialog(CArchiveDialogModel& model)
{
    // The leading :: is required: inside the class the plain name finds this member, which hides
    // the free function of the same name.
    return ::RunArchiveDialog(m_parent, model);
}

bool CDesktopManagementWindows::RunArchiveAllDialog(ArchiveAllChoice& choice)
{
    return ::RunArchiveAllDialog(m_parent, choice);
}

bool CDesktopManagementWindows::ChooseArchiveFile(const CString& folder, CString& zipFile)
{
    QFileDialog dialog(m_parent, QStringLiteral("Open"), ToQPath(folder));
    dialog.setObjectName(QStringLiteral("archiveFileDialog"));
    // Only a file that exists can be accepted, so a mistyped name is caught in the picker and the
    // caller does not get it.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilters({QStringLiteral("Archive Files (*.zip)"), QStringLiteral("All Files (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    zipFile = FromQPath(dialog.selectedFiles().front());
    return true;
}

bool CDesktopManagementWindows::RunUnarchiveDialog(CUnarchiveDialogModel& model)
{
    return ::RunUnarchiveDialog(m_parent, model);
}

bool CDesktopManagementWindows::RunCleanupDialog(const CString& home, std::vector<CString>& names)
{
    return ::RunCleanupDialog(m_parent, home, names);
}

void CDesktopManagementWindows::RunPurgeDialog(const CString& databasePath)
{
    ::RunPurgeDialog(m_parent, databasePath);
}

// Lists the paths one per line and asks once for all of them; single paths cannot be left out.
// Only Yes counts as consent, so closing the box is a refusal, and No is the default so that a
// hasty Enter does not write outside the archive's home directory.
bool CDesktopManagementWindows::ConfirmOutsidePaths(const std::vector<CString>& paths)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Unarchive"),
                    QStringLiteral("The archive holds files stored outside its home directory. They go back to "
                                   "these paths:"),
                    QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setObjectName(QStringLiteral("outsidePaths"));
    QStringList lines;
    for (const CString& p : paths)
        lines << ToQPath(p);
    box.setInformativeText(lines.join(QLatin1Char('\n')) + QStringLiteral("\n\nRestore them there?"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool CDesktopManagementWindows::AskZipPassword(CString& password)
{
    return RunZipPasswordDialog(m_parent, password);
}

// The returned pointer stays owned by this object and is valid until the next call, which replaces
// the progress object and deletes its box. A caller must therefore not hold on to it beyond its
// own archive call.
IZipProgress* CDesktopManagementWindows::ArchiveProgress(UINT titleId)
{
    m_progress = std::make_unique<CStatusProgress>(m_parent, titleId);
    return m_progress.get();
}

void InstallManagementWindows(QWidget* parent, bool install)
{
    // Keeps the object alive between the calls, because SetManagementWindows is given only a plain
    // pointer to it.
    static std::unique_ptr<CDesktopManagementWindows> windows;
    if (install)
    {
        windows = std::make_unique<CDesktopManagementWindows>(parent);
        SetManagementWindows(windows.get());
    }
    else
    {
        // The registration is taken back before the object is destroyed, so that the management
        // code is not left with a pointer to a deleted object. The parent is not used in this
        // branch.
        SetManagementWindows(nullptr);
        windows.reset();
    }
}
