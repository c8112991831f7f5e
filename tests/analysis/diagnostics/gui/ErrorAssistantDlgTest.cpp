// The Error and Warning Message Assistant as a user meets it: the rows in
// code order, a click on a heading sorting them again, the preselected
// message, the popup's Open items and the listing's hook opening the dialog.
#include "analysis/diagnostics/gui/ErrorAssistantDlg.h"

#include "appcore/QUOR32App.h"
#include "model/ApplicationModel.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "tests/support/AppStateGuard.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace
{
void AddMessage(const char* code, const char* text, std::vector<const char*> tables)
{
    auto m = std::make_unique<CErrorMessage>();
    m->m_strCode = code;
    m->m_strMessage = text;
    for (const char* t : tables)
        m->m_aTables.Add(t);
    GetEngineMessages().Add(std::move(m));
}

QStringList Column(QTreeWidget* list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}
} // namespace

TEST(ErrorAssistantDlg, SortsPreselectsAndOffersTheTablesOfTheSelectedMessage)
{
    testsupport::AppStateGuard guard;
    GetEngineMessages().RemoveAll();
    CreateApplicationModel(theApp).m_strModelName = "REFINERY";
    AddMessage("W20", "*** W20. Zeta warning", {"BUY", "CAPS"});
    AddMessage("E10", "Alpha error", {});
    AddMessage("E05", "Middle", {"SELL"});
    {
        CErrorAssistant assistant(GetEngineMessages());
        CErrorAssistantDlg dialog(assistant, " Zeta warning");
        QTreeWidget* list = dialog.List();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->columnCount(), 8); // no Model column for a model that is not global
        EXPECT_EQ(list->headerItem()->text(4), QStringLiteral("Table"));
        EXPECT_EQ(Column(list, 0), QStringList({"E05", "E10", "W20"}));
        ASSERT_NE(list->currentItem(), nullptr);
        EXPECT_EQ(list->currentItem()->text(0), QStringLiteral("W20"));

        std::unique_ptr<QMenu> menu(dialog.MakePopup());
        ASSERT_NE(menu, nullptr);
        QStringList items;
        for (QAction* action : menu->actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        EXPECT_EQ(items, QStringList({"Context Sensitive &Help\tShift-F1", "-", "&1 Open BUY", "&2 Open CAPS"}));
        EXPECT_EQ(menu->defaultAction(), menu->actions().front());

        Q_EMIT list->header()->sectionClicked(1);
        EXPECT_EQ(Column(list, 1), QStringList({" Zeta warning", "Alpha error", "Middle"}));

        list->clearSelection();
        EXPECT_EQ(dialog.MakePopup(), nullptr);
    }
    GetEngineMessages().RemoveAll();
}
