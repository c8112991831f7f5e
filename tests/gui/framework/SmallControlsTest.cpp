// The shared small controls acting as a user: refused characters with the
// parent's say over the beep, editor commands, spin limits, the drop-down
// list's keys, file paths dropped or pasted, focused list items.
#include "gui/framework/NewDirDialog.h"
#include "gui/framework/QtText.h"
#include "gui/framework/SmallControls.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

TEST(SmallControls, ParsedEditTakesItsClassesAndSendsCommands)
{
    QWidget parent;
    // The parent owns the edit and deletes it when it leaves scope, so there is no delete here.
    auto* edit = new CParsedEdit(PARSE_DIGITS, &parent);
    parent.show();
    edit->setFocus();
    std::vector<UINT> commands;
    int refused = 0;
    QObject::connect(edit, &CParsedEdit::EditorCommand, [&](UINT command) { commands.push_back(command); });
    // The signal passes a pointer through which the receiver answers. Setting it true stops the
    // beep, while the character stays refused either way.
    QObject::connect(edit, &CParsedEdit::BadInput,
                     [&](bool* quiet)
                     {
                         ++refused;
                         *quiet = true; // the parent keeps it quiet
                     });
    // The "a" and the "-" are refused one by one, which gives two signals and leaves "123".
    QTest::keyClicks(edit, QStringLiteral("12a-3"));
    EXPECT_EQ(edit->text(), QStringLiteral("123"));
    EXPECT_EQ(refused, 2);
    // New flags apply to the next characters and leave the text as it is. Both "-" and "." now get
    // in without a signal, so the count stays at 2 until the spin below.
    edit->SetParseFlags(PARSE_DIGITS | PARSE_OTHER);
    QTest::keyClicks(edit, QStringLiteral("-."));
    EXPECT_EQ(edit->text(), QStringLiteral("123-."));

    QTest::keyClick(edit, Qt::Key_Escape);
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Tab);
    QTest::keyClick(edit, Qt::Key_Return);
    // Tab and Return arrive as commands too, like the arrow keys, and the vector fixes the order
    // as well as the set.
    EXPECT_EQ(commands, (std::vector<UINT>{EDITOR_ESCAPE, EDITOR_UP, EDITOR_DOWN, EDITOR_TAB, EDITOR_ENTER}));

    edit->setText(QStringLiteral("32767"));
    // 32767 is the upper limit. Spinning past it leaves the text alone and reports through the
    // same BadInput signal as a refused key, so the count goes from 2 to 3.
    edit->Spin(1);
    EXPECT_EQ(edit->text(), QStringLiteral("32767"));
    EXPECT_EQ(refused, 3);
    edit->setText(QStringLiteral("9"));
    edit->Spin(1);
    EXPECT_EQ(edit->text(), QStringLiteral("10"));
    // The new number is left selected, so typing would replace it.
    EXPECT_EQ(edit->selectedText(), QStringLiteral("10"));
}

TEST(SmallControls, DropDownListKeysCloseTheListAndStayThere)
{
    QWidget parent;
    auto* box = new CDropDownListComboBox(&parent);
    // With false the entries keep the order given: "B" stays in front of "A" instead of being
    // sorted.
    box->FillFromArray({QStringLiteral("B"), QStringLiteral("A")}, false);
    EXPECT_EQ(box->itemText(0), QStringLiteral("B"));
    parent.show();
    std::vector<UINT> commands;
    QObject::connect(box, &CDropDownListComboBox::EditorCommand, [&](UINT command) { commands.push_back(command); });
    box->setFocus();
    box->showPopup();
    // While the list is open its view receives the keys, so Tab is sent there. It closes the list
    // and still comes out as a command of the box. Escape then goes to the box itself, because the
    // list is gone.
    QTest::keyClick(box->view(), Qt::Key_Tab);
    EXPECT_FALSE(box->view()->isVisible());
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(commands, (std::vector<UINT>{EDITOR_TAB, EDITOR_ESCAPE}));
}

