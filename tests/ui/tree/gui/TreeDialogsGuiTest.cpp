// The model dialogs 189, 204, 297 and 17901 as a user sees them.
#include "gui/framework/QtText.h"
#include "tests/support/TempFolder.h"
#include "ui/tree/gui/ModelDialogsGui.h"
#include "ui/tree/gui/TreeDialogs.h"
#include "gui/views/QuorTxtView.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

namespace
{
// Runs `act` on the next modal dialog, then closes it.
void OnNextDialog(std::function<void(QDialog&)> act)
{
    // Callers arm this before a call that blocks in the dialog's own event loop, and the shot
    // fires inside that loop. It fires once: if no modal QDialog is active after 30 ms, the action
    // is not run.
    QTimer::singleShot(30,
                       [act]()
                       {
                           if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                           {
                               act(*dialog);
                               // An action that clicked a working OK has already closed the
                               // dialog. Rejecting one that is still open lets the blocked call
                               // return with a refusal.
                               if (dialog->isVisible())
                                   dialog->reject();
                           }
                       });
}

QStringList Selected(QListWidget& list)
{
    QStringList names;
    for (const QListWidgetItem* item : list.selectedItems())
        names << item->text();
    return names;
}
} // namespace

TEST(TreeDialogsGui, SelectSheetsPreselectsTheTableOrTheOnlySheet)
{
    struct Case
    {
        const char* preselect;
        std::vector<CString> sheets;
        QStringList selected;
    };
    // The name matches whatever its case, so BUY picks "Buy". A lone sheet is selected even when
    // its name differs, as "Only" for CAPS, while two sheets without a match leave nothing
    // selected.
    const Case cases[] = {
        {"BUY", {"SELL", "Buy"}, {"Buy"}},
        {"CAPS", {"Only"}, {"Only"}},
        {"CAPS", {"SELL", "Buy"}, {}},
    };
    for (const Case& c : cases)
    {
        QStringList selected;
        bool okEnabled = false;
        // Capturing by reference works because the dialog runs, and the action with it, before
        // this pass of the loop ends.
        OnNextDialog(
            [&](QDialog& dialog)
            {
                auto* list = dialog.findChild<QListWidget*>(QStringLiteral("id1164"));
                selected = Selected(*list);
                okEnabled = dialog.findChild<QPushButton*>(QStringLiteral("id1"))->isEnabled();
                // Clicking a disabled button does nothing in Qt. In the third case OnNextDialog
                // therefore rejects the dialog, so the call returns false and no sheet is chosen.
                dialog.findChild<QPushButton*>(QStringLiteral("id1"))->click();
            });
        std::vector<CString> chosen;
        const bool accepted = RunSelectSheetsDialog(nullptr, c.preselect, c.sheets, chosen);
        EXPECT_EQ(selected, c.selected) << c.preselect;
        EXPECT_EQ(okEnabled, !c.selected.isEmpty());
        EXPECT_EQ(accepted, !c.selected.isEmpty());
        EXPECT_EQ(chosen.size(), static_cast<size_t>(c.selected.size()));
    }
}

TEST(TreeDialogsGui, SelectDatabaseModelPreselectsByIdAndOkNeedsARow)
{
    const std::vector<DatabaseModelEntry> models = {{3, "Plant", "/m/Plant", "Main plant", "Standard"},
                                                    {7, "Hub", "/m/Hub", "", "Global"}};
    // The id goes in and comes out: 7 makes the second row current, and OK on row 0 replaces it
    // with that row's id, 3.
    int id = 7;
    OnNextDialog(
        [](QDialog& dialog)
        {
            auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("id1341"));
            EXPECT_EQ(list->currentItem()->text(1), QStringLiteral("Hub"));
            list->setCurrentItem(list->topLevelItem(0));
            dialog.findChild<QPushButton*>(QStringLiteral("id1"))->click();
        });
    EXPECT_TRUE(RunSelectDatabaseModelDialog(nullptr, models, id));
    EXPECT_EQ(id, 3);

    // Without a preselected row OK does nothing.
    id = -1;
    bool stillOpen = false;
    OnNextDialog(
        [&](QDialog& dialog)
        {
            // Visibility is read straight after the click, before OnNextDialog rejects the dialog.
            // It shows that OK left the dialog open, and the rejection must then leave the id at
            // -1.
            dialog.findChild<QPushButton*>(QStringLiteral("id1"))->click();
            stillOpen = dialog.isVisible();
        });
    EXPECT_FALSE(RunSelectDatabaseModelDialog(nullptr, models, id));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(id, -1);
}

TEST(TreeDialogsGui, ShowTagsHighlightsTheTrimmedShortTag)
{
    const std::vector<TagPair> pairs = {{"RUN", "RUN_LONG"}, {" xB3", "NAPHTHA_HEAVY"}, {"zA1", "CRUDE_A"}};
    struct Case
    {
        const char* tag;
        int row;
    };
    // Both sides are trimmed, so " xB3 " finds the stored " xB3" in row 1. Case counts, so "XB3"
    // finds nothing, and an empty tag selects no row.
    for (const Case& c : {Case{" xB3 ", 1}, Case{"XB3", -1}, Case{"", -1}})
    {
        // Starts at a value no case expects, so a dialog that never appeared is not mistaken for
        // one without a selection, which gives -1.
        int current = -2;
        OnNextDialog(
            [&](QDialog& dialog)
            {
                EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Show Tags"));
                auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("id1563"));
                const QList<QTreeWidgetItem*> selected = list->selectedItems();
                current = selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.front());
                dialog.findChild<QPushButton*>(QStringLiteral("id1"))->click();
            });
        EXPECT_EQ(RunShowTagsDialog(nullptr, pairs, c.tag), c.row) << c.tag;
        EXPECT_EQ(current, c.row) << c.tag;
    }
}

TEST(TreeDialogsGui, ModelConversionListsAndPrintsTheFiles)
{
    QStringList shown;
    OnNextDialog(
        [&](QDialog& dialog)
        {
            EXPECT_EQ(dialog.objectName(), QStringLiteral("dialog204"));
            auto* list = dialog.findChild<QListWidget*>(QStringLiteral("id1178"));
            for (int i = 0; i < list->count(); ++i)
                shown << list->item(i)->text();
            EXPECT_NE(dialog.findChild<QPushButton*>(QStringLiteral("id1179")), nullptr);
        });
    // The action presses no button, so OnNextDialog ends the dialog by rejecting it. The trailing
    // blank line in the input gives no entry, and the list shows the names sorted although
    // Rows.dat comes first in the text.
    RunModelConversionDialog(nullptr, SplitConvertedFiles("Rows.dat\nBounds.dat\n\n"));
    EXPECT_EQ(shown, QStringList({"Bounds.dat", "Rows.dat"}));

    // Our print path, to a PDF file that pdfinfo reads.
    testsupport::TempFolder folder{"conversion-print"};
    const std::string pdf = (folder.path() / "converted.pdf").string();
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    ASSERT_TRUE(PrintConvertedFiles(printer, {"Rows.dat", "Bounds.dat"}));
    std::string info;
    // Error output is merged into the text so that the assertions below can print why pdfinfo
    // failed.
    if (FILE* pipe = popen(("pdfinfo '" + pdf + "' 2>&1").c_str(), "r"))
    {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr)
            info += buffer;
        pclose(pipe);
    }
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    // "Pages:" is six characters long, so the substring starts right behind it. stoi skips the
    // blanks before the number and stops after its digits.
    EXPECT_EQ(std::stoi(info.substr(pages + 6)), 1) << info;
}