TEST(SmallControls, DropComboTakesTheLastDroppedPathAndPastesOnlyFiles)
{
    CDropComboBox box;
    box.show();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/m/a.lst")), QUrl::fromLocalFile(QStringLiteral("/m/b.lst")),
                  QUrl::fromLocalFile(QStringLiteral("/m/c.lst"))});
    // Hands the data over directly, with no drag needed. Of several paths the last one wins, here
    // /m/c.lst.
    box.TakeDroppedFiles(&data);
    EXPECT_EQ(box.lineEdit()->text(), QStringLiteral("/m/c.lst"));

    QApplication::clipboard()->setText(QStringLiteral("plain text"));
    box.PasteCopiedFile();
    EXPECT_EQ(box.lineEdit()->text(), QStringLiteral("/m/c.lst")) << "plain text is not pasted with Ctrl+V";
    // The clipboard takes ownership of the QMimeData passed to setMimeData, so this one is on the
    // heap and is not deleted here, unlike the local one above.
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(QStringLiteral("/m/d.flo"))});
    QApplication::clipboard()->setMimeData(files);
    box.PasteCopiedFile();
    EXPECT_EQ(box.lineEdit()->text(), QStringLiteral("/m/d.flo"));
}

TEST(SmallControls, DetailedListTellsTheFocusedItem)
{
    CDetailedListCtrl list;
    list.addItems({QStringLiteral("a"), QStringLiteral("b")});
    std::vector<int> rows;
    QObject::connect(&list, &CDetailedListCtrl::ItemFocused, [&](int row) { rows.push_back(row); });
    list.setCurrentRow(1);
    // One change of the current row must give exactly one signal, so the whole vector is compared.
    EXPECT_EQ(rows, std::vector<int>{1});
    EXPECT_EQ(list.LastFocusedItem(), 1);
}

TEST(SmallControls, FolderDialogKeepsTheCurrentFolderOnCancel)
{
    // The current folder belongs to the whole process. It is put back at the end, before the
    // temporary folder is removed and before other tests run.
    const QString start = QDir::currentPath();
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("models/Refinery"));
    QDir(home.path()).mkpath(QStringLiteral("copies"));
    QDir::setCurrent(home.path() + QStringLiteral("/models/Refinery"));
    {
        NewDirDlg dialog;
        // DoModal blocks, so the steps inside the dialog are queued first and run in its event
        // loop. Each such lambda has to close the dialog, or DoModal would not return.
        QTimer::singleShot(0, &dialog,
                           [&dialog]()
                           {
                               EXPECT_TRUE(QDir::currentPath().endsWith(QStringLiteral("/models")))
                                   << "starts in the parent";
                               dialog.reject();
                           });
        // DoModal gives 2 for a cancelled dialog and 1 for an accepted one.
        EXPECT_EQ(dialog.DoModal(), 2);
        EXPECT_TRUE(QDir::currentPath().endsWith(QStringLiteral("/models/Refinery")));
        EXPECT_TRUE(ToQString(dialog.SourcePath()).endsWith(QStringLiteral("/models/Refinery")));
    }
    // Accepting makes the chosen folder current when the flags are 0. With kNoChangeDir the
    // process stays where it was, and only GetFolderPath tells the choice.
    for (const DWORD flags : {DWORD(0), NewDirDlg::kNoChangeDir})
    {
        NewDirDlg dialog(flags);
        // The temporary folder may be reached through a symbolic link. Comparing path texts works
        // only when both sides are canonical.
        const QString target = QDir(home.path() + QStringLiteral("/copies")).canonicalPath();
        QTimer::singleShot(0, &dialog,
                           [&dialog, target]()
                           {
                               // The cast is unchecked and relies on the tree showing the file
                               // system model directly, with no proxy model between them.
                               auto* model = static_cast<QFileSystemModel*>(dialog.FolderList()->model());
                               dialog.FolderList()->setCurrentIndex(model->index(target));
                               QTest::keyClicks(dialog.NameEdit(), QStringLiteral("Refinery2"));
                               dialog.accept();
                           });
        EXPECT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(dialog.GetFileName().str(), "Refinery2");
        EXPECT_EQ(ToQString(dialog.GetFolderPath()), target);
        EXPECT_EQ(QDir::current().canonicalPath().endsWith(QStringLiteral("/copies")), flags == 0) << flags;
        // The pass with flags 0 has left the process in "copies"; both passes must begin in the
        // same folder.
        QDir::setCurrent(home.path() + QStringLiteral("/models/Refinery"));
    }
    QDir::setCurrent(start);
}

// The folder list loads its folders in the background: the folder the dialog
// starts in is the current item and in sight once they have come, not left
// wherever the first rows put it. Many folders beside it push it below the
// first screenful of the tree.
TEST(SmallControls, FolderDialogShowsTheFolderItStartsIn)
{
    const QString remembered = QDir::currentPath();
    QTemporaryDir home;
    QDir root(home.path());
    // The names aa00 to aa79, padded to two digits, sort before "models", so the start folder ends
    // up as the last of 81 rows.
    for (int i = 0; i < 80; ++i)
        root.mkpath(QStringLiteral("aa%1").arg(i, 2, 10, QLatin1Char('0')));
    root.mkpath(QStringLiteral("aa00/inner"));
    root.mkpath(QStringLiteral("models/Refinery"));
    const QString start = QDir(home.path() + QStringLiteral("/models")).canonicalPath();
    QDir::setCurrent(start + QStringLiteral("/Refinery"));
    NewDirDlg dialog;
    // A fixed, small size keeps the 81 rows from fitting into the tree at once; otherwise the
    // folder would be in sight without scrolling.
    dialog.resize(400, 360);
    bool inSight = false;
    QString current, where;
    QTimer::singleShot(
        0, &dialog,
        [&]()
        {
            QTreeView* tree = dialog.FolderList();
            auto* model = static_cast<QFileSystemModel*>(tree->model());
            // Used as a condition that is polled. Each call also stores what it saw in variables
            // outside the dialog, so the checks after DoModal can still report it. A row that is
            // not laid out yet has an empty rectangle and counts as not in sight.
            const auto shown = [&]()
            {
                const QModelIndex index = tree->currentIndex();
                current = index.isValid() ? model->filePath(index) : QString();
                const QRect rect = tree->visualRect(index);
                inSight = current == start && !rect.isEmpty() && tree->viewport()->rect().contains(rect.center());
                where = QStringLiteral("%1,%2 %3x%4 in %5x%6")
                            .arg(rect.x())
                            .arg(rect.y())
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(tree->viewport()->width())
                            .arg(tree->viewport()->height());
                return inSight;
            };
            // The folders beside it loaded, sorted and laid out: the start
            // folder comes into sight however long that takes.
            const QString beside = QDir(home.path()).canonicalPath();
            // 80 "aa" folders and "models" make 81; "aa00/inner" lies a level deeper and is not
            // counted. The wait handles events and ends as soon as the count is right, so 30000 ms
            // is only the upper bound.
            EXPECT_TRUE(QTest::qWaitFor([&]() { return model->rowCount(model->index(beside)) == 81; }, 30000));
            EXPECT_TRUE(QTest::qWaitFor(shown, 30000));
            // The user opens another folder: its rows come in and the list
            // stays where the user put it.
            const QModelIndex other = model->index(QDir(beside).filePath(QStringLiteral("aa00")));
            // aa00 is at the far end of the list from "models", so a jump back to the start folder
            // would move it far out of the viewport.
            tree->scrollTo(other);
            tree->expand(other);
            EXPECT_TRUE(QTest::qWaitFor([&]() { return model->rowCount(other) == 1; }, 30000));
            // The dialog's answer to the new rows (a zero-time timer) runs.
            QCoreApplication::processEvents();
            // A timer started during the first pass may not fire until a second one.
            QCoreApplication::processEvents();
            // Folders that come and go elsewhere (the system's temporary
            // folder) may move it by a row or two, not back to the start.
            const int y = tree->visualRect(other).center().y();
            EXPECT_TRUE(y > -100 && y < tree->viewport()->height() + 100)
                << "the list stays at the folder the user opened: " << y << " in " << tree->viewport()->height();
            // Ends DoModal whether or not the checks above held, as EXPECT does not leave the
            // lambda.
            dialog.reject();
        });
    dialog.DoModal();
    EXPECT_EQ(current, start);
    EXPECT_TRUE(inSight) << "the start folder is scrolled into the tree's viewport " << where.toStdString();
    QDir::setCurrent(remembered);
}
